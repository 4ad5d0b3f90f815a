// MDL molfiles and SD files, V2000 and V3000: the two registered MDL formats, read and written
// by the one stack's reader and writer (molfile/mdl_format.h) with the generator's stereo, and
// the bond type indicator of their bond lines.
#pragma once

#include "conformer/formats/file_format.h"

namespace conformer::formats {

using namespace conformer::model;

// "sdf": reads both table versions; writes V2000 unless the molecule has more than 999
// atoms or bonds, or a coordinate does not fit the V2000 columns.
class MDLFormat : public FileFormat {
 public:
  MDLFormat();

  bool detect(std::istream& in) override;
  // One record; the stream is left after its "$$$$" line or at the end of input. A bad
  // record is told to `warn` ("Error while parsing SDF file:" and a line with the
  // molecule's name and the reason), skipped up to its "$$$$", and null is returned.
  std::unique_ptr<Molecule> read(std::istream& in, const WarningSink& warn = {}) override;
  // One record ending in "$$$$" (with writeDataItems), every line ended by LF alone. May
  // perceive ring and stereo data of the molecule; its coordinates are left as they were.
  // A switch to V3000 for coordinates too wide and a stereocentre without a wedge go to
  // `warn`.
  void write(Molecule* molecule, std::ostream& out, const WarningSink& warn = {}) override;

  static MDLFormat& instance();

  bool writeV3000 = false;
  bool writeStereoParity = false;
  bool writeDataItems = true;
};

// "sdf:v3": the same reader; writes V3000 with atom parities.
class MDLFormatV3 : public MDLFormat {
 public:
  MDLFormatV3();
  static MDLFormatV3& instance();
};

// 1 to 4 give SINGLEBOND, DOUBLEBOND, TRIPLEBOND and AROMBOND; any other indicator throws
// the std::string "Invalid bond type indicator value.".
int bondTypeFromIndicator(int indicator);

}  // namespace conformer::formats
