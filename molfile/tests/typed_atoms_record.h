// A MOL2 record of unbonded atoms, one per type and name given, for the tests of what each
// reader takes of a type.
#pragma once

#include <string>
#include <vector>

namespace molfile::testing {

struct TypedAtom {
  std::string type, name;
};

// Atom i lies at x = i - 1 Å; no charges.
inline std::string typedAtomsRecord(const std::vector<TypedAtom>& atoms) {
  std::string text = "@<TRIPOS>MOLECULE\nm\n" + std::to_string(atoms.size()) +
                     " 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n";
  for (std::size_t i = 0; i < atoms.size(); ++i)
    text += std::to_string(i + 1) + " " + atoms[i].name + " " + std::to_string(i) + " 0 0 " +
            atoms[i].type + "\n";
  return text;
}

}  // namespace molfile::testing
