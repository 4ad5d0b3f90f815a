// Number text as the original run time wrote and read it: the general float text, Format's
// %d %f %e %g %n, FormatFloat masks, and the conversions that raise ConvertError. All digits
// come from std::to_chars / std::from_chars, so the C locale never leaks in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace model {

// A text that is no number; the message reads like the run time's ("'x' is not a valid
// floating point value").
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program's own separators, used by the routines without "Dot" in their name: "." and
// ",", and nothing in the suite changes them. They are the process's number format, read by
// every parser and writer, so headless code reads them through these views rather than being
// handed them on each call; the one writable name is declared on the window side
// (fileio/forms/process_tables.h), for the tests that write under another separator.
struct NumberFormat {
  char decimal = '.';
  char thousand = ',';
};
extern const char& DecimalSeparator;
extern const char& ThousandSeparator;

// Rounds halves to even (Round(2.5) = 2); Trunc cuts toward zero. Both saturate outside the
// 64-bit range and give 0 for NaN instead of the undefined conversion.
std::int64_t Round(double value);
std::int64_t Trunc(double value);

// The general float text: at most 15 significant digits, trailing zeros dropped, fixed from
// 0.00001 up to 15 integer digits, otherwise "1E-6" / "1.5E15". Zero is "0"; NaN and the
// infinities are "NAN", "INF", "-INF".
std::string FloatToStrDot(double value);
std::string FloatToStr(double value);
// The shortest text that reads back as exactly the same double ("." as the point); for the
// program's own files, where no digit may be lost.
std::string FloatToStrRoundTrip(double value);
// As FloatToStrDot with another count of significant digits (Format's %.Ng).
std::string FloatToStrGeneral(double value, int precision, char decimalPoint);
// C's "%W.Nf" and "%.Ng" in the "C" locale (printfReal of stream_numbers.h with a width), for
// files that other programs read by C's rules: the binary value's rounding, "1e-07"
// exponents, "nan" and "inf". The fixed text is padded with blanks on the left to `width`; a
// longer text is returned whole.
std::string printfFixed(double value, int decimals, int width = 0);
std::string printfGeneral(double value, int precision);

// FormatFloat masks: "0" digit always shown, "#" digit when significant, "." the decimal
// point, "," thousands grouping, "E+" / "E-" scientific, quoted text copied, ";" separates
// the positive, negative and zero sections. The value is rounded half away from zero to the
// mask's decimals. An empty mask gives the general text.
std::string FormatFloatDot(std::string_view mask, double value);
std::string FormatFloat(std::string_view mask, double value);

// One argument of Format: an integer, a double or a text.
struct FormatArg {
  enum class Kind { Integer, Float, Text };
  template <typename T>
  requires std::is_integral_v<T> FormatArg(T v)
      : kind(Kind::Integer), integer(static_cast<std::int64_t>(v)) {}
  FormatArg(double v) : kind(Kind::Float), real(v) {}
  FormatArg(float v) : kind(Kind::Float), real(v) {}
  FormatArg(const char* v) : kind(Kind::Text), text(v) {}
  FormatArg(std::string v) : kind(Kind::Text), text(std::move(v)) {}
  FormatArg(std::string_view v) : kind(Kind::Text), text(v) {}

  Kind kind;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string text;
};

// The run time's Format: %d %u %x %s %f %e %g %n %% with "-", width and ".precision".
// %f and %n have 2 decimals unless a precision is given; %e has 15 significant digits and at
// least three exponent digits ("1.50000000000000E+000"); %g is the general text. The
// decimal point is DecimalSeparator. A specifier that does not fit its argument, or a missing
// argument, throws ConvertError.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
// The same, always with "." as decimal point.
std::string FormatDot(std::string_view format, std::initializer_list<FormatArg> args);

// Reads a number written with "." whatever the locale; under a decimal-comma locale a ","
// is read as the point too. One "d" or "D" is taken as the exponent letter. Blanks around
// the number are allowed. Throws ConvertError on any other text.
double StrToFloatDot(std::string_view text);
// The default instead of the error.
double StrToFloatDotDef(std::string_view text, double defaultValue);
// Only "." as the point and only "e"/"E" as the exponent letter.
double StrToFloatDotPlain(std::string_view text);
// The program's DecimalSeparator as the point.
double StrToFloat(std::string_view text);
// A decimal integer within the 32-bit range (no hexadecimal forms); leading and trailing
// blanks allowed. Throws ConvertError otherwise.
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int defaultValue);
[[nodiscard]] bool TryStrToInt(std::string_view text, int& value);
[[nodiscard]] bool TryStrToFloat(std::string_view text, double& value);
// A real as Fortran programs write it: "." as the point whatever the locale, "e", "E", "d" or
// "D" as the exponent letter ("1.5D-03"), blanks around it allowed.
[[nodiscard]] bool TryFortranReal(std::string_view text, double& value);

// Numbers over a buffer, for readers that take them by the million or must read them exactly
// as the C++ library does: the grammar of std::from_chars (no blanks, no "+", "e"/"E"
// exponents, and for reals "inf" and "nan"), no copy, no locale. T is int, long, long long,
// their unsigned forms, float or double.
struct NumberScan {
  // The characters the number's pattern took, also when its value is out of range; 0 when no
  // number stands there.
  std::size_t length = 0;
  // std::errc() for a value read; invalid_argument for no number; result_out_of_range for one
  // outside the type, which leaves the value untouched.
  std::errc error = std::errc::invalid_argument;
  explicit operator bool() const { return error == std::errc(); }
};
template <class T>
NumberScan scanNumber(std::string_view text, T& value);
// The whole text is one such number, nothing before or after it.
template <class T>
std::optional<T> wholeNumber(std::string_view text);
// For a number whose value scanNumber found out of range: true when it lies below the
// smallest double (its value is under 1, however its digits and exponent put it) rather than
// beyond the largest. Readers take such a number as zero.
bool belowRange(std::string_view number);
// A plain decimal ("-12.375", ".5", "7."; at most 15 digits) read by one exact division, the
// same bits as std::from_chars gives, without its general parse. False for any other text
// (an exponent, a "+", more digits), which the caller reads the general way.
bool fastDecimal(std::string_view text, double& value);

// The types the buffer forms are built for, each instantiated once in number_text.cpp.
#define QV_NUMBER_TYPES(X) \
  X(int) X(long) X(long long) X(unsigned) X(unsigned long) X(unsigned long long) X(float) X(double)
#define QV_NUMBER_SCAN(T)                                         \
  extern template NumberScan scanNumber<T>(std::string_view, T&); \
  extern template std::optional<T> wholeNumber<T>(std::string_view);
QV_NUMBER_TYPES(QV_NUMBER_SCAN)
#undef QV_NUMBER_SCAN

// True when the user's locale writes numbers with a decimal comma (asked once from the
// environment; the window side's setUserDecimalSeparator, fileio/forms/process_tables.h,
// overrides it).
bool IsDecimalComma();
// In a decimal-comma locale every "," becomes "."; otherwise the text is unchanged.
std::string ToDotDecimal(std::string_view text);
// In a decimal-comma locale, a decimal number's "." becomes ","; otherwise unchanged.
std::string ToLocaleDecimal(std::string_view text);
// A text StrToInt accepts.
bool IsInteger(std::string_view text);
// A plain decimal number: optional sign, digits, optional "." and digits, no exponent.
bool IsDecimalNumber(std::string_view text);
// A text StrToFloatDot accepts.
bool IsRealNumber(std::string_view text);

}  // namespace model
