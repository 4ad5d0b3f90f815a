// Checks of number fields typed by the user, with the message the dialogs show.
#pragma once

#include <string>

namespace model {

// True when the text converts to a number with the program's decimal point; otherwise shows
// "Invalid " + fieldName (nothing when the name is empty) and returns false.
[[nodiscard]] bool CheckFloat(const std::string& text, const std::string& fieldName);
// The same for a decimal integer.
[[nodiscard]] bool CheckInteger(const std::string& text, const std::string& fieldName);

}  // namespace model
