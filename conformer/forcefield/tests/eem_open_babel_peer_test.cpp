// EEM charges against Open Babel's on the RDKit-embedded reference molecules (all of them
// single components of the parameter set's elements, neutral and charged). Both solve with
// Bultinck's parameters from the same eem.txt, so they agree when the file's conversion of
// those parameters is right; mol2 prints four decimals.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/model/chain.h"
#include "conformer/model/eem_charger.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// The partial charges of the ATOM records of each molecule in obabel's mol2 output.
std::vector<std::vector<double>> openBabelCharges(const std::string& file) {
  const std::string command = "obabel '" + file + "' -omol2 --partialcharge eem 2>/dev/null";
  std::vector<std::vector<double>> molecules;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::array<char, 512> buffer{};
  bool atoms = false;
  while (fgets(buffer.data(), buffer.size(), pipe)) {
    const std::string line = buffer.data();
    if (line.rfind("@<TRIPOS>", 0) == 0) {
      atoms = line.rfind("@<TRIPOS>ATOM", 0) == 0;
      if (atoms) molecules.emplace_back();
      continue;
    }
    if (!atoms) continue;
    std::istringstream fields(line);
    std::string word, last;
    while (fields >> word) last = word;
    if (!last.empty()) molecules.back().push_back(std::stod(last));
  }
  pclose(pipe);
  return molecules;
}

TEST(EEMOpenBabelPeerTest, ChargesAgreeWithOpenBabel) {
  const auto ff = testing::shippedMMFF94();
  ASSERT_TRUE(ff);
  const auto& molecules = testing::referenceMolecules();
  const auto reference = openBabelCharges(testing::referenceFolder() + "/mmff94_reference.sdf");
  ASSERT_EQ(reference.size(), molecules.size());
  int charged = 0;
  for (std::size_t m = 0; m < molecules.size(); ++m) {
    SCOPED_TRACE(molecules[m].name);
    const auto& molecule = molecules[m].molecule;
    ASSERT_EQ(molecule->getChains().size(), 1u);
    charged += molecule->getChain(0)->getFormalCharge() != 0 ? 1 : 0;
    const auto observer = ff->createEnergyObserver(molecule, &EEMCharger::create);
    ASSERT_TRUE(observer);
    ASSERT_TRUE(observer->getChargeModel()->setupParameters());
    observer->getChargeModel()->compute();
    ASSERT_TRUE(observer->getChargeModel()->chargesValid());
    ASSERT_EQ(reference[m].size(), observer->getNumberOfRecords());
    for (std::size_t i = 0; i < reference[m].size(); ++i)
      EXPECT_NEAR(observer->getRecords()[i].partialCharge, reference[m][i], 1e-4) << "atom " << i;
  }
  EXPECT_GT(charged, 10);
}

}  // namespace
}  // namespace conformer::forcefield
