// The effective core potentials of NWChem's basis-set library (Debian's nwchem package ships
// one): which core potential goes with a basis set of the library, and how many electrons each
// element's potential stands for. A basis file either holds its core potentials itself
// ("lanl2dz_ecp") or names the file that does ("ASSOCIATED_ECP "def2-ecp"" in def2-svp).
#pragma once

#include <map>
#include <string>

namespace qm {

// The library file of a label as the listing readers write it ("6-31G*" gives "6-31gs",
// "LANL2DZ" and "LANL2DZ ECP" "lanl2dz_ecp", "6-311G(2df,2pd)" "6-311g2df_2pd", as NWChem names
// its files); empty for "", "OTHERS" and the semi-empirical labels. No name it gives reaches
// outside the library's folder.
std::string libraryFileOf(const std::string& label);

// The library NWChem reads: $NWCHEM_BASIS_LIBRARY when set, else Debian's.
std::string defaultLibraryFolder();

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
