// Number and text routines of the point-group tool: its names for the shared number routines,
// and the rounding and field splitting its files need.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pointgroup {

// Not model::Round (halves to even): the output's last digit is always rounded up in size.
// Rounds away from zero at the n-th decimal: ceiling of |value|·10^n, over 10^n. The sign is
// kept only when the rounded magnitude exceeds 10^-n, so tiny negatives come out positive.
double RoundAway(double value, int decimals);

// Fixed-point text with exactly `decimals` decimals, no padding.
std::string FormatFixed(int decimals, double value);

std::string FormatInteger(int value);

// The longest number at the start of `text` (after blanks), as a stream read would take it:
// "12.5abc" gives 12.5. Text that holds no number, or one out of range, gives 0.
double ParseReal(std::string_view text);

// The same for a signed decimal integer: "1.9" gives 1.
int ParseInteger(std::string_view text);

// Cuts at every `separator` and drops empty pieces.
std::vector<std::string> SplitFields(char separator, std::string_view text);

// The fields of a file line: tabs, vertical tabs, CRs and LFs count as blanks.
std::vector<std::string> lineFields(std::string_view line);

// Not model::FileExists: a device or a pipe named as input counts as well.
// Whether the file system reports status for the name (a file or a folder).
bool PathExists(const std::string& name);

}  // namespace pointgroup
