// XMol XYZ files, read and written by the one stack (molfile/xyz_format.h): elements and Cartesian
// coordinates, with bonds, bond orders and formal charges perceived from the geometry on reading.
#pragma once

#include "conformer/formats/file_format.h"

namespace conformer::formats {

using namespace conformer::model;

// "xyz". Explicit hydrogens are assumed to be present.
class FormatXYZ : public FileFormat {
 public:
  FormatXYZ();

  // True when the first record's count, title and first atom line look right; an empty
  // input counts as XYZ. The read position is left as found.
  bool detect(std::istream& in) override;
  // One record and its optional data blocks. A bad record is reported ("ERROR while
  // parsing XYZ record on line N:" and the name with the reason), the stream is moved to
  // the next line that holds only an atom count, and null is returned. A total charge given
  // in a "$charge" block that the perceived charges do not sum to rejects the molecule.
  std::unique_ptr<Molecule> read(std::istream& in, const WarningSink& sink = {}) override;
  // Count, name, then symbol, x, y, z in the stream's number format and any nonzero
  // formal charge; no partial charges and no data items.
  void write(Molecule* molecule, std::ostream& out, const WarningSink& sink = {}) override;

  static FormatXYZ& instance();
};

}  // namespace conformer::formats
