// orlent-calc: the limit-price calculator for scripts and batches.
//   orlent-calc [--kind K] [--name NAME] [--days N] PRICE
//   orlent-calc --csv [FILE]
#include "calc/CalcCsv.h"
#include "calc/LimitPrice.h"
#include "calc/NumText.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

using namespace orlent;

namespace {

constexpr int kExitConversion = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: orlent-calc [--kind regular|st|new|INTEGER] [--name NAME] [--days N] PRICE\n"
    "       orlent-calc --csv [FILE]\n"
    "Prints the limit-up and limit-down prices separated by a tab; with --days, the prices\n"
    "after N consecutive limit days. --csv reads lines code,name,price and appends\n"
    "limit_up,limit_down. The decimal point is always \".\".\n";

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

int RunCsv(const char* file)
{
    long bad = 0;
    if (file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << "orlent-calc: cannot open '" << file << "'\n";
            return kExitConversion;
        }
        bad = ProcessCalcCsv(in, std::cout, std::cerr, SystemCodePage());
    } else {
        bad = ProcessCalcCsv(std::cin, std::cout, std::cerr, SystemCodePage());
    }
    std::cout.flush();
    return bad > 0 ? kExitConversion : 0;
}

int Run(int argc, char** argv)
{
    std::optional<std::string> kindText;
    std::optional<std::string> name;
    std::optional<std::string> daysText;
    std::optional<std::string> price;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= argc)
                throw UsageError{arg + " needs a value"};
            slot = argv[++i];
        };
        if (arg == "--csv") {
            if (argc > i + 2 || kindText || name || daysText || price)
                throw UsageError{"--csv takes at most one FILE and no other option"};
            return RunCsv(i + 1 < argc ? argv[i + 1] : nullptr);
        } else if (arg == "--kind") {
            value(kindText);
        } else if (arg == "--name") {
            value(name);
        } else if (arg == "--days") {
            value(daysText);
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            throw UsageError{"unknown option " + arg};
        } else if (price) {
            throw UsageError{"more than one PRICE"};
        } else {
            price = arg;
        }
    }
    if (!price)
        throw UsageError{"PRICE is missing"};

    const StockKind kind = kindText ? ParseKind(*kindText) : KindFromName(name.value_or(""), SystemCodePage());
    std::optional<int32_t> days;
    if (daysText) {
        try {
            days = ParseIntText(*daysText);
        } catch (const EConvertError&) {
            throw UsageError{"--days needs a whole number, not '" + *daysText + "'"};
        }
        if (*days < 1)
            throw UsageError{"--days must be greater than 0"};
    }
    try {
        const float value = RoundToSingle(ParseFloatText(*price));
        const TZDT pair = days ? GetSeriesZDT(kind, *days, value) : GetZDT(kind, value);
        std::cout << WithoutTrailingBlank(pair.ztPrice) << '\t' << WithoutTrailingBlank(pair.dtPrice) << '\n';
    } catch (const Exception& e) {
        std::cerr << "orlent-calc: " << e.Message() << '\n';
        return kExitConversion;
    }
    return 0;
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
