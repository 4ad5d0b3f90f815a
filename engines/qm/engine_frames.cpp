#include "engines/qm/engine_frames.h"

#include <vector>

#include "engines/qm/gamess_input.h"
#include "fileio/format_registry.h"
#include "fileio/mopac_geometry.h"
#include "model/run_time_text.h"

namespace qm {

bool isGamessInputKind(const std::string& kind) {
  const fileio::FormatRow* row = fileio::Formats().find(kind);
  return row && row->id == "gamess-input";
}

fileio::MoleculeData readInputFrame(const std::string& kind, fileio::LineSource& in,
                                    std::string& keywords) {
  if (isGamessInputKind(kind)) return readGamessInput(in, keywords);
  const int before = in.line();
  std::vector<std::string> lines;
  std::string line;
  // The head: three lines, one more for each keyword line continued with "&" or "+".
  std::size_t head = 3;
  while (lines.size() < head && in.next(line)) {
    const std::string t = model::Trim(line);
    if (!t.empty() && (t.back() == '&' || t.find(" +") != std::string::npos)) ++head;
    lines.push_back(line);
  }
  while (in.next(line)) {
    // A blank line ends a MOPAC geometry.
    if (model::Trim(line).empty()) break;
    lines.push_back(line);
  }
  return fileio::parseMopacInput(in.path(), lines, 0, before, keywords);
}

}  // namespace qm
