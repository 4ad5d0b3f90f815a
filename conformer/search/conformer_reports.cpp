#include "conformer/search/conformer_reports.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"
#include "conformer/search/vorlune_options.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

namespace {

// Built on first use, like the program's other tables, so no start-up order matters.
const std::vector<std::string>& chiralityNames() {
  static const std::vector<std::string> names = {"R",
                                                 "S",
                                                 "UNDEF_CHIRALITY",
                                                 "NOT_CHIRAL",
                                                 "UNKNOWN_CHIRALITY",
                                                 "PSEUDOR",
                                                 "PSEUDOS",
                                                 "Impossible chirality value."};
  return names;
}

const std::vector<std::string>& bondNames() {
  static const std::vector<std::string> names = {"E", "Z", "UNDEF_DOUBLEBOND", "NOT_STEREOGENIC",
                                                 "Impossible stereogenic bond configuration."};
  return names;
}

// The model's stereo maps are keyed by address; reports list them by index so that two runs
// print alike.
template <class T, class V>
std::vector<T*> byIndex(const std::map<T*, V>& map) {
  std::vector<T*> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end(),
            [](const T* a, const T* b) { return a->getIndex() < b->getIndex(); });
  return keys;
}

}  // namespace

const char* errorMessage(int code) {
  switch (code) {
    case SUCCESS:
      return "No error.";
    case NON_FINITE_VALUE:
      return "Detected a non-finite coordinate and/or energy value.";
    case INCORRECT_STEREOCHEMISTRY:
      return "Incorrect stereochemistry.";
    case ENERGY_NOT_COMPUTABLE:
      return "Cannot compute energy for the structure.";
    case NO_DATABASE_OPEN:
      return "No database open.";
    case DATABASE_ERROR:
      return "Database error.";
    case MEMORY_ERROR:
      return "Memory error.";
    case DUPLICATE_CONFORMER:
      return "Duplicate conformer.";
    default:
      return "Unknown error code.";
  }
}

const std::string& chiralityName(int value) {
  // R is 1, so PSEUDOS as an index is one past the names: the impossible-value text.
  return chiralityNames()[value >= R && value <= PSEUDOS ? value - R : PSEUDOS];
}

const std::string& doubleBondConfigurationName(int value) {
  // Out of range: the impossible-configuration text after the last name.
  return bondNames()[value >= E && value <= NOT_STEREOGENIC ? value - E : NOT_STEREOGENIC + 1];
}

chirality_values parseChirality(const std::string& name) {
  for (int v = R; v <= PSEUDOS; ++v)
    if (chiralityNames()[v - R] == name) return static_cast<chirality_values>(v);
  // An unknown name reads as undefined rather than failing.
  return UNDEF_CHIRALITY;
}

EZ_configuration parseDoubleBondConfiguration(const std::string& name) {
  for (int v = E; v <= NOT_STEREOGENIC; ++v)
    if (bondNames()[v - E] == name) return static_cast<EZ_configuration>(v);
  return UNDEF_DOUBLEBOND;
}

void printStereoConfiguration(Molecule& molecule, const VorluneOptions& options,
                              std::ostream& out) {
  // Only at the highest verbosity, and not when stereochemistry is sampled anyway.
  if (options.stereo || options.verbose <= 2) return;
  const auto& chiralities = molecule.getChiralities();
  const auto& bonds = molecule.getDoubleBondConfigurations();
  // Nothing constrained: not even the heading is printed.
  if (chiralities.empty() && bonds.empty()) return;
  out << molecule.getName() << " stereochemical configuration:\n";
  for (const Atom* atom : byIndex(chiralities))
    out << *atom << " constrained to " << chiralityName(atom->getStoredChirality()) << "\n";
  for (const Bond* bond : byIndex(bonds))
    out << *bond << " constrained to " << doubleBondConfigurationName(bond->getConfiguration())
        << "\n";
}

void printSymmetryClasses(Molecule& molecule, const VorluneOptions& options, std::ostream& out) {
  if (!options.listSymmetryClasses) return;
  const auto& classes = molecule.getSymmetryClasses();
  out << molecule.getName() << " symmetry classes:\n";
  for (const auto& atom : molecule.getAtoms()) {
    const auto found = classes.find(atom.get());
    // An atom the perception gave no class prints as class 0.
    out << *atom << ": " << (found == classes.end() ? 0 : found->second) << "\n";
  }
}

void printMinimizationReport(const std::shared_ptr<EnergyObserver>& observer, int simplexIterations,
                             int conjugateGradientIterations, double energy, double gradientRms,
                             const VorluneOptions& options, std::ostream& out) {
  if (!observer) return;
  Molecule& molecule = *observer->getMolecule();
  const TermEnergies& e = observer->getEnergies();
  out << "\n" << molecule.getName() << ":\nforce field iterations: ";
  if (options.useSimplex) out << std::setw(6) << simplexIterations << " (simplex), ";
  out << std::setw(6) << conjugateGradientIterations << " (conjugate gradient).\n";
  out << " Energy [kcal/mol]: " << std::setw(8) << energy;
  const auto term = [&out](const char* label, double value) {
    out << label << std::setw(8) << value;
  };
  term("\nBond Stretch   = ", e.stretch);
  term("\nAngle Bend     = ", e.angle);
  term("\nProper Torsion = ", e.torsion);
  term("\nStretch-bend   = ", e.stretchBend);
  term("\nOut-of-Plane   = ", e.outOfPlane);
  term("\nVan der Waals  = ", e.vdwWithin + e.vdwBetween);
  term("\n         intra = ", e.vdwWithin);
  term("\n         inter = ", e.vdwBetween);
  term("\nElectrostatic  = ", e.electrostaticWithin + e.electrostaticBetween);
  term("\n         intra = ", e.electrostaticWithin);
  term("\n         inter = ", e.electrostaticBetween);
  term("\nRestraints     = ", e.restraint);
  // Å written as a plain "A", as in the other reports.
  out << "\nGradient RMS [kcal/(mol A)] = " << std::setw(8) << gradientRms;
  // Both chiral atoms and stereogenic double bonds count as centres here.
  const unsigned centres = static_cast<unsigned>(molecule.getChiralities().size() +
                                                 molecule.getDoubleBondConfigurations().size());
  out << "\n\n"
      << molecule.getName() << " has " << centres << " stereogenic center"
      << (centres == 1 ? "." : "s.") << std::endl;
}

}  // namespace conformer::search
