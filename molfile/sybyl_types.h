// The SYBYL atom types of MOL2 files: one table, the element, hybridisation, formal charge,
// lone pairs and coordination of each type, which every MOL2 reader and the conformer
// generator's typing take.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "molfile/element_names.h"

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

// The element of a MOL2 atom by its type: a type of the table gives the table's element, read
// as `names` spells it, and any other type the element its letters name ("Zn2" -> Zn). A dummy,
// a lone pair or a query type (Du, Du.C, LP, Any, Hal, Het, Hev) and a type of no element
// leave the element to the atom's name ("Cl1" -> Cl), 0 when that names none either. The
// types met are remembered: a file names few, and asking the table for each atom is what a
// large file would otherwise spend its time on.
class Mol2AtomElements {
 public:
  explicit Mol2AtomElements(const ElementNames& names) : m_names(names) {}
  int of(std::string_view type, std::string_view name);

 private:
  int ofType(std::string_view type) const;
  const ElementNames& m_names;
  struct Entry {
    std::string type;
    int element;
  };
  std::vector<Entry> m_entries;
};

}  // namespace molfile
