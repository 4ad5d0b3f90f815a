#include "fileio/input_type.h"

#include <cctype>
#include <vector>

#include "model/run_time_text.h"

namespace fileio {

namespace {

// Lines end at CR LF, LF or a lone CR, as the keyword boxes hold them.
std::vector<std::string> lowerLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(model::LowerCase(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(model::LowerCase(line));
  return lines;
}

std::string leftTrimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : line.substr(first);
}

bool beginsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::string DetectInputType(const std::string& keywordText) {
  const std::vector<std::string> lines = lowerLines(keywordText);
  for (const std::string& line : lines)
    for (const char* group :
         {"$rem", "$molecule", "$comment", "$external", "$ecp", "$velocity", "$plots"})
      if (line.find(group) != std::string::npos) return "q-chem";
  for (const std::string& line : lines)
    if (beginsWith(leftTrimmed(line), "$")) return "gamess";
  if (lines.size() > 1 &&
      (lines[1].find("cndo") != std::string::npos || lines[1].find("indo") != std::string::npos))
    return "cndos";
  for (const std::string& line : lines) {
    const std::string t = leftTrimmed(line);
    if (beginsWith(t, "title") || beginsWith(t, "geometry") || beginsWith(t, "task"))
      return "nwchem";
  }
  for (const std::string& line : lines) {
    const std::string t = leftTrimmed(line);
    if (beginsWith(t, "%") || beginsWith(t, "#")) return "gaussian";
  }
  return "mopac";
}

}  // namespace fileio
