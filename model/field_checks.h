// Checks of number fields typed by the user, with the message the dialogs show.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace model {

// "Invalid " + shown when the text is no number by the program's rule (its decimal separator,
// blanks around it allowed); nothing when it is one. A form's field rows name these as their
// check, so a row and a hand-written check refuse the same texts with the same words.
[[nodiscard]] std::optional<std::string> InvalidFloat(std::string_view text,
                                                      std::string_view shown);
// The same for a decimal integer in the 32-bit range.
[[nodiscard]] std::optional<std::string> InvalidInteger(std::string_view text,
                                                        std::string_view shown);

// The same for a count: a decimal integer of at least 1.
[[nodiscard]] std::optional<std::string> InvalidCount(std::string_view text,
                                                      std::string_view shown);

// The same for a length, density or the like: a number above 0.
[[nodiscard]] std::optional<std::string> InvalidPositive(std::string_view text,
                                                         std::string_view shown);

// One of the checks above, as a settings table's row names it for the dialog's field rows;
// null for a field that takes any text.
using FieldCheck = std::optional<std::string> (*)(std::string_view text, std::string_view shown);
// Short names for the tables' rows.
namespace checks {
inline constexpr FieldCheck None = nullptr;
inline constexpr FieldCheck Integer = &InvalidInteger;
inline constexpr FieldCheck Float = &InvalidFloat;
}  // namespace checks

}  // namespace model
