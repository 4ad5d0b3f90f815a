// The pw.x input reader: a .pwin file read whole into a molecule with its cell, the species
// labels and the keyword memos, before anything of the process changes.
#pragma once

#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"

namespace solid {

struct PwInput {
  fileio::MoleculeData molecule;     // atoms in Å, the cell set (origin 0, periodic "p")
  std::vector<std::string> species;  // ATOMIC_SPECIES labels in file order
  int ibrav = -1;
  std::string text1;  // the lines before ATOMIC_SPECIES, CR LF after each
  std::string text2;  // the K_POINTS card, or "(invalid)"
};

// Throws model::ParseError naming the file and line on a malformed or incomplete input, and
// model::FileError when it cannot be read.
PwInput readPwinFile(const std::string& path);
// What a read of a .pwin leaves for the window beside the molecule: the species labels in
// file order and the two keyword texts (PwInput's text1 and text2).
struct PwinKeywords {
  std::vector<std::string> species;
  std::string text1;
  std::string text2;
};

// The format table's reader: the molecule, and the PwinKeywords record as its output, which
// the window's commit puts in its species labels and keyword memos.
fileio::FormatReadResult pwinReadResult(const std::string& path);

// cp.x writes the atoms grouped by species in ATOMIC_SPECIES order: entry k (from 1) is the
// molecule's atom (from 1) written k-th, entry 0 unused. Empty when the species do not place
// every atom exactly once (an atom of no species, a label listed twice).
std::vector<int> speciesOrderTable(const std::vector<std::string>& species,
                                   const fileio::MoleculeData& m);

}  // namespace solid
