/*
 * Forwards MOL2 reading and writing to molfile, supplying the store's element names on each call.
 */
#include "fileio/mol2_format.h"

#include "fileio/atomic_file.h"
#include "molfile/mol2_format.h"

namespace fileio {

int mol2BondType(const std::string& text) {
  return molfile::mol2BondType(text);
}

bool readMol2Record(LineSource& in, MoleculeData& m) {
  return molfile::readMol2Record(in, m, storeElementNames());
}

MoleculeData readMol2File(const model::ReadInput& input) {
  return molfile::readMol2File(input, storeElementNames());
}

std::string mol2Text(const MoleculeData& m) {
  return molfile::mol2Text(m, storeElementNames());
}

void writeMol2File(const MoleculeData& m, const std::string& path) {
  // The whole text is built before the write starts, so an exception from mol2Text leaves an
  // existing file untouched.
  writeFileAtomically(path, mol2Text(m));
}

}  // namespace fileio
