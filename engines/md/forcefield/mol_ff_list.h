// The molecule list of a topology writing: the main molecule cut into its molecules, runs of
// identical molecules as one entry, each entry classified.
#pragma once

#include <string>
#include <vector>

#include "engines/md/cell/md_system.h"
#include "model/group.h"

namespace forcefield {

enum TMolFFType {
  MolFFTypeWater,
  MolFFTypeGeneral,
  MolFFTypeIon,
  MolFFTypeProtein,
  MolFFTypeLigand  // never assigned
};

struct TRMolFF {
  std::string sSMILES;              // left empty
  std::string sName;                // formula, e.g. "H2O"
  std::string sItpFile;             // left empty
  std::vector<std::string> slAtom;  // element symbols in atom order
  int iNum = 1;                     // consecutive identical molecules
  int iFirstIdx = 0;                // atom number (from 1) of the first atom of the first molecule
  std::string sResidue;             // the residue text of that atom
  TMolFFType MolFFType = MolFFTypeGeneral;
};

using TMolFFList = model::TGroup<TRMolFF>;

// The molecules of system (by its molecule numbers) in the order of their first atoms. Two
// molecules are identical when their symbol lists are equal position by position. Empty for a
// system without atoms; a missing residue table throws its error.
TMolFFList MakeMolFFList(const md::MdSystem& system);

// A molecule of one atom whose element the residue table names as an ion (Na, Cl, K, ...): it
// takes the force field's ion whatever residue text it came with, as acpype has no
// parameters for a lone ion.
bool isLoneIon(const std::vector<std::string>& symbols);
// The molecule name of an ion entry in the topology and the force field's ions.itp: its first
// atom's residue text when that names an ion, else its element; upper-cased.
std::string ionMoleculeName(const TRMolFF& entry);

}  // namespace forcefield
