// What the engines' orbital imports (the MO plot's "Import" items and the remote job's result)
// do alike to the main molecule before a listing's results go in.
#pragma once

namespace qm {

// Clears what the molecule shown before may hold and a listing's results must not stand
// beside: the translation vectors, the dipole and transition dipoles, the shieldings, the
// archive buffers and the Z-matrix tails; the view frame starts afresh.
void resetForOrbitalImport();

}  // namespace qm
