#include "engines/md/forcefield/mol_ff_list.h"

#include <filesystem>

#include "engines/md/cell/run_utilities.h"
#include "engines/md/forcefield/residue_types.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/run_time_text.h"
#include "model/store_molecules.h"

namespace forcefield {

bool isLoneIon(const std::vector<std::string>& symbols) {
  return symbols.size() == 1 && IsIonResidue(symbols.front());
}

std::string ionMoleculeName(const TRMolFF& entry) {
  // Row 2 of the flag texts holds the residue name of a structure read from PDB.
  const std::string& residue = model::Store().AtomFlagText[2][entry.iFirstIdx];
  return model::UpperCase(IsIonResidue(residue) || entry.slAtom.empty() ? residue
                                                                        : entry.slAtom.front());
}

TMolFFList MakeMolFFList(const std::string& dir) {
  TMolFFList list;
  model::MoleculeStore& s = model::Store();
  const int atoms = model::moleculeAtomCount();
  if (atoms < 1) return list;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw md::RunError("ERROR: failed to create " + dir + " (" + ec.message() + ")");
  model::SplitIntoMolecules();
  std::vector<std::vector<int>> members(static_cast<std::size_t>(s.nmols) + 1);
  for (int i = 1; i <= atoms; ++i) {
    const int m = s.AtomMolecule[i];
    if (m >= 1 && m <= s.nmols) members[static_cast<std::size_t>(m)].push_back(i);
  }
  TRMolFF current;
  bool open = false;
  for (int m = 1; m <= s.nmols; ++m) {
    const std::vector<int>& atomsOf = members[static_cast<std::size_t>(m)];
    if (atomsOf.empty()) continue;
    std::vector<std::string> symbols;
    symbols.reserve(atomsOf.size());
    for (int i : atomsOf) symbols.push_back(s.AtomSymbol[i]);
    // Neighbouring molecules of the same atoms in the same order become one entry with a count,
    // as GROMACS's [ molecules ] lists them.
    if (open && symbols == current.slAtom) {
      ++current.iNum;
      continue;
    }
    if (open) list.Add(std::move(current));
    current = TRMolFF();
    current.sName = model::GetMolFormulaOfList(symbols);
    current.slAtom = std::move(symbols);
    current.iFirstIdx = atomsOf.front();
    const std::string& residue = s.AtomFlagText[2][current.iFirstIdx];
    if (IsProteinResidue(residue))
      current.MolFFType = MolFFTypeProtein;
    // A single atom of an ion's name counts as an ion even without a residue name.
    else if (IsIonResidue(residue) || isLoneIon(current.slAtom))
      current.MolFFType = MolFFTypeIon;
    else if (current.sName == "H2O")
      current.MolFFType = MolFFTypeWater;
    else
      current.MolFFType = MolFFTypeGeneral;
    open = true;
  }
  if (open) list.Add(std::move(current));
  return list;
}

}  // namespace forcefield
