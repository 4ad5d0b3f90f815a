// The conformer generator's molecule to and from the suite's neutral molecule record
// (model/molecule_data.h), the record every reader of the one stack (molfile/) gives.
#pragma once

#include <memory>

#include "conformer/model/molecule.h"
#include "model/molecule_data.h"
#include "molfile/element_names.h"

namespace conformer::formats {

using namespace conformer::model;

// The generator's own element names for the one stack's readers and writers: a symbol exactly
// as its table spells it ("Cl", not "CL" or "Cl1"), element 0 the lone pair "Lp"; atomic
// numbers below kGeneratorElementCount.
const molfile::ElementNames& generatorElementNames();
inline constexpr int kGeneratorElementCount = 119;
// The last element of the main program's table that is a real element: its later entries are
// dummies and beads.
inline constexpr int kMainLastElement = 103;

// Title, atoms (element, Å, formal and partial charge; the symbol from `names`, else the
// generator's own) and bonds (atoms from 1; bond types beyond 1 .. 4 become 5). The molecule's
// charge is the sum of the formal charges; hasCharges when an atom has a partial charge.
::model::MoleculeData toRecord(const Molecule& molecule, const molfile::ElementNames& names);
// Title, atoms (with their partial charges when the record has charges) and bonds of the
// record: an element beyond `lastElement` (a dummy or bead entry of the main program's table)
// becomes 0, a bond type beyond 1 .. 4 single.
std::unique_ptr<Molecule> fromRecord(const ::model::MoleculeData& record,
                                     int lastElement = kMainLastElement);

}  // namespace conformer::formats
