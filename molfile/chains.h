// Where the chains of a molecule end: the one rule by which the readers mark a chain's end,
// and the chain of each atom that the writers and the engines' set-ups keep apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/molecule_data.h"

namespace molfile {

// One of the twenty amino-acid residue names: a polymer residue where a file does not say.
bool isAminoAcid(const std::string& residue);
// Whether a writer writes the atom as a hetero group's (HETATM, a substructure that is no
// residue of a chain): as the file said, else for every residue but an amino acid, and for an
// atom without a residue.
bool writtenAsHetero(const model::MoleculeAtom& a);
// Whether the chain breaks between two atoms next to each other in the file: another chain,
// or, between two polymer atoms, residue numbers that neither repeat nor follow one another
// (a stretch the structure lacks, which must not be bonded across).
bool chainBreaksBetween(const model::MoleculeAtom& a, const model::MoleculeAtom& b);
// A residue number as that rule reads it: the integer the field holds, none for any other text.
std::optional<int> residueNumberValue(std::string_view text);
// The rule on residue numbers already read (residueNumberValue of each atom's field).
bool chainBreaksBetween(const model::MoleculeAtom& a, std::optional<int> aNumber,
                        const model::MoleculeAtom& b, std::optional<int> bNumber);
// Marks the ends markChainEnds would mark while a reader appends the atoms, each one compared
// with the one before while both are at hand: no second pass over a large file's records.
class ChainEndMarker {
 public:
  // After an atom was appended to `atoms`.
  void appended(std::vector<model::MoleculeAtom>& atoms);

 private:
  // The residue number of the atom before the last appended.
  std::optional<int> m_number;
};
// Sets chainEnds on each atom after which chainBreaksBetween finds a break; the ends already
// marked (a TER record, a format's own list) stay.
void markChainEnds(model::MoleculeData& m);
// Whether a chain ends between atom i and atom i + 1 (0-based): the atom says so or the rule
// above finds a break. False for the last atom and for a molecule without residues.
bool chainEndsAfter(const model::MoleculeData& m, std::size_t i);
// The atoms (1-based) after which a chain ends, the last atom aside.
std::vector<int> chainEndAtoms(const model::MoleculeData& m);
// The chain of each atom, counted from 0 in file order: a new one after each chain end. All
// atoms are in chain 0 when the molecule holds no residues.
std::vector<int> chainOfAtoms(const model::MoleculeData& m);

}  // namespace molfile
