// orlent-calc: the limit-price calculator for scripts and batches.
//   orlent-calc [--kind K] [--name NAME] [--days N] PRICE
//   orlent-calc --rules exchange --code CODE [--name NAME] [--kind st] [--band PERCENT]
//               [--listing-day N] [--listed DATE] [--date DATE] [--days N [--each-day]]
//               [--rules-file FILE] [--calendar FILE] PRICE
//   orlent-calc [--rules exchange [--date DATE] [--next-day] [--rules-file FILE] [--calendar FILE]]
//               --csv [FILE] [-o OUT]
#include "calc/CalcCsv.h"
#include "calc/ExchangeLimit.h"
#include "calc/ExchangeRules.h"
#include "calc/LimitPrice.h"
#include "calc/TradingCalendar.h"
#include "base/NumText.h"
#include "base/ProgramFile.h"
#include "tools/FileWriter.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using namespace orlent;

namespace {

// Exit status for a conversion that failed, a CSV run with any bad line, and any read or write
// failure, including standard output refusing the result in main.
constexpr int kExitConversion = 1;
// Status main keeps only when Run throws UsageError; every path that returns normally replaces it.
constexpr int kExitUsage = 2;

// Printed to standard output on --help, and to standard error after the reason of every usage
// error.
const char* const kUsage =
    "usage: orlent-calc [--kind regular|st|new|INTEGER] [--name NAME] [--days N] PRICE\n"
    "       orlent-calc --rules exchange --code CODE [--name NAME] [--band PERCENT]\n"
    "                   [--kind regular|st|unreformed|delisting|relisting]\n"
    "                   [--listing-day N] [--listed DATE] [--date DATE] [--days N [--each-day]]\n"
    "                   [--rules-file FILE] [--calendar FILE] PRICE\n"
    "       orlent-calc [--rules exchange [--date DATE] [--next-day] [--rules-file FILE]\n"
    "                   [--calendar FILE]] --csv [FILE] [-o OUT]\n"
    "       orlent-calc [--rules exchange] --print-rules [--rules-file FILE]\n"
    "Prints the limit-up and limit-down prices separated by a tab; with --days, the prices\n"
    "after N consecutive limit days (--each-day: every day, its date first). --rules program\n"
    "(the default) is the window's rule; --rules exchange follows the exchanges' rules by\n"
    "board, trading day, risk warning and listing day, for A shares, CDRs, ETFs, LOFs,\n"
    "closed-end funds, REITs, convertible and exchangeable bonds and B shares, prices with\n"
    "the security's tick (0.01 or 0.001) (\"none\" where no limit applies;\n"
    "--date defaults to today in China, or the next trading day while the exchanges are\n"
    "closed; DATE is YYYY-MM-DD, YYYYMMDD or YYYY/MM/DD; listing days count trading days).\n"
    "An ETF's or LOF's band follows its index: --band 10 or 20 states it, else the name\n"
    "(\"创业板\", \"科创\", \"双创\": 20), else 10.\n"
    "The exchanges' closures are built in; closures.csv beside the program and --calendar\n"
    "FILE (date,reason,source) add or correct days. --csv reads lines code,name,price\n"
    "(exchange: a fourth field, the listing day or date, where the header names it) and\n"
    "appends limit_up,limit_down (exchange: also board,rate). The decimal point is always\n"
    "\".\". Quote-terminal and broker exports (tab or comma, GBK or UTF-8) are read by\n"
    "their header's names and written back in their own form with the limit columns added.\n"
    "--next-day (after the close): the reference is the close and the date the next\n"
    "trading day after --date. -o OUT writes the result to OUT, not standard output.\n";

// A plain struct, so the catch blocks for Exception in RunProgram and RunExchange let it pass;
// only main catches it, prints the reason with the usage text and exits with kExitUsage.
struct UsageError {
    std::string why;
};

// Drops at most one trailing space: "10.99 " becomes "10.99", while "10.99  " keeps one blank.
std::string WithoutTrailingBlank(std::string text)
{
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The three words map to their kinds; any other text must be a whole number, passed on as the kind
// as it stands with no range check here, and anything else is a usage error.
StockKind ParseKind(const std::string& text)
{
    if (text == "regular")
        return skRegular;
    if (text == "st")
        return skSpecial;
    if (text == "new")
        return skNew;
    try {
        return ParseIntText(text);
    } catch (const EConvertError&) {
        throw UsageError{"unknown kind '" + text + "'"};
    }
}

// Accepts only 1..limit, with a message for each way it fails: "abc" needs a whole number, "0"
// must be greater than 0, and with limit 10, "11" must be at most 10.
int32_t ParseCount(const std::string& option, const std::string& text, int32_t limit)
{
    int32_t value = 0;
    try {
        value = ParseIntText(text);
    } catch (const EConvertError&) {
        throw UsageError{option + " needs a whole number, not '" + text + "'"};
    }
    if (value < 1)
        throw UsageError{option + " must be greater than 0"};
    if (value > limit)
        throw UsageError{option + " must be at most " + std::to_string(limit)};
    return value;
}

// ParseDate reports a bad date as an empty result; this turns it into a usage error naming the
// option that carried it.
TDay ParseDateOption(const std::string& option, const std::string& text)
{
    const auto day = ParseDate(text);
    if (!day)
        throw UsageError{option + " needs a date YYYY-MM-DD, YYYYMMDD or YYYY/MM/DD, not '" + text + "'"};
    return *day;
}

// Option values are kept as raw text until Run knows the rule set, because each set reads them
// differently: --kind takes an integer under the program rule but only named kinds under the
// exchange rules.
struct Options {
    std::optional<std::string> rules;
    std::optional<std::string> kindText;
    std::optional<std::string> name;
    std::optional<std::string> daysText;
    std::optional<std::string> code;
    std::optional<std::string> bandText;
    std::optional<std::string> listingDayText;
    std::optional<std::string> listedText;
    std::optional<std::string> dateText;
    std::optional<std::string> rulesFile;
    std::optional<std::string> calendarFile;
    std::optional<std::string> positional; // PRICE, or FILE with --csv
    std::optional<std::string> outputFile;
    bool csv = false;
    bool nextDay = false;
    bool printRules = false;
    bool eachDay = false;
};

// --each-day prints a line per day; a chain longer than this is no list to
// read.
constexpr int32_t kMaxEachDays = 10000;

// A file or standard input read through the C library: a read error ends
// the input and is kept with its errno, where a file stream would raise or
// end silently.
class TFileReader : public std::streambuf {
public:
    // The file is not owned here: RunCsv closes a file it opened and leaves standard input open.
    explicit TFileReader(std::FILE* file) : file_(file) {}
    int Error() const { return error_; }

protected:
    // Refills the whole 64 KiB buffer in one read; no bytes, whether at the end or after an error,
    // gives eof, so a read error looks like a normal end to the istream and is found only through
    // Error().
    int_type underflow() override
    {
        const std::streamsize got = Read(buffer_, sizeof buffer_);
        if (got <= 0)
            return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(buffer_[0]);
    }
    // A request larger than the buffered bytes bypasses the buffer for the rest; a short count
    // tells the caller the input has ended.
    std::streamsize xsgetn(char* out, std::streamsize count) override
    {
        // Whatever is buffered first, then straight into the caller's block.
        std::streamsize taken = std::min<std::streamsize>(count, egptr() - gptr());
        if (taken > 0) {
            std::memcpy(out, gptr(), static_cast<size_t>(taken));
            gbump(static_cast<int>(taken));
        }
        if (taken < count) {
            const std::streamsize got = Read(out + taken, count - taken);
            taken += got > 0 ? got : 0;
        }
        return taken;
    }

private:
    // After the first error every call returns 0, so the stream stays at its end; errno is cleared
    // so a stale value is never reported, and EIO stands in when fread set none.
    std::streamsize Read(char* out, std::streamsize count)
    {
        if (error_)
            return 0;
        errno = 0;
        const size_t got = std::fread(out, 1, static_cast<size_t>(count), file_);
        // An error counts only when a read got nothing and ferror is set; a read that still
        // returned bytes is passed on first.
        if (got == 0 && std::ferror(file_))
            error_ = errno ? errno : EIO;
        return static_cast<std::streamsize>(got);
    }

    std::FILE* file_;
    int error_ = 0;
    char buffer_[64 * 1024];
};

// Whether `path` names the file open as `file` (a link or another spelling
// of its name included): writing there would destroy the input before it is
// read.
bool IsSameFile(std::FILE* file, const std::string& path)
{
#ifdef _WIN32
    // Opened with no access rights just to ask for its identity; backup semantics let a directory
    // open too. A path that does not exist yet cannot be the input, so it gives false.
    HANDLE other = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    // The same volume and file index mean one file, whatever path, link or spelling reached it.
    const bool same = GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), &a) &&
                      GetFileInformationByHandle(other, &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                      a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(other);
    return same;
#else
    struct stat a{};
    struct stat b{};
    // The POSIX counterpart: the same device and inode; a failed stat, as for an OUT not yet
    // created, gives false.
    return fstat(fileno(file), &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#endif
}

// Unlike CannotWrite it takes the error as given; callers pass errno straight from a failed fopen
// or from the reader.
std::string CannotRead(const std::string& what, int error)
{
    return "cannot read " + what + ": " + std::strerror(error);
}

// The user's table replaces the built-in one whole. Read with a size limit:
// a rules file is a few lines, anything larger is a wrong file.
TExchangeRuleTable LoadRules(const std::string& file)
{
    // A missing or unreadable file is an error here, reported with the system's reason, since the
    // user named it.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        throw EExchangeRule(CannotRead("rules file " + file, errno));
    const std::string text = ReadOpenFile(f, "rules file " + file, kMaxRulesFileBytes);
    try {
        return TExchangeRuleTable::Parse(text);
    } catch (const EExchangeRule& e) {
        // Parse errors are passed on with the file's name in front, so the user knows which file
        // the line came from.
        throw EExchangeRule(file + ": " + e.Message());
    }
}

// Prefixes the file's shown name to a calendar error, as LoadRules does for the rules.
void ExtendCalendar(TTradingCalendar& calendar, const std::string& text, const std::string& shown)
{
    try {
        calendar.Extend(text);
    } catch (const EExchangeRule& e) {
        throw EExchangeRule(shown + ": " + e.Message());
    }
}

// The built-in closures, then closures.csv beside the program (none is no
// fault: most users have none), then --calendar FILE (named by the user, so
// it must be there).
TTradingCalendar LoadCalendar(const std::optional<std::string>& file)
{
    // Each layer extends the one before, so a line in --calendar FILE is applied after
    // closures.csv and the built-in days.
    TTradingCalendar calendar = TTradingCalendar::Builtin();
    if (const auto beside = ReadFileBesideProgram(kClosuresFileName, kMaxClosuresFileBytes))
        ExtendCalendar(calendar, *beside, kClosuresFileName);
    if (file) {
        std::FILE* f = std::fopen(file->c_str(), "rb");
        if (!f)
            throw EExchangeRule(CannotRead("closures file " + *file, errno));
        ExtendCalendar(calendar, ReadOpenFile(f, "closures file " + *file, kMaxClosuresFileBytes), *file);
    }
    return calendar;
}

// Said once, where an answer rests on a day the calendar does not know.
void NoteBeyondCalendar(const TTradingCalendar& calendar, TDay latest)
{
    // For a CSV run the date is checked; for one price it is the latest day of the answer, which
    // with --days can lie well past the date.
    if (latest > calendar.LastDay())
        std::cerr << "orlent-calc: note: the exchanges' closures are known up to " << FormatIsoDate(calendar.LastDay())
                  << "; after it every weekday counts as a trading day (add later closures in closures.csv beside the "
                     "program or with --calendar FILE)\n";
}

// A null table selects the program rule; date and calendar are read only when a table is given.
int RunCsv(const Options& o, const TExchangeRuleTable* table, TDay date, const TTradingCalendar* calendar)
{
#ifdef _WIN32
    // Lines keep the ending they came with, and GBK text passes as bytes:
    // the runtime's text mode would add a CR to every LF and stop reading
    // at the first Ctrl-Z.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Prints the escaped reason and yields the exit status, so every failure below returns in one
    // line.
    auto report = [](const std::string& why) {
        std::cerr << "orlent-calc: " << EscapeForTerminal(why) << '\n';
        return kExitConversion;
    };
    const std::string what = o.positional ? *o.positional : "standard input";
    std::FILE* file = o.positional ? std::fopen(o.positional->c_str(), "rb") : stdin;
    if (!file)
        return report(CannotRead(what, errno));
    // Holds standard input as null, so only a file opened here is closed, on every return path.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(o.positional ? file : nullptr, std::fclose);
    // Checked before the writer exists: TFileWriter opens OUT with "wb" at its first write, which
    // would empty the input before it is read.
    if (o.outputFile && IsSameFile(file, *o.outputFile))
        return report(*o.outputFile + " is the input file: the result needs a file of its own");
    TFileReader reader(file);
    std::istream in(&reader);
    // Emplacing only stores the path; OUT is created at the first write or by Finish.
    std::optional<TFileWriter> outputFile;
    if (o.outputFile)
        outputFile.emplace(*o.outputFile);
    // Built on a null buffer when there is no -o and then never used; out picks standard output,
    // which main routes through its own TFileWriter.
    std::ostream fileOut(outputFile ? &*outputFile : nullptr);
    std::ostream& out = outputFile ? fileOut : std::cout;
    TCsvOptions options;
    options.source = what;
    options.nextDay = o.nextDay;
    long bad = 0;
    try {
        // Bad lines are reported on standard error and counted, and the rest of the file goes on;
        // ECsvFile ends the whole run.
        bad = table ? ProcessExchangeCsv(in, out, std::cerr, *table, date, *calendar, options)
                    : ProcessCalcCsv(in, out, std::cerr, SystemCodePage(), options);
    } catch (const ECsvFile& e) {
        return report(e.Message());
    }
    // Checked after processing, since a read error ended the input as if it were the end of the
    // file.
    if (reader.Error())
        return report(CannotRead(what, reader.Error()));
    if (outputFile) {
        // Flushing the stream calls the writer's sync, and Finish opens OUT even when nothing was
        // written, so an empty result still creates the file.
        out.flush();
        if (!outputFile->Finish() || !outputFile->Close()) {
            // A result cut short would pass for a whole one. Only a plain
            // file goes: a device named as OUT stays.
            struct stat written{};
            // Only a plain file is removed, so a device named as OUT survives a failed write.
            if (stat(o.outputFile->c_str(), &written) == 0 && S_ISREG(written.st_mode))
                std::remove(o.outputFile->c_str());
            return report(CannotWrite(*o.outputFile, outputFile->Error()));
        }
    }
    // Any bad line makes the run fail, even though the good lines were written.
    return bad > 0 ? kExitConversion : 0;
}

int RunProgram(const Options& o)
{
    // Each of these options only has a meaning under the exchange rules, so it is rejected here
    // rather than ignored.
    const bool exchangeOption =
        o.code || o.bandText || o.listingDayText || o.listedText || o.dateText || o.rulesFile || o.calendarFile;
    if (exchangeOption || o.eachDay || o.nextDay)
        throw UsageError{"--code, --band, --listing-day, --listed, --date, --next-day, --each-day, --rules-file and "
                         "--calendar need --rules exchange"};
    if (o.printRules)
        throw UsageError{"--print-rules prints the exchanges' rules, not --rules program"};
    if (o.csv) {
        if (o.kindText || o.name || o.daysText)
            throw UsageError{"--csv takes at most one FILE, -o OUT and no other option"};
        return RunCsv(o, nullptr, 0, nullptr);
    }
    if (!o.positional)
        throw UsageError{"PRICE is missing"};

    // Without --kind the kind comes from the name read in the system code page; with no name an
    // empty text is classified.
    const StockKind kind = o.kindText ? ParseKind(*o.kindText) : KindFromName(o.name.value_or(""), SystemCodePage());
    std::optional<int32_t> days;
    if (o.daysText) {
        try {
            days = ParseIntText(*o.daysText);
        } catch (const EConvertError&) {
            throw UsageError{"--days needs a whole number, not '" + *o.daysText + "'"};
        }
        // Only a lower bound for --days under this rule; the exchange path also caps it through
        // ParseCount.
        if (*days < 1)
            throw UsageError{"--days must be greater than 0"};
    }
    try {
        // The price is parsed and rounded to single precision before either calculation; a parse
        // or calculation failure prints its message and exits with 1.
        const float value = RoundToSingle(ParseFloatText(*o.positional));
        const TZDT pair = days ? GetSeriesZDT(kind, *days, value) : GetZDT(kind, value);
        std::cout << WithoutTrailingBlank(pair.ztPrice) << '\t' << WithoutTrailingBlank(pair.dtPrice) << '\n';
    } catch (const Exception& e) {
        std::cerr << "orlent-calc: " << EscapeForTerminal(e.Message()) << '\n';
        return kExitConversion;
    }
    return 0;
}

// The built-in table as it is written; a user's table row by row, its
// source notes escaped (they are outside text on the way to a terminal).
void PrintRules(const TExchangeRuleTable* table)
{
    // A null table means the built-in one, printed as its source text rather than rebuilt from its
    // rows.
    if (!table) {
        std::cout << kBuiltinExchangeRules;
        return;
    }
    for (const auto& r : table->Rules()) {
        // A limited rule prints upBp; when downBp differs both appear, so 2000 and 1000 print
        // "2000/1000"; an unlimited rule prints "none".
        std::string rate = r.limited ? std::to_string(r.upBp) : "none";
        if (r.limited && r.downBp != r.upBp)
            rate += "/" + std::to_string(r.downBp);
        // Ten comma-separated fields per rule; an open-ended rule leaves the "to" date empty.
        std::cout << BoardName(r.board) << ',' << RuleKindName(r.kind) << ',' << FormatIsoDate(r.from) << ','
                  << (r.to == kOpenEnd ? std::string() : FormatIsoDate(r.to)) << ',' << rate << ',' << r.noLimitDays
                  << ',' << RoundingName(r.rounding) << ',' << TickName(r.tick) << ',' << CurrencyName(r.currency)
                  << ',' << EscapeForTerminal(r.source) << '\n';
    }
}

int RunExchange(const Options& o)
{
    // Parsed before any file is read, so a bad date fails fast; the 0 is never used, since every
    // later use checks dateText first.
    const TDay dateGiven = o.dateText ? ParseDateOption("--date", *o.dateText) : 0;
    TExchangeStock stock;
    if (o.kindText) {
        const std::string& k = *o.kindText;
        stock.riskWarning = k == "st";
        stock.unreformed = k == "unreformed";
        // "regular" leaves all three flags false; "new" is not accepted here, and a new listing is
        // stated with --listing-day.
        stock.noLimitDay = k == "delisting" || k == "relisting";
        if (!stock.riskWarning && !stock.unreformed && !stock.noLimitDay && k != "regular")
            throw UsageError{"with --rules exchange --kind is regular, st, unreformed, delisting or relisting "
                             "(listings: --listing-day), not '" + k + "'"};
    }
    if (o.listingDayText)
        stock.listingDay = ParseCount("--listing-day", *o.listingDayText, kMaxListingDay);
    if (o.bandText) {
        // ParseBandText returns 0 for anything it rejects, which is turned into a usage error
        // here.
        stock.bandBp = ParseBandText(*o.bandText);
        if (stock.bandBp == 0)
            throw UsageError{"--band needs a whole percent from 1 to 99, such as 10 or 20, not '" + *o.bandText + "'"};
    }
    if (o.listedText)
        stock.listed = ParseDateOption("--listed", *o.listedText);
    // Zero means no chain of limit days, only the one day's prices.
    int32_t days = 0;
    if (o.daysText)
        days = ParseCount("--days", *o.daysText, INT32_MAX);
    // The cap applies only when a line per day is printed; a plain --days chain may run up to
    // INT32_MAX days.
    if (o.eachDay && days > kMaxEachDays)
        throw UsageError{"--each-day prints at most " + std::to_string(kMaxEachDays) + " days"};
    if (o.csv && (o.kindText || o.name || o.daysText || o.code || o.bandText || o.listingDayText || o.listedText ||
                  o.printRules || o.eachDay))
        throw UsageError{"--csv takes at most one FILE, -o OUT and, besides --rules, only --date, --next-day, "
                         "--rules-file and --calendar"};
    // --rules-file and --date are allowed with --print-rules; the file chosen is the table that is
    // printed.
    if (o.printRules && (o.positional || o.code || o.bandText || o.calendarFile))
        throw UsageError{"--print-rules takes no PRICE, no --code, no --band and no --calendar"};
    // One price needs both the code and PRICE; --csv and --print-rules need neither.
    if (!o.csv && !o.printRules) {
        if (!o.code)
            throw UsageError{"--rules exchange needs --code CODE"};
        if (!o.positional)
            throw UsageError{"PRICE is missing"};
    }

    try {
        // Without --rules-file, loaded is an unused empty table and the reference falls back to
        // the built-in one.
        const TExchangeRuleTable loaded = o.rulesFile ? LoadRules(*o.rulesFile) : TExchangeRuleTable();
        const TExchangeRuleTable& table = o.rulesFile ? loaded : TExchangeRuleTable::Builtin();
        if (o.printRules) {
            PrintRules(o.rulesFile ? &table : nullptr);
            return 0;
        }
        // Loaded only after --print-rules has returned, so printing the rules never reads a
        // closures file.
        const TTradingCalendar calendar = LoadCalendar(o.calendarFile);
        // A date given on a closed day is a mistake to point out; today,
        // while the exchanges are closed, means the day they open again.
        const TDay today = TodayInChina();
        // After the close, the reference of the list is the close and its
        // day the next trading day, whatever day the list was written.
        const TDay date = o.nextDay    ? calendar.NextTradingDay(o.dateText ? dateGiven : today)
                          : o.dateText ? dateGiven
                                       : calendar.TradingDayOnOrAfter(today);
        // A closed date stops the whole batch with the calendar's own text before any line is
        // read.
        if (o.csv) {
            // Said once, not on every line.
            if (!calendar.IsTradingDay(date))
                throw EExchangeRule(calendar.ClosedDayText(date));
            NoteBeyondCalendar(calendar, date);
            return RunCsv(o, &table, date, &calendar);
        }
        stock.code = *o.code;
        // The view points into Options, which outlives the call.
        stock.name = o.name ? std::string_view(*o.name) : std::string_view();
        std::vector<TExchangeDayLimit> each;
        // each is filled only with --each-day; the result also carries the tick and the latest day
        // the answer rests on.
        const TExchangeLimit limit = GetExchangeLimit(table, stock, date, ParseExchangePrice(*o.positional), days,
                                                      calendar, o.eachDay ? &each : nullptr);
        NoteBeyondCalendar(calendar, limit.latestDay);
        // With --each-day the summary line is skipped and the loop below prints one dated line per
        // day.
        if (!limit.limited)
            std::cout << "none\tnone\n";
        else if (!o.eachDay)
            std::cout << FormatPrice(limit.up, limit.tick) << '\t' << FormatPrice(limit.down, limit.tick) << '\n';
        for (const TExchangeDayLimit& day : each)
            std::cout << FormatIsoDate(day.day) << '\t' << FormatPrice(day.up, limit.tick) << '\t'
                      << FormatPrice(day.down, limit.tick) << '\n';
        // Only a note on standard error: standard output keeps just the prices, so a script
        // reading it is unaffected.
        if (limit.bandAssumed)
            std::cerr << "orlent-calc: took the " << BoardName(limit.board) << " band " << FormatRate(limit) << " ("
                      << SBandAssumed << "): give --name or --band to state the band of the fund's index\n";
    } catch (const Exception& e) {
        std::cerr << "orlent-calc: " << EscapeForTerminal(e.Message()) << '\n';
        return kExitConversion;
    }
    return 0;
}

int Run(int argc, char** argv)
{
    Options o;
    // Options are collected in one pass and checked only after it, so their order on the command
    // line does not matter.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The next argument is always taken as the value, even one that looks like an option:
        // "--name --help" takes "--help" as the name.
        auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= argc)
                throw UsageError{arg + " needs a value"};
            slot = argv[++i];
        };
        if (arg == "--csv") {
            o.csv = true;
        } else if (arg == "--next-day") {
            o.nextDay = true;
        } else if (arg == "-o") {
            value(o.outputFile);
        } else if (arg == "--print-rules") {
            o.printRules = true;
        } else if (arg == "--rules") {
            value(o.rules);
        } else if (arg == "--kind") {
            value(o.kindText);
        } else if (arg == "--name") {
            value(o.name);
        } else if (arg == "--days") {
            value(o.daysText);
        } else if (arg == "--code") {
            value(o.code);
        } else if (arg == "--band") {
            value(o.bandText);
        } else if (arg == "--listing-day") {
            value(o.listingDayText);
        } else if (arg == "--listed") {
            value(o.listedText);
        } else if (arg == "--date") {
            value(o.dateText);
        } else if (arg == "--rules-file") {
            value(o.rulesFile);
        } else if (arg == "--calendar") {
            value(o.calendarFile);
        } else if (arg == "--each-day") {
            o.eachDay = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once with status 0, ignoring any option after it and any conflict among
            // those before.
            std::cout << kUsage;
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            throw UsageError{"unknown option " + arg};
        } else if (o.positional) {
            throw UsageError{o.csv ? "--csv takes at most one FILE and no other option" : "more than one PRICE"};
        } else {
            o.positional = arg;
        }
    }
    // Checked after the loop, so -o may come before --csv.
    if (o.outputFile && !o.csv)
        throw UsageError{"-o OUT writes the result of --csv"};
    // --print-rules alone prints the exchanges' table: the program's rule
    // has none.
    const std::string rules = o.rules.value_or(o.printRules ? "exchange" : "program");
    // The rule set is chosen last, since it decides how every other option is read.
    if (rules == "program")
        return RunProgram(o);
    if (rules == "exchange")
        return RunExchange(o);
    throw UsageError{"--rules is program or exchange"};
}

} // namespace

int main(int argc, char** argv)
{
    // Set before anything is parsed or printed, so every price is read and written under these
    // settings.
    InitFloatEnvironment();
    // Scripts and CSV files need one fixed decimal point, whatever the
    // user's regional settings say.
    SetDecimalSeparator('.');
#ifndef _WIN32
    // A closed pipe is a write error to report, not a signal that ends the
    // program without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Standard output then goes only through this writer's fwrite calls, so their first error is
    // kept and reported below.
    std::ios::sync_with_stdio(false);
    TFileWriter output(stdout);
    std::cout.rdbuf(&output);
    int code = kExitUsage;
    try {
        code = Run(argc, argv);
    } catch (const UsageError& e) {
        // Option values come from outside: escaped once, here.
        std::cerr << "orlent-calc: " << EscapeForTerminal(e.why) << '\n' << kUsage;
    }
    // The stream's flush reaches the writer, and Finish flushes the C library's buffer, where a
    // full disk or a closed pipe finally shows.
    std::cout.flush();
    if (!output.Finish()) {
        std::cerr << "orlent-calc: " << CannotWrite(kStandardOutput, output.Error()) << '\n';
        // A write failure turns any exit status into 1, a usage error's 2 included.
        code = kExitConversion;
    }
    // Detached before output is destroyed at the end of main, since std::cout outlives it and is
    // flushed again at exit.
    std::cout.rdbuf(nullptr);
    return code;
}
