// Stereo annotation of MDL records: atom parities and wedge bonds to and from the stored
// chiralities of a molecule.
#pragma once

#include <map>
#include <vector>

#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/warning_sink.h"

namespace conformer::model {
class Atom;
class Molecule;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

// Atom index to MDL parity 1 or 2.
using ParityMap = std::map<unsigned, int>;

struct WedgePartner {
  unsigned atom;  // the wide end's index
  bool up;        // wedge (true) or hash
};
// Narrow-end atom index to its wedge partners.
using WedgeList = std::map<unsigned, std::vector<WedgePartner>>;

struct WedgeBond {
  unsigned centre;  // the narrow end's index, written as the bond's first atom
  bool down;        // hash (V2000 stereo 6, V3000 CFG=3) rather than wedge (1, CFG=1)
};
// Bond index to its wedge.
using WedgeChoice = std::map<unsigned, WedgeBond>;

// Eigenvalues (ascending) and unit eigenvectors of the scatter of the atoms' positions
// about `centre`. False, with zero eigenvalues, when the scatter is not finite or all
// three eigenvalues are equal.
bool computePrincipalAxes(const std::vector<const Atom*>& atoms, const Coordinate& centre,
                          Coordinate& eigenvalues, Coordinate (&eigenvectors)[3]);

// Reading: stores R, S or UNDEF_CHIRALITY in every flat narrow-end atom from its wedges.
// Atoms are moved only for the computation and put back.
void assignChiralitiesFromWedges(Molecule& molecule, const WedgeList& wedges);
// Reading: stores R or S from the parities of atoms with three or more neighbours of
// distinct symmetry classes; other parities are ignored.
void assignChiralitiesFromParities(Molecule& molecule, const ParityMap& parities);

// Writing: the parity of every R or S stereocentre whose neighbours have distinct
// symmetry classes.
ParityMap computeStereoParities(Molecule& molecule);
// Writing a flat molecule: one single bond per R or S stereocentre, drawn as the wedge or
// hash that gives its chirality. A centre without a usable bond is told to `warn` and gets
// none.
WedgeChoice chooseWedgeBonds(Molecule& molecule, const WarningSink& warn = {});

}  // namespace conformer::formats
