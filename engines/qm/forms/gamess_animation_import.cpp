#include "engines/qm/forms/gamess_animation_import.h"

#include <memory>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess_animation.h"
#include "engines/qm/output_import.h"
#include "fileio/animation_source.h"
#include "fileio/spin_state.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/recent_files.h"
#include "model/redraw.h"

namespace qm {

void impGamessAnimeC(const std::string& file) {
  model::WriteDebugLog("impGamessAnimeC");
  GamessAnimationScan scan = scanGamessAnimation(file);
  auto reader = std::make_unique<fileio::LineSource>(file);
  prepareOutputImport(file);
  model::MoleculeStore& s = model::Store();
  fileio::AnimationSource& source = fileio::animationSource();
  source.LabelFile = file;
  source.LabelProg = scan.kind;
  source.nplot = scan.nplot;
  // Reload reads the listing anew, for a run that is still writing it.
  source.reloadEnabled = true;
  source.List1 = std::move(scan.labels);
  source.Result = scan.result;
  source.fr_read = std::move(reader);
  source.nSerch_z = 0;
  // No reader of its own: the frames are found through the line indexes below.
  source.readFrame = nullptr;
  source.reload = [] { impGamessAnimeC(fileio::animationSource().LabelFile); };
  // By frame from 1, each the 0-based line of the frame's heading.
  for (std::size_t k = 0; k < scan.frameLines.size(); ++k) {
    s.AnimFrameIndex[static_cast<int>(k) + 1] = scan.frameLines[k];
    model::WriteDebugLog(std::to_string(k + 1) + " " + std::to_string(scan.frameLines[k]));
  }
  s.AnimFrameCount = 0;
  KeywordText = scan.keywordText;
  TailText = scan.tail;
  // The frames the window reads keep the run's charge and multiplicity.
  fileio::storeOutputSpinState(scan.spin);
  if (!scan.title.empty()) s.MolTitle = scan.title;
  s.MoleculeChanged = 0;
  s.UndoCount = 0;
  fileio::animationImportHandlers().call();
  model::Redraw();
  model::AddRecentFile(file);
}

}  // namespace qm
