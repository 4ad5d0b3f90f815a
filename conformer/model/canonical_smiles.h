// The canonical SMILES writer that Molecule::getSmiles calls (Hooks::smiles), from the
// formats library that owns it.
#pragma once

#include <functional>
#include <string>

namespace conformer::model {

class Molecule;

// The canonical text of all the molecule's chains (the formats library's MolToSmiles); an
// empty text means the writer failed, and is asked for again next time.
using SmilesWriter = std::function<std::string(Molecule* molecule)>;

}  // namespace conformer::model
