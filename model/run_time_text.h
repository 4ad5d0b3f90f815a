// The original run time's string routines the store's callers rely on: 1-based positions,
// clamped copies, trims that drop every control character.
#pragma once

#include <string>
#include <string_view>

namespace model {

// Characters from 1; an index below 1 counts as 1, a count past the end stops at the end.
std::string Copy(std::string_view s, int index, int count);
// 1-based place of the first `sub` in `s`, 0 when absent (also for an empty `sub`).
int Pos(std::string_view sub, std::string_view s);
// Removes count characters from index (1-based, clamped like Copy).
void Delete(std::string& s, int index, int count);
// Inserts `sub` before character index (clamped to 1 .. length + 1).
void Insert(std::string_view sub, std::string& s, int index);

// Remove every character up to and including the blank (control characters too).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII letters only.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Equal without regard to ASCII case.
bool SameText(std::string_view a, std::string_view b);

}  // namespace model
