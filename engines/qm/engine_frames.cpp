#include "engines/qm/engine_frames.h"

#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess_input.h"
#include "fileio/animation_source.h"
#include "fileio/format_registry.h"
#include "fileio/mopac_geometry.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/run_time_text.h"

namespace qm {

fileio::MoleculeData readInputFrame(const std::string& kind, fileio::LineSource& in,
                                    std::string& keywords) {
  const fileio::FormatRow* row = fileio::Formats().find(kind);
  if (row && row->id == "gamess-input") return readGamessInput(in, keywords);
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

void readMOPFrame(const std::string& kind, const std::string& pathOrLabel, int first) {
  const fileio::FormatRow* row = fileio::Formats().find(kind);
  const bool gamess = row && row->id == "gamess-input";
  // The first frame is the input file itself, read whole with its keywords.
  if (first == 1) {
    if (gamess)
      ReadGamessInput(pathOrLabel);
    else
      readMopacInput(pathOrLabel);
    return;
  }
  fileio::AnimationSource& source = fileio::animationSource();
  if (!source.fr_read) return;
  model::WriteDebugLog(pathOrLabel);
  fileio::LineSource& in = *source.fr_read;
  std::string keywords;
  const fileio::MoleculeData m = readInputFrame(kind, in, keywords);
  // Only a GAMESS frame's groups become the keyword text; a MOPAC frame's head leaves it be.
  if (gamess) KeywordText = keywords;
  // AnimFrameCount follows the reader's line, where the next seek starts from.
  model::Store().AnimFrameCount = in.line();
  fileio::storeMolecule(m);
}

}  // namespace qm
