// MdSystem: the molecule as the MD writers need it, with what a MoleculeData does not carry:
// each atom's molecule number and the residue texts of a PDB-mode molecule, beside the
// molecule's own cell.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "model/molecule_data.h"
#include "model/vector3.h"

namespace md {

struct MdAtom {
  std::string symbol;   // the label as shown ("C", "Fe1", a bead's name)
  int element = 0;      // the atomic number the label stands for
  model::TVector3 pos;  // Å
  double charge = 0;    // partial charge, e
  int molecule = 1;     // from 1
  // The residue number, residue name and atom name texts (in PDB mode the file's).
  std::string residueNumber, residueName, atomName;
};

struct MdSystem {
  std::vector<MdAtom> atoms;
  std::vector<std::pair<int, int>> bonds;  // atom numbers from 1
  // The type of each of bonds (1 single .. 4 aromatic; 5 a distance shown, not a bond); empty
  // when not known, every bond then single.
  std::vector<int> bondTypes;
  // The residue texts are the PDB file's; else the molecule number stands as the residue.
  bool pdbMode = false;
  model::MoleculeCell cell;
};

// The distinct atom labels in atom order, each once without regard to case.
std::vector<std::string> atomTypeList(const MdSystem& system);
// Labels are told apart without regard to case ("CL" is chlorine's "Cl").
bool sameIgnoringCase(const std::string& a, const std::string& b);
// Appends text to list unless the list has it already, case ignored.
void addDistinctLabel(std::vector<std::string>& list, const std::string& text);

// The three vectors lie along x, y and z (none of them zero).
bool isCuboidCell(const model::TVector3& a, const model::TVector3& b, const model::TVector3& c);
// LAMMPS's restricted triclinic form: a along x, b in the xy plane (none of them zero).
bool isTiltCell(const model::TVector3& a, const model::TVector3& b, const model::TVector3& c);

}  // namespace md
