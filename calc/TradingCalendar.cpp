#include "calc/TradingCalendar.h"

#include "base/AsciiText.h"
#include "base/Calendar.h"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

namespace orlent {

namespace {

// Day counts, not DaysFromCivil calls, so that they hold before any static
// initialiser runs (the tests check both against the dates).
// The Shanghai exchange's first trading day, 1990-12-19: nothing traded
// before it.
constexpr TDay kFirstTradingDay = 7657;
// 9999-12-31, the last day a date can name; no answer lies beyond it.
constexpr TDay kLastDate = 2932896;
// More trading days than lie between the first trading day and kLastDate,
// so that a count beyond it answers nullopt before any arithmetic.
constexpr int64_t kMaxTradingDayCount = 3'000'000;
// A Monday on or before every day counted: weekdays are counted from it.
constexpr int64_t kMondayBefore1970 = -3; // 1969-12-29
constexpr int kSaturday = 5;
constexpr unsigned kBitsPerWord = 64;
// How far TradingDayFrom walks day by day before it counts instead: a week
// of trading days, and enough calendar days for them around the longest
// closures.
constexpr int64_t kWalkCount = 5;
constexpr int kWalkDays = 21;
// Steps of the climb in NthTradingDay before a binary search takes over.
constexpr int kClimbSteps = 8;
constexpr const char* kWeekdayNames[kDaysPerWeek] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                     "Friday", "Saturday", "Sunday"};
constexpr std::string_view kHeaderStart = "date,";

[[noreturn]] void RaiseAt(int line, const std::string& why)
{
    throw ETradingCalendar("closures line " + std::to_string(line) + ": " + why);
}

// Weekdays in [kMondayBefore1970, day]; day lies at or after that Monday.
int64_t WeekdaysThrough(int64_t day)
{
    const int64_t n = day - kMondayBefore1970;
    return n / kDaysPerWeek * kWeekdaysPerWeek + std::min<int64_t>(n % kDaysPerWeek + 1, kWeekdaysPerWeek);
}

struct TClosureRow {
    TDay day = 0;
    std::string_view reason;
    int line = 0;
};

TClosureRow ParseRow(std::string_view line, int lineNumber)
{
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        RaiseAt(lineNumber, "expected date,reason,source");
    TClosureRow row;
    row.line = lineNumber;
    row.reason = line.substr(comma + 1);
    row.reason = row.reason.substr(0, row.reason.find(','));
    const auto day = ParseIsoDate(line.substr(0, comma));
    if (!day)
        RaiseAt(lineNumber, "the date must be YYYY-MM-DD");
    row.day = *day;
    if (row.day < kFirstTradingDay)
        RaiseAt(lineNumber, FormatIsoDate(row.day) + " lies before the first trading day, " +
                                FormatIsoDate(kFirstTradingDay));
    const int weekday = WeekdayOf(row.day);
    if (weekday >= kSaturday)
        RaiseAt(lineNumber, FormatIsoDate(row.day) + " is a " + kWeekdayNames[weekday] +
                                ": the file lists weekdays only, a weekend never trades");
    if (row.reason.empty())
        RaiseAt(lineNumber, "the reason is empty");
    return row;
}

struct TIndex {
    std::vector<uint64_t> closed;
    std::vector<uint64_t> shut;
    std::vector<int32_t> before;
};

TIndex BuildIndex(const std::vector<TDay>& closures, TDay lastDay)
{
    TIndex index;
    const auto words = static_cast<size_t>((lastDay - kFirstTradingDay) / kBitsPerWord + 1);
    index.closed.assign(words, 0);
    index.before.assign(words, 0);
    auto set = [](std::vector<uint64_t>& bits, TDay day) {
        const auto offset = static_cast<size_t>(day - kFirstTradingDay);
        bits[offset / kBitsPerWord] |= uint64_t{1} << (offset % kBitsPerWord);
    };
    for (const TDay day : closures)
        set(index.closed, day);
    // Weekends repeat every week: a word's mask depends only on the weekday
    // of its first day, so far years cost a word, not a day, each.
    uint64_t weekendMask[kDaysPerWeek] = {};
    for (int first = 0; first < kDaysPerWeek; ++first)
        for (unsigned bit = 0; bit < kBitsPerWord; ++bit)
            if ((first + bit) % kDaysPerWeek >= kSaturday)
                weekendMask[first] |= uint64_t{1} << bit;
    index.shut = index.closed;
    for (size_t i = 0; i < words; ++i)
        index.shut[i] |= weekendMask[WeekdayOf(kFirstTradingDay + static_cast<int64_t>(i) * kBitsPerWord)];
    auto& bits = index.closed;
    auto& before = index.before;
    int32_t count = 0;
    for (size_t i = 0; i < words; ++i) {
        before[i] = count;
        count += std::popcount(bits[i]);
    }
    return index;
}

} // namespace

TTradingCalendar::TTradingCalendar() : lastDay_(kFirstTradingDay - 1) {}

TDay TTradingCalendar::FirstDay() const { return kFirstTradingDay; }

const TTradingCalendar& TTradingCalendar::Builtin()
{
    static const TTradingCalendar calendar = [] {
        TTradingCalendar c;
        c.Extend(kBuiltinClosures);
        return c;
    }();
    return calendar;
}

void TTradingCalendar::Extend(std::string_view text)
{
    if (text.size() > kMaxClosuresFileBytes)
        throw ETradingCalendar("closures: larger than 1 MiB");
    std::vector<TClosureRow> rows;
    TDay lastNamed = lastDay_;
    bool first = true;
    int lineNumber = 0;
    std::string_view line;
    while (NextTableRow(text, line, lineNumber)) {
        const bool header = first && line.substr(0, kHeaderStart.size()) == kHeaderStart;
        first = false;
        if (header)
            continue;
        rows.push_back(ParseRow(line, lineNumber));
        lastNamed = std::max(lastNamed, rows.back().day);
    }
    // A date twice in one file is a slip of the pen whichever reason was
    // meant; a date the table already has is a correction.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].day == rows[i - 1].day)
            RaiseAt(std::max(rows[i].line, rows[i - 1].line),
                    FormatIsoDate(rows[i].day) + " is listed twice (also line " +
                        std::to_string(std::min(rows[i].line, rows[i - 1].line)) + ")");

    std::map<std::string, uint32_t, std::less<>> reasonIndex;
    for (uint32_t i = 0; i < reasons_.size(); ++i)
        reasonIndex.emplace(reasons_[i], i);
    std::vector<std::string> reasons = reasons_;
    auto indexOf = [&](std::string_view reason) {
        const auto found = reasonIndex.find(reason);
        if (found != reasonIndex.end())
            return found->second;
        const auto index = static_cast<uint32_t>(reasons.size());
        reasons.emplace_back(reason);
        reasonIndex.emplace(reasons.back(), index);
        return index;
    };
    std::vector<TDay> closures;
    std::vector<uint32_t> reasonOf;
    closures.reserve(closures_.size() + rows.size());
    reasonOf.reserve(closures.capacity());
    size_t old = 0;
    for (const TClosureRow& row : rows) {
        for (; old < closures_.size() && closures_[old] < row.day; ++old) {
            closures.push_back(closures_[old]);
            reasonOf.push_back(reasonOf_[old]);
        }
        if (old < closures_.size() && closures_[old] == row.day)
            ++old;
        closures.push_back(row.day);
        reasonOf.push_back(indexOf(row.reason));
    }
    closures.insert(closures.end(), closures_.begin() + static_cast<ptrdiff_t>(old), closures_.end());
    reasonOf.insert(reasonOf.end(), reasonOf_.begin() + static_cast<ptrdiff_t>(old), reasonOf_.end());

    // A file covers each year it names, whole: the closures of a year are
    // published together.
    const TCivilDate last = CivilFromDays(lastNamed);
    const TDay lastDay = std::max(lastDay_, static_cast<TDay>(DaysFromCivil(last.year, 12, 31)));
    TIndex index = BuildIndex(closures, lastDay);
    // Nothing below can fail: the table changes whole or not at all.
    lastDay_ = lastDay;
    closures_ = std::move(closures);
    reasonOf_ = std::move(reasonOf);
    reasons_ = std::move(reasons);
    closedBits_ = std::move(index.closed);
    shutBits_ = std::move(index.shut);
    closedBefore_ = std::move(index.before);
}

int64_t TTradingCalendar::ClosuresUpTo(int64_t day) const
{
    if (day < kFirstTradingDay)
        return 0;
    if (day > lastDay_)
        return static_cast<int64_t>(closures_.size());
    const auto offset = static_cast<size_t>(day - kFirstTradingDay);
    const size_t word = offset / kBitsPerWord;
    const unsigned bit = offset % kBitsPerWord;
    const uint64_t upTo = bit + 1 == kBitsPerWord ? ~uint64_t{0} : (uint64_t{1} << (bit + 1)) - 1;
    return closedBefore_[word] + std::popcount(closedBits_[word] & upTo);
}

int64_t TTradingCalendar::TradingDaysUpTo(int64_t day) const
{
    if (day < kFirstTradingDay)
        return 0;
    return WeekdaysThrough(day) - WeekdaysThrough(kFirstTradingDay - 1) - ClosuresUpTo(day);
}

int64_t TTradingCalendar::NthTradingDay(int64_t n) const
{
    // The answer is the (n + m)-th weekday from the first trading day, m
    // being the closures up to it: the least m for which the closures up to
    // that weekday number at most m. Counting the closures up to the weekday
    // for m, starting from 0, climbs to that m from below and usually gets
    // there in two or three steps; a run of closures that keeps it climbing
    // is left to a binary search from where it got, which holds because
    // each further weekday adds at most one closure: the test turns true
    // once and stays true.
    auto weekday = [&](int64_t m) { return WeekdaysAfter(kFirstTradingDay, n + m - 1); };
    int64_t low = 0;
    for (int step = 0; step < kClimbSteps; ++step) {
        const int64_t closures = ClosuresUpTo(weekday(low));
        if (closures == low)
            return weekday(low);
        low = closures;
    }
    auto high = static_cast<int64_t>(closures_.size());
    while (low < high) {
        const int64_t m = low + (high - low) / 2;
        if (ClosuresUpTo(weekday(m)) <= m)
            high = m;
        else
            low = m + 1;
    }
    return weekday(low);
}

bool TTradingCalendar::IsTradingDay(TDay day) const
{
    if (day < kFirstTradingDay)
        return false;
    if (day > lastDay_)
        return WeekdayOf(day) < kSaturday;
    const auto offset = static_cast<size_t>(day - kFirstTradingDay);
    return (shutBits_[offset / kBitsPerWord] >> (offset % kBitsPerWord) & 1) == 0;
}

std::string TTradingCalendar::ClosedReason(TDay day) const
{
    if (day < kFirstTradingDay)
        return "before the first trading day, " + FormatIsoDate(kFirstTradingDay);
    if (WeekdayOf(day) >= kSaturday)
        return "weekend";
    const auto found = std::lower_bound(closures_.begin(), closures_.end(), day);
    if (found != closures_.end() && *found == day)
        return reasons_[reasonOf_[static_cast<size_t>(found - closures_.begin())]];
    return {};
}

std::string TTradingCalendar::ClosedDayText(TDay day) const
{
    return FormatIsoDate(day) + " is not a trading day (" + ClosedReason(day) + "); the next is " +
           FormatIsoDate(NextTradingDay(day));
}

std::optional<TDay> TTradingCalendar::TradingDayFrom(TDay day, int64_t count) const
{
    if (count > kMaxTradingDayCount || count < -kMaxTradingDayCount)
        return std::nullopt;
    if (count == 0 && IsTradingDay(day))
        return day;
    // A few trading days away (a listing's first days, the next day of a
    // chain) a walk over the days' bits is quicker than the counts; a long
    // closure ends the walk and leaves it to them.
    if (count != 0 && count >= -kWalkCount && count <= kWalkCount && day > kFirstTradingDay + kWalkDays &&
        day < kLastDate - kWalkDays) {
        const TDay step = count > 0 ? 1 : -1;
        int64_t left = count > 0 ? count : -count;
        TDay at = day;
        for (int walked = 0; walked < kWalkDays; ++walked) {
            at += step;
            if (IsTradingDay(at) && --left == 0)
                return at;
        }
    }
    int64_t n = 0;
    if (count > 0)
        n = TradingDaysUpTo(day) + count;
    else if (count < 0)
        n = TradingDaysUpTo(int64_t{day} - 1) + 1 + count;
    else
        n = TradingDaysUpTo(int64_t{day} - 1) + 1;
    if (n < 1)
        return std::nullopt;
    const int64_t result = NthTradingDay(n);
    if (result > kLastDate)
        return std::nullopt;
    return static_cast<TDay>(result);
}

TDay TTradingCalendar::NextTradingDay(TDay day) const
{
    return static_cast<TDay>(std::min<int64_t>(NthTradingDay(TradingDaysUpTo(day) + 1), kOpenEnd));
}

std::optional<TDay> TTradingCalendar::PreviousTradingDay(TDay day) const { return TradingDayFrom(day, -1); }

int64_t TTradingCalendar::TradingDaysBetween(TDay from, TDay to) const
{
    return TradingDaysUpTo(to) - TradingDaysUpTo(from);
}

} // namespace orlent
