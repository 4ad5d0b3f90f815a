#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/mmff94_pair_lanes.h"
#include "conformer/forcefield/tests/finite_difference.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

std::shared_ptr<Molecule> nonbondedReference(const std::string& name) {
  for (const auto& m : testing::referenceMolecules())
    if (m.name == name) return m.molecule;
  ADD_FAILURE() << "no nonbondedReference molecule " << name;
  return {};
}

void setCutoff(MMFF94& ff, bool on, double onDistance, double offDistance) {
  for (ForceField::Switching* s : {&ff.getVdWSwitching(), &ff.getElectrostaticSwitching()}) {
    s->enabled = on;
    s->onDistance = on ? onDistance : std::numeric_limits<double>::max();
    s->offDistance = on ? offDistance : std::numeric_limits<double>::max();
    s->inverseWidth = on ? 1.0 / (offDistance - onDistance) : 0.0;
  }
}

std::shared_ptr<MMFF94> copyOfShipped() {
  return std::dynamic_pointer_cast<MMFF94>(testing::shippedMMFF94()->clone());
}

// Two molecules evaluated together: the sums within each and between them make up the
// total, and a cut-off beyond every distance changes nothing.
TEST(MMFF94NonbondedTest, CutOffBeyondAllPairsAndTwoMoleculesTogether) {
  const auto ff = copyOfShipped();
  auto first = ff->createEnergyObserver(nonbondedReference("glycine_zwitterion"));
  auto second = ff->createEnergyObserver(nonbondedReference("acetate"));
  EnergyObserverList both{first, second};
  struct Kind {
    const char* label;
    double (MMFF94::*energy)(EnergyObserverList&, bool);
    double TermEnergies::*within;
    double TermEnergies::*between;
  };
  const Kind kinds[] = {
      {"van der Waals", &MMFF94::getVdWEnergy, &TermEnergies::vdwWithin, &TermEnergies::vdwBetween},
      {"electrostatics", &MMFF94::getElectrostaticEnergy, &TermEnergies::electrostaticWithin,
       &TermEnergies::electrostaticBetween},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.label);
    setCutoff(*ff, false, 0, 0);
    const double total = ((*ff).*k.energy)(both, false);
    const TermEnergies& e1 = first->getEnergies();
    const TermEnergies& e2 = second->getEnergies();
    EXPECT_NE(e1.*k.between, 0.0);
    EXPECT_DOUBLE_EQ(e1.*k.between, e2.*k.between);
    EXPECT_NEAR(total, e1.*k.within + e2.*k.within + e1.*k.between, 1e-10);
    EnergyObserverList alone{first};
    EXPECT_NEAR(((*ff).*k.energy)(alone, false), e1.*k.within, 1e-12);

    setCutoff(*ff, true, 500.0, 501.0);
    EXPECT_NEAR(((*ff).*k.energy)(both, false), total, 1e-9);
  }
}

// With a short cut-off the switched pair energies stay differentiable.
TEST(MMFF94NonbondedTest, SwitchedGradientsEqualCentralDifferences) {
  const auto ff = copyOfShipped();
  setCutoff(*ff, true, 2.5, 4.0);
  for (const char* name : {"glycine_zwitterion", "trimethyl_phosphate"}) {
    SCOPED_TRACE(name);
    auto observer = ff->createEnergyObserver(nonbondedReference(name));
    EnergyObserverList list{observer};
    std::vector<Coordinate*> points;
    for (AtomRecord& r : observer->getRecords()) points.push_back(&r.getCoordinate());
    for (bool electrostatic : {false, true}) {
      SCOPED_TRACE(electrostatic ? "electrostatics" : "van der Waals");
      const auto numeric = testing::numericGradient(
          points,
          [&] {
            return electrostatic ? ff->getElectrostaticEnergy(list, false)
                                 : ff->getVdWEnergy(list, false);
          },
          1e-5);
      observer->clearGradient();
      if (electrostatic)
        ff->addElectrostaticGradient(list, false);
      else
        ff->addVdWGradient(list, false);
      std::vector<Coordinate> analytic;
      for (const AtomRecord& r : observer->getRecords()) analytic.push_back(r.gradient);
      testing::expectGradientsNear(analytic, numeric, 1e-5);
    }
  }
}

// The combined walk over the pairs, and energy and gradient from one call, against the terms
// one by one: the same numbers to the bit, alone and with a second molecule, with and without
// a cut-off, and again after a setting the pair list holds changes.
TEST(MMFF94NonbondedTest, CombinedPairWalkEqualsTheTermsOneByOne) {
  const auto ff = copyOfShipped();
  auto first = ff->createEnergyObserver(nonbondedReference("biphenyl"));
  auto second = ff->createEnergyObserver(nonbondedReference("glycine_zwitterion"));
  const auto oneByOne = [&ff](EnergyObserverList& list, std::vector<double>& gradient) {
    for (const auto& o : list) o->clearGradient();
    ff->addStretchGradient(list, false);
    ff->addAngleGradient(list, false);
    ff->addStretchBendGradient(list, false);
    ff->addTorsionGradient(list, false);
    ff->addOutOfPlaneGradient(list, false);
    ff->addVdWGradient(list, false);
    ff->addElectrostaticGradient(list, false);
    gradient.clear();
    for (const auto& o : list)
      for (const AtomRecord& r : o->getRecords())
        gradient.insert(gradient.end(), {r.gradient.x, r.gradient.y, r.gradient.z});
    double e = ff->getStretchEnergy(list, false);
    e += ff->getAngleEnergy(list, false);
    e += ff->getStretchBendEnergy(list, true);
    e += ff->getTorsionEnergy(list, false);
    e += ff->getOutOfPlaneEnergy(list, false);
    e += ff->getVdWEnergy(list, false);
    e += ff->getElectrostaticEnergy(list, false);
    return e;
  };
  const auto combined = [&ff](EnergyObserverList& list, std::vector<double>& gradient) {
    ff->computeGradient(list, false);
    gradient.clear();
    for (const auto& o : list)
      for (const AtomRecord& r : o->getRecords())
        gradient.insert(gradient.end(), {r.gradient.x, r.gradient.y, r.gradient.z});
    return ff->getEnergy(list, false);
  };
  // Energy and gradient from one call, down to the sign of a zero; with every term's and
  // every observer's stored energy.
  const auto bits = [](const std::vector<double>& values) {
    std::vector<std::uint64_t> out;
    for (const double v : values) out.push_back(std::bit_cast<std::uint64_t>(v));
    return out;
  };
  const auto stored = [](EnergyObserverList& list) {
    std::vector<double> out;
    for (const auto& o : list) {
      const TermEnergies& e = o->getEnergies();
      out.insert(out.end(),
                 {e.stretch, e.angle, e.stretchBend, e.torsion, e.outOfPlane, e.vdwWithin,
                  e.vdwBetween, e.electrostaticWithin, e.electrostaticBetween});
      for (const auto& t : o->getStretchTerms()) out.push_back(t->energy);
      for (const auto& t : o->getAngleTerms()) out.push_back(t->energy);
      for (const auto& t : o->getStretchBendTerms()) out.push_back(t->energy);
      for (const auto& t : o->getTorsionTerms()) out.push_back(t->energy);
      for (const auto& t : o->getOutOfPlaneTerms()) out.push_back(t->energy);
    }
    return out;
  };
  const auto together = [&ff](EnergyObserverList& list, std::vector<double>& gradient) {
    const double e = ff->getEnergyAndGradient(list, false);
    gradient.clear();
    for (const auto& o : list)
      for (const AtomRecord& r : o->getRecords())
        gradient.insert(gradient.end(), {r.gradient.x, r.gradient.y, r.gradient.z});
    return e;
  };
  EnergyObserverList alone{first}, both{first, second};
  double previous = 0.0;
  for (const double exponent : {-12.0, -10.0}) {
    ff->radiusCombinationExponent = exponent;
    // No cut-off, 4-5 Å for both kinds (some of biphenyl's pairs left out, others switched),
    // and 5-6.5 Å for the Coulomb sum, whose wider cells the lists must then follow.
    for (const int cutOff : {0, 1, 2})
      for (EnergyObserverList* list : {&alone, &both}) {
        SCOPED_TRACE(std::to_string(exponent) + " cut-off " + std::to_string(cutOff) +
                     (list == &both ? " two molecules" : " one"));
        setCutoff(*ff, cutOff != 0, 4.0, 5.0);
        if (cutOff == 2) {
          ForceField::Switching& s = ff->getElectrostaticSwitching();
          s.onDistance = 5.0;
          s.offDistance = 6.5;
          s.inverseWidth = 1.0 / 1.5;
        }
        for (int repeat = 0; repeat < 2; ++repeat) {
          std::vector<double> expected, actual;
          const double e = oneByOne(*list, expected);
          EXPECT_EQ(combined(*list, actual), e);
          EXPECT_EQ(actual, expected);
          const std::vector<double> separately = stored(*list);
          std::vector<double> shared;
          EXPECT_EQ(std::bit_cast<std::uint64_t>(together(*list, shared)),
                    std::bit_cast<std::uint64_t>(e));
          EXPECT_EQ(bits(shared), bits(expected));
          EXPECT_EQ(bits(stored(*list)), bits(separately));
        }
      }
    setCutoff(*ff, false, 0, 0);
    // A fresh observer builds its own list from the current settings.
    EnergyObserverList fresh{ff->createEnergyObserver(nonbondedReference("biphenyl"))};
    const double vdw = ff->getVdWEnergy(alone, false);
    EXPECT_EQ(vdw, ff->getVdWEnergy(fresh, false));
    EXPECT_NE(vdw, previous);
    previous = vdw;
  }
}

// The van der Waals sum alone under a cut-off (the electrostatics-free totals of the search)
// over one molecule against the same molecule's share when a second one, far off, sends the
// sum through the neighbour lists: energy and gradient alike, for switched and left-out pairs,
// and the electrostatic shares left as they were.
TEST(MMFF94NonbondedTest, VdWAloneUnderACutOffEqualsTheNeighbourListSum) {
  const auto ff = copyOfShipped();
  setCutoff(*ff, true, 4.0, 5.0);
  for (const char* name : {"biphenyl", "glycine_zwitterion", "trimethyl_phosphate"}) {
    SCOPED_TRACE(name);
    auto alone = ff->createEnergyObserver(nonbondedReference(name));
    auto beside = ff->createEnergyObserver(nonbondedReference(name));
    auto far = ff->createEnergyObserver(nonbondedReference("acetate"));
    // Beyond every cut-off; the shared reference molecule goes back where it was below.
    const Coordinate away(50.0, 0.0, 0.0);
    for (AtomRecord& r : far->getRecords()) r.getCoordinate() += away;
    EnergyObserverList one{alone}, two{beside, far};
    constexpr double kMarker = 12345.0;
    alone->getEnergies().electrostaticWithin = kMarker;
    const double energy = ff->getVdWEnergy(one, false);
    ASSERT_TRUE(std::isfinite(energy));
    static_cast<void>(ff->getVdWEnergy(two, false));
    EXPECT_NEAR(energy, beside->getEnergies().vdwWithin, 1e-10);
    EXPECT_EQ(alone->getEnergies().vdwWithin, energy);
    EXPECT_EQ(alone->getEnergies().vdwBetween, 0.0);
    EXPECT_EQ(alone->getEnergies().electrostaticWithin, kMarker);
    alone->clearGradient();
    beside->clearGradient();
    far->clearGradient();
    ff->addVdWGradient(one, false);
    ff->addVdWGradient(two, false);
    const auto& a = alone->getRecords();
    const auto& b = beside->getRecords();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].gradient.x, b[i].gradient.x, 1e-10) << i;
      EXPECT_NEAR(a[i].gradient.y, b[i].gradient.y, 1e-10) << i;
      EXPECT_NEAR(a[i].gradient.z, b[i].gradient.z, 1e-10) << i;
    }
    for (AtomRecord& r : far->getRecords()) r.getCoordinate() -= away;
  }
}

// The van der Waals sum alone (the search's electrostatics-free energies) of a small molecule
// walks the flat pairs whatever the Coulomb cut-off, the program's farther one included, and
// comes out as the van der Waals share of the sum of both kinds, to the bit.
TEST(MMFF94NonbondedTest, VdWAloneUnderAnyCoulombCutOffIsTheShareOfBothKinds) {
  struct CutOffs {
    double vdwOn, vdwOff, coulombOn, coulombOff;
  };
  const CutOffs cases[] = {{4.0, 5.0, 4.0, 5.0}, {4.0, 5.0, 5.0, 6.0}, {4.0, 5.0, 3.0, 4.0}};
  for (const CutOffs& c : cases) {
    const auto ff = copyOfShipped();
    const auto set = [](ForceField::Switching& s, double on, double off) {
      s.enabled = true;
      s.onDistance = on;
      s.offDistance = off;
      s.inverseWidth = 1.0 / (off - on);
    };
    set(ff->getVdWSwitching(), c.vdwOn, c.vdwOff);
    set(ff->getElectrostaticSwitching(), c.coulombOn, c.coulombOff);
    for (const char* name : {"biphenyl", "glycine_zwitterion", "trimethyl_phosphate"}) {
      SCOPED_TRACE(std::string(name) + ", Coulomb off at " + std::to_string(c.coulombOff));
      auto observer = ff->createEnergyObserver(nonbondedReference(name));
      EnergyObserverList one{observer};
      const double alone = ff->getVdWEnergy(one, false);
      static_cast<void>(ff->getEnergy(one, false));
      EXPECT_EQ(alone, observer->getEnergies().vdwWithin);
    }
  }
}

// The pairs' charge products are kept between evaluations: a charge changed after one (as a
// charge model reassigning them does) is what the next takes, as in the Coulomb sum alone.
TEST(MMFF94NonbondedTest, KeptChargeProductsFollowAChangedCharge) {
  const auto ff = copyOfShipped();
  EnergyObserverList alone{ff->createEnergyObserver(nonbondedReference("glycine_zwitterion"))};
  const auto bothKinds = [&] {
    static_cast<void>(ff->getEnergy(alone, false));
    return alone.front()->getEnergies().electrostaticWithin;
  };
  const double before = bothKinds();
  EXPECT_EQ(before, ff->getElectrostaticEnergy(alone, false));
  std::vector<AtomRecord>& records = alone.front()->getRecords();
  records.front().partialCharge += 0.25;
  records.back().partialCharge -= 0.25;
  const double after = bothKinds();
  EXPECT_NE(after, before);
  EXPECT_EQ(after, ff->getElectrostaticEnergy(alone, false));
}

// Lists kept while the atoms move less than half their margin leave out the pairs that stood
// too far apart to reach the cut-off: they must still hold every pair that now does, and give
// what freshly built lists give, to the bit.
TEST(MMFF94NonbondedTest, KeptNeighbourListsAfterSmallMovesEqualFreshOnes) {
  const auto ff = copyOfShipped();
  setCutoff(*ff, true, 4.0, 5.0);
  const auto molecule = nonbondedReference("biphenyl");
  auto kept = ff->createEnergyObserver(molecule);
  EnergyObserverList keptList{kept};
  static_cast<void>(ff->getEnergyAndGradient(keptList, false));
  std::vector<Coordinate> start;
  for (const AtomRecord& r : kept->getRecords()) start.push_back(r.getCoordinate());
  // 0.95 Å each towards the centre, below the half margin of 1 Å: far pairs come together.
  Coordinate centre;
  for (const Coordinate& p : start) centre += p;
  centre /= static_cast<double>(start.size());
  for (std::size_t i = 0; i < start.size(); ++i) {
    Coordinate step = centre - start[i];
    step.normalize();
    kept->getRecords()[i].getCoordinate() = start[i] + 0.95 * step;
  }
  int arrived = 0;
  for (std::size_t a = 0; a < start.size(); ++a)
    for (std::size_t b = a + 1; b < start.size(); ++b)
      arrived += distance(start[a], start[b]) >= 5.5 &&
                 distance(kept->getRecords()[a].getCoordinate(),
                          kept->getRecords()[b].getCoordinate()) < 5.0;
  EXPECT_GT(arrived, 0);
  const auto gradientOf = [](const EnergyObserver& o) {
    std::vector<std::uint64_t> out;
    for (const AtomRecord& r : o.getRecords())
      for (const double v : {r.gradient.x, r.gradient.y, r.gradient.z})
        out.push_back(std::bit_cast<std::uint64_t>(v));
    return out;
  };
  const double moved = ff->getEnergyAndGradient(keptList, false);
  EnergyObserverList freshList{ff->createEnergyObserver(molecule)};
  const double fresh = ff->getEnergyAndGradient(freshList, false);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(moved), std::bit_cast<std::uint64_t>(fresh));
  EXPECT_EQ(gradientOf(*kept), gradientOf(*freshList.front()));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ff->getEnergy(keptList, false)),
            std::bit_cast<std::uint64_t>(fresh));
  for (std::size_t i = 0; i < start.size(); ++i) kept->getRecords()[i].getCoordinate() = start[i];
}

}  // namespace
}  // namespace conformer::forcefield

namespace conformer::forcefield {

namespace {

// A NaN's sign and payload follow which operand an operation propagates, which the compilers
// order differently (clang's build gives -NaN where GCC's gives NaN), and mean nothing to a sum:
// every NaN counts as one value here. Every other value, zero's sign included, to the bit.
std::uint64_t laneBits(double v) {
  return std::isnan(v) ? std::uint64_t{0x7ff8000000000000} : std::bit_cast<std::uint64_t>(v);
}

}  // namespace

// The terms of pairs two and four at a time equal the one-pair forms to the bit, sign of
// zero included, and are NaN where they are: distances at zero, within a switching width, at its
// ends and beyond, tiny, huge, infinite and NaN, charge products of either sign from tiny to huge,
// R* of zero, with and without the switching and both dielectric models.
TEST(MMFF94NonbondedTest, PairTermLanesEqualTheOnePairForms) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double distances[] = {0.0,    -0.0, 1e-300, 5e-324, 0.3,   1.2,   3.9999, 4.0, 4.25,
                              4.9999, 5.0,  5.0001, 7.5,    1e150, 1e300, kInf,   kNaN};
  const double rStars[] = {0.0, 1.5, 3.94, 1e-60};
  const double wells[] = {0.0, 0.0583, 1e12};
  const double scales[] = {0.0, -0.0, 83.7, -254.1, 1e-200, -1e250};
  std::vector<pair_lanes::PairCase> cases;
  for (const double r : distances)
    for (const double rStar : rStars)
      for (const double well : wells)
        for (const double scale : scales) {
          const VdWConstants<double> c = vdwConstantsOf(rStar);
          cases.push_back({r, c.shift, c.scaled, c.shortRange, c.attractionScale, well, scale});
        }
  ForceField::Switching vdw, coulomb;
  vdw.enabled = coulomb.enabled = true;
  vdw.onDistance = 4.0;
  vdw.offDistance = 5.0;
  vdw.inverseWidth = 1.0;
  coulomb.onDistance = 4.25;
  coulomb.offDistance = 7.5;
  coulomb.inverseWidth = 1.0 / 3.25;
  std::vector<std::size_t> widths = {2};
  if (pair_lanes::hasFourLanes()) widths.push_back(4);
  for (const bool switched : {false, true})
    for (const bool squared : {false, true}) {
      SCOPED_TRACE(std::string(switched ? "switched" : "plain") +
                   (squared ? ", distance-dependent" : ", constant dielectric"));
      // One pair at a time, as the sums over neighbour lists take them.
      std::vector<pair_lanes::PairTerms> expected;
      for (const pair_lanes::PairCase& p : cases) {
        double e = 0.0, de = 0.0, c = 0.0, dc = 0.0;
        bufferedVdWOf(VdWConstants<double>{p.shift, p.scaled, p.shortRange, p.attractionScale},
                      p.well, p.r, e, de);
        bufferedCoulombOf(p.scale, p.r + 0.05, squared, c, dc);
        if (switched) {
          de = vdw.factor(p.r) * de + vdw.derivative(p.r) * e;
          e *= vdw.factor(p.r);
          dc = coulomb.factor(p.r) * dc + coulomb.derivative(p.r) * c;
          c *= coulomb.factor(p.r);
        }
        expected.push_back({e, de / p.r, c, dc / p.r});
      }
      for (const std::size_t width : widths) {
        SCOPED_TRACE(std::to_string(width) + " lanes");
        // An odd count leaves spare lanes in the last step.
        for (const std::size_t count : {cases.size(), cases.size() - 1, std::size_t{3}}) {
          const std::vector<pair_lanes::PairCase> some(cases.begin(),
                                                       cases.begin() + static_cast<long>(count));
          const std::vector<pair_lanes::PairTerms> actual = pair_lanes::pairTermsInLanes(
              width, some, 0.05, squared, switched ? &vdw : nullptr, switched ? &coulomb : nullptr);
          ASSERT_EQ(actual.size(), count);
          for (std::size_t k = 0; k < count; ++k) {
            SCOPED_TRACE("r " + std::to_string(cases[k].r) + " scale " +
                         std::to_string(cases[k].scale) + " case " + std::to_string(k));
            EXPECT_EQ(laneBits(actual[k].vdw), laneBits(expected[k].vdw));
            EXPECT_EQ(laneBits(actual[k].vdwSlope), laneBits(expected[k].vdwSlope));
            EXPECT_EQ(laneBits(actual[k].coulomb), laneBits(expected[k].coulomb));
            EXPECT_EQ(laneBits(actual[k].coulombSlope), laneBits(expected[k].coulombSlope));
          }
        }
      }
    }
}

}  // namespace conformer::forcefield
