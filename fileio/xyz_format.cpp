/*
 * Binds the shared molfile XYZ reader and writer to the store's element names, and sends the
 * finished text to disk through the atomic file writer.
 */
#include "fileio/xyz_format.h"

#include "fileio/atomic_file.h"
#include "model/element_table.h"
#include "molfile/xyz_format.h"

namespace fileio {

MoleculeData readXyzFile(const model::ReadInput& input) {
  return molfile::readXyzFile(input, storeElementNames(), model::nel);
}

std::string xyzText(const MoleculeData& m) {
  return molfile::xyzText(m, storeElementNames());
}

void writeXyzFile(const MoleculeData& m, const std::string& path) {
  writeFileAtomically(path, xyzText(m));
}

}  // namespace fileio
