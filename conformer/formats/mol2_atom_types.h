// SYBYL atom types: the table through which the MOL2 reader turns type names into elements
// and hybridizations, and the type the MOL2 writer gives an atom.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformer/model/handle_order.h"
#include "conformer/model/warning_sink.h"

namespace conformer::model {
class Atom;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

class mol2atomtype;

using Mol2AtomTypeTable = std::map<std::string, std::shared_ptr<mol2atomtype>>;

// One SYBYL type; always held by a shared pointer (create()).
class mol2atomtype : public std::enable_shared_from_this<mol2atomtype> {
 public:
  static std::shared_ptr<mol2atomtype> create(const std::string& name, int element,
                                              int hybridization, int formalCharge = 0,
                                              int lonePairs = 0, int coordination = 0,
                                              bool generic = false);

  // Enters the record under each of its names; an empty name is skipped, and a name already
  // in the table keeps its record and is reported ("Duplicate entry for Sybyl MOL2 atom type
  // 'C3'.") to `warn`. Throws std::bad_weak_ptr for a record not held by a shared pointer.
  void registerNames(Mol2AtomTypeTable& table, const WarningSink& warn = {});

  std::vector<std::string> names;  // the first is the canonical SYBYL name
  int coordination = 0;
  int formalCharge = 0;
  int element = 0;
  int lonePairs = 0;
  int hybridization = 7;
  bool generic = false;

 private:
  mol2atomtype() = default;
};

// Fills `table` with the built-in types.
void makeMol2AtomTypeTable(Mol2AtomTypeTable& table);
// The built-in table, built on first use.
const Mol2AtomTypeTable& mol2AtomTypes();

// The SYBYL type name the MOL2 writer gives the atom; may perceive hybridization and
// aromaticity.
std::string getSybylAtomType(const Atom* atom);

}  // namespace conformer::formats
