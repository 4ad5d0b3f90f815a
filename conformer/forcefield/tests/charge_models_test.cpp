// The charge models on MMFF94's energy objects: the registry's factories, and what the
// shipped parameter file gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "conformer/forcefield/charge_models.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// Gives null if the reference set has no entry of that name.
std::shared_ptr<Molecule> water() {
  for (const auto& reference : testing::referenceMolecules())
    if (reference.name == "water") return reference.molecule;
  return {};
}

TEST(ChargeModelsTest, EveryListedModelHasAFactory) {
  // Comes before the loop over the registry, so that the models it installs are among those
  // checked.
  installChargeModels();
  const auto ff = testing::shippedMMFF94();
  ASSERT_TRUE(ff);
  const auto observer = ff->createEnergyObserver(water());
  ASSERT_TRUE(observer);
  for (const auto& [name, entry] : Charger::getChargeModels()) {
    SCOPED_TRACE(name);
    ASSERT_NE(entry.factory, nullptr);
    // A factory given no observer must return null instead of a model without sites.
    EXPECT_EQ(entry.factory(nullptr), nullptr);
    const auto model = entry.factory(observer);
    ASSERT_TRUE(model);
    // Models are looked up by registry key, as in models.at("EEM"), so the key and the model's own
    // name have to agree.
    EXPECT_EQ(model->getName(), name);
    EXPECT_EQ(model->getReference(), entry.reference());
  }
}

TEST(ChargeModelsTest, ShippedFileHasEemButNoSfkeemParameters) {
  const auto ff = testing::shippedMMFF94();
  ASSERT_TRUE(ff);
  const auto molecule = water();
  ASSERT_TRUE(molecule);
  // The SFKEEM message expected further down quotes this name.
  molecule->setName("water");
  const auto& models = Charger::getChargeModels();
  {
    SCOPED_TRACE("EEM");
    const auto observer = ff->createEnergyObserver(molecule, models.at("EEM").factory);
    const AtomTypePtr& oxygen = observer->getRecords()[0].getType();
    // Bultinck's A and B for oxygen, negated and halved.
    EXPECT_DOUBLE_EQ(ff->getEemElectronegativity(oxygen), -0.73013);
    // 1.08856 / 2 = 0.54428.
    EXPECT_DOUBLE_EQ(ff->getEemHardness(oxygen), 1.08856 / 2);
    EXPECT_TRUE(observer->getChargeModel()->setupParameters());
    observer->getChargeModel()->compute();
    ASSERT_TRUE(observer->getChargeModel()->chargesValid());
    const auto& records = observer->getRecords();
    EXPECT_LT(records[0].partialCharge, -0.5);
    // The charges must add up to the molecule's net charge, which is zero for water.
    EXPECT_NEAR(records[0].partialCharge + records[1].partialCharge + records[2].partialCharge, 0.0,
                1e-12);
  }
  {
    SCOPED_TRACE("SFKEEM");
    const auto observer = ff->createEnergyObserver(molecule, models.at("SFKEEM").factory);
    std::string told;
    observer->getChargeModel()->setMessageSink([&told](const std::string& m) { told += m + "\n"; });
    // NaN is how a parameter absent from the file reads, and it is what makes setupParameters()
    // fail next.
    EXPECT_TRUE(std::isnan(ff->getSfkeemHardness(observer->getRecords()[0].getType())));
    EXPECT_FALSE(observer->getChargeModel()->setupParameters());
    const std::string type = observer->getRecords()[0].getType()->name;
    const std::string first =
        "\nSFKEEM: Missing electronegativity parameter value for\n"
        "        atom '" +
        molecule->getAtom(0)->getName() + "' of type '" + type + "' in molecule 'water'.\n";
    // Only the start is compared, so reports about further parameters or atoms may follow.
    // substr() cuts at the end of a shorter text, so a missing message fails the comparison
    // without throwing.
    EXPECT_EQ(told.substr(0, first.size()), first);
    // Computing after a failed setup must leave the charges marked invalid and each record at
    // zero, so no partial result can pass for a charge.
    observer->getChargeModel()->compute();
    EXPECT_FALSE(observer->getChargeModel()->chargesValid());
    for (const AtomRecord& record : observer->getRecords()) EXPECT_EQ(record.partialCharge, 0.0);
  }
}

}  // namespace
}  // namespace conformer::forcefield
