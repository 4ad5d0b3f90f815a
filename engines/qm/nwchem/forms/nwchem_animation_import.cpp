#include "engines/qm/nwchem/forms/nwchem_animation_import.h"

#include <memory>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/nwchem/nwchem_animation.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/recent_files.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/redraw.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"

namespace qm::nwchem {

namespace {

// The next coordinate block (or a QMD step's gradient block) from the reader's position into
// the main molecule, of its title and charge; at the end of the file nothing changes.
// AnimFrameCount follows every line read, where the next seek starts from.
void ReadNWChemFrame(fileio::LineSource& reader) {
  model::MoleculeStore& s = model::Store();
  const int before = reader.line();
  const NWChemFrameBlock block = seekNWChemFrame(reader);
  if (reader.line() != before) s.AnimFrameCount = reader.line();
  if (block == NWChemFrameBlock::None) return;
  const fileio::MoleculeData m = readNWChemFrame(reader, block, s.MolTitle, s.MolCharge);
  s.AnimFrameCount = reader.line();
  fileio::storeMolecule(m);
}

}  // namespace

void ImportNWChemAnimation(const std::string& file) {
  model::WriteDebugLog("ImportNWChemAnimation " + file);
  // The whole scan first: a bad file leaves the window's source as it was.
  NWChemAnimationScan scan = scanNWChemAnimation(file);
  auto reader = std::make_unique<fileio::LineSource>(file);
  prepareOutputImport(file);
  if (scan.deckRead) KeywordText = scan.keywordText;
  // AnimFrameIndex is 1-based; frame k reads up to entry k + 1.
  for (std::size_t k = 0; k < scan.frameLines.size(); ++k)
    model::WriteDebugLog(std::to_string(k + 1) + " " + std::to_string(scan.frameLines[k]));
  fileio::fillAnimationSource(
      {.file = file,
       .kind = "NWChem Animation",
       .plotColumn = "4",
       .reloadEnabled = true,
       .labels = std::move(scan.labels),
       .frameLines = std::move(scan.frameLines),
       .result = scan.result,
       .reader = std::move(reader),
       .readFrame = fileio::sequentialFrameReader(ReadNWChemFrame),
       .reload = [] { ImportNWChemAnimation(fileio::animationSource().LabelFile); }});
  const fileio::AnimationSource& source = fileio::animationSource();
  model::MoleculeStore& s = model::Store();
  TailText.clear();
  // The frames keep the run's charge and multiplicity.
  fileio::storeOutputSpinState(scan.spin);
  if (!source.List1.empty()) source.readFrame(0);
  s.MoleculeChanged = 0;
  model::ClearUndoRedo();
  fileio::animationImportHandlers().call();
  model::Redraw();
  model::AddRecentFile(file);
}

}  // namespace qm::nwchem
