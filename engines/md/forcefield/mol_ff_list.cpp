#include "engines/md/forcefield/mol_ff_list.h"

#include <algorithm>

#include "engines/md/forcefield/residue_types.h"
#include "model/element_table.h"
#include "model/run_time_text.h"

namespace forcefield {

bool isLoneIon(const std::vector<std::string>& symbols) {
  return symbols.size() == 1 && IsIonResidue(symbols.front());
}

std::string ionMoleculeName(const TRMolFF& entry) {
  const std::string& residue = entry.sResidue;
  return model::UpperCase(IsIonResidue(residue) || entry.slAtom.empty() ? residue
                                                                        : entry.slAtom.front());
}

TMolFFList MakeMolFFList(const md::MdSystem& system) {
  TMolFFList list;
  const int atoms = static_cast<int>(system.atoms.size());
  if (atoms < 1) return list;
  int molecules = 0;
  for (const md::MdAtom& a : system.atoms) molecules = std::max(molecules, a.molecule);
  std::vector<std::vector<int>> members(static_cast<std::size_t>(molecules) + 1);
  for (int i = 1; i <= atoms; ++i) {
    const int m = system.atoms[static_cast<std::size_t>(i - 1)].molecule;
    if (m >= 1) members[static_cast<std::size_t>(m)].push_back(i);
  }
  TRMolFF current;
  bool open = false;
  for (int m = 1; m <= molecules; ++m) {
    const std::vector<int>& atomsOf = members[static_cast<std::size_t>(m)];
    if (atomsOf.empty()) continue;
    std::vector<std::string> symbols;
    symbols.reserve(atomsOf.size());
    for (int i : atomsOf) symbols.push_back(system.atoms[static_cast<std::size_t>(i - 1)].symbol);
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
    // The residue name of a structure read from PDB.
    current.sResidue = system.atoms[static_cast<std::size_t>(current.iFirstIdx - 1)].residueName;
    const std::string& residue = current.sResidue;
    if (IsProteinResidue(residue)) current.MolFFType = MolFFTypeProtein;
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
