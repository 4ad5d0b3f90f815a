// Small parsers of option texts: molecule role lists, revision keywords and numeric tokens.
#pragma once

#include <string>

namespace conformer::formats {

// Role bits of a role mask; 7 is all roles.
inline constexpr int kRoleTarget = 1;
inline constexpr int kRoleLigand = 2;
inline constexpr int kRoleSolvent = 4;

// Builds `mask` from a comma-separated list of "target", "ligand", "solvent", "all" and
// "none" (any case); returns the first other token in lower case, or "" when all are roles.
std::string parseRoles(int& mask, const std::string& roles);
// The first blank-separated token of a keyword text such as "$Revision: 1140 $" that is a
// whole number ("1140"), or "".
std::string parseRevisionNumber(const std::string& keyword);
// The number of tokens between `separators` that are whole real numbers.
int countNumericTokens(const std::string& text, const std::string& separators);

}  // namespace conformer::formats
