// Whether the atoms in a periodic cell make an extended solid (a crystal, a slab, a chain, a
// liquid: in touch with their own images through the cell) or a molecule in a box, with vacuum
// between it and its images, which is sampled at the Gamma point alone.
#pragma once

#include "model/molecule_data.h"

namespace solid {

// True when contacts (atoms closer than the sum of their van der Waals radii), followed through
// the cell's faces, lead from an atom to one of its own periodic images. A molecule drawn across
// a face is no solid for that alone. False without a cell.
bool ExtendsThroughCell(const model::MoleculeData& molecule);

}  // namespace solid
