// Covalent links between the chains of a protein that pdb2gmx is to build: which chains it must
// merge into one molecule type so that it makes the link (a disulfide, a heme's thioether), and
// which links it cannot make at all.
#pragma once

#include <string>
#include <vector>

#include "fileio/molecule_data.h"

namespace gromacs {

// One line of a force field's specbond.dat: the two residues and atoms pdb2gmx links, and the
// bond length (nm) it links them at, within 10 %.
struct SpecialBond {
  std::string residue1, atom1, residue2, atom2;
  double length = 0;
};

// The lines of a specbond.dat (its first line is the count). Throws model::ParseError naming
// the file and line of a line that is no special bond.
std::vector<SpecialBond> ReadSpecialBonds(const std::string& path);

// The specbond.dat pdb2gmx reads for the force field: the force field's own, else the one of
// the topology folder. Empty when neither exists.
std::string SpecialBondFile(const std::string& topFolder, const std::string& forceField);

struct ChainLinks {
  // Each link across chains pdb2gmx makes, as "CYS A 5 SG - CYS B 11 SG (2.03 Å)".
  std::vector<std::string> links;
  // Why the structure cannot go to pdb2gmx as it is; empty when it can.
  std::string refusal;
  // The chains are to be merged for pdb2gmx (-merge all).
  bool merge() const { return !links.empty(); }
};

// Links between atoms of different chains: the special-bond pairs within their bonding
// distance (as pdb2gmx finds them), and the molecule's own bonds between protein atoms (ATOM
// records) of different chains, which are refused unless they are such a pair, since pdb2gmx
// makes no other bond between residues. `ssbond` holds the pairs the file's SSBOND records
// name, as "CYS A 5|CYS B 11"; one that is not within bonding distance is refused too.
ChainLinks FindChainLinks(const fileio::MoleculeData& molecule,
                          const std::vector<SpecialBond>& special,
                          const std::vector<std::string>& ssbond = {});

// The SSBOND records of a PDB file as FindChainLinks takes them; none for a file that cannot be
// read or is no PDB.
std::vector<std::string> ReadSsbondRecords(const std::string& path);

}  // namespace gromacs
