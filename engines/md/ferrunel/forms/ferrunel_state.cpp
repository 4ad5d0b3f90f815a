#include "engines/md/ferrunel/forms/ferrunel_state.h"

#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"

namespace ferrunel {

std::array<std::string, 51> FerrunelSpecies;
int FerrunelSpeciesCount = 0;
std::array<TVector3, 3> FerrunelCell{};
int FerrunelCellCount = 0;
bool SavePlainCfg = false;

namespace {

// Counts the Ferrunel readings stored, so the read handlers can tell whether the file just
// read was one.
int& ferrunelReadings() {
  static int readings = 0;
  return readings;
}

}  // namespace

void setFerrunelSpecies(const std::vector<std::string>& species) {
  // Entry 0 stays unused: species are numbered from 1.
  FerrunelSpecies = {};
  for (std::size_t k = 0; k < species.size() && k + 1 < FerrunelSpecies.size(); ++k)
    FerrunelSpecies[k + 1] = species[k];
  FerrunelSpeciesCount = static_cast<int>(species.size());
}

void storeFerrunelState(const FerrunelFileState& state) {
  setFerrunelSpecies(state.species);
  FerrunelCell = state.cell;
  FerrunelCellCount = state.cellCount;
  ++ferrunelReadings();
}

void saveMainMoleculeCfg(const std::string& path) {
  const fileio::MoleculeData m = fileio::moleculeFromStore();
  const bool corners = FerrunelCellCount >= 1;
  saveFerrunelCfg(m, path, {SavePlainCfg, corners});
  setFerrunelSpecies(ferrunelWrittenSpecies(m, corners));
}

void installFerrunelDoors() {
  fileio::setOutputCommit<FerrunelFileState>(storeFerrunelState);
  fileio::Formats().setWrite("ferrunel", saveMainMoleculeCfg);
  static bool handlersAdded = false;
  if (handlersAdded) return;
  handlersAdded = true;
  // Another file's molecule has no corner atoms: a cell kept from an earlier Ferrunel file
  // would have the next .cfg lose its last eight atoms. A read that fails leaves both the
  // molecule and the cell as they were.
  static int before = 0;
  fileio::beforeReadHandlers().add([](const std::string&) { before = ferrunelReadings(); });
  fileio::afterReadHandlers().add([](const std::string&) {
    if (ferrunelReadings() == before) FerrunelCellCount = 0;
  });
}

}  // namespace ferrunel
