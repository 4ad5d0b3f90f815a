// The canonical SMILES writer that Molecule::getSmiles calls, installed by the formats
// library that owns it.
#pragma once

#include <string>

namespace molecule {

class Molecule;

// The canonical text of all the molecule's chains; an empty text means the writer failed.
using SmilesWriter = std::string (*)(Molecule* molecule);
// Until one is installed, getSmiles throws NotInstalledError.
void setSmilesWriter(SmilesWriter writer);
SmilesWriter getSmilesWriter();

}  // namespace molecule
