// Protein-like PDB files of any size, written the same way by every benchmark that reads them.
#pragma once

#include <filesystem>
#include <fstream>

#include "fileio/text_fields.h"

namespace bench {

// `atoms` atoms in residues of ten, 500 residues to a chain, each line `columns` wide (79 or
// 80).
inline void writePlainPdb(const std::filesystem::path& path, int atoms, int columns) {
  static const char* names[] = {" N  ", " CA ", " C  ", " O  ", " CB ",
                                " CG ", " CD ", " NE ", " CZ ", " OH "};
  static const char* elements[] = {" N", " C", " C", " O", " C", " C", " C", " N", " C", " O"};
  std::ofstream out(path, std::ios::binary);
  out << "HEADER    GENERATED PROTEIN-LIKE BOX\n";
  const char* const end = columns >= 80 ? "  \n" : " \n";
  for (int i = 0; i < atoms; ++i) {
    const int residue = i / 10, k = i % 10;
    const char chain = static_cast<char>('A' + residue / 500 % 26);
    const double x = 0.5 * (i % 97) - 20.0, y = 0.37 * (i / 97 % 113) - 15.0,
                 z = 0.29 * (i / 97 / 113) - 5.0;
    // Serial numbers start over past 99,999, the most five columns hold.
    out << "ATOM  " << fileio::intField(i % 99999 + 1, 5) << ' ' << names[k] << " LYS " << chain
        << fileio::intField(residue % 500 + 1, 4) << "    " << fileio::columnField(x, 8, 3, "PDB")
        << fileio::columnField(y, 8, 3, "PDB") << fileio::columnField(z, 8, 3, "PDB")
        << "  1.00 20.00          " << elements[k] << end;
  }
  out << "END\n";
}

}  // namespace bench
