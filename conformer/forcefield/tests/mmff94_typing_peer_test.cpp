// MMFF94's types, charges and total energy against RDKit's on a broad set: rdkit-data's
// ligand files, peptides of every amino acid and the groups that typing gets wrong most easily.
// RDKit runs once for the whole set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/model/atom.h"
#include "conformer/model/element_data.h"
#include "platform/run_captured.h"

namespace conformer::forcefield {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

// Molecules with a term missing from the tables, which RDKit fills in otherwise than we do
// (compared parameter by parameter with RDKit's GetMMFF*Params). Its bend rule takes the
// C-N-C angle across azabicyclobutane, on no perceived four-ring, as a four-ring angle. Its
// torsion rule gives the sulfonamide N on cdk2_39's thiazole C2 a V2 of 1.8, where the tables'
// own rule-made rows for a lone pair next to a multiple bond between first-row atoms
// (0:*-2-43-*, 0:*-6-63-*) show 3.6. Its stretch rule takes
// the published c of 0.085 and no 0.008 A off for every bond between heavy atoms, where the
// reference implementation's logs of the validation suite show 0.08 and the 0.008 A between
// first-row atoms: the N-Cl, N-F and C-C (bzr_129) rule bonds of the rest. Types and charges are
// checked, the energy not.
const std::set<std::string> kEmpiricalRuleDifferences = {"cdk2_39",
                                                         "azabicyclobutane",
                                                         "bzr_53",
                                                         "bzr_129",
                                                         "n_chloroacetamide",
                                                         "n_chlorosuccinimide",
                                                         "n_chloro_n_methylacetamide",
                                                         "n_fluoro_sulfonamide"};

struct Expected {
  std::string name;
  std::shared_ptr<Molecule> molecule;
  std::vector<int> types;
  std::vector<double> charges;
  double energy = 0.0;
};

std::vector<Expected> readSet(const std::filesystem::path& folder) {
  std::vector<Expected> set;
  std::ifstream text(folder / "typing_set.txt");
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "molecule") {
      set.emplace_back();
      in >> set.back().name;
    } else if (key == "types") {
      for (double v : testing::readNumbers(in)) set.back().types.push_back(static_cast<int>(v));
    } else if (key == "charges") {
      set.back().charges = testing::readNumbers(in);
    } else if (key == "energy") {
      in >> set.back().energy;
    }
  }
  std::ifstream sd(folder / "typing_set.sdf");
  for (Expected& e : set) {
    std::unique_ptr<Molecule> read = MDLFormat::instance().read(sd);
    if (!read) break;
    e.molecule = std::shared_ptr<Molecule>(std::move(read));
  }
  return set;
}

const std::vector<Expected>& rdkitSet() {
  static const std::vector<Expected> set = [] {
    const auto folder =
        std::filesystem::temp_directory_path() / ("qv_mmff94_typing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto run = platform::runCaptured(
        "/usr/bin/python3", {std::string(QV_TEST_DATA_DIR) + "/mmff94_typing_set.py", folder});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<Expected> read = readSet(folder);
    std::filesystem::remove_all(folder);
    return read;
  }();
  return set;
}

struct Typed {
  std::shared_ptr<EnergyObserver> observer;
  EnergyObserverList list;
  std::string mismatches;
};

Typed type(const std::shared_ptr<MMFF94>& ff, const Expected& e) {
  Typed t;
  t.observer = ff->createEnergyObserver(e.molecule);
  t.list = {t.observer};
  const auto& records = t.observer->getRecords();
  if (records.size() != e.types.size()) {
    t.mismatches = " atom count " + std::to_string(records.size());
    return t;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int ours = testing::mmffNumber(records[i].getType());
    if (ours == e.types[i]) continue;
    t.mismatches += " " + getElementSymbol(records[i].atom->getElement()) + std::to_string(i + 1) +
                    ": " + std::to_string(ours) + " (RDKit " + std::to_string(e.types[i]) + ")";
  }
  return t;
}

// Our energy by term, for the message of a mismatch.
std::string terms(MMFF94& ff, EnergyObserverList& list) {
  std::ostringstream out;
  out << "Bond " << ff.getStretchEnergy(list, false) << " Angle " << ff.getAngleEnergy(list, false)
      << " StretchBend " << ff.getStretchBendEnergy(list, false) << " Oop "
      << ff.getOutOfPlaneEnergy(list, false) << " Torsion " << ff.getTorsionEnergy(list, false)
      << " VdW " << ff.getVdWEnergy(list, false) << " Ele "
      << ff.getElectrostaticEnergy(list, false);
  return out.str();
}

TEST(MMFF94TypingPeerTest, TypesChargesAndEnergyEqualRDKitsOnTheBroadSet) {
  const auto ff = testing::shippedMMFF94();
  ASSERT_TRUE(ff);
  const std::vector<Expected>& set = rdkitSet();
  // The ligand files alone hold well over 500 molecules RDKit parameterises.
  ASSERT_GT(set.size(), 600u);
  for (const Expected& e : set) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(e.molecule);
    Typed t = type(ff, e);
    EXPECT_TRUE(t.mismatches.empty()) << t.mismatches;
    if (!t.mismatches.empty()) continue;
    t.observer->getChargeModel()->assignCharges();
    const auto& records = t.observer->getRecords();
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_NEAR(records[i].partialCharge, e.charges.at(i), 1e-4) << "atom " << i + 1;
    if (kEmpiricalRuleDifferences.count(e.name) != 0) continue;
    EXPECT_NEAR(ff->getEnergy(t.list, false), e.energy, 1e-3) << terms(*ff, t.list);
  }
}

}  // namespace
}  // namespace conformer::forcefield
