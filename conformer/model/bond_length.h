// Reference bond lengths by elements, hybridizations and bond type, with a covalent-radius
// estimate where the table has no entry.
#pragma once

#include <map>
#include <vector>

#include "conformer/model/handle_order.h"

namespace conformer::model {

class Atom;
class Bond;

// Per first element: first hybridization -> bond type -> second element -> second
// hybridization -> length (pm). The first atom has the lower element number, and for one
// element the lower hybridization code.
using BondLengthTable =
    std::vector<std::map<int, std::map<int, std::map<int, std::map<int, int>>>>>;

BondLengthTable makeBondLengthTable();

// Length (pm) of a bond of `type` between the two atoms; *found tells whether the table
// had it. May perceive and store the atoms' hybridizations.
int getBondLength(const Atom* a, const Atom* b, int type, bool* found = nullptr);
// The same for a bond, with type 4 when it is perceived aromatic; null gives -1.
int getBondLength(const Bond* bond, bool* found = nullptr);

}  // namespace conformer::model
