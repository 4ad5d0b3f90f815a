// The genetic conformer search's run over one molecule: the pause hook, set-up, breeding and
// the generation loop with its progress lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "conformer/forcefield/energy_minimizer.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/stereo_checks.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/search/conf_ga.h"
#include "conformer/search/distance_geometry.h"
#include "conformer/search/docking_poser.h"
#include "conformer/search/tests/search_fixture.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;
using namespace conformer::formats;

namespace {

using testing::fromSmiles;

std::shared_ptr<ForceField> shippedForceField() {
  static const std::shared_ptr<ForceField> ff = [] {
    std::ifstream parameters(std::string(QV_PROGRAM_DIR) + "/MMFF94.mff");
    std::shared_ptr<ForceField> mmff = MMFF94::create(parameters);
    // Every pair counts, as with the program's cut-offs switched off.
    mmff->getVdWSwitching().enabled = false;
    mmff->getElectrostaticSwitching().enabled = false;
    return mmff;
  }();
  return ff;
}

std::shared_ptr<EnergyObserver> observe(const std::string& smiles) {
  std::shared_ptr<Molecule> m(fromSmiles(smiles));
  auto observer = shippedForceField()->createEnergyObserver(m, nullptr);
  if (observer && observer->getChargeModel()) (void)observer->getChargeModel()->setupParameters();
  return observer;
}

class ConfGARunTest : public testing::SearchOperators {};

TEST(PauseableTest, AnswersStopAndWaitsWhilePaused) {
  Pauseable p;
  EXPECT_FALSE(p.checkPause());
  // Polling without sleeping until another thread lets the computation go on.
  p.setPollInterval(0);
  p.setPaused(true);
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    EXPECT_FALSE(p.checkPause());
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(returned);
  p.setPaused(false);
  waiter.join();
  EXPECT_TRUE(returned);
  // A stop holds for every later check, paused or not.
  p.stop();
  EXPECT_TRUE(p.checkPause());
  p.setPaused(true);
  EXPECT_TRUE(p.checkPause());
  EXPECT_TRUE(p.isStopped());
}

TEST_F(ConfGARunTest, SetUpComparesHeavyAtomsUnderTheirSymmetry) {
  struct Case {
    const char* smiles;
    bool nosymmetry;
    int populationSize;
    std::size_t mappings;  // the most there may be
    bool exact;
  };
  // Isobutane's three methyls can be permuted in six ways; a population of 100 allows the
  // matcher two mappings besides the identity.
  for (const Case& c : {Case{"CC(C)C", false, 10, 6, true}, Case{"CC(C)C", true, 10, 1, true},
                        Case{"CC(C)C", false, 100, 3, false}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.smiles << " " << c.nosymmetry << " " << c.populationSize);
    ConfGA ga;
    ga.nosymmetry = c.nosymmetry;
    ga.populationSize = c.populationSize;
    ga.observer = observe(c.smiles);
    EXPECT_TRUE(ga.setup());
    EXPECT_EQ(ga.distances.rmsdAtoms, (std::vector<int>{0, 1, 2, 3}));
    if (c.exact)
      EXPECT_EQ(ga.distances.symmetryMappings.size(), c.mappings);
    else
      EXPECT_LE(ga.distances.symmetryMappings.size(), c.mappings);
    EXPECT_EQ(*ga.distances.symmetryMappings.begin(), ga.distances.rmsdAtoms);
    for (const auto& p : ga.distances.symmetryMappings) {
      std::vector<int> sorted = p;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, ga.distances.rmsdAtoms);
      EXPECT_EQ(p[1], 1);  // the centre stays
    }
  }
}

TEST_F(ConfGARunTest, SetUpFindsNothingToSearchInRigidMoleculesAndHeldRings) {
  struct Case {
    const char* smiles;
    int maxRingSize;
    int maxFlipDistance;
    bool ringAtoms;
    bool searchable;
  };
  for (const Case& c :
       {Case{"c1ccccc1", -1, -1, false, false}, Case{"C1CCCCC1", -1, -1, false, true},
        // Limits that build no flipper keep the ring as it is.
        Case{"C1CCCCC1", 0, -1, false, false}, Case{"C1CCCCC1", -1, 0, false, false},
        // Nothing to compare in a molecule without rings.
        Case{"CCCC", -1, -1, true, false}, Case{"CCCC", -1, -1, false, true}}) {
    SCOPED_TRACE(::testing::Message() << c.smiles << " " << c.maxRingSize << " "
                                      << c.maxFlipDistance << " " << c.ringAtoms);
    ConfGA ga;
    ga.maxRingSize = c.maxRingSize;
    ga.maxFlipDistance = c.maxFlipDistance;
    ga.useRingAtomsForRMSD = c.ringAtoms;
    ga.observer = observe(c.smiles);
    EXPECT_EQ(ga.setup(), c.searchable);
    if (c.maxRingSize == 0 || c.maxFlipDistance == 0) {
      EXPECT_TRUE(ga.templateGenome->flipStates.empty());
    }
  }
}

TEST_F(ConfGARunTest, BreedingFillsOddSlotsAndReturnsTheSpareChild) {
  ConfGA ga;
  ga.populationSize = 4;
  ga.offspringCount = 3;
  ga.observer = observe("CCCCO");
  ASSERT_TRUE(ga.setup());
  ga.initialize();
  ga.reproduce();
  ASSERT_EQ(ga.offspring.size(), 3u);
  ASSERT_EQ(ga.freeGenomes.size(), 1u);
  for (const auto& child : ga.offspring) {
    ASSERT_TRUE(child);
    EXPECT_EQ(child->torsionAngles.size(), ga.templateGenome->torsionAngles.size());
    EXPECT_NE(child->torsionAngles, ga.templateGenome->torsionAngles);
  }
  ga.evaluateOffspring();
  EXPECT_EQ(ga.population.size(), 3u);
  // The first generation of a molecule has nothing to compare with: half the window.
  EXPECT_DOUBLE_EQ(ga.scoreTolerance, 0.5 * ga.energyThreshold);
  for (const auto& member : ga.population) EXPECT_EQ(member->scores.size(), 2u);
  // A second molecule starts afresh, whatever the first left behind.
  {
    ConfGA again = ga;
    again.updatePopulation();
    again.observer = observe("CCCCCO");
    ASSERT_TRUE(again.setup());
    again.initialize();
    EXPECT_TRUE(again.workingPopulation.empty());
    EXPECT_TRUE(again.population.empty());
    EXPECT_TRUE(again.freeGenomes.empty());
    EXPECT_DOUBLE_EQ(again.energyThreshold, 10.0 + 0.5 * 5);  // its five rotatable bonds
    again.reproduce();
    again.evaluateOffspring();
    EXPECT_DOUBLE_EQ(again.scoreTolerance, 0.5 * again.energyThreshold);
  }
  // The next children reuse the free genome before new ones are made.
  const ConfGenome* spare = ga.freeGenomes.back().get();
  ga.updatePopulation();
  ga.reproduce();
  EXPECT_EQ(ga.offspring[0].get(), spare);

  ga.tournamentSize = 0;
  EXPECT_FALSE(ga.tournamentSelect());
  ga.tournamentSize = 1;
  const auto picked = ga.tournamentSelect();
  EXPECT_NE(std::find(ga.workingPopulation.begin(), ga.workingPopulation.end(), picked),
            ga.workingPopulation.end());
}

TEST_F(ConfGARunTest, RunWritesItsProgressAndRepeatsFromItsSeed) {
  const auto search = [](int nGenerations, std::ostream* output) {
    auto ga = std::make_unique<ConfGA>();
    ga->populationSize = 4;
    ga->offspringCount = 4;
    ga->nGenerations = nGenerations;
    ga->maxPostprocessIter = 10;
    ga->maxtime = 1e9;
    ga->output = output;
    ga->rng.seed(51277u);
    ga->run(observe("CCCCO"));
    return ga;
  };
  std::ostringstream first, second, silent;
  const auto a = search(3, &first);
  const auto b = search(3, &second);
  // The same bytes up to the CPU time of the closing line.
  const auto upToTime = [](const std::string& t) { return t.substr(0, t.rfind(" in ")); };
  EXPECT_EQ(upToTime(first.str()), upToTime(second.str()));
  ASSERT_EQ(a->finalConformers.size(), b->finalConformers.size());
  for (std::size_t k = 0; k < a->finalConformers.size(); ++k) {
    EXPECT_EQ(a->finalConformers[k].scores, b->finalConformers[k].scores);
    EXPECT_EQ(a->finalConformers[k].coordinates, b->finalConformers[k].coordinates);
    EXPECT_EQ(a->finalConformers[k].coordinates.size(), 15u);
  }
  const std::string text = first.str();
  EXPECT_EQ(text.rfind("\r GA: setup...\r GA: initializing...\r GA: evolving...     ", 0), 0u)
      << text;
  for (const char* line : {"\r GA: generation        1 / 3", "\r GA: generation        3 / 3",
                           "\n GA: finalizing...", "\r GA: produced "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  const std::size_t n = a->finalConformers.size();
  EXPECT_NE(text.find(std::string(n == 1 ? " conformer in " : " conformers in ")),
            std::string::npos);

  // Zero generations still run one; no stream, no text.
  std::ostringstream once;
  search(0, &once);
  EXPECT_NE(once.str().find("\r GA: generation        1 / 0\n GA: finalizing..."),
            std::string::npos)
      << once.str();
  EXPECT_EQ(once.str().find("generation        2"), std::string::npos);
  search(1, nullptr);

  // A rigid molecule goes no further than set-up.
  ConfGA rigid;
  std::ostringstream nothing;
  rigid.output = &nothing;
  rigid.run(observe("c1ccccc1"));
  EXPECT_EQ(nothing.str(), "\r GA: setup...\r GA: nothing to do.");
  EXPECT_TRUE(rigid.finalConformers.empty());
}

TEST_F(ConfGARunTest, AStopEndsTheRunAfterAGeneration) {
  ConfGA ga;
  ga.populationSize = 2;
  ga.offspringCount = 2;
  ga.nGenerations = 5;
  std::ostringstream text;
  ga.output = &text;
  ga.stop();
  ga.run(observe("CCCC"));
  EXPECT_NE(text.str().find("generation        1 / 5"), std::string::npos);
  EXPECT_EQ(text.str().find("finalizing"), std::string::npos);
  EXPECT_TRUE(ga.finalConformers.empty());
}

}  // namespace
}  // namespace conformer::search

namespace conformer::search {
namespace {

TEST(DiscardReportTest, CountsWithTheSingularForOneWrongStereochemistry) {
  struct Case {
    int crowded, highEnergy, wrongStereo;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, ""},
      {0, 0, 1,
       "\r GA: 0 crowded, 0 high-energy, and 1 incorrect stereochemistry conformer "
       "discarded.\n"},
      {2, 0, 0,
       "\r GA: 2 crowded, 0 high-energy, and 0 incorrect stereochemistry conformers "
       "discarded.\n"},
      {1, 3, 2,
       "\r GA: 1 crowded, 3 high-energy, and 2 incorrect stereochemistry conformers "
       "discarded.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ostringstream out;
    writeDiscardReport(out, c.crowded, c.highEnergy, c.wrongStereo);
    EXPECT_EQ(out.str(), c.text);
  }
}

// The molecule's positions, in atom order.
std::vector<Coordinate> positionsOf(const Molecule& m) {
  std::vector<Coordinate> positions;
  for (const auto& atom : m.getAtoms()) positions.push_back(atom->getPosition());
  return positions;
}

// An embedded geometry with the stored configurations, roughly optimised with the stereo
// restraints on, as the schedules leave a conformer before its finish.
std::shared_ptr<EnergyObserver> startOf(const std::string& smiles) {
  const auto observer = observe(smiles);
  if (!observer) return observer;
  Molecule* const m = observer->getMolecule().get();
  DistanceGeometry dg;
  dg.setSeed(11);
  EXPECT_TRUE(dg.setMolecule(m));
  dg.embed();
  (void)dg.refine(4, -1.0, 0.05, 400);
  (void)dg.refine(3, -1.0, 0.05, 400);
  correctStereochemistry(m);
  EnergyMinimizer minimizer;
  double energy = 0.0, rms = 0.0;
  int iterations = 0;
  EXPECT_TRUE(minimizer.minimize(observer, false, -1.0, 0.05, &iterations, &energy, &rms, 100));
  return observer;
}

TEST_F(ConfGARunTest, TheFinishEndsAtAMinimumOfTheEnergyWithTheStoredConfigurations) {
  // A restraint that held a double bond flat would hold each of these rings away from its
  // minimum: trans-cyclooctene's by some 26 kcal/mol, the larger rings' by less.
  struct Case {
    const char* smiles;
    const char* what;
  };
  const Case cases[] = {
      {"C1CCC/C=C/CC1", "trans-cyclooctene"},
      {"C1CCCC/C=C/CCC1", "(E)-cyclodecene"},
      {"O=C1CCCCC/C=C/CCCCCCO1", "an E macrolactone"},
      {"C/C=C/C(=O)N[C@@H](Cc1ccccc1)C(=O)OC", "an E enamide ester with a stereocentre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto observer = startOf(c.smiles);
    ASSERT_TRUE(observer);
    Molecule* const m = observer->getMolecule().get();
    ASSERT_TRUE(checkStereochemistry(m));
    const std::size_t restraints = observer->getRestraints().size();
    ASSERT_GT(restraints, 0u);
    double energy = 0.0, rms = 0.0;
    int iterations = 0;
    finishMinimisation(observer, 10000, energy, rms, &iterations);
    EXPECT_GT(iterations, 0);
    EXPECT_TRUE(checkStereochemistry(m));
    EXPECT_EQ(observer->getRestraints().size(), restraints);
    // The energy given back is the one of the geometry left, and nothing lowers it further.
    EXPECT_NEAR(observer->forceFieldEnergy(), energy, 1e-9);
    const std::vector<Coordinate> finished = positionsOf(*m);
    const auto free = shippedForceField()->createEnergyObserver(observer->getMolecule(), nullptr);
    ASSERT_TRUE(free);
    free->getRestraints().clear();
    EnergyMinimizer minimizer;
    double lower = 0.0;
    ASSERT_TRUE(minimizer.minimizeQuasiNewton(free, 10000, &iterations, &lower, &rms));
    EXPECT_GT(lower, energy - 1e-3);
    for (std::size_t k = 0; k < finished.size(); ++k) m->getAtom(k)->setPosition(finished[k]);
  }
}

TEST_F(ConfGARunTest, TheFinishKeepsTheRestraintsForAStartWithoutTheStoredConfiguration) {
  // The geometry holds the other configuration than the one stored: lowering the energy alone
  // would keep it, so the finish is the restrained run, which may still bring it round.
  const auto observer = startOf("C/C=C/C(=O)N[C@@H](Cc1ccccc1)C(=O)OC");
  ASSERT_TRUE(observer);
  Molecule* const m = observer->getMolecule().get();
  for (const auto& atom : m->getAtoms())
    if (atom->getStoredChirality() == R)
      atom->setChirality(S);
    else if (atom->getStoredChirality() == S)
      atom->setChirality(R);
  ASSERT_FALSE(checkStereochemistry(m));
  const std::vector<Coordinate> start = positionsOf(*m);
  double energy = 0.0, rms = 0.0;
  finishMinimisation(observer, 300, energy, rms);
  const std::vector<Coordinate> finished = positionsOf(*m);
  for (std::size_t k = 0; k < start.size(); ++k) m->getAtom(k)->setPosition(start[k]);
  EnergyMinimizer minimizer;
  int iterations = 0;
  double restrained = 0.0;
  ASSERT_TRUE(minimizer.minimizeQuasiNewton(observer, 300, &iterations, &restrained, &rms));
  EXPECT_EQ(energy, restrained);
  const std::vector<Coordinate> expected = positionsOf(*m);
  for (std::size_t k = 0; k < start.size(); ++k)
    EXPECT_EQ((finished[k] - expected[k]).length(), 0.0) << k;
}

TEST_F(ConfGARunTest, PostProcessingPrunesDuplicatesAndFallsBackToTheInput) {
  ConfGA ga;
  ga.populationSize = 4;
  ga.offspringCount = 4;
  ga.nGenerations = 2;
  ga.maxPostprocessIter = 20;
  ga.rng.seed(51277u);
  // The hydroxyl groups are far enough apart for electrostatics to count.
  const auto observer = observe("OCCCCO");
  ga.run(observer);
  ASSERT_FALSE(ga.finalConformers.empty());
  ASSERT_FALSE(ga.inputGeometryOnly);
  const ConfGenome::Pointer member = ga.workingPopulation.front();

  // One member twice optimises to one conformer twice: the copy is crowded out.
  std::ostringstream report;
  ga.output = &report;
  ga.workingPopulation = {member, ConfGenome::clone(member)};
  ga.finalize();
  EXPECT_EQ(ga.finalConformers.size(), 1u);
  EXPECT_EQ(report.str(),
            "\r GA: 1 crowded, 0 high-energy, and 0 incorrect stereochemistry conformers "
            "discarded.\n");
  EXPECT_EQ(ga.finalConformers[0].scores.size(), 1u);
  EXPECT_EQ(ga.finalConformers[0].coordinates.size(), 16u);

  // An energy window that nothing fits: the input geometry goes out, with its energy.
  ga.energyThreshold = -std::numeric_limits<double>::infinity();
  ga.poser->restoreCoordinates();
  const double inputEnergy = observer->energy();
  ga.finalize();
  EXPECT_TRUE(ga.inputGeometryOnly);
  ASSERT_EQ(ga.finalConformers.size(), 1u);
  // The reduced energy, without electrostatics, unless fullforce.
  const double reduced = ga.finalConformers[0].scores[0];
  EXPECT_NE(reduced, inputEnergy);
  ga.fullforce = true;
  ga.finalize();
  EXPECT_DOUBLE_EQ(ga.finalConformers[0].scores[0], inputEnergy);
}

}  // namespace
}  // namespace conformer::search
