#include "conformer/formats/number_fields.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "conformer/model/text_parsing.h"

namespace conformer::formats {

using namespace conformer::model;

// The wording of the conversion these readers were first written with; logs and scripts
// of users may look for it.
const char* const kBadNumberText =
    "bad lexical cast: source type value could not be interpreted as target";

double requireReal(const std::string& text) {
  double value = 0;
  if (!parseDouble(trimWhiteSpace(text), &value) || !std::isfinite(value))
    throw std::runtime_error(kBadNumberText);
  return value;
}

int requireInt(const std::string& text) {
  std::int32_t value = 0;
  if (!parseInt(trimWhiteSpace(text), &value)) throw std::runtime_error(kBadNumberText);
  return value;
}

}  // namespace conformer::formats
