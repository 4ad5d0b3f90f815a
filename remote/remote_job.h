// The built-in jobs the remote side knows, and which one a program entry or kind names (the
// engine table's remote kinds say which).
#pragma once

#include <string>

namespace remote {

enum class RemoteJob {
  Gaussian,
  Gamess,
  Gmsrun,
  Conflex,
  Turbomole,
  NWChem,
  Gromacs,
  GromacsBar,
  Ermod,
  Lammps,
  QuantumEspresso,
  Other,  // a program of no known engine: the plain "program input" job
};

// The job of the engine kind that takes the text: "g16" and "g09-Linda" are Gaussian's,
// "gmsrun" is Gmsrun, "~/g09.sh" and "lammps.txt" are Other. Throws std::logic_error while
// the engine table is not installed.
RemoteJob RemoteJobOf(const std::string& entryOrKind);

}  // namespace remote
