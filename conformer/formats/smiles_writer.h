// The canonical SMILES writer: canonical ranking, a depth-first traversal that fixes the
// output order, ring-closure numbers, directional bonds for stored E/Z configurations and
// the text of each atom.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformer/model/atom_ranking.h"
#include "conformer/model/handle_order.h"

namespace conformer::model {
class Atom;
class Bond;
class Molecule;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

// What the writer reports instead of a text it cannot write correctly.
using SmilesMessages = std::vector<std::string>;

// The writer's record of one written atom.
struct SmilesAtomdata {
  std::vector<unsigned> ringNumbers;
  // Output positions of the ring-closure partners, ascending; entry j goes with
  // ringNumbers[j].
  std::vector<int> ringPartners;
  // The last atom of a connected component that another component follows.
  bool componentEnd = false;
  // For atoms of stereo double bonds: 0 unset, +1 or -1.
  std::int8_t side = 0;
  Atom* atom = nullptr;
  // Hydrogens written in the atom's brackets.
  std::int8_t hydrogenCount = 0;
  // Hydrogens that are no atoms of the molecule.
  std::int8_t missingHydrogens = 0;
  std::list<SmilesAtomdata*> children;
  SmilesAtomdata* parent = nullptr;
};

using SmilesOutput = std::vector<std::shared_ptr<SmilesAtomdata>>;

// The canonical SMILES of all the molecule's chains; the same for any numbering of the
// atoms. Empty for a null molecule or one without atoms (">>" for an empty reaction), and
// also when the text cannot be written; `messages` (may be null) then says why.
std::string MolToSmiles(Molecule* molecule, SmilesMessages* messages = nullptr);
// Traversal, ring numbers, directional bonds and emission over final ranks (1 is written
// last among ties of the start choice).
std::string buildSmiles(Molecule* molecule, const AtomValueMap& ranks,
                        SmilesMessages* messages = nullptr);
// The unwritten atom (visit state 0, by atom index) of the greatest rank; null when none.
Atom* findSmilesStartAtom(Molecule* molecule, const AtomValueMap& ranks,
                          const std::vector<int>& visitStates);
// Fills `directions` (bond to true for "/", false for a backslash) for the stored E/Z
// configurations; leaves it empty, with a message, when the marks cannot express them.
void assignDirectionalBonds(Molecule* molecule, const SmilesOutput& output,
                            const std::vector<int>& positions, const AtomValueMap& ranks,
                            std::map<Bond*, bool>& directions, SmilesMessages* messages);
// Writes the atom at output position k: brackets, isotope, symbol, chirality mark, hydrogen
// count, charge and atom map number.
void writeSmilesAtom(const SmilesOutput& output, int k, const std::vector<int>& positions,
                     std::ostream& out);

// Installs MolToSmiles as the model's canonical SMILES writer (Molecule::getSmiles).
void installSmilesWriter();

}  // namespace conformer::formats
