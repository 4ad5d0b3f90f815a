// The small text tests the GAMESS listing readers share.
#pragma once

#include <string>
#include <vector>

#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace qm::gamess {

inline bool has(const std::string& line, const char* part) {
  return line.find(part) != std::string::npos;
}

// Fields separated by blanks or commas, however many the line holds.
inline std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::string rest = line, token;
  while (!model::Trim(rest).empty()) {
    model::CutToken(rest, token);
    if (token.empty()) break;
    fields.push_back(token);
  }
  return fields;
}

}  // namespace qm::gamess
