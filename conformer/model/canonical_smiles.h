// The canonical SMILES writer that Molecule::getSmiles calls, installed by the formats
// library that owns it.
#pragma once

#include <string>

namespace molecule {

class Molecule;

// The canonical text of all the molecule's chains (the formats library's MolToSmiles); an
// empty text means the writer failed, and is asked for again next time.
using SmilesWriter = std::string (*)(Molecule* molecule);
// Until one is installed, getSmiles throws NotInstalledError.
void setSmilesWriter(SmilesWriter writer);
SmilesWriter getSmilesWriter();

}  // namespace molecule
