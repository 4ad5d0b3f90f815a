/*
 * Lends the store's element table to the shared PDB code; saving builds the whole text first and
 * only then starts the atomic write.
 */
#include "fileio/pdb_format.h"

#include "fileio/atomic_file.h"
#include "molfile/pdb_format.h"

namespace fileio {

MoleculeData readPdbFile(const model::ReadInput& input, int model) {
  return molfile::readPdbFile(input, storeElementNames(), nullptr, model);
}

std::string pdbText(const MoleculeData& m) {
  return molfile::pdbText(m, storeElementNames());
}

void writePdbFile(const MoleculeData& m, const std::string& path) {
  writeFileAtomically(path, pdbText(m));
}

}  // namespace fileio
