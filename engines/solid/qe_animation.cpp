// ReadPwout into the store, and the two Quantum ESPRESSO animation imports.
#include <memory>
#include <stdexcept>

#include "engines/md/cell/md_cell.h"
#include "engines/qm/engine_inputs.h"
#include "engines/solid/pw_input_reader.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/qe.h"
#include "fileio/animation_source.h"
#include "fileio/format_registry.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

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
  for (std::size_t i = 1; i <= labels.size(); ++i) source.iTitleLine.push_back(static_cast<int>(i));
  source.nSerch_z = 0;
  model::Store().MoleculeChanged = 0;
  model::Store().UndoCount = 0;
  fileio::animationImportHandlers().call();
}

}  // namespace

void TQE::ReadPwout(const std::string& file, TQEAnimInfo& info) {
  info = TQEAnimInfo{};
  // A bad output throws before the store changes, and `info` stays as it was cleared.
  PwOutput output = readPwoutFile(file);
  // The store shows the last frame, the run's final structure.
  fileio::storeOutputMolecule(frameMolecule(output, output.frames.size() - 1), output.spin);
  storeTrajectory(output.frames);
  md::TMD::MakeCell();
  info = std::move(output.info);
}

void TQE::ImportAnimationRelax(const std::string& file) {
  PwOutput output = readPwoutFile(file);
  model::ClearCharges();
  model::Store().ZmatTextValueCount = 0;
  model::Store().CellMode = 0;
  qm::undotextStack();
  // A relax animation opens on its first frame.
  fileio::storeOutputMolecule(frameMolecule(output, 1), output.spin);
  storeTrajectory(output.frames);
  md::TMD::MakeCell();
  fillAnimationSource(file, "QE Relax", "4", output.info.sl_label, output.info.anim_status);
}

void TQE::ImportAnimationMD(const std::string& pwin, const std::string& pos,
                            const std::string& cel) {
  const PwInput input = readPwinFile(pwin);
  // cp.x writes the atoms grouped by species in ATOMIC_SPECIES order; the table maps each
  // written place (from 1) back to the atom's place in the input.
  const std::vector<int> indexConv = speciesOrderTable(input.species, input.molecule);
  // An atom of a symbol no species names would leave a place unmapped.
  if (indexConv.empty())
    throw model::ParseError(pwin, 1, "ERROR: failed to construct IndexConvTable");
  MdTrajectory trajectory =
      readPosCel(pos, cel, static_cast<int>(input.molecule.atoms.size()), indexConv);

  fileio::MoleculeData molecule = input.molecule;
  const TrajectoryFrame& first = trajectory.frames.at(1);
  for (std::size_t k = 0; k < molecule.atoms.size(); ++k) {
    molecule.atoms[k].x = first.position[k + 1].x;
    molecule.atoms[k].y = first.position[k + 1].y;
    molecule.atoms[k].z = first.position[k + 1].z;
  }
  fileio::storeMolecule(molecule);
  QESpecies = input.species;
  IndexConvTable = indexConv;
  storeTrajectory(trajectory.frames);
  md::TMD::MakeCell();
  fillAnimationSource(pos, "QE MD", "1", trajectory.labels, "");
}

fileio::FormatReadResult pwoutReadResult(const std::string& path) {
  auto output = std::make_shared<PwOutput>(readPwoutFile(path));
  fileio::FormatReadResult result;
  result.molecule =
      fileio::withSpinState(frameMolecule(*output, output->frames.size() - 1), output->spin);
  // The trajectory replaces the stored one only when the caller takes the read.
  result.commit = [output] {
    storeTrajectory(output->frames);
    md::TMD::MakeCell();
  };
  return result;
}

}  // namespace solid
