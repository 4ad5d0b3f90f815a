// MoleculeData (model/molecule_data.h) in the readers' and writers' namespace, and the element
// of a symbol as files write it.
#pragma once

#include <string>

#include "model/molecule_data.h"
#include "model/store_main_molecule.h"
#include "molfile/element_names.h"

namespace fileio {

using model::MoleculeAtom;
using model::MoleculeBond;
using model::MoleculeCell;
using model::MoleculeData;
// The store's own operations on the main molecule as a whole (model/store_main_molecule.h):
// the readers' commit and the writers of the main molecule reach it through them.
using model::moleculeFromStore;
using model::storeMolecule;

// The element-table index for a symbol as files write it ("CL", "cl", "Cl1", "C.ar"): the
// letters before any digit or "."; 0 when the table has no such element.
int elementOfSymbol(const std::string& text);
// The store's element table as the readers and writers below the store (molfile/) take it.
const molfile::ElementNames& storeElementNames();

}  // namespace fileio
