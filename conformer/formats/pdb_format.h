// Protein Data Bank files, read and written by the one stack (molfile/pdb_format.h): atoms with
// their elements, positions and charges, bonded from the geometry on reading; a minimal hetero-atom
// file on writing.
#pragma once

#include "conformer/formats/file_format.h"

namespace conformer::formats {

using namespace conformer::model;

// "pdb" and "ent". Registered for reading only, but its writer is used when "pdb" is asked
// for as the output format.
class FormatPDB : public FileFormat {
 public:
  FormatPDB();

  // True when one of the first 500 lines starts with ATOM or HETATM (or is a full HEADER
  // line), in any case. The read position is left as found.
  bool detect(std::istream& in) override;
  // One model: the atoms up to the next ENDMDL, END or the end of input (blank alternate location
  // and the first alternative seen), with the name, R free, resolution and the
  // diffraction-component precision index from the header. Null, reporting "Exception while
  // parsing PDB file on line N:" and the reason, for a truncated record or a bad number;
  // null without a message when nothing of a structure is left.
  std::unique_ptr<Molecule> read(std::istream& in, const WarningSink& sink = {}) override;
  // COMPND, one HETATM record per atom, CONECT records from the bonds, MASTER and END.
  void write(Molecule* molecule, std::ostream& out, const WarningSink& sink = {}) override;

  static FormatPDB& instance();
};

}  // namespace conformer::formats
