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

}  // namespace model::testing
