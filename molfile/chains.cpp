/*
 * Decides after which atoms a chain ends. The four-argument chainBreaksBetween holds the rule;
 * ChainEndMarker applies it while atoms are appended and markChainEnds in one pass afterwards, and
 * both only set chainEnds, never clear it. chainEndsAfter joins that stored flag with the rule
 * applied afresh, and chainEndAtoms and chainOfAtoms are built on it, so the two agree on every
 * end.
 */
#include "molfile/chains.h"

#include "model/amino_acids.h"
#include "model/number_text.h"
#include "model/pdb_atom_tag.h"

namespace molfile {

bool isAminoAcid(const std::string& residue) {
  for (int i = 1; i <= 20; ++i)
    if (model::AminoAcidNames[i] == residue) return true;
  return false;
}

bool writtenAsHetero(const model::MoleculeAtom& a) {
  if (a.residueName.empty()) return true;
  if (a.recordGiven) return a.hetero;
  // The name is compared without its alternate-location mark, as the list holds bare residue
  // names.
  return a.hetero || !isAminoAcid(model::ResidueNameWithoutAltLoc(a.residueName));
}

std::optional<int> residueNumberValue(std::string_view text) {
  // Digits after an optional minus, as nearly every file writes them, are read here; any other
  // text as the general integer reading takes it.
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  // Nine digits at most: 999999999 fits an int, so the sum below cannot overflow. Empty text and a
  // lone "-" go to the general reading.
  if (text.size() > sign && text.size() - sign <= 9) {
    int value = 0;
    std::size_t i = sign;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10 + (text[i] - '0');
    if (i == text.size()) return sign ? -value : value;
  }
  int value = 0;
  if (model::TryStrToInt(text, value)) return value;
  return std::nullopt;
}

bool chainBreaksBetween(const model::MoleculeAtom& a, std::optional<int> aNumber,
                        const model::MoleculeAtom& b, std::optional<int> bNumber) {
  if (a.chain != b.chain) return true;
  // With a hetero atom on either side a jump in the numbers counts for nothing; only the chain
  // comparison above can part the two.
  if (a.hetero || b.hetero) return false;
  if (!aNumber || !bNumber) return false;
  // In 64 bits: the number after the largest int is no overflow.
  const long long first = *aNumber, second = *bNumber;
  // After 57, both 57 and 58 continue the chain; 60 breaks it, and so does 56.
  return second != first && second != first + 1;
}

bool chainBreaksBetween(const model::MoleculeAtom& a, const model::MoleculeAtom& b) {
  return chainBreaksBetween(a, residueNumberValue(a.residueNumber.view()), b,
                            residueNumberValue(b.residueNumber.view()));
}

// Must run once after every append: m_number has to belong to atoms[n - 2] when the rule is
// applied, and a skipped call would leave it an atom behind.
void ChainEndMarker::appended(std::vector<model::MoleculeAtom>& atoms) {
  const std::size_t n = atoms.size();
  // The atoms of one residue share its number's text: it is read once a residue.
  const std::optional<int> number =
      n >= 2 && atoms[n - 2].residueNumber == atoms[n - 1].residueNumber
          ? m_number
          : residueNumberValue(atoms.back().residueNumber.view());
  if (n >= 2 && chainBreaksBetween(atoms[n - 2], m_number, atoms[n - 1], number))
    atoms[n - 2].chainEnds = true;
  m_number = number;
}

void markChainEnds(model::MoleculeData& m) {
  // Written as i + 1 < size because size - 1 would wrap round for an empty molecule.
  for (std::size_t i = 0; i + 1 < m.atoms.size(); ++i)
    if (chainBreaksBetween(m.atoms[i], m.atoms[i + 1])) m.atoms[i].chainEnds = true;
}

bool chainEndsAfter(const model::MoleculeData& m, std::size_t i) {
  if (!m.hasResidues || i + 1 >= m.atoms.size()) return false;
  return m.atoms[i].chainEnds || chainBreaksBetween(m.atoms[i], m.atoms[i + 1]);
}

std::vector<int> chainEndAtoms(const model::MoleculeData& m) {
  std::vector<int> ends;
  for (std::size_t i = 0; i + 1 < m.atoms.size(); ++i)
    if (chainEndsAfter(m, i)) ends.push_back(static_cast<int>(i) + 1);
  return ends;
}

std::vector<int> chainOfAtoms(const model::MoleculeData& m) {
  std::vector<int> chains(m.atoms.size(), 0);
  int chain = 0;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    chains[i] = chain;
    // Counted up after the assignment, so the atom that ends a chain still belongs to it.
    if (chainEndsAfter(m, i)) ++chain;
  }
  return chains;
}

}  // namespace molfile
