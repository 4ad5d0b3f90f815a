#include "engines/qm/mopac/forms/mopac_scan_import.h"

#include <memory>

#include "engines/qm/forms/engine_frame_import.h"
#include "engines/qm/forms/output_store.h"
#include "fileio/animation_source.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "model/view_frame.h"

namespace qm::mopac {

namespace {

bool contains(const std::string& line, const std::string& text) {
  return line.find(text) != std::string::npos;
}

// Reads on (rewinding when the frame is not past the last one read) to the line that holds
// the label's text, then, when given, to the line holding `then`.
bool seekLabel(int frame, const std::string& text, const char* also, const char* then) {
  fileio::AnimationSource& source = fileio::animationSource();
  if (!source.fr_read) return false;
  if (frame <= source.nSerch_z) source.fr_read->rewind();
  std::string line;
  bool found = false;
  while (!found && source.fr_read->next(line)) found = contains(line, text) && contains(line, also);
  if (!found) return false;
  if (then != nullptr) {
    found = false;
    while (!found && source.fr_read->next(line)) found = contains(line, then);
  }
  return found;
}

void fillSource(const std::string& file, MopacScan&& scan) {
  auto reader = std::make_unique<fileio::LineSource>(file);
  prepareOutputImport(file);
  // The grid goes where the surface plot reads it.
  if (scan.LabelProg == "MOPAC(GRID)") mopacGrid() = scan.grid;
  fileio::AnimationSource& source = fileio::animationSource();
  source.LabelFile = file;
  source.LabelProg = scan.LabelProg;
  source.nplot = scan.nplot;
  source.reloadEnabled = false;
  source.List1 = std::move(scan.labels);
  source.Result.clear();
  source.fr_read = std::move(reader);
  // Frame 0 always starts from the top.
  source.nSerch_z = 0;
  const std::string kind = source.LabelProg;
  const std::string pathFile = scan.pathFile;
  source.readFrame = [kind, pathFile](int frame) {
    fileio::AnimationSource& src = fileio::animationSource();
    if (frame < 0 || frame >= static_cast<int>(src.List1.size())) return;
    if (!pathFile.empty()) {
      // A path's geometry from the XYZ file beside the listing, of the listing's molecule.
      model::MoleculeStore& s = model::Store();
      fileio::MoleculeData m = readMopacPathFrame(pathFile, frame);
      m.title = s.MolTitle;
      m.charge = s.MolCharge;
      m.multiplicity = model::MolMultiplicity;
      fileio::storeMolecule(m);
      model::NormalizeAtomSymbols();
      return;
    }
    const std::string& label = src.List1[static_cast<std::size_t>(frame)];
    model::WriteDebugLog("nserch " + std::to_string(src.nSerch_z) + " " + std::to_string(frame));
    bool found = false;
    // An archive frame is found by its heat of formation and read from the geometry after it, an
    // IRC frame by its point line and the final geometry after it, a scan frame by its label.
    if (kind == "MOPAC(arc)")
      found = seekLabel(frame, mopacArchiveFrameText(label), "HEAT OF FORMATION",
                        "FINAL GEOMETRY OBTAINED");
    else if (kind == "MOPAC(IRC)")
      found = seekLabel(frame, label, "", "FINAL GEOMETRY OBTAINED");
    else
      found = seekLabel(frame, label, ":", nullptr);
    // Remembered, so that a later frame reads on instead of rewinding.
    src.nSerch_z = frame;
    if (found) readMOPFrame("dat", kind == "MOPAC(arc)" ? "Load_mopac" : "Load_irc", 0);
    model::NormalizeAtomSymbols();
  };
  source.reload = {};
  if (!source.List1.empty()) source.readFrame(0);
  model::MoleculeStore& s = model::Store();
  s.MoleculeChanged = 0;
  // The frames are the file's; none of them is an edit to undo.
  s.UndoCount = 0;
  fileio::animationImportHandlers().call();
  model::SaveAtom1Anchor();
  model::Redraw();
}

}  // namespace

MopacGrid& mopacGrid() {
  static MopacGrid grid;
  return grid;
}

void impMopacAnimeC(const std::string& file) {
  fillSource(file, scanMopacArchive(file));
}

void impMopacIRCC(const std::string& file) {
  fillSource(file, scanMopacIrc(file));
}

}  // namespace qm::mopac
