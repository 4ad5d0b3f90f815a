// Tripos MOL2 files: atoms with SYBYL types and partial charges, bonds, formal charges and
// isotopes from the atom attributes.
#pragma once

#include "conformer/formats/file_format.h"

namespace conformer::formats {

using namespace conformer::model;

// "mol2".
class Mol2Format : public FileFormat {
 public:
  Mol2Format();

  // True when one of the first 500 lines holds a MOLECULE header, in any case. The read
  // position is left as found.
  bool detect(std::istream& in) override;
  // The next MOLECULE record; the stream is left at the record after it, or at the end.
  // A bad record is reported ("Exception while parsing MOL2 file: ", its name, the line of
  // the stream and the reason) and null returned; unknown types and unreadable charges are
  // reported and read as dummy atoms and 0.
  std::unique_ptr<Molecule> read(std::istream& in, const WarningSink& sink = {}) override;
  // One record, written by the one stack's MOL2 writer in the generator's layout, with SYBYL
  // types and partial charges (6 decimals, each molecule of its bonds summing exactly to its
  // whole charge), the isotopes as atom attributes; the hydrogens the octet
  // rule says are missing are added in the file, placed on their parents' free sides.
  void write(Molecule* molecule, std::ostream& out, const WarningSink& sink = {}) override;

  static Mol2Format& instance();

 private:
  // The stream whose lines are counted, and the lines of it read so far.
  const std::istream* m_countedStream = nullptr;
  int m_linesRead = 0;
};

}  // namespace conformer::formats
