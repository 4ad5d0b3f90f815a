#include "engines/md/forcefield/forms/cell_build_commit.h"

#include <cmath>
#include <exception>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/gromacs.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/molecule_data.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/redraw.h"
#include "model/store_bonds.h"

namespace forcefield {

namespace {

// The pairs of atoms of different molecules that distance alone would bond (a water oxygen
// left 1.9 Å from a chlorine), as "O 1532 - Cl 4 (1.93 Å)"; the store's bonds are then
// replaced by the cell's own.
std::vector<std::string> setCellBonds(const BuiltCell& cell) {
  model::MoleculeStore& s = model::Store();
  if (cell.molecule.size() != static_cast<std::size_t>(model::moleculeAtomCount()) + 1) return {};
  // Bonds by distance first, only to find the contacts between molecules.
  model::MakeBonds(0, 1);
  std::vector<std::string> contacts;
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    if (cell.molecule[static_cast<std::size_t>(a)] == cell.molecule[static_cast<std::size_t>(b)])
      continue;
    const double d =
        std::hypot(s.AtomX[a] - s.AtomX[b], s.AtomY[a] - s.AtomY[b], s.AtomZ[a] - s.AtomZ[b]);
    contacts.push_back(s.AtomSymbol[a] + " " + std::to_string(a) + " - " + s.AtomSymbol[b] + " " +
                       std::to_string(b) + " (" + model::FormatDot("%.2f", {d}) + " Å)");
  }
  s.BondCount = 0;
  for (const auto& b : cell.bonds) model::addBond(b[0], b[1], b[2]);
  return contacts;
}

// The main molecule's own atoms, and the bonds among them: bonds reaching past them are not
// the solute's.
CellSolute soluteOfStore() {
  const model::MoleculeStore& s = model::Store();
  CellSolute solute;
  solute.atoms = model::moleculeAtomCount();
  for (int k = 1; k <= s.BondCount; ++k)
    if (s.BondAtom1[k] <= solute.atoms && s.BondAtom2[k] <= solute.atoms)
      solute.bonds.push_back({s.BondAtom1[k], s.BondAtom2[k], s.BondType[k]});
  return solute;
}

}  // namespace

std::vector<std::string> BuildMDCellInStore(const std::string& file,
                                            const std::vector<TMDMol>& mols,
                                            const CellBuildSettings& settings) {
  std::vector<double> soluteCharges;
  // The solute's charges are the main molecule's as they stand when the cell is built.
  for (const fileio::MoleculeAtom& a : fileio::moleculeFromStore().atoms)
    soluteCharges.push_back(a.charge);
  // The checks and the work folder come before the solute is taken, whose molecules are found
  // and kept in the store: a build refused early leaves the store as it was.
  const CellStart start = StartMDCell(file, mols, settings, soluteCharges);
  CellSolute solute = soluteOfStore();
  if (mols.front().Name == "[SOLUTE]") {
    try {
      solute.system = md::mdSystemFromStore(gromacs::kGroSystem);
    } catch (const std::exception& e) {
      throw md::RunError(std::string("ERROR: ") + e.what());
    }
    // The molecule list shows the molecules just found.
    model::Redraw();
  }
  const BuiltCell built = BuildMDCell(start, mols, settings, solute);
  fileio::storeReadResult(built.cell);
  const std::vector<std::string> contacts = setCellBonds(built);
  model::MoleculeStore& s = model::Store();
  // The new cell is in no file yet.
  s.MoleculeChanged = 1;
  model::ClearCharges();
  // The charges follow the cell's atoms in the order the builder put them in.
  const int atoms = built.charges.GetCount();
  for (int i = 1; i <= atoms; ++i) s.UserCharge[i] = built.charges.Item(i - 1);
  s.UserChargeCount = atoms;
  model::Redraw();
  if (contacts.empty()) return {};
  std::string list;
  // At most ten are listed, so the message still fits the screen.
  for (std::size_t i = 0; i < contacts.size() && i < 10; ++i) list += "\n" + contacts[i];
  if (contacts.size() > 10) list += "\n... " + std::to_string(contacts.size() - 10) + " more";
  return {"WARNING: atoms of different molecules are closer than a bond:" + list};
}

}  // namespace forcefield
