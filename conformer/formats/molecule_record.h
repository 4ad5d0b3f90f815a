// The conformer generator's molecule to and from the suite's neutral molecule record
// (model/molecule_data.h), the record every reader of the one stack (molfile/) gives.
#pragma once

#include <memory>

#include "conformer/model/molecule.h"
#include "model/molecule_data.h"
#include "molfile/element_names.h"

namespace conformer::formats {

using namespace conformer::model;

// Title, atoms (element, Å, formal charge; the symbol from `names`, else the generator's own)
// and bonds (atoms from 1; bond types beyond 1 .. 4 become 5). The molecule's charge is the
// sum of the formal charges.
::model::MoleculeData toRecord(const Molecule& molecule, const molfile::ElementNames& names);
// Title, atoms and bonds of the record: an element beyond the generator's atomic numbers (a
// dummy or bead entry of the main program's table) becomes 0, a bond type beyond 1 .. 4 single.
std::unique_ptr<Molecule> fromRecord(const ::model::MoleculeData& record);

}  // namespace conformer::formats
