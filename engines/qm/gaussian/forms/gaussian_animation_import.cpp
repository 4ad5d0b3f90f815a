#include "engines/qm/gaussian/forms/gaussian_animation_import.h"

#include <memory>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/gaussian/forms/gaussian_output_import.h"
#include "engines/qm/gaussian/gaussian_animation.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/redraw.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace qm::gaussian {

namespace {

// One orientation block from the reader's position into the main molecule; at the end of the
// file nothing changes. AnimFrameCount follows every line read, as the window's reader does.
void readgausslog(fileio::LineSource& reader) {
  model::WriteDebugLog("readgausslog");
  model::MoleculeStore& s = model::Store();
  const int before = reader.line();
  const bool found = seekGaussianOrientation(reader);
  if (reader.line() != before) s.AnimFrameCount = reader.line();
  if (!found) return;
  fileio::MoleculeData m = readGaussianOrientation(reader, s.MolCharge);
  // A listing names no title: the frame keeps the one shown.
  m.title = s.MolTitle;
  s.AnimFrameCount = reader.line();
  fileio::storeMolecule(m);
}

}  // namespace

void impGaussAnimeC(int mode, const std::string& file) {
  model::WriteDebugLog("impGaussAnimeC");
  // The whole scan first: a bad file leaves the window's source as it was.
  AnimationScan scan = scanGaussianAnimation(file, mode);
  auto reader = std::make_unique<fileio::LineSource>(file);
  prepareOutputImport(file);
  model::WriteDebugLog(file);
  // The listing's keywords become the next run's, as for a single structure read.
  (void)gauss_PrePlot0(1);
  fileio::fillAnimationSource(
      {.file = file,
       .kind = mode == 1 ? "Gaussian Opt" : "Gaussian Animation",
       .plotColumn = mode == 1 ? "5" : "4",
       .reloadEnabled = true,
       .labels = std::move(scan.labels),
       .frameLines = std::move(scan.frameLines),
       .result = scan.result,
       .reader = std::move(reader),
       .readFrame = fileio::sequentialFrameReader(readgausslog),
       .reload = [mode] { impGaussAnimeC(mode, fileio::animationSource().LabelFile); }});
  const fileio::AnimationSource& source = fileio::animationSource();
  model::MoleculeStore& s = model::Store();
  model::ClearCharges();
  model::RemoveDipoleArrow();
  model::ClearBackboneMarks();
  TailText.clear();
  if (!source.List1.empty()) source.readFrame(0);
  model::WriteDebugLog("natm " + std::to_string(s.AtomCount));
  s.MoleculeChanged = 0;
  model::ClearUndoRedo();
  fileio::animationImportHandlers().call();
  model::Redraw();
}

}  // namespace qm::gaussian
