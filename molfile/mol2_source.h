// What hands the one MOL2 writer a molecule's atoms and bonds one by one as it writes them: the
// counterpart of Mol2Sink, for a caller that keeps its own atoms (the polymer tools' system) and
// would otherwise build the suite's whole record and per-atom texts beside them to write it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/molecule_data.h"

namespace molfile {

// One record of the SUBSTRUCTURE section: the first atom (0-based), the name ("ALA12", as Tripos
// names residues), and from a residue its name, chain, whether it is a chain's residue (else a
// group) and its bonds to other substructures.
struct Mol2Substructure {
  std::size_t first = 0;
  std::string name;
  std::string residue, chain;
  bool polymer = true;
  int interBonds = 0;
};

// One atom as the writer asks for it. The name is a view valid until the next call of the
// source; "" where the atom has none (the writer names it by its element and number).
struct Mol2AtomOut {
  std::string_view name;
  int element = 0;
  double x = 0, y = 0, z = 0;
  int formalCharge = 0;
  int isotope = -1;  // the mass number, negative for none
};

// One bond: atom numbers 1-based, its SYBYL type text ("1", "am", "ar", ...) a view valid until
// the next call of the source.
struct Mol2BondOut {
  int atom1 = 0, atom2 = 0;
  std::string_view type;
};

class Mol2Source {
 public:
  virtual ~Mol2Source() = default;
  // The record's title, whether it has charges, its cell and its backbone (1-based); its atoms
  // and bonds are not read from it.
  virtual const model::MoleculeData& header() const = 0;
  virtual std::size_t atomCount() const = 0;
  virtual std::size_t bondCount() const = 0;
  // The substructures and each atom's (0-based, into the list): none, the default, writes
  // every atom in one.
  virtual std::vector<Mol2Substructure> substructures(std::vector<int>& /*ofAtom*/) const {
    return {};
  }
  // The atoms (1-based) after which a chain ends, the last atom aside.
  virtual std::vector<int> chainEnds() const { return {}; }
  virtual Mol2AtomOut atom(std::size_t i) = 0;
  // The atom's SYBYL type and its charge text, views valid until the next call of the source.
  virtual std::string_view type(std::size_t i) = 0;
  virtual std::string_view chargeText(std::size_t i) = 0;
  virtual Mol2BondOut bond(std::size_t i) = 0;
};

// One substructure per name of the atoms' (nameOf(i) of each of `atoms`; blanks made '_', an
// empty name "****"), numbered in the names' byte order, each rooted at the first atom that bears
// its name; each atom's into `ofAtom`.
std::vector<Mol2Substructure> mol2SubstructuresByName(
    std::size_t atoms, const std::function<std::string_view(std::size_t)>& nameOf,
    std::vector<int>& ofAtom);

}  // namespace molfile
