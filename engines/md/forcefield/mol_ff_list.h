// The molecule list of a topology writing: the main molecule cut into its molecules, runs of
// identical molecules as one entry, each entry classified.
#pragma once

#include <string>
#include <vector>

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
  int iFirstIdx = 0;                // store index (from 1) of the first atom of the first molecule
  TMolFFType MolFFType = MolFFTypeGeneral;
};

using TMolFFList = model::TGroup<TRMolFF>;

// Creates the work folder dir (with its parents) and lists the molecules of the main molecule
// in the order of their first atoms. Two molecules are identical when their symbol lists are
// equal position by position. Empty for a molecule without atoms; a dir that cannot be made
// throws md::RunError "ERROR: failed to create <dir>", a missing residue table its error.
TMolFFList MakeMolFFList(const std::string& dir);

// A molecule of one atom whose element the residue table names as an ion (Na, Cl, K, ...): it
// takes the force field's ion whatever residue text it came with, as acpype has no
// parameters for a lone ion.
bool isLoneIon(const std::vector<std::string>& symbols);
// The molecule name of an ion entry in the topology and the force field's ions.itp: its first
// atom's residue text when that names an ion, else its element; upper-cased.
std::string ionMoleculeName(const TRMolFF& entry);

}  // namespace forcefield
