#include "fileio/animation_source.h"

#include <cmath>

#include "fileio/sdf_format.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "molfile/mol2_format.h"

namespace fileio {

AnimationSource& animationSource() {
  static AnimationSource source;
  return source;
}

model::CallbackList<>& animationImportHandlers() {
  static model::CallbackList<> handlers;
  return handlers;
}

std::string leftOutNote(const std::string& file, const AnimationFrameScan& scan) {
  if (scan.total <= kMaxAnimationFrames) return {};
  return file + ": " + std::to_string(scan.total) + " structures; only the first " +
         std::to_string(kMaxAnimationFrames) + " are shown";
}

AnimationFrameScan scanSdfAnimation(const std::string& file) {
  LineSource in(file);
  AnimationFrameScan scan;
  scan.plotColumn = "4";
  std::string line, name, comment, items;
  int inRecord = 0;
  bool tagPending = false;
  std::string tag;
  const auto finish = [&] {
    if (scan.total <= kMaxAnimationFrames)
      scan.labels.push_back(std::to_string(scan.total) + " " + model::Trim(name) + " " +
                            model::Trim(comment) + items);
  };
  while (in.next(line)) {
    ++inRecord;
    // Line 1 of an SD record is its name, line 3 its comment.
    if (inRecord == 1) {
      ++scan.total;
      if (scan.total <= kMaxAnimationFrames) scan.firstLines.push_back(in.line());
      name = line;
      comment.clear();
      items.clear();
      tagPending = false;
    } else if (inRecord == 3) {
      comment = line;
      if (scan.total == 1 && line.find(" ,E = ") != std::string::npos) scan.plotColumn = "6";
    }
    if (line.rfind("$$$$", 0) == 0) {
      finish();
      inRecord = 0;
      // A data item: "> <NAME>" names it and the next line holds its value.
    } else if (inRecord > 3 && line.rfind(">", 0) == 0) {
      const std::size_t open = line.find('<'), close = line.find('>', open);
      tagPending = open != std::string::npos && close != std::string::npos;
      if (tagPending) tag = line.substr(open, close - open + 1);
    } else if (tagPending) {
      items += "  " + tag + ";" + model::Trim(line);
      tagPending = false;
    }
  }
  // A last record without "$$$$" still counts.
  if (inRecord > 0) finish();
  if (scan.total == 0) in.fail("an SD record", "an empty file");
  return scan;
}

AnimationFrameScan scanMol2Animation(const std::string& file) {
  LineSource in(file);
  AnimationFrameScan scan;
  scan.plotColumn = "2";
  const molfile::Mol2RecordIndex index = molfile::indexMol2Records(in, kMaxAnimationFrames);
  scan.total = index.total;
  scan.firstLines = index.firstLines;
  for (std::size_t k = 0; k < index.firstLines.size(); ++k)
    scan.labels.push_back(std::to_string(k + 1) +
                          (k < index.names.size() ? " " + index.names[k] : std::string()));
  if (scan.total == 0) in.fail("a @<TRIPOS>MOLECULE section", "the end of the file");
  return scan;
}

MoleculeData readSdfAnimationFrame(LineSource& in, const std::string& header,
                                   const std::string& factorText) {
  MoleculeData m;
  readSdfRecordAfterHeader(in, m, header);
  double factor = 1.0;
  try {
    factor = model::StrToFloatDot(model::Trim(factorText));
    // A factor that is no number scales nothing.
  } catch (const model::ConvertError&) {
    factor = 1.0;
  }
  // Nor does an infinite one, or NaN.
  if (!std::isfinite(factor)) factor = 1.0;
  for (MoleculeAtom& a : m.atoms) {
    a.x *= factor;
    a.y *= factor;
    a.z *= factor;
  }
  return m;
}

}  // namespace fileio
