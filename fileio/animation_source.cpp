#include "fileio/animation_source.h"

#include <cmath>

#include "fileio/mol2_format.h"
#include "fileio/molecule_data.h"
#include "fileio/sdf_format.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace fileio {

namespace {

bool isMol2Start(const std::string& line) {
  return model::Trim(line) == "@<TRIPOS>MOLECULE";
}

// Fills the source once the whole file has been scanned, so that a failed scan leaves the
// previous source as it was.
void install(const std::string& file, const std::string& kind, const std::string& plotColumn,
             std::vector<std::string> labels, const std::vector<int>& firstLines) {
  model::MoleculeStore& s = model::Store();
  AnimationSource& source = animationSource();
  source.fr_read = std::make_unique<LineSource>(file);
  source.LabelFile = file;
  source.LabelProg = kind;
  source.nplot = plotColumn;
  source.reloadEnabled = kind == "SDF";
  source.List1 = std::move(labels);
  source.nSerch_z = 0;
  source.Result.clear();
  source.readFrame = nullptr;
  source.reload = nullptr;
  // AnimFrameIndex counts from 1: entry k + 1 holds the first line of structure k (from 0).
  for (std::size_t k = 0; k < firstLines.size(); ++k)
    s.AnimFrameIndex[static_cast<int>(k) + 1] = firstLines[k];
  // Nothing of the new file has been read yet.
  s.AnimFrameCount = 0;
  animationImportHandlers().call();
}

std::string leftOutNote(const std::string& file, int total) {
  if (total <= kMaxAnimationFrames) return {};
  return file + ": " + std::to_string(total) + " structures; only the first " +
         std::to_string(kMaxAnimationFrames) + " are shown";
}

}  // namespace

AnimationSource& animationSource() {
  static AnimationSource source;
  return source;
}

model::CallbackList<>& animationImportHandlers() {
  static model::CallbackList<> handlers;
  return handlers;
}

bool AnimationSource::seekFrame(int k, bool stopBefore, std::string& last) {
  model::MoleculeStore& s = model::Store();
  if (!fr_read || k < 0 || k >= kMaxAnimationFrames) return false;
  // The reader stands at that frame already.
  if (k != 0 && k == nSerch_z) return false;
  // The reader only moves forward, so an earlier frame starts over from the top; frame 0
  // always does, even when it is the current one.
  if (k <= nSerch_z) {
    fr_read->rewind();
    s.AnimFrameCount = 0;
    model::WriteDebugLog("reset");
  }
  nSerch_z = k;
  const int target = s.AnimFrameIndex[k + 1];
  std::string line;
  // stopBefore leaves the frame's first line unread, for a record reader that wants it.
  while ((stopBefore ? fr_read->line() + 1 : fr_read->line()) < target && fr_read->next(line)) {
    last = line;
    s.AnimFrameCount = fr_read->line();
  }
  return true;
}

std::string impSDF(const std::string& file) {
  LineSource in(file);
  std::vector<std::string> labels;
  std::vector<int> firstLines;
  std::string line, name, comment, items, plotColumn = "4";
  int inRecord = 0, total = 0;
  bool tagPending = false;
  std::string tag;
  const auto finish = [&] {
    if (total <= kMaxAnimationFrames)
      labels.push_back(std::to_string(total) + " " + model::Trim(name) + " " +
                       model::Trim(comment) + items);
  };
  while (in.next(line)) {
    ++inRecord;
    // Line 1 of an SD record is its name, line 3 its comment.
    if (inRecord == 1) {
      ++total;
      if (total <= kMaxAnimationFrames) firstLines.push_back(in.line());
      name = line;
      comment.clear();
      items.clear();
      tagPending = false;
    } else if (inRecord == 3) {
      comment = line;
      if (total == 1 && line.find(" ,E = ") != std::string::npos) plotColumn = "6";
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
  if (total == 0) in.fail("an SD record", "an empty file");
  install(file, "SDF", plotColumn, std::move(labels), firstLines);
  return leftOutNote(file, total);
}

std::string importMol2Animation(const std::string& file) {
  LineSource in(file);
  std::vector<std::string> labels;
  std::vector<int> firstLines;
  std::string line;
  int total = 0;
  bool nameNext = false;
  while (in.next(line)) {
    if (nameNext) {
      // The line after @<TRIPOS>MOLECULE is the molecule's name.
      labels.back() += " " + model::Trim(line);
      nameNext = false;
    } else if (isMol2Start(line)) {
      ++total;
      // Structures past the limit are counted, for the note, but not indexed.
      if (total > kMaxAnimationFrames) continue;
      firstLines.push_back(in.line());
      labels.push_back(std::to_string(total));
      nameNext = true;
    }
  }
  if (total == 0) in.fail("a @<TRIPOS>MOLECULE section", "the end of the file");
  install(file, "MOL2", "2", std::move(labels), firstLines);
  return leftOutNote(file, total);
}

void ReadSDFRecord() {
  AnimationSource& source = animationSource();
  if (!source.fr_read) return;
  model::MoleculeStore& s = model::Store();
  std::string header = s.SdfRecordHeader;
  // The stored header carries the CR LF added at the end here; the record reader wants it bare.
  while (!header.empty() && (header.back() == '\n' || header.back() == '\r')) header.pop_back();
  MoleculeData m;
  readSdfRecordAfterHeader(*source.fr_read, m, header);
  s.AnimFrameCount = source.fr_read->line();
  double factor = 1.0;
  try {
    factor = model::StrToFloatDot(model::Trim(source.factor));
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
  storeMolecule(m);
  s.SdfRecordHeader = header + "\r\n";
}

void readMOL2() {
  AnimationSource& source = animationSource();
  if (!source.fr_read) return;
  MoleculeData m;
  const bool found = readMol2Record(*source.fr_read, m);
  model::Store().AnimFrameCount = source.fr_read->line();
  if (found) storeMolecule(m);
}

}  // namespace fileio
