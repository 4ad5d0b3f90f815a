#include "model/field_checks.h"

#include "model/number_text.h"

namespace model {

namespace {
std::optional<std::string> invalid(bool ok, std::string_view shown) {
  if (ok) return std::nullopt;
  return "Invalid " + std::string(shown);
}

}  // namespace

std::optional<std::string> InvalidFloat(std::string_view text, std::string_view shown) {
  double value = 0;
  return invalid(TryStrToFloat(text, value), shown);
}

std::optional<std::string> InvalidInteger(std::string_view text, std::string_view shown) {
  return invalid(IsInteger(text), shown);
}

std::optional<std::string> InvalidCount(std::string_view text, std::string_view shown) {
  int value = 0;
  return invalid(TryStrToInt(text, value) && value >= 1, shown);
}

std::optional<std::string> InvalidPositive(std::string_view text, std::string_view shown) {
  double value = 0;
  return invalid(TryStrToFloat(text, value) && value > 0, shown);
}

}  // namespace model
