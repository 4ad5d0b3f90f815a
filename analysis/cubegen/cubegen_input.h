// openCubegen_input.txt: what the MO plot window asks of the cube generator openCubegen.
// The plot window writes it and openCubegen reads it, both through this file.
//
// One "keyword value" line each, in any order; "#" starts a comment line:
//   engine Gaussian            whose function order the coefficients follow: Gaussian,
//                              GAMESS, NWChem, CNDO/S, MOPAC, or fchk (the source is a
//                              formatted checkpoint with its own basis)
//   coefficients for008        the coefficient file (for008alpha of an open shell), or the fchk
//   beta for008beta            the beta coefficients of an open shell
//   functions 19               basis functions per orbital (0 or absent: from the file)
//   kind MO                    MO, Density, Spin, Alpha, Beta, Surface, or the electrostatic
//                              potential as ESP, ESP2 or Potential (hartree per electron)
//   density MP2                a correlated density of the fchk for the density kinds and the
//                              potential (MP2, CI, QCI ...; absent: the orbitals' own)
//   orbital 5                  1-based, within its spin
//   spin alpha                 alpha or beta
//   occupied 5 5               occupied alpha and beta orbitals
//   origin -3 -3 -3            the grid's first point, bohr
//   spacing 0.2 0.2 0.2        bohr
//   points 31 31 31            along each axis
//   output quorva_temp.cube
//   errors openCubegen_errors.txt   where the message of a failure goes as well (optional)
// File names are relative to the folder openCubegen runs in.
#pragma once

#include <string>

#include "analysis/cubegen/orbital_grid.h"
#include "model/work_budget.h"

namespace cubegen {

struct CubegenInput {
  std::string engine = "Gaussian";
  std::string coefficients = "for008";
  std::string betaCoefficients;  // empty for a closed shell
  int functions = 0;
  std::string kind = "MO";
  std::string densityType;  // empty: the occupied orbitals' density
  int orbital = 1;
  bool beta = false;
  int alphaOccupied = 0, betaOccupied = 0;
  Grid grid;
  std::string output = "quorva_temp.cube";
  std::string errors;  // empty: the message goes to standard error only
  // Where the input was read from, and the lines of the entries checked against the orbitals
  // only once those are read (0: not given, the default stands); `lines` is the file's count.
  std::string path;
  int orbitalLine = 0, occupiedLine = 0, functionsLine = 0, lines = 0;
};

// The most grid points openCubegen computes: the values and the cube's text of more would not
// fit the memory of an ordinary machine.
inline constexpr long long kMaxGridPoints = model::kMostGridPoints;

inline constexpr const char* kCubegenInputName = "openCubegen_input.txt";

std::string cubegenInputText(const CubegenInput& input);
// Throws model::FileError when missing and model::ParseError (file and line) on an unknown
// keyword, a missing or malformed value, a negative count, a spacing that is not positive, or a
// grid without points or of more than kMaxGridPoints.
CubegenInput readCubegenInput(const std::string& path);

}  // namespace cubegen
