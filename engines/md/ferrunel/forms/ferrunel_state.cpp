#include "engines/md/ferrunel/forms/ferrunel_state.h"

#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/molecule_arrival.h"

namespace ferrunel {

std::array<std::string, 51> FerrunelSpecies;
int FerrunelSpeciesCount = 0;
std::array<TVector3, 3> FerrunelCell{};
int FerrunelCellCount = 0;
bool SavePlainCfg = false;

namespace {

// The arrival (model::ShownMoleculeArrival) of the molecule the cell's corners were stored
// with: an undo back to a molecule from before the reading must not count them as its atoms.
long long& cornersMolecule() {
  static long long replacement = -1;
  return replacement;
}

}  // namespace

void setFerrunelSpecies(const std::vector<std::string>& species) {
  // Entry 0 stays unused: species are numbered from 1.
  FerrunelSpecies = {};
  for (std::size_t k = 0; k < species.size() && k + 1 < FerrunelSpecies.size(); ++k)
    FerrunelSpecies[k + 1] = species[k];
  FerrunelSpeciesCount = static_cast<int>(species.size());
}

void storeFerrunelCell(const std::array<TVector3, 3>& cell, int cellCount) {
  FerrunelCell = cell;
  FerrunelCellCount = cellCount;
  cornersMolecule() = model::ShownMoleculeArrival();
}

bool mainMoleculeHasFerrunelCorners() {
  return FerrunelCellCount >= 1 && cornersMolecule() == model::ShownMoleculeArrival();
}

void storeFerrunelState(const FerrunelFileState& state) {
  setFerrunelSpecies(state.species);
  storeFerrunelCell(state.cell, state.cellCount);
}

void saveMainMoleculeCfg(const std::string& path) {
  const fileio::MoleculeData m = fileio::moleculeFromStore();
  // A cell read with an earlier molecule would have this one lose its last eight atoms.
  const bool corners = mainMoleculeHasFerrunelCorners();
  saveFerrunelCfg(m, path, {SavePlainCfg, corners});
  setFerrunelSpecies(ferrunelWrittenSpecies(m, corners));
}

void installFerrunelDoors() {
  fileio::setOutputCommit<FerrunelFileState>(storeFerrunelState);
  fileio::Formats().setWrite("ferrunel", saveMainMoleculeCfg);
}

}  // namespace ferrunel
