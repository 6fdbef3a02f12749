#pragma once
// How traders, spreadsheets and quote screens write a stock: its code in
// the forms they use, the marks at the start of its name, and one text that
// holds both. Shared by orlent-calc and the window, so both read a stock the
// same way.
//
// Texts may be GBK or UTF-8: only ASCII and the full-width forms of ASCII
// (and the ideographic space) are ever read, and these are told apart by
// their bytes, so no code page is needed. A name passes through unchanged.

#include "calc/ExchangeRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlent {

// A six-digit code and the board or security type it trades as.
struct TStockCode {
    std::array<char, 6> digits{};
    TBoard board = bdMain;
    std::string_view Digits() const { return {digits.data(), digits.size()}; }
};

// Reads a code as written: "600000", "600000.SH", "SH600000", "sh600000",
// "000001.SZ", "SZ000001", "830799.BJ", "BJ830799" (market letters in any
// case), with blanks around, in full-width digits and letters, or with the
// leading zeros a spreadsheet strips ("1" is 000001). The type follows the
// code: A shares and CDRs by board, ETFs, LOFs, closed-end funds, REITs,
// convertible and public exchangeable bonds, B shares. Raises EExchangeRule
// with the reason for codes without a daily limit (indices: "000001.SH" is
// the Shanghai Composite; repos, other bonds, preferred shares, private
// exchangeable bonds, subscription codes, graded funds), when the market
// contradicts the code, and, naming the accepted forms, for anything else.
TStockCode ParseStockCode(std::string_view text);
// Raises EExchangeRule for a BSE code that no longer trades on `date`: the
// six stocks that moved to 920 codes on 2025-05-06 (naming the new code),
// and every 43, 83, 87 and 88 code from 2025-10-09.
void RequireCodeInUse(const TStockCode& code, TDay date);
// The same without raising: nullopt for whatever ParseStockCode refuses.
std::optional<TStockCode> TryParseStockCode(std::string_view text);
// The board of a code in any of the forms above; raises as ParseStockCode.
TBoard BoardOfCode(std::string_view code);

// What the start of a name says. Risk-warning and unreformed marks are read
// in any case, in full-width letters and asterisk, and with blanks before
// and between them ("* st"); the listing letters in upper case only.
struct TNameMarks {
    // "ST", "*ST", "SST", "S*ST": a risk warning.
    bool riskWarning = false;
    // "S" not followed by "T" ("S佳通"), "SST", "S*ST": a share that never
    // finished the share-split reform.
    bool unreformed = false;
    // 1 for "N" (a listing's first day), 2 for "C" (days 2 to 5 of a listing
    // without limit, which all trade alike), 0 otherwise.
    int32_t listingDay = 0;
};
TNameMarks ReadNameMarks(std::string_view name);

// A text that holds a code, a name, or both in either order, as typed into
// one box: "300750", "300750 宁德时代", "*ST东方 600001", "宁德时代300750",
// "宁德时代". Words are separated by blanks (ASCII or ideographic); the word
// that reads as a code is the code, the rest is the name, and without such a
// word six digits glued to the start or end of the text are the code. A
// word made only of digits, market letters and a dot, with a digit among
// them ("000001.SH", "900901"), is taken as a code the user meant, so one that does not read raises EExchangeRule rather
// than passing as a name.
struct TStockText {
    std::optional<TStockCode> code;
    std::string name; // without the code and the blanks around it
    TNameMarks marks; // of the name
};
TStockText ReadStockText(std::string_view text);

// Well-formed UTF-8 (no check on what the characters are). A text that is
// not is read as GBK.
bool IsUtf8Text(std::string_view text);

} // namespace orlent
