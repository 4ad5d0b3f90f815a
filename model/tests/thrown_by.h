// For tests of routines that report by throwing: the words they reported.
#pragma once

#include <exception>
#include <string>

namespace model::testing {

// The message of what the call throws; empty when it throws nothing.
template <class Call>
std::string thrownBy(Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// A failure's text, then on the next line that of the failure nested in it (if any).
inline std::string withNestedReason(const std::exception& failure) {
  std::string text = failure.what();
  try {
    std::rethrow_if_nested(failure);
  } catch (const std::exception& inner) {
    text += std::string("\n") + inner.what();
  }
  return text;
}

}  // namespace model::testing
