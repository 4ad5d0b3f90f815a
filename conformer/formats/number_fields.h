// Numbers a reader cannot do without: a field that is no whole number, or an infinite or
// NaN one, fails the read with the one text every reader gives for it.
#pragma once

#include <string>

namespace conformer::formats {

// The text of the std::runtime_error thrown below.
extern const char* const kBadNumberText;

// The whole text, white space around it allowed, as a finite real or an integer.
double requireReal(const std::string& text);
int requireInt(const std::string& text);

}  // namespace conformer::formats
