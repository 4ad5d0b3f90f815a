// MMFF94's term energies against Open Babel's obenergy on the reference molecules. The two
// implementations round differently in places (a few 1e-4 kcal/mol), hence 1e-3.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"

namespace conformer::forcefield {
namespace {

// The "TOTAL ... ENERGY =" lines of obenergy by their words, one map per molecule of the
// file (each molecule's report ends with its "TOTAL ENERGY" line).
std::vector<std::map<std::string, double>> openBabelEnergies(const std::string& file) {
  const std::string command = "obenergy -ff MMFF94 '" + file + "' 2>/dev/null";
  std::vector<std::map<std::string, double>> molecules(1);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) {
    const std::string line = buffer.data();
    const auto equals = line.find(" ENERGY =");
    if (equals == std::string::npos) continue;
    if (line.rfind("TOTAL ENERGY", 0) == 0) {
      molecules.emplace_back();
      continue;
    }
    const auto total = line.find("TOTAL ");
    if (total == std::string::npos) continue;
    std::istringstream value(line.substr(equals + 9));
    double v = 0.0;
    value >> v;
    molecules.back()[line.substr(total + 6, equals - total - 6)] = v;
  }
  pclose(pipe);
  molecules.pop_back();
  return molecules;
}

// Where the two peers part, this force field follows RDKit (checked by the reference tests):
// Open Babel reads no mirrored stretch-bend row for two equal outer types with only the
// second bond conjugated, and bends some small-ring, halogen, imine and alkoxide angles
// with other constants. The entries are checked to differ from RDKit's value too.
struct PeersDisagree {
  const char* molecule;
  const char* term;       // obenergy's words
  const char* rdkitTerm;  // the fixture's name
};
const PeersDisagree kPeersDisagree[] = {
    {"bicyclobutane", "ANGLE BENDING", "Angle"},
    {"bicyclobutane", "STRETCH BENDING", "StretchBend"},
    {"halomethane", "ANGLE BENDING", "Angle"},
    {"imine", "ANGLE BENDING", "Angle"},
    {"methoxide", "ANGLE BENDING", "Angle"},
    {"butadiene", "STRETCH BENDING", "StretchBend"},
    {"cycloheptatriene", "STRETCH BENDING", "StretchBend"},
    {"pyridone", "STRETCH BENDING", "StretchBend"},
};

const PeersDisagree* disagreement(const std::string& molecule, const std::string& term) {
  for (const PeersDisagree& d : kPeersDisagree)
    if (molecule == d.molecule && term == d.term) return &d;
  return nullptr;
}

TEST(MMFF94OpenBabelPeerTest, TermEnergiesAgreeWithObenergy) {
  const auto ff = testing::shippedMMFF94();
  ASSERT_TRUE(ff);
  const auto& molecules = testing::referenceMolecules();
  const auto reports = openBabelEnergies(testing::referenceFolder() + "/mmff94_reference.sdf");
  ASSERT_EQ(reports.size(), molecules.size());
  struct Term {
    const char* openBabel;
    double (MMFF94::*energy)(EnergyObserverList&, bool);
  };
  const Term terms[] = {{"BOND STRETCHING", &MMFF94::getStretchEnergy},
                        {"ANGLE BENDING", &MMFF94::getAngleEnergy},
                        {"STRETCH BENDING", &MMFF94::getStretchBendEnergy},
                        {"TORSIONAL", &MMFF94::getTorsionEnergy},
                        {"OUT-OF-PLANE BENDING", &MMFF94::getOutOfPlaneEnergy},
                        {"VAN DER WAALS", &MMFF94::getVdWEnergy},
                        {"ELECTROSTATIC", &MMFF94::getElectrostaticEnergy}};
  for (std::size_t n = 0; n < molecules.size(); ++n) {
    SCOPED_TRACE(molecules[n].name);
    const auto& reference = reports[n];
    auto observer = ff->createEnergyObserver(molecules[n].molecule);
    EnergyObserverList list{observer};
    for (const Term& term : terms) {
      SCOPED_TRACE(term.openBabel);
      ASSERT_TRUE(reference.count(term.openBabel));
      const double ours = ((*ff).*term.energy)(list, false);
      if (const PeersDisagree* d = disagreement(molecules[n].name, term.openBabel)) {
        EXPECT_GT(std::fabs(molecules[n].energies.at(d->rdkitTerm) - reference.at(term.openBabel)),
                  1e-3);
        continue;
      }
      EXPECT_NEAR(ours, reference.at(term.openBabel), 1e-3);
    }
  }
}

}  // namespace
}  // namespace conformer::forcefield
