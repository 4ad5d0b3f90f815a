/*
 * Puts the frames of a Quantum ESPRESSO run into the main molecule, the stored trajectory and the
 * shared animation source. Both imports read their files before they touch the store, so a
 * reader's throw leaves it as it was. They then store the molecule, the trajectory and the cell
 * corners, and end in fillAnimationSource, which calls the import handlers.
 */
#include "engines/solid/forms/qe_animation_import.h"

#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/solid/forms/qe_main_window.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/qe.h"
#include "fileio/animation_source.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/molecule_data.h"
#include "model/molecule_store.h"

namespace solid {

namespace {

void fillAnimationSource(const std::string& file, const std::string& kind, const std::string& plot,
                         const std::vector<std::string>& labels, const std::string& status) {
  fileio::AnimationSource& source = fileio::animationSource();
  source.fr_read.reset();
  source.LabelFile = file;
  source.LabelProg = kind;
  source.nplot = plot;
  source.reloadEnabled = true;
  source.List1 = labels;
  source.Result = status;
  source.iTitleLine.clear();
  // Title lines count from 1: three labels give 1, 2, 3.
  for (std::size_t i = 1; i <= labels.size(); ++i) source.iTitleLine.push_back(static_cast<int>(i));
  source.nSerch_z = 0;
  // The frames have just come from files, so the model counts as unedited and has no undo steps.
  model::Store().MoleculeChanged = 0;
  model::Store().UndoCount = 0;
  // Called last, so the handlers find the source and the store already filled.
  fileio::animationImportHandlers().call();
}

}  // namespace

void importQERelaxAnimation(const std::string& file) {
  PwOutput output = readPwoutFile(file);
  model::ClearCharges();
  model::Store().ZmatTextValueCount = 0;
  model::Store().CellMode = 0;
  qm::undotextStack();
  // A relax animation opens on its first frame.
  fileio::storeOutputMolecule(frameMolecule(output, 1), output.spin);
  md::storeTrajectory(output.frames, 1);
  model::MakeCellCorners();
  fillAnimationSource(file, "QE Relax", "4", output.info.sl_label, output.info.anim_status);
}

void importQEMDAnimation(const std::string& pwin, const std::string& pos, const std::string& cel) {
  QEMDAnimation animation = readQEMDAnimation(pwin, pos, cel);
  fileio::storeMolecule(animation.molecule);
  QESpecies = std::move(animation.species);
  IndexConvTable = std::move(animation.indexConv);
  md::storeTrajectory(animation.trajectory.frames, 1);
  model::MakeCellCorners();
  fillAnimationSource(pos, "QE MD", "1", animation.trajectory.labels, "");
}

}  // namespace solid
