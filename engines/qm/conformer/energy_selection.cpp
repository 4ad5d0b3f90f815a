#include "engines/qm/conformer/energy_selection.h"

#include <vector>

#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"
#include "model/sorting.h"

namespace qm::conformer {

namespace {

struct Record {
  std::size_t first = 0, last = 0;  // line indexes, last included
  bool closed = false;              // ends with "$$$$"
};

bool isEnergyHeader(std::string_view line) {
  return model::LowerCase(line).find("<energy>") != std::string::npos;
}

bool isRecordEnd(std::string_view line) {
  return model::TrimRight(line) == "$$$$";
}

}  // namespace

std::string selectLowestEnergyText(int n, std::string_view text, const std::string& path) {
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  // One pass: where each record lies and the energy it carries.
  std::vector<Record> records;
  std::vector<double> energies{0.0};  // 1-based for the sort
  Record current;
  bool hasEnergy = false;
  bool hasText = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!hasText) current.first = i;
    hasText = true;
    if (isRecordEnd(lines[i])) {
      current.last = i;
      current.closed = true;
      // A record without an energy is left out, so records and energies stay paired by index.
      if (hasEnergy) records.push_back(current);
      hasEnergy = hasText = false;
      continue;
    }
    // Only a record's first energy field counts.
    if (hasEnergy || !isEnergyHeader(lines[i])) continue;
    // The value's line, 1-based: the one after the field's header.
    const int lineNumber = static_cast<int>(i) + 2;
    if (i + 1 >= lines.size())
      throw model::ParseError::expected(path, lineNumber, "an energy value", "the end of the file");
    if (static_cast<int>(energies.size()) > kMaxSelectedEnergies)
      throw model::ParseError(path, lineNumber,
                              "more than " + std::to_string(kMaxSelectedEnergies) + " energies");
    try {
      energies.push_back(model::StrToFloatDot(lines[i + 1]));
    } catch (const model::ConvertError&) {
      throw model::ParseError::expected(path, lineNumber, "an energy value",
                                        "\"" + std::string(lines[i + 1]) + "\"");
    }
    hasEnergy = true;
  }
  // A last record without its closing line still counts; the output closes it.
  if (hasText && hasEnergy) {
    current.last = lines.size() - 1;
    current.closed = false;
    records.push_back(current);
  }
  const int count = static_cast<int>(records.size());
  std::vector<int> order;
  model::SortValuesWithIndex(count, energies, order);
  std::string out;
  for (int k = 1; k <= std::min(n, count); ++k) {
    const Record& r = records[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] - 1)];
    for (std::size_t i = r.first; i <= r.last; ++i) out.append(lines[i]).append("\r\n");
    if (!r.closed) out += "$$$$\r\n";
  }
  return out;
}

int SelectLowestEnergyRecords(int n, const std::string& input, const std::string& output) {
  const std::string text = selectLowestEnergyText(n, model::ReadFileBytes(input), input);
  int written = 0;
  for (std::string_view line : model::SplitLineViews(text))
    if (isRecordEnd(line)) ++written;
  model::WriteFileReplacing(output, text);
  return written;
}

}  // namespace qm::conformer
