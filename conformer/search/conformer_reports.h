// The conformer generator's reports on one molecule, the names of stereo values and the
// texts of the single-structure operations' error codes.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "conformer/model/codes.h"

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::forcefield {
class EnergyObserver;
}  // namespace conformer::forcefield

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

class VorluneOptions;

enum ErrorCode : int {
  SUCCESS = 0,
  NON_FINITE_VALUE = 100,
  INCORRECT_STEREOCHEMISTRY = 101,
  ENERGY_NOT_COMPUTABLE = 102,
  NO_DATABASE_OPEN = 103,
  DATABASE_ERROR = 104,
  MEMORY_ERROR = 105,
  DUPLICATE_CONFORMER = 106,
};

// "Unknown error code." for a code outside the table.
const char* errorMessage(int code);

// "Impossible chirality value." / "Impossible stereogenic bond configuration." outside the
// value sets.
const std::string& chiralityName(int value);
const std::string& doubleBondConfigurationName(int value);
// The value of a name; UNDEF_CHIRALITY and UNDEF_DOUBLEBOND for a name of neither table.
chirality_values parseChirality(const std::string& name);
EZ_configuration parseDoubleBondConfiguration(const std::string& name);

// With verbosity 3 or more and without stereo sampling: every stereocentre and stereogenic
// double bond of the molecule with its stored configuration, in atom and bond index order.
void printStereoConfiguration(Molecule& molecule, const VorluneOptions& options, std::ostream& out);
// With listSymmetryClasses: every atom with its symmetry class.
void printSymmetryClasses(Molecule& molecule, const VorluneOptions& options, std::ostream& out);
// The template optimisation's iterations, energies by term (kcal/mol) and gradient RMS
// (kcal/(mol Å)); nothing for an empty observer.
void printMinimizationReport(const std::shared_ptr<EnergyObserver>& observer, int simplexIterations,
                             int conjugateGradientIterations, double energy, double gradientRms,
                             const VorluneOptions& options, std::ostream& out);

}  // namespace conformer::search
