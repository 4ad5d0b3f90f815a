// Its own reader, not the suite's Gaussian one: vorlune links no store, and keeps data items.
// Gaussian 98 and 03 output logs: the last Cartesian geometry, bonded from the geometry, with
// what the log says about the calculation as data items. Read only.
#pragma once

#include "conformer/formats/file_format.h"

namespace conformer::formats {

using namespace conformer::model;

// "log".
class FormatG98 : public FileFormat {
 public:
  FormatG98();

  // True when the first line starts with " Entering Gaussian System, Link". The read
  // position is left as found.
  bool detect(std::istream& in) override;
  // The whole log as one molecule: the atoms of its last coordinate table, the title as its
  // name, version, route, multiplicity, energy, basis, dipoles and, from the sections after
  // that table, charges, NICS values and electrostatic potentials. Null, with
  // "Exception while parsing Gaussian98/03 log file:" and the reason, for a cut-off or
  // malformed log; null with "ERROR while parsing Gaussian98/03 log file:" when the perceived
  // charges do not sum to the charge of the log.
  std::unique_ptr<Molecule> read(std::istream& in, const WarningSink& sink = {}) override;
  // Writes nothing.
  void write(Molecule* molecule, std::ostream& out, const WarningSink& sink = {}) override;

  static FormatG98& instance();
};

}  // namespace conformer::formats
