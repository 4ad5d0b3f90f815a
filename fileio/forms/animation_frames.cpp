#include "fileio/forms/animation_frames.h"

#include "fileio/mol2_format.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"

namespace fileio {

namespace {

// Fills the source once the whole file has been scanned, so that a failed scan leaves the
// previous source as it was.
void install(const std::string& file, const std::string& kind, AnimationFrameScan scan) {
  fillAnimationSource({.file = file,
                       .kind = kind,
                       .plotColumn = scan.plotColumn,
                       .reloadEnabled = kind == "SDF",
                       .labels = std::move(scan.labels),
                       .frameLines = std::move(scan.firstLines),
                       .reader = std::make_unique<LineSource>(file)});
  animationImportHandlers().call();
}

}  // namespace

void fillAnimationSource(AnimationFill fill) {
  model::MoleculeStore& s = model::Store();
  AnimationSource& source = animationSource();
  source.LabelFile = fill.file;
  source.LabelProg = fill.kind;
  source.nplot = fill.plotColumn;
  source.reloadEnabled = fill.reloadEnabled;
  source.List1 = std::move(fill.labels);
  source.Result = fill.result;
  source.fr_read = std::move(fill.reader);
  source.nSerch_z = 0;
  source.readFrame = std::move(fill.readFrame);
  source.reload = std::move(fill.reload);
  // AnimFrameIndex counts from 1: entry k + 1 holds the line of frame k (from 0).
  for (std::size_t k = 0; k < fill.frameLines.size(); ++k)
    s.AnimFrameIndex[static_cast<int>(k) + 1] = fill.frameLines[k];
  // Nothing of the new file has been read yet.
  s.AnimFrameCount = 0;
}

bool seekAnimationFrame(AnimationSource& source, int k, bool stopBefore, std::string& last) {
  model::MoleculeStore& s = model::Store();
  if (!source.fr_read || k < 0 || k >= kMaxAnimationFrames) return false;
  // The reader stands at that frame already.
  if (k != 0 && k == source.nSerch_z) return false;
  // The reader only moves forward, so an earlier frame starts over from the top; frame 0
  // always does, even when it is the current one.
  LineSource& reader = *source.fr_read;
  if (k <= source.nSerch_z) {
    reader.rewind();
    s.AnimFrameCount = 0;
    model::WriteDebugLog("reset");
  }
  source.nSerch_z = k;
  const int target = s.AnimFrameIndex[k + 1];
  std::string line;
  // stopBefore leaves the frame's first line unread, for a record reader that wants it.
  while ((stopBefore ? reader.line() + 1 : reader.line()) < target && reader.next(line)) {
    last = line;
    s.AnimFrameCount = reader.line();
  }
  return true;
}

std::function<void(int frame)> sequentialFrameReader(std::function<void(LineSource&)> read) {
  return [read = std::move(read)](int frame) {
    AnimationSource& source = animationSource();
    std::string last;
    if (seekAnimationFrame(source, frame, false, last)) read(*source.fr_read);
  };
}

std::string impSDF(const std::string& file) {
  AnimationFrameScan scan = scanSdfAnimation(file);
  const std::string note = leftOutNote(file, scan);
  install(file, "SDF", std::move(scan));
  return note;
}

std::string importMol2Animation(const std::string& file) {
  AnimationFrameScan scan = scanMol2Animation(file);
  const std::string note = leftOutNote(file, scan);
  install(file, "MOL2", std::move(scan));
  return note;
}

void ReadSDFRecord() {
  AnimationSource& source = animationSource();
  if (!source.fr_read) return;
  model::MoleculeStore& s = model::Store();
  std::string header = s.SdfRecordHeader;
  // The stored header carries the CR LF added at the end here; the record reader wants it bare.
  while (!header.empty() && (header.back() == '\n' || header.back() == '\r')) header.pop_back();
  const MoleculeData m = readSdfAnimationFrame(*source.fr_read, header, source.factor);
  s.AnimFrameCount = source.fr_read->line();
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
