// The residue codes of the twenty standard amino acids: a constant table the PDB reader and the
// store's residue tables share.
#pragma once

#include <string>

#include "model/fixed_array.h"

namespace model {

// Upper-case residue codes 1 .. 20 ("ALA" .. "VAL"); entry 0 unused.
inline const FixedArray<std::string, 0, 20> AminoAcidNames = [] {
  FixedArray<std::string, 0, 20> names;
  const char* codes[] = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
                         "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"};
  for (int i = 1; i <= 20; ++i) names[i] = codes[i - 1];
  return names;
}();

}  // namespace model
