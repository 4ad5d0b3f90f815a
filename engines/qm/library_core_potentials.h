// The effective core potentials of NWChem's basis-set library (Debian's nwchem package ships
// one): which core potential goes with a basis set of the library, and how many electrons each
// element's potential stands for. A basis file either holds its core potentials itself
// ("lanl2dz_ecp") or names the file that does ("ASSOCIATED_ECP "def2-ecp"" in def2-svp).
#pragma once

#include <map>
#include <string>

#include "engines/qm/basis_library_files.h"

namespace qm {

struct LibraryCorePotentials {
  // The core-potential set as an ECP block's "library" line names it ("Def2-ECP",
  // "LANL2DZ ECP"); empty when the basis set takes every electron.
  std::string name;
  // The electrons each element's potential takes ("Ag nelec 28"), by atomic number: from the
  // basis file where it gives them, else from the core-potential file it names.
  std::map<int, int> coreElectrons;
};

// The core potentials of the label's basis set in the library `folder`; none for a label the
// library has no file of. Throws model::ParseError (file and line) on a malformed count.
LibraryCorePotentials libraryCorePotentials(const std::string& folder, const std::string& label);

}  // namespace qm
