// Reading state of one MDL record, shared by the V2000 reader and the V3000 table reader.
#pragma once

#include <istream>
#include <string>

#include "conformer/formats/mdl_stereo.h"

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

// Errors inside a record are thrown as std::string; the record's reader reports them.
struct MdlRecordReader {
  MdlRecordReader(std::istream& input, Molecule& target) : in(input), molecule(target) {}

  std::istream& in;
  Molecule& molecule;
  std::string line;  // the last line read
  bool haveLine = false;
  ParityMap parities;
  WedgeList wedges;

  // False at the end of input.
  bool next();
  // Throws "Unexpected end of file." at the end of input.
  void require();
  // The V3000 connection table after the counts line.
  void readV3000Table();
};

}  // namespace conformer::formats
