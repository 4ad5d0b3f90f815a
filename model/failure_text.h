// The words of a failure that carries its reason nested in it, as one message shows them.
#pragma once

#include <exception>
#include <string>

namespace model {

// The failure's text, then on the next line the text of the failure nested in it (when there
// is one): "Failed to Save" over the writer's reason.
inline std::string withNestedReason(const std::exception& failure) {
  std::string text = failure.what();
  try {
    std::rethrow_if_nested(failure);
  } catch (const std::exception& inner) {
    text += std::string("\n") + inner.what();
  }
  return text;
}

}  // namespace model
