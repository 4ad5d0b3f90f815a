// The files of a basis-set library in NWChem's format (Debian's nwchem package ships one): where
// the library is, which file holds a set, and whether the file gives its set as pure functions.
#pragma once

#include <string>

namespace qm {

// The folder of the library: $NWCHEM_BASIS_LIBRARY when set, else Debian's.
std::string basisLibraryFolder();

// The library file of a label as the listing readers write it ("6-31G*" gives "6-31gs",
// "LANL2DZ" and "LANL2DZ ECP" "lanl2dz_ecp", "6-311G(2df,2pd)" "6-311g2df_2pd", as NWChem names
// its files); empty for "", "OTHERS" and the semi-empirical labels.
std::string libraryFileOf(const std::string& label);

// Whether the library file of `label` in `folder` marks its sets SPHERICAL (`basis
// "H_def2-SVP" SPHERICAL`), as its first set line gives it. NWChem takes a set from the library
// as Cartesian functions unless the BASIS line asks for pure ones, so a deck names this itself.
// False when the folder has no such file.
bool librarySetIsSpherical(const std::string& folder, const std::string& label);

}  // namespace qm
