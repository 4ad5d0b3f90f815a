// MMFF94 on the drug-like molecules of the conformer benchmarks (one conformer each, as the
// conformer program wrote it): types, charges and every term against the fixture, which RDKit
// wrote with inter-fragment interactions counted and no cut-off. Where RDKit's defaults differ
// from MMFF94's own reference implementation the fixture holds the reference's values; the
// table below names, for each group these molecules hold that is easy to get wrong, the
// validation-suite molecule whose reference log shows the same type or parameter.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/parameter_records.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/model/atom.h"

namespace conformer::forcefield {
namespace {

using DrugRecord = testing::ReferenceMolecule;

std::vector<DrugRecord> readDrugTable() {
  std::vector<DrugRecord> table = testing::readReferenceTable(QV_TEST_DATA_DIR, "mmff94_drugs");
  EXPECT_FALSE(table.empty());
  return table;
}

// The force field without cut-offs, as the reference computes.
std::shared_ptr<MMFF94> uncutMMFF94() {
  const auto ff = std::dynamic_pointer_cast<MMFF94>(testing::shippedMMFF94()->clone());
  ff->getVdWSwitching().enabled = false;
  ff->getElectrostaticSwitching().enabled = false;
  return ff;
}

double drugTermEnergy(MMFF94& ff, const std::string& term, EnergyObserverList& list) {
  if (term == "Bond") return ff.getStretchEnergy(list, false);
  if (term == "Angle") return ff.getAngleEnergy(list, false);
  if (term == "StretchBend") return ff.getStretchBendEnergy(list, false);
  if (term == "Oop") return ff.getOutOfPlaneEnergy(list, false);
  if (term == "Torsion") return ff.getTorsionEnergy(list, false);
  if (term == "VdW") return ff.getVdWEnergy(list, false);
  if (term == "Ele") return ff.getElectrostaticEnergy(list, false);
  ADD_FAILURE() << "unknown term " << term;
  return 0.0;
}

TEST(MMFF94DrugTableTest, TypesChargesAndTermsOfTheBenchmarkDrugs) {
  const auto ff = uncutMMFF94();
  ASSERT_TRUE(ff);
  const std::vector<DrugRecord> table = readDrugTable();
  ASSERT_EQ(table.size(), 20u);
  for (const DrugRecord& r : table) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.molecule);
    const auto observer = ff->createEnergyObserver(r.molecule);
    EnergyObserverList list = {observer};
    const auto& records = observer->getRecords();
    ASSERT_EQ(records.size(), r.types.size());
    observer->getChargeModel()->assignCharges();
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(testing::mmffNumber(records[i].getType()), r.types[i]) << "atom " << i + 1;
      EXPECT_NEAR(records[i].partialCharge, r.charges.at(i), 1e-4) << "atom " << i + 1;
    }
    for (const auto& [term, energy] : r.energies)
      EXPECT_NEAR(drugTermEnergy(*ff, term, list), energy, 1e-3) << term;
  }
}

const DrugRecord& drugNamed(const std::vector<DrugRecord>& table, const std::string& name) {
  for (const DrugRecord& r : table)
    if (r.name == name) return r;
  throw std::runtime_error("no molecule " + name);
}

// The groups of these molecules checked against the reference logs: the atom (1-based) and
// the type the suite molecule's log gives the same group.
TEST(MMFF94DrugTableTest, GroupsTypedAsTheReferenceLogsTypeThem) {
  struct Pin {
    const char* molecule;
    int atom;
    int type;
    const char* group;  // and the suite molecule whose log shows it
  };
  const Pin pins[] = {
      {"esomeprazole", 13, 17, "sulfoxide S (DIFSIU, CIZFIA: 7-17)"},
      {"esomeprazole", 14, 7, "sulfoxide O (DIFSIU)"},
      {"ibuprofen_sodium", 14, 41, "carboxylate C (AMHTAR01: 32-41)"},
      {"ibuprofen_sodium", 15, 32, "carboxylate O (AMHTAR01)"},
      {"ibuprofen_sodium", 17, 93, "sodium ion (NAPW)"},
      {"metamizole", 18, 18, "sulfonate S (BBSPRT10: 18-32)"},
      {"nitrendipine", 20, 45, "nitro N (BEWCUB: 32-45)"},
      {"ciprofloxacin", 20, 11, "aryl F (KIKVUV: 11-37)"},
      {"penicillin_G", 4, 15, "thioether S of the thiazolidine (CEFMEN: 15-20)"},
  };
  const auto ff = uncutMMFF94();
  const std::vector<DrugRecord> table = readDrugTable();
  for (const Pin& p : pins) {
    SCOPED_TRACE(std::string(p.molecule) + " " + p.group);
    const DrugRecord& r = drugNamed(table, p.molecule);
    const auto observer = ff->createEnergyObserver(r.molecule);
    ASSERT_LE(static_cast<std::size_t>(p.atom), observer->getRecords().size());
    EXPECT_EQ(testing::mmffNumber(observer->getRecords()[p.atom - 1].getType()), p.type);
  }
}

// The sulfoxide S bonded to the benzimidazole's C2 (a five-ring aromatic C, 63) has no
// torsion row: the empirical rule fills it with the twofold barrier that the tables give the
// same S next to a six-ring aromatic C (0:*-17-37-*, 1.423, in DIFSIU's and FILNOD's logs).
TEST(MMFF94DrugTableTest, SulfoxideNextToAFiveRingAromaticCarbonTakesTheSixRingsBarrier) {
  const auto ff = uncutMMFF94();
  const std::vector<DrugRecord> table = readDrugTable();
  const DrugRecord& r = drugNamed(table, "esomeprazole");
  const auto observer = ff->createEnergyObserver(r.molecule);
  int found = 0;
  for (const auto& t : observer->getTorsionTerms()) {
    if (!t || !t->type) continue;
    const int b = testing::mmffNumber(t->atomB->getType());
    const int c = testing::mmffNumber(t->atomC->getType());
    if (!((b == 17 && c == 63) || (b == 63 && c == 17))) continue;
    ++found;
    // Stored halved.
    EXPECT_NEAR(2.0 * t->type->values.at(0), 0.0, 1e-12);
    EXPECT_NEAR(2.0 * t->type->values.at(1), 1.423, 6e-4);
    EXPECT_NEAR(2.0 * t->type->values.at(2), 0.0, 1e-12);
  }
  // O=S and C-S, each with the ring's N and C.
  EXPECT_EQ(found, 4);
}

}  // namespace
}  // namespace conformer::forcefield
