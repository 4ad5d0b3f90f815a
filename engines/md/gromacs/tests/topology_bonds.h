// What pdb2gmx bonded, read from the topology it wrote, against the chains of the structure it
// was given: each chain's residue numbers, each molecule type's atoms and bonds.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/molecule_data.h"
#include "molfile/chains.h"

namespace gromacs::testing {

// The residue numbers of each polymer chain of `m`, in file order.
inline std::vector<std::vector<int>> polymerChains(const model::MoleculeData& m) {
  const std::vector<int> chainOf = molfile::chainOfAtoms(m);
  std::map<int, std::vector<int>> residues;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    if (molfile::writtenAsHetero(m.atoms[i])) continue;
    std::vector<int>& list = residues[chainOf[i]];
    const int number = std::stoi(m.atoms[i].residueNumber);
    if (list.empty() || list.back() != number) list.push_back(number);
  }
  std::vector<std::vector<int>> chains;
  for (auto& [chain, list] : residues) chains.push_back(list);
  return chains;
}

// A molecule type of a topology: each atom's residue number and the bonds.
struct MoleculeType {
  std::map<int, int> residueOf;
  std::vector<std::pair<int, int>> bonds;
};

// The molecule types of the topology files in `folder` (the .top and each chain's .itp).
inline std::map<std::string, MoleculeType> moleculeTypes(const std::filesystem::path& folder) {
  std::map<std::string, MoleculeType> types;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".top" && ext != ".itp") continue;
    std::ifstream in(entry.path());
    std::string line, section, name;
    std::set<std::string> fresh;
    while (std::getline(in, line)) {
      const std::size_t comment = line.find(';');
      if (comment != std::string::npos) line.erase(comment);
      std::istringstream words(line);
      std::string first;
      if (!(words >> first) || first[0] == '#') continue;
      if (first == "[") {
        words >> section;
        continue;
      }
      if (section == "moleculetype") {
        // A copy kept beside (the .top before the ligand joined it) is read once.
        name = types.count(first) && !fresh.count(first) ? std::string() : first;
        if (!name.empty()) fresh.insert(name);
        section.clear();
      } else if (section == "atoms" && !name.empty()) {
        std::string type;
        int residue = 0;
        if (words >> type >> residue) types[name].residueOf[std::stoi(first)] = residue;
      } else if (section == "bonds" && !name.empty()) {
        int second = 0;
        if (words >> second) types[name].bonds.emplace_back(std::stoi(first), second);
      }
    }
  }
  return types;
}

// The bonds of the protein's molecule types that join residues no chain has next to each
// other, nor `links` names (a disulfide between chains): a bond across a chain's end. `checked`
// counts the bonds between two residues. Each chain's molecule type is written once, in the .top
// for one chain and in an .itp of its own for each of several.
inline std::string bondsAcrossEnds(const std::map<std::string, MoleculeType>& types,
                                   const std::vector<std::vector<int>>& chains, int& checked,
                                   const std::vector<std::pair<int, int>>& links = {}) {
  std::string found;
  const auto followOn = [&chains, &links](int a, int b) {
    for (const auto& [x, y] : links)
      if ((x == a && y == b) || (x == b && y == a)) return true;
    for (const std::vector<int>& chain : chains)
      for (std::size_t k = 0; k + 1 < chain.size(); ++k)
        if ((chain[k] == a && chain[k + 1] == b) || (chain[k] == b && chain[k + 1] == a))
          return true;
    return false;
  };
  for (const auto& [name, type] : types) {
    if (name.rfind("Protein", 0) != 0) continue;
    for (const auto& [a, b] : type.bonds) {
      const int ra = type.residueOf.at(a), rb = type.residueOf.at(b);
      if (ra == rb) continue;
      ++checked;
      if (!followOn(ra, rb))
        found += " " + name + ": atoms " + std::to_string(a) + " (residue " + std::to_string(ra) +
                 ") and " + std::to_string(b) + " (residue " + std::to_string(rb) + ")";
    }
  }
  return found;
}

}  // namespace gromacs::testing
