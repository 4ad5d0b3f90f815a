#include "engines/qm/forms/gamess_animation_import.h"

#include <memory>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/gamess_animation.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/recent_files.h"
#include "fileio/spin_state.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/redraw.h"

namespace qm {

void impGamessAnimeC(const std::string& file) {
  model::WriteDebugLog("impGamessAnimeC");
  GamessAnimationScan scan = scanGamessAnimation(file);
  auto reader = std::make_unique<fileio::LineSource>(file);
  prepareOutputImport(file);
  // By frame from 1, each the 0-based line of the frame's heading.
  for (std::size_t k = 0; k < scan.frameLines.size(); ++k)
    model::WriteDebugLog(std::to_string(k + 1) + " " + std::to_string(scan.frameLines[k]));
  // Reload reads the listing anew, for a run that is still writing it. No reader of its own:
  // the window finds the frames through the line indexes.
  fileio::fillAnimationSource(
      {.file = file,
       .kind = scan.kind,
       .plotColumn = scan.nplot,
       .reloadEnabled = true,
       .labels = std::move(scan.labels),
       .frameLines = std::move(scan.frameLines),
       .result = scan.result,
       .reader = std::move(reader),
       .reload = [] { impGamessAnimeC(fileio::animationSource().LabelFile); }});
  model::MoleculeStore& s = model::Store();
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
