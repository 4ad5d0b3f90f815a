// The crystal builder's CIF reader and P 1 CIF writer, the coordinate-list writer and small
// text helpers.
#pragma once

#include <string>
#include <utility>

#include "crystal/hermann_mauguin.h"
#include "model/crystal.h"

namespace crystal {

// Reads the symbol, the group number, the cell, the symmetry-operator loop and the atom-site
// loop of a CIF into `crystal` (a new one: operators are appended) as an asymmetric unit with
// its own operators (m_bHardCode false); a file that names its group but lists no operators
// is expanded by the built-in tables instead (m_bHardCode true). Returns true. Throws
// model::FileError when the file cannot be opened, and model::ParseError (naming the file and line)
// for a cell that no crystal can have or an operator that divides by zero.
bool ReadCIF(const std::string& path, model::TCrystal& crystal, const THM& table);

// The crystal as a P 1 CIF text: a data_ line, the cell, the symbol, the identity operator
// and m_FracAsym as the atoms, CR LF line ends, numbers with a point and six decimals.
std::string MakeCIFText(const model::TCrystal& crystal);
std::string MakeCIFCellText(const model::TCrystal& crystal);
std::string MakeCIFSymmetryText(const model::TCrystal& crystal);
std::string MakeCIFOperatorText(const model::TCrystal& crystal);
std::string MakeCIFAtomText(const model::TCrystal& crystal);

// One line per atom of the slide block, Cartesian (Å): element symbol and x, y, z. Unless
// `includeBoundary`, atoms with a fractional coordinate within 1e-6 of 1 are left out.
std::string MakeXYZText(const model::TCrystal& crystal, bool includeBoundary);

// The same with the far faces at the repeat counts of the block (nA, nB, nC) instead of 1.
std::string MakeXYZText(const model::TCrystal& crystal, bool includeBoundary, int nA, int nB,
                        int nC);

// Saves the shown crystal the way the builder's save step does: a copy reduced to P 1
// written as a P 1 CIF for the extension "cif", as a coordinate list for "xyz" (either case;
// far-face images of the repeated block only when `includeBoundary`), each followed by one
// more CR LF. The file is written beside the target and renamed over it. Throws
// std::invalid_argument for any other extension (nothing is written) and model::FileError
// when the file cannot be written.
void SaveCrystalFile(const std::string& path, const model::TCrystal& crystal, bool includeBoundary);

// The crystal with its space group as a CIF text: the cell, the Hermann-Mauguin `symbol` and
// the group number, the operators the crystal's file listed (none for a group of the built-in
// tables: readers take them from the symbol and number) and the asymmetric unit m_FracAsym.
std::string MakeSymmetricCIFText(const model::TCrystal& crystal, const std::string& symbol);
// Writes that text to `path` as SaveCrystalFile does (model::FileError when it cannot).
void SaveSymmetricCIF(const std::string& path, const model::TCrystal& crystal,
                      const std::string& symbol);
// The operator as CIF writes it, "-x+1/2, y, z+1/4".
std::string SymOperText(const model::TSymOper& op);

// The three components formatted with `format` ("###0.000000" when empty), one blank apart.
std::string VectorToText(const model::TVector3& v, const std::string& format = {});
// (folder before the last backslash or "", name after it or the whole path).
std::pair<std::string, std::string> SplitPath(const std::string& path);
// (base before the last point or the whole name, extension after it or "").
std::pair<std::string, std::string> SplitExtension(const std::string& name);

}  // namespace crystal
