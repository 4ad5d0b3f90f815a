// SMILES files: one SMILES per line, optionally followed by blanks or tabs and a name.
#pragma once

#include <string>

#include "conformer/formats/file_format.h"

namespace conformer::formats {

using namespace conformer::model;

// "smi": reads a line per call; writes the canonical SMILES, a tab, the name and LF.
class SmiFormat : public FileFormat {
 public:
  SmiFormat();

  // True when the stream's first line reads as SMILES; the stream is left as it was found.
  bool detect(std::istream& in) override;
  // The next line's molecule, named after the text behind the SMILES (or the SMILES when
  // there is none); null at the end of input, for an empty line and for a line that does
  // not read, which is consumed and reported to `warn` with its line number.
  std::unique_ptr<Molecule> read(std::istream& in, const WarningSink& warn = {}) override;
  // Nothing for a null molecule, a failed stream or a molecule without a canonical text
  // (reported to `warn`).
  void write(Molecule* molecule, std::ostream& out, const WarningSink& warn = {}) override;

  static SmiFormat& instance();

 private:
  // Lines are counted per stream, from the stream's start.
  const std::istream* m_countedStream = nullptr;
  long m_lineNumber = 0;
};

}  // namespace conformer::formats
