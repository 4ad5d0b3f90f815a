// The geometry block of engine inputs: Z-matrix lines ("C", "H 1 r", "H 1 r 2 a",
// "H 1 r 2 a 3 d") with symbolic values defined after a blank line or a "variables" /
// "constants" line, or Cartesian lines ("C x y z", "C 0 x y z").
#pragma once

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"

namespace fileio {

// Reads from the next line of `in` up to the end of the block: an empty line after the
// variables (or after the atoms when none are needed), a line "$end", "end" or "zend", or
// the end of the file. With mode 1 the atoms go into m.atoms (Cartesian coordinates in Å;
// a Z-matrix converted by zmatrixToCartesian); mode 0 only reads past the block. Throws
// model::ParseError for an undefined variable, a reference to an atom that is not an earlier one,
// or a malformed line.
// What ended the block; the end of the file, for a format that closes its geometry, is a cut
// file.
enum class ZmatrixStop { EndOfFile, BlankLine, EndLine, SectionLine };
void readzmt(LineSource& in, MoleculeData& m, int mode, ZmatrixStop* stop = nullptr);

// Internal coordinates to Cartesian: atom 1 at the origin, atom 2 on +x, atom 3 in the xy
// plane. refs are 1-based earlier atoms; values in Å and degrees. With a flag of +1 or -1 the
// third value is no dihedral but a second bond angle, to nc about na, and the flag picks the side:
// +1 where (nb - na, nc - na, atom - na) is a right-handed set.
struct ZmatrixRow {
  int na = 0, nb = 0, nc = 0;
  double bond = 0, angle = 0, dihedral = 0;
  int flag = 0;
};
void zmatrixToCartesian(const std::vector<ZmatrixRow>& rows, std::vector<MoleculeAtom>& atoms);

}  // namespace fileio
