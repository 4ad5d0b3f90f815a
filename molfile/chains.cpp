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
  return a.hetero || !isAminoAcid(model::ResidueNameWithoutAltLoc(a.residueName));
}

bool chainBreaksBetween(const model::MoleculeAtom& a, const model::MoleculeAtom& b) {
  if (a.chain != b.chain) return true;
  if (a.hetero || b.hetero) return false;
  int first = 0, second = 0;
  if (!model::TryStrToInt(a.residueNumber, first) || !model::TryStrToInt(b.residueNumber, second))
    return false;
  return second != first && second != first + 1;
}

void markChainEnds(model::MoleculeData& m) {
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
    if (chainEndsAfter(m, i)) ++chain;
  }
  return chains;
}

}  // namespace molfile
