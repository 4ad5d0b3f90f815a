// The SYBYL atom types of MOL2 files: one table, the element, hybridisation, formal charge,
// lone pairs and coordination of each type, which every MOL2 reader and the conformer
// generator's typing take.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace molfile {

struct SybylType {
  const char* names;  // blank-separated: the canonical name, then further spellings
  // The atomic number, 0 for a dummy, a lone pair or a query type (Any, Hev, Het, Hal) that
  // stands for no one element.
  int element;
  // 4 sp3, 5 sp2, 6 sp, 7 where none applies.
  int hybridization;
  int formalCharge, lonePairs, coordination;
};

std::span<const SybylType> sybylTypes();
// The spellings of a row, the canonical one first.
std::vector<std::string> sybylTypeNames(const SybylType& row);
// The row of a type as a file writes it: the spelling as it stands, else with the letters after
// the first in lower case ("CL" -> "Cl", "S.O2" -> "S.o2"); null for a type the table lacks.
const SybylType* findSybylType(std::string_view type);

}  // namespace molfile
