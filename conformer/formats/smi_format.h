// SMILES files: one SMILES per line, optionally followed by blanks or tabs and a name.
#pragma once

#include <functional>
#include <string>

#include "conformer/formats/file_format.h"

namespace molecule {

// "smi": reads a line per call; writes the canonical SMILES, a tab, the name and LF.
class SmiFormat : public FileFormat {
 public:
  SmiFormat();

  // True when the stream's first line reads as SMILES; the stream is left as it was found.
  bool detect(std::istream& in) override;
  // The next line's molecule, named after the text behind the SMILES (or the SMILES when
  // there is none); null at the end of input, for an empty line and for a line that does
  // not read, which is consumed and reported to `warnings` with its line number.
  std::unique_ptr<Molecule> read(std::istream& in) override;
  // Nothing for a null molecule, a failed stream or a molecule without a canonical text
  // (reported to `warnings`).
  void write(Molecule* molecule, std::ostream& out) override;

  static SmiFormat& instance();

  // Receives one text per problem; problems go nowhere while it is empty.
  std::function<void(const std::string&)> warnings;

 private:
  // Lines are counted per stream, from the stream's start.
  const std::istream* m_countedStream = nullptr;
  long m_lineNumber = 0;
};

}  // namespace molecule
