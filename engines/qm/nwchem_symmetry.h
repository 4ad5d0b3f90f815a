// The point groups of NWChem's SYMMETRY directive, as operations in NWChem's own frame, and the
// symmetry-unique atoms of a geometry expanded by them.
#pragma once

#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "model/matrix33.h"

namespace qm {

// Every operation of the group named (Schoenflies, any case: "c2v", "D3h", "Ih"), the identity
// first, in the frame NWChem puts each group in (principal axis along z); empty for a name
// NWChem does not take as a point group.
std::vector<model::TMatrix33> nwchemPointGroup(const std::string& name);

// Each atom followed by its images under the operations that land it elsewhere; an image within
// `tolerance` (Å) of an atom already there is that atom.
void expandBySymmetry(std::vector<fileio::MoleculeAtom>& atoms,
                      const std::vector<model::TMatrix33>& operations, double tolerance);

}  // namespace qm
