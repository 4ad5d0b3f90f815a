// Geometric sanity checks on one structure.
#pragma once

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::search {

using namespace conformer::model;

// True when a bond passes within `ringPiercing` Å of the centroid of a ring of at most 8
// atoms (the ring's own bonds excepted for rings of 3 or 4 atoms), or two bonds without a
// common atom come closer than `bondCrossing` Å. Null or empty molecules are not tangled.
bool hasTangledGeometry(Molecule* molecule, double ringPiercing, double bondCrossing);

}  // namespace conformer::search
