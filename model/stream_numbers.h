// Number text with the C and C++ libraries' meaning (printf conversions, formatted stream
// extraction), for the console tools whose file layouts were written with them. All digits
// come from std::to_chars / std::from_chars, so the C locale never leaks in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace model {

// The number at the start of the text as formatted stream extraction takes it: white space
// skipped, one sign ("+" included), then the longest prefix that is a decimal number
// ("12.5abc" gives 12.5). Nothing when no digit or point follows the sign (so the words inf
// and nan are no numbers) or when the value is out of the type's range.
std::optional<double> leadingDouble(std::string_view text);
// The same for a decimal int: "1.9" gives 1.
std::optional<int> leadingInt(std::string_view text);

// printf's "%.<precision><conversion>" of the value for f, e and g (F, E and G give upper
// case); a negative precision is printf's default of 6. No width, no flags: the sign is "-"
// only, also for negative zero.
std::string printfReal(double value, char conversion, int precision);

}  // namespace model
