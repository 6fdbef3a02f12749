#pragma once
// The runtime's error classes and the few text helpers that every subsystem
// shares. Texts are 8-bit strings in the system code page (GBK on the target
// systems); nothing here knows about windows.

#include <stdexcept>
#include <string>
#include <string_view>

namespace orlent {

// Base of every error the program raises. The class name travels with the
// error so that tools can report "<class>: <message>".
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), mMessage(message) {}
    // The whole message: what() ends at the first NUL, and a quoted text
    // from outside may hold one.
    const std::string& Message() const noexcept { return mMessage; }
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string mMessage;
};

#define ORLENT_EXCEPTION_CLASS(Name, Base)                                        \
    class Name : public Base {                                                    \
    public:                                                                       \
        using Base::Base;                                                         \
        const char* ClassName() const noexcept override { return #Name; }         \
    }

ORLENT_EXCEPTION_CLASS(EConvertError, Exception);
ORLENT_EXCEPTION_CLASS(EMathError, Exception);
ORLENT_EXCEPTION_CLASS(EOverflow, EMathError);
ORLENT_EXCEPTION_CLASS(EInvalidOp, EMathError);
ORLENT_EXCEPTION_CLASS(EZeroDivide, EMathError);

// The fixed messages of the runtime's string table.
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SOverflow = "Floating point overflow";
inline constexpr const char* SInvalidOp = "Invalid floating point operation";
inline constexpr const char* SZeroDivide = "Floating point division by zero";

// Replaces the single "%s" of a string-table message by the argument.
std::string FormatMessageText(std::string_view pattern, std::string_view arg);

// Code pages of the 8-bit texts: the system code page decides which bytes
// start a double-byte character.
inline constexpr int CP_GBK = 936;
inline constexpr int CP_UTF8_TEXT = 65001;

// The code page of the running system (Windows: the ANSI code page; natively:
// GBK when the locale says so, otherwise UTF-8).
int SystemCodePage();
bool IsLeadByte(unsigned char byte, int codePage);
// Length in bytes of the character starting at text[pos].
size_t CharLengthAt(std::string_view text, size_t pos, int codePage);
// True when the single-byte character ch occurs as a whole character, never
// as the trail byte of a double-byte character.
bool ContainsChar(std::string_view text, char ch, int codePage);
// Offset of the last whole character, or npos for an empty text.
size_t LastCharPos(std::string_view text, int codePage);
// Offset of the first occurrence of sub that starts on a character boundary
// (never inside a double-byte character); npos when absent or sub is empty.
size_t AnsiPos(std::string_view sub, std::string_view text, int codePage);

// A text from outside as a terminal may show it in a message: printable
// ASCII and well-formed printable UTF-8 pass unchanged, a backslash becomes
// \\, and every other byte (controls, and the bytes of GBK or broken UTF-8)
// becomes \xHH, so the text can neither drive the terminal nor arrive as
// mojibake, and still reads back to its bytes.
std::string EscapeForTerminal(std::string_view text);

// The error box's text: the message with a "." appended when its last
// character (a double-byte character counts as one) sorts after ".".
std::string ErrorDisplayText(std::string_view message, int codePage);

} // namespace orlent
