// The compact binary block format of Kestamo: atoms by element and hybridization, bonds by
// type, then tagged records of charges, isotopes, coordinates, name, radicals and data items.
#pragma once

#include <cstdint>

#include "conformer/formats/file_format.h"

namespace conformer::formats {

using namespace conformer::model;

// "kbf". Integers little-endian, reals single precision; one block per molecule.
class KBFormat : public FileFormat {
 public:
  KBFormat();

  // True when the stream starts with "KBF"; the read position is left as found.
  bool detect(std::istream& in) override;
  // One block. Null without a message at the end of input or when the bytes are no block;
  // null with "Exception while parsing KBF file:" and the reason for a faulty or cut-off
  // block (a missing end byte included). Counts and lengths from the file are checked
  // against what the input still holds before they size anything, and a block may not
  // declare more than kMaxAtoms atoms.
  std::unique_ptr<Molecule> read(std::istream& in, const WarningSink& sink = {}) override;
  // Appends one block: the hydrogens of code 4 last and unlisted, the other atoms by
  // descending element and hybridization code; may perceive hybridization.
  void write(Molecule* molecule, std::ostream& out, const WarningSink& sink = {}) override;

  static KBFormat& instance();

  // Unlisted hydrogens cost no bytes, so the count itself must be bounded.
  static constexpr std::uint32_t kMaxAtoms = 500000;
};

}  // namespace conformer::formats
