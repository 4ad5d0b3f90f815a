// Basis sets by name from a basis-set library in NWChem's format (Debian's nwchem package
// ships one), read at run time: the contracted shells of each element.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "analysis/cubegen/basis_set.h"
#include "engines/qm/basis_library_files.h"

namespace cubegen {

// The library's folder and the file of a label, as the NWChem decks name them.
using qm::basisLibraryFolder;
using qm::libraryFileOf;

// The shells of each element (atomic number) that `elements` names, with atom and centre
// left 0, in the library's order. Throws std::runtime_error naming the label when the
// library has no file for it or lacks one of the elements, and model::ParseError (file and
// line) on a malformed entry.
std::map<int, std::vector<Shell>> readLibraryBasis(const std::string& folder,
                                                   const std::string& label,
                                                   const std::vector<int>& elements);

// The electrons each element's effective core potential stands for ("Mo nelec 28"), by atomic
// number: from the label's library file, or from the core-potential file it names (def2-svp's
// "def2-ecp"); empty for an all-electron basis set.
std::map<int, int> coreElectrons(const std::string& folder, const std::string& label);

}  // namespace cubegen
