// orlent-calc: the limit-price calculator for scripts and batches.
//   orlent-calc [--kind K] [--name NAME] [--days N] PRICE
//   orlent-calc --rules exchange --code CODE [--name NAME] [--kind st] [--listing-day N]
//               [--listed DATE] [--date DATE] [--days N] [--rules-file FILE] PRICE
//   orlent-calc [--rules exchange [--date DATE] [--rules-file FILE]] --csv [FILE]
#include "calc/CalcCsv.h"
#include "calc/ExchangeLimit.h"
#include "calc/ExchangeRules.h"
#include "calc/LimitPrice.h"
#include "calc/NumText.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

using namespace orlent;

namespace {

constexpr int kExitConversion = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: orlent-calc [--kind regular|st|new|INTEGER] [--name NAME] [--days N] PRICE\n"
    "       orlent-calc --rules exchange --code CODE [--name NAME] [--kind regular|st]\n"
    "                   [--listing-day N] [--listed YYYY-MM-DD] [--date YYYY-MM-DD] [--days N]\n"
    "                   [--rules-file FILE] PRICE\n"
    "       orlent-calc [--rules exchange [--date YYYY-MM-DD] [--rules-file FILE]] --csv [FILE]\n"
    "       orlent-calc --rules exchange --print-rules [--rules-file FILE]\n"
    "Prints the limit-up and limit-down prices separated by a tab; with --days, the prices\n"
    "after N consecutive limit days. --rules program (the default) is the window's rule;\n"
    "--rules exchange follows the exchanges' rules by board, date, risk warning and listing\n"
    "day (\"none\" where no limit applies; --date defaults to today in China). --csv reads\n"
    "lines code,name,price (exchange: optional fourth field listing day) and appends\n"
    "limit_up,limit_down (exchange: also board,rate). The decimal point is always \".\".\n";

struct UsageError {
    std::string why;
};

std::string WithoutTrailingBlank(std::string text)
{
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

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

int32_t ParseCount(const std::string& option, const std::string& text, int32_t limit)
{
    int32_t value = 0;
    try {
        value = ParseIntText(text);
    } catch (const EConvertError&) {
        throw UsageError{option + " needs a whole number, not '" + EscapeForTerminal(text) + "'"};
    }
    if (value < 1)
        throw UsageError{option + " must be greater than 0"};
    if (value > limit)
        throw UsageError{option + " must be at most " + std::to_string(limit)};
    return value;
}

TDay ParseDateOption(const std::string& option, const std::string& text)
{
    const auto day = ParseIsoDate(text);
    if (!day)
        throw UsageError{option + " needs a date YYYY-MM-DD, not '" + EscapeForTerminal(text) + "'"};
    return *day;
}

struct Options {
    std::optional<std::string> rules;
    std::optional<std::string> kindText;
    std::optional<std::string> name;
    std::optional<std::string> daysText;
    std::optional<std::string> code;
    std::optional<std::string> listingDayText;
    std::optional<std::string> listedText;
    std::optional<std::string> dateText;
    std::optional<std::string> rulesFile;
    std::optional<std::string> positional; // PRICE, or FILE with --csv
    bool csv = false;
    bool printRules = false;
};

// The user's table replaces the built-in one whole. Read with a size limit:
// a rules file is a few lines, anything larger is a wrong file.
TExchangeRuleTable LoadRules(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw EExchangeRule("cannot open rules file '" + EscapeForTerminal(file) + "'");
    std::string text(kMaxRulesFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxRulesFileBytes)
        throw EExchangeRule("rules file '" + EscapeForTerminal(file) + "' is larger than 1 MiB");
    try {
        return TExchangeRuleTable::Parse(text);
    } catch (const EExchangeRule& e) {
        throw EExchangeRule(EscapeForTerminal(file) + ": " + e.Message());
    }
}

int RunCsv(const Options& o, const TExchangeRuleTable* table, TDay date)
{
#ifdef _WIN32
    // Lines keep the ending they came with, and GBK text passes as bytes:
    // the runtime's text mode would add a CR to every LF and stop reading
    // at the first Ctrl-Z.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const char* file = o.positional ? o.positional->c_str() : nullptr;
    std::ifstream fileIn;
    if (file) {
        fileIn.open(file, std::ios::binary);
        if (!fileIn) {
            std::cerr << "orlent-calc: cannot open '" << file << "'\n";
            return kExitConversion;
        }
    }
    std::istream& in = file ? static_cast<std::istream&>(fileIn) : std::cin;
    const long bad = table ? ProcessExchangeCsv(in, std::cout, std::cerr, *table, date)
                           : ProcessCalcCsv(in, std::cout, std::cerr, SystemCodePage());
    std::cout.flush();
    return bad > 0 ? kExitConversion : 0;
}

int RunProgram(const Options& o)
{
    for (const auto* exchangeOnly : {&o.code, &o.listingDayText, &o.listedText, &o.dateText, &o.rulesFile})
        if (*exchangeOnly)
            throw UsageError{"--code, --listing-day, --listed, --date and --rules-file need --rules exchange"};
    if (o.printRules)
        throw UsageError{"--print-rules needs --rules exchange"};
    if (o.csv) {
        if (o.kindText || o.name || o.daysText)
            throw UsageError{"--csv takes at most one FILE and no other option"};
        return RunCsv(o, nullptr, 0);
    }
    if (!o.positional)
        throw UsageError{"PRICE is missing"};

    const StockKind kind = o.kindText ? ParseKind(*o.kindText) : KindFromName(o.name.value_or(""), SystemCodePage());
    std::optional<int32_t> days;
    if (o.daysText) {
        try {
            days = ParseIntText(*o.daysText);
        } catch (const EConvertError&) {
            throw UsageError{"--days needs a whole number, not '" + *o.daysText + "'"};
        }
        if (*days < 1)
            throw UsageError{"--days must be greater than 0"};
    }
    try {
        const float value = RoundToSingle(ParseFloatText(*o.positional));
        const TZDT pair = days ? GetSeriesZDT(kind, *days, value) : GetZDT(kind, value);
        std::cout << WithoutTrailingBlank(pair.ztPrice) << '\t' << WithoutTrailingBlank(pair.dtPrice) << '\n';
    } catch (const Exception& e) {
        std::cerr << "orlent-calc: " << e.Message() << '\n';
        return kExitConversion;
    }
    return 0;
}

int RunExchange(const Options& o)
{
    const TDay date = o.dateText ? ParseDateOption("--date", *o.dateText) : TodayInChina();
    bool riskWarning = false;
    if (o.kindText) {
        if (*o.kindText == "st")
            riskWarning = true;
        else if (*o.kindText != "regular")
            throw UsageError{"with --rules exchange --kind is regular or st (listings: --listing-day)"};
    }
    int32_t listingDay = 0;
    if (o.listingDayText)
        listingDay = ParseCount("--listing-day", *o.listingDayText, kMaxListingDay);
    std::optional<TDay> listed;
    if (o.listedText)
        listed = ParseDateOption("--listed", *o.listedText);
    int32_t days = 0;
    if (o.daysText)
        days = ParseCount("--days", *o.daysText, INT32_MAX);
    if (o.csv && (o.kindText || o.name || o.daysText || o.code || o.listingDayText || o.listedText || o.printRules))
        throw UsageError{"--csv takes at most one FILE and, besides --rules, only --date and --rules-file"};
    if (o.printRules && (o.positional || o.code))
        throw UsageError{"--print-rules takes no PRICE and no --code"};
    if (!o.csv && !o.printRules) {
        if (!o.code)
            throw UsageError{"--rules exchange needs --code CODE"};
        if (!o.positional)
            throw UsageError{"PRICE is missing"};
    }

    try {
        const TExchangeRuleTable loaded = o.rulesFile ? LoadRules(*o.rulesFile) : TExchangeRuleTable();
        const TExchangeRuleTable& table = o.rulesFile ? loaded : TExchangeRuleTable::Builtin();
        if (o.printRules) {
            if (o.rulesFile) {
                for (const auto& r : table.Rules()) {
                    std::string rate = r.limited ? std::to_string(r.upBp) : "none";
                    if (r.limited && r.downBp != r.upBp)
                        rate += "/" + std::to_string(r.downBp);
                    std::cout << BoardName(r.board) << ',' << RuleKindName(r.kind) << ',' << FormatIsoDate(r.from)
                              << ',' << (r.to == kOpenEnd ? std::string() : FormatIsoDate(r.to)) << ',' << rate << ','
                              << r.noLimitDays << ',' << r.source << '\n';
                }
            } else {
                std::cout << kBuiltinExchangeRules;
            }
            return 0;
        }
        if (o.csv)
            return RunCsv(o, &table, date);
        TExchangeStock stock;
        stock.code = *o.code;
        stock.name = o.name ? std::string_view(*o.name) : std::string_view();
        stock.riskWarning = riskWarning;
        stock.listingDay = listingDay;
        stock.listed = listed;
        const TExchangeLimit limit = GetExchangeLimit(table, stock, date, ParseExchangePrice(*o.positional), days);
        if (limit.limited)
            std::cout << FormatCents(limit.up) << '\t' << FormatCents(limit.down) << '\n';
        else
            std::cout << "none\tnone\n";
    } catch (const Exception& e) {
        std::cerr << "orlent-calc: " << EscapeForTerminal(e.Message()) << '\n';
        return kExitConversion;
    }
    return 0;
}

int Run(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= argc)
                throw UsageError{arg + " needs a value"};
            slot = argv[++i];
        };
        if (arg == "--csv") {
            o.csv = true;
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
        } else if (arg == "--listing-day") {
            value(o.listingDayText);
        } else if (arg == "--listed") {
            value(o.listedText);
        } else if (arg == "--date") {
            value(o.dateText);
        } else if (arg == "--rules-file") {
            value(o.rulesFile);
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            throw UsageError{"unknown option " + EscapeForTerminal(arg)};
        } else if (o.positional) {
            throw UsageError{o.csv ? "--csv takes at most one FILE and no other option" : "more than one PRICE"};
        } else {
            o.positional = arg;
        }
    }
    const std::string rules = o.rules.value_or("program");
    if (rules == "program")
        return RunProgram(o);
    if (rules == "exchange")
        return RunExchange(o);
    throw UsageError{"--rules is program or exchange"};
}

} // namespace

int main(int argc, char** argv)
{
    InitFloatEnvironment();
    // Scripts and CSV files need one fixed decimal point, whatever the
    // user's regional settings say.
    SetDecimalSeparator('.');
    std::ios::sync_with_stdio(false);
    try {
        return Run(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "orlent-calc: " << e.why << '\n' << kUsage;
        return kExitUsage;
    }
}
