/*
 * Checks bend, torsion and out-of-plane terms, their monitors and the switching functions of a
 * force field. Fixture owns a small molecule, and the terms and monitors built on it read its atom
 * positions, so a test writes new positions and then asks for values again. Analytic derivatives
 * are held against central differences, and batched or reused measurements against a plain single
 * one, down to the bit. Further tests pin degenerate geometries, the sign of a dihedral, and which
 * atom and bond orders the term factories accept. Terms and monitors keep results in their fields,
 * so the order of calls within a test matters.
 */
#include "conformer/forcefield/energy_terms.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/tests/finite_difference.h"
#include "conformer/forcefield/tests/test_force_field.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

using testing::expectGradientsNear;
using testing::numericGradient;
using testing::randomPoints;

constexpr double kPi = 3.14159265358979323846;

// Four carbons bonded 0-1-2-3 plus, for out-of-plane terms, a centre 4 bonded to 5, 6, 7;
// one record per atom and one bond term per bond.
struct Fixture {
  // The order of the bond list counts, because tests pick bond terms by index: 0 to 2 are the
  // chain bonds 0-1, 1-2 and 2-3, while 3 to 5 join centre 4 to atoms 5, 6 and 7.
  std::shared_ptr<Molecule> molecule = conformer::model::testing::build(
      {{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}}, {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {4, 6}, {4, 7}});
  // Sized once and left at that size, since the bond terms keep addresses of its elements. A
  // copied Fixture would share the molecule, and its bond terms would still point into the first
  // one's records, so vectors of fixtures are built in place at their final size.
  std::vector<AtomRecord> records = std::vector<AtomRecord>(8);
  std::vector<BondTermPtr> bonds;

  Fixture() {
    // Every record gets its atom before a bond term is handed the record's address.
    for (std::size_t i = 0; i < records.size(); ++i) records[i].atom = molecule->getAtom(i);
    for (const auto& bond : molecule->getBonds())
      bonds.push_back(BondTerm::create(bond.get(), &records[bond->getFirstAtom()->getIndex()],
                                       &records[bond->getSecondAtom()->getIndex()]));
  }
  Atom* atom(std::size_t i) const { return molecule->getAtom(i); }
  // Gives a writable reference into the molecule even from a const fixture. Moving an atom through
  // it is what lets a term or monitor made earlier be measured again at a new geometry.
  Coordinate& position(std::size_t i) const { return atom(i)->getPosition(); }
  // Overwrites as many positions as there are points, starting at atom `first`, and leaves the
  // others alone. Four points with first = 4 go to atoms 4 to 7, so the centre of an out-of-plane
  // set comes first in its list. Addresses of positions taken before the call stay good, as just
  // the values change.
  void place(const std::vector<Coordinate>& points, std::size_t first = 0) {
    for (std::size_t i = 0; i < points.size(); ++i) position(first + i) = points[i];
  }
  // The pointers lead into the molecule, so numericGradient can shift an atom and have the term
  // see it. The order of the indices is the order of the gradients that come back.
  std::vector<Coordinate*> positions(std::initializer_list<std::size_t> indices) const {
    std::vector<Coordinate*> out;
    for (std::size_t i : indices) out.push_back(&position(i));
    return out;
  }
  // Bonds are passed in the same direction as the atoms: 0-1, then 1-2. A call makes a separate
  // monitor and term, which is how the batch tests get two terms over one set of positions.
  AngleTermPtr angle() const {
    return AngleTerm::create(GeometricAngleMonitor::create(atom(0), atom(1), atom(2)), bonds[0],
                             bonds[1]);
  }
  TorsionTermPtr torsion() const {
    return TorsionTerm::create(GeometricTorsionMonitor::create(atom(0), atom(1), atom(2), atom(3)),
                               bonds[0], bonds[1], bonds[2]);
  }
  // The centre is the second argument here, but the first point in the lists given to place().
  std::shared_ptr<GeometricOutOfPlaneMonitor> outOfPlane() const {
    return GeometricOutOfPlaneMonitor::create(atom(5), atom(4), atom(6), atom(7));
  }
};

TEST(EnergyTermsTest, AngleDerivativesMatchFiniteDifferences) {
  // The fixed seed makes a failing trial repeatable. The engine's sequence is set by the C++
  // standard but the distribution's mapping is not, so the points can differ between standard
  // libraries.
  std::mt19937 random(17);
  Fixture f;
  const AngleTermPtr term = f.angle();
  ASSERT_TRUE(term);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    f.place(randomPoints(random, 3));
    term->computeDerivatives();
    // The lambda measures the bend again at each shifted position, 3 atoms x 3 axes x 2 sides = 18
    // times. The three gradient fields are read after that, so this test also depends on
    // computeAngle(false) leaving them as computeDerivatives set them.
    const auto numeric =
        numericGradient(f.positions({0, 1, 2}), [&] { return term->computeAngle(false); });
    expectGradientsNear({term->gradient1, term->gradientCentre, term->gradient2}, numeric);
  }
}

TEST(EnergyTermsTest, DihedralDerivativesMatchFiniteDifferences) {
  std::mt19937 random(23);
  Fixture f;
  const TorsionTermPtr term = f.torsion();
  ASSERT_TRUE(term);
  // A monitor apart from the term's own gives a second route to the same angle, so a wrong sign or
  // convention in the term shows up even where its derivative agrees with itself.
  const auto monitor = GeometricTorsionMonitor::create(f.atom(0), f.atom(1), f.atom(2), f.atom(3));
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    f.place(randomPoints(random, 4));
    // The cut at 3.0 stays well clear of pi. A step of 1e-6 that crossed it would change the angle
    // by about 2 pi, giving a quotient near 3.1e6. A NaN angle is not skipped, since comparing it
    // with 3.0 is false; it fails the next check instead.
    term->computeDerivatives();
    // The difference quotient is meaningless across the jump at +-pi.
    if (std::fabs(term->angle) > 3.0) continue;
    EXPECT_NEAR(term->angle, monitor->getAngle(), 1e-12);
    // The plain angle pass uses the B and C fields as scratch, so the derivatives are kept.
    const std::vector<Coordinate> analytic{term->gradientA, term->gradientB, term->gradientC,
                                           term->gradientD};
    const auto numeric =
        numericGradient(f.positions({0, 1, 2, 3}), [&] { return term->computeAngle(); });
    expectGradientsNear(analytic, numeric);
  }
}

TEST(EnergyTermsTest, WilsonAngleDerivativesMatchFiniteDifferences) {
  std::mt19937 random(29);
  Fixture f;
  const auto monitor = f.outOfPlane();
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    f.place(randomPoints(random, 4), 4);
    // Arguments run i, centre, k, l, so analytic[1] belongs to the centre. The index list {5, 4,
    // 6, 7} below follows the same order, and the two must be changed together.
    const Coordinate *pj = &f.position(4), *pi = &f.position(5), *pk = &f.position(6),
                     *pl = &f.position(7);
    std::vector<Coordinate> analytic(4);
    monitor->addWilsonAngleGradient(pi, pj, pk, pl, analytic[0], analytic[1], analytic[2],
                                    analytic[3]);
    const auto numeric = numericGradient(f.positions({5, 4, 6, 7}),
                                         [&] { return monitor->getWilsonAngle(pi, pj, pk, pl); });
    // The tolerance is ten times the helper's default of 1e-5.
    expectGradientsNear(analytic, numeric, 1e-4);
  }
}

// The gradient right after measuring the same points takes that measurement; after another
// measurement, or at points that differ in one bit or in a zero's sign, it measures again. Each
// way it must give a fresh monitor's bits, in every order the force field asks for.
TEST(EnergyTermsTest, WilsonAngleGradientAfterAMeasurementIsAFreshOnes) {
  std::mt19937 random(31);
  Fixture f;
  const auto monitor = f.outOfPlane();
  // Compares bit patterns because == would take 0.0 and -0.0 as equal and would call two identical
  // NaNs different.
  const auto bits = [](const std::vector<Coordinate>& g) {
    std::vector<std::uint64_t> out;
    for (const Coordinate& v : g)
      for (const double x : {v.x, v.y, v.z}) out.push_back(std::bit_cast<std::uint64_t>(x));
    return out;
  };
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::vector<Coordinate> points = randomPoints(random, 4);
    // Point 1 lands on atom 5, which is `pi`. Its exact 0.0 prepares the zero sign change at the
    // end of this trial.
    if (trial == 1) points[1].x = 0.0;
    f.place(points, 4);
    const Coordinate *pj = &f.position(4), *pi = &f.position(5), *pk = &f.position(6),
                     *pl = &f.position(7);
    // These are the three ways to choose the outer atom whose angle is taken: i, i with k and l
    // exchanged, and l. The centre keeps the second place in all of them.
    const Coordinate* orders[][4] = {{pi, pj, pk, pl}, {pi, pj, pl, pk}, {pl, pj, pk, pi}};
    for (const auto& o : orders) {
      std::vector<Coordinate> fresh(4), after(4), afterOther(4);
      // This monitor must give its gradient before it is asked for an angle; otherwise it would no
      // longer stand for one without an earlier measurement.
      const auto unmeasured = f.outOfPlane();
      unmeasured->addWilsonAngleGradient(o[0], o[1], o[2], o[3], fresh[0], fresh[1], fresh[2],
                                         fresh[3]);
      EXPECT_EQ(monitor->getWilsonAngle(o[0], o[1], o[2], o[3]),
                unmeasured->getWilsonAngle(o[0], o[1], o[2], o[3]));
      monitor->addWilsonAngleGradient(o[0], o[1], o[2], o[3], after[0], after[1], after[2],
                                      after[3]);
      EXPECT_EQ(bits(after), bits(fresh));
      (void)monitor->getWilsonAngle(o[3], o[1], o[2], o[0]);
      // The call just above measured the same four points with the first and last exchanged, so a
      // gradient that took over that measurement would differ here.
      monitor->addWilsonAngleGradient(o[0], o[1], o[2], o[3], afterOther[0], afterOther[1],
                                      afterOther[2], afterOther[3]);
      EXPECT_EQ(bits(afterOther), bits(fresh));
    }
    // A point moved by one bit after the measurement (or, where it is 0, given the other
    // zero) is measured anew.
    (void)monitor->getWilsonAngle(pi, pj, pk, pl);
    // A local copy is moved and the atom itself stays where it is, so what differs from the last
    // measurement is this one argument.
    Coordinate moved = *pi;
    // Random coordinates lie between -1.5 and 1.5, so stepping towards 10 moves x up to the next
    // double. In trial 1 x is 0.0 and becomes -0.0, a change that a comparison with == would miss.
    moved.x = trial == 1 ? -0.0 : std::nextafter(moved.x, 10.0);
    std::vector<Coordinate> after(4), fresh(4);
    monitor->addWilsonAngleGradient(&moved, pj, pk, pl, after[0], after[1], after[2], after[3]);
    f.outOfPlane()->addWilsonAngleGradient(&moved, pj, pk, pl, fresh[0], fresh[1], fresh[2],
                                           fresh[3]);
    EXPECT_EQ(bits(after), bits(fresh));
  }
}

// A centre's three Wilson angles at once are the three measured one by one, to the bit, and
// leave the monitor as the last of those: its gradient there is a fresh monitor's. Random
// centres, and ones with coincident atoms, a planar and a straight one, a NaN position; alone
// and several centres together.
TEST(EnergyTermsTest, ThreeWilsonAnglesAtOnceAreTheThreeOneByOne) {
  std::mt19937 random(47);
  Fixture f;
  // Two monitors keep the two routes apart: the state left by the combined call must not be
  // touched by the single calls it is compared with.
  const auto together = f.outOfPlane();
  const auto oneByOne = f.outOfPlane();
  // Bits are needed here because the NaN centre is among the cases, and a plain comparison of NaN
  // with NaN would fail even when both routes agree. The reference to an array of three keeps the
  // length in the type.
  const auto angleBits = [](const double(&chi)[3]) {
    return std::vector<std::uint64_t>{std::bit_cast<std::uint64_t>(chi[0]),
                                      std::bit_cast<std::uint64_t>(chi[1]),
                                      std::bit_cast<std::uint64_t>(chi[2])};
  };
  const auto gradientBits = [](const std::vector<Coordinate>& g) {
    std::vector<std::uint64_t> out;
    for (const Coordinate& v : g)
      for (const double x : {v.x, v.y, v.z}) out.push_back(std::bit_cast<std::uint64_t>(x));
    return out;
  };
  std::vector<std::vector<Coordinate>> centres;
  for (int trial = 0; trial < 30; ++trial) centres.push_back(randomPoints(random, 4));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Centre first, then i, k, l.
  centres.push_back({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0.2}});
  // Atoms i and k share a position, so the plane through i, the centre and k is not defined.
  centres.push_back({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0.2}});
  // The next three are the flat centre, the one with i, the centre and k in a straight line, and
  // the NaN one. Together with 30 random centres they make 35, the last five at indices 30 to 34.
  centres.push_back({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, -1, 0}});
  centres.push_back({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}});
  centres.push_back({{0, 0, 0}, {1, nan, 0}, {0, 1, 0}, {0, 0, 1}});
  for (std::size_t c = 0; c < centres.size(); ++c) {
    SCOPED_TRACE("centre " + std::to_string(c));
    f.place(centres[c], 4);
    const Coordinate *pj = &f.position(4), *pi = &f.position(5), *pk = &f.position(6),
                     *pl = &f.position(7);
    double chi[3], expected[3];
    together->getWilsonAngles(pi, pj, pk, pl, chi);
    expected[0] = oneByOne->getWilsonAngle(pi, pj, pk, pl);
    expected[1] = oneByOne->getWilsonAngle(pi, pj, pl, pk);
    // The measurement with l first must come last: the stored angle and the gradient checked below
    // are those of this third order.
    expected[2] = oneByOne->getWilsonAngle(pl, pj, pk, pi);
    EXPECT_EQ(angleBits(chi), angleBits(expected));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(together->getLastWilsonAngle()),
              std::bit_cast<std::uint64_t>(expected[2]));
    std::vector<Coordinate> after(4), fresh(4);
    together->addWilsonAngleGradient(pl, pj, pk, pi, after[0], after[1], after[2], after[3]);
    f.outOfPlane()->addWilsonAngleGradient(pl, pj, pk, pi, fresh[0], fresh[1], fresh[2], fresh[3]);
    EXPECT_EQ(gradientBits(after), gradientBits(fresh));
  }
  // Several centres at once (four side by side where the processor has AVX, the rest one by
  // one): each centre's angles and the state its monitor is left in, as above.
  std::vector<Fixture> fixtures(7);
  // The batch call takes an array of raw pointers, so this vector keeps the monitors alive while
  // `monitors` is in use.
  std::vector<std::shared_ptr<GeometricOutOfPlaneMonitor>> owned;
  std::vector<GeometricOutOfPlaneMonitor*> monitors;
  std::vector<std::array<const Coordinate*, 4>> points;
  for (std::size_t c = 0; c < fixtures.size(); ++c) {
    Fixture& g = fixtures[c];
    // 5 * c picks entries 0, 5, 10 and so on up to 30, so fixtures 0 to 5 start with random
    // centres and fixture 6 gets entry 30, where i lies on the centre.
    g.place(centres[(5 * c) % centres.size()], 4);
    owned.push_back(g.outOfPlane());
    monitors.push_back(owned.back().get());
    points.push_back({&g.position(5), &g.position(4), &g.position(6), &g.position(7)});
  }
  // The NaN centre and a coincident one among the lanes.
  fixtures[1].place(centres[centres.size() - 1], 4);
  // size - 5 is entry 30, with i on the centre; size - 1 above is entry 34, the NaN one. The
  // pointers gathered in `points` still hold, as the atoms are overwritten in place.
  fixtures[2].place(centres[centres.size() - 5], 4);
  // Three angles per centre, packed one centre after another: centre 2 has entries 6, 7 and 8.
  std::vector<double> chi(3 * fixtures.size());
  GeometricOutOfPlaneMonitor::getWilsonAnglesOf(monitors.data(), points.data(), chi.data(),
                                                fixtures.size());
  for (std::size_t c = 0; c < fixtures.size(); ++c) {
    SCOPED_TRACE("centre of several " + std::to_string(c));
    const auto& p = points[c];
    double expected[3], actual[3] = {chi[3 * c], chi[3 * c + 1], chi[3 * c + 2]};
    // The reference is the single-centre call on a new monitor, which the first half of this test
    // has compared with three separate measurements.
    fixtures[c].outOfPlane()->getWilsonAngles(p[0], p[1], p[2], p[3], expected);
    EXPECT_EQ(angleBits(actual), angleBits(expected));
    std::vector<Coordinate> after(4), fresh(4);
    // The points are i, centre, k, l, so {3, 1, 2, 0} asks for the order with l first, the last of
    // the three and so the state the monitor should hold.
    monitors[c]->addWilsonAngleGradient(p[3], p[1], p[2], p[0], after[0], after[1], after[2],
                                        after[3]);
    fixtures[c].outOfPlane()->addWilsonAngleGradient(p[3], p[1], p[2], p[0], fresh[0], fresh[1],
                                                     fresh[2], fresh[3]);
    EXPECT_EQ(gradientBits(after), gradientBits(fresh));
  }
}

// Angle terms' geometry (and derivatives) made several at a time equal each term's own, to the
// bit: random bends, coincident atoms, straight and folded ones (cosines at and past 1 before
// the clamp), bonds too long or too short for their squares, and a NaN position; seven terms,
// so that some go side by side and the rest one by one.
TEST(EnergyTermsTest, AngleGeometriesTogetherAreEachTermsOwn) {
  std::mt19937 random(53);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The middle point is the centre. A length of 1e200 overflows to infinity when squared, and
  // 1e-200 underflows to zero, so these bonds test the path where a squared length says nothing
  // useful.
  const std::vector<std::vector<Coordinate>> edges = {
      {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}},         {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      {{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}},        {{1, 0, 0}, {0, 0, 0}, {3, 0, 0}},
      {{1e200, 0, 0}, {0, 0, 0}, {0, 1e200, 1}}, {{1e-200, 0, 0}, {0, 0, 0}, {0, 1e-200, 0}},
      {{1, nan, 0}, {0, 0, 0}, {0, 1, 0}},       {{0.3, 1e-9, 0}, {0, 0, 0}, {-0.6, -2e-9, 0}}};
  std::vector<Fixture> fixtures(7);
  // Both lists hold terms over the same fixtures, so one placement serves both, while their result
  // fields stay separate.
  std::vector<AngleTermPtr> together, alone;
  for (const Fixture& f : fixtures) {
    together.push_back(f.angle());
    alone.push_back(f.angle());
  }
  std::vector<AngleTerm*> terms;
  for (const auto& t : together) terms.push_back(t.get());
  const auto geometry = [](const AngleTerm& t) {
    std::vector<std::uint64_t> out;
    for (const double v : {t.unit1.x, t.unit1.y, t.unit1.z, t.unit2.x, t.unit2.y, t.unit2.z,
                           t.distance1, t.distance2, t.cosine, t.angle})
      out.push_back(std::bit_cast<std::uint64_t>(v));
    return out;
  };
  const auto derivatives = [](const AngleTerm& t) {
    std::vector<std::uint64_t> out;
    for (const Coordinate& g : {t.gradient1, t.gradientCentre, t.gradient2})
      for (const double v : {g.x, g.y, g.z}) out.push_back(std::bit_cast<std::uint64_t>(v));
    return out;
  };
  for (std::size_t trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      // Every third slot takes the next edge case until the eight are used up. Trial 0 puts cases
      // 0, 1 and 2 in terms 0, 3 and 6; trial 1 starts at slot 7 and puts cases 3 and 4 in terms 2
      // and 5. The last, case 7, is slot 21, term 0 of trial 3. So edge cases sit beside random
      // bends and at different places in the batch, and later trials are fully random.
      const std::size_t edge = trial * fixtures.size() + i;
      fixtures[i].place(edge % 3 == 0 && edge / 3 < edges.size() ? edges[edge / 3]
                                                                 : randomPoints(random, 3));
    }
    AngleTerm::computeGeometries(terms.data(), terms.size());
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      // The returned angle is dropped because the comparison reads the fields, the angle among
      // them.
      static_cast<void>(alone[i]->computeAngle(false));
      EXPECT_EQ(geometry(*together[i]), geometry(*alone[i])) << "term " << i;
    }
    // And with the derivatives.
    AngleTerm::computeDerivativesOf(terms.data(), terms.size());
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      alone[i]->computeDerivatives();
      // The geometry is compared again, since the batched derivative pass must leave the same
      // units, distances, cosine and angle as the single one.
      EXPECT_EQ(geometry(*together[i]), geometry(*alone[i])) << "term " << i;
      EXPECT_EQ(derivatives(*together[i]), derivatives(*alone[i])) << "term " << i;
    }
  }
}

// Dihedral cosines (and angles with derivatives) made several at a time equal each term's own,
// to the bit, and leave the same bond vectors: random dihedrals, collinear triples (a zero
// normal), B on C, planar ones, long and short bonds, a NaN position; seven terms, some side by
// side.
TEST(EnergyTermsTest, TorsionCosinesTogetherAreEachTermsOwn) {
  std::mt19937 random(59);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In order: A, B and C on a line, B on C, the flat cis and trans shapes, bonds whose squares
  // overflow (1e160 squared is past the largest double) or underflow (1e-170 squared is below the
  // smallest), and a NaN.
  const std::vector<std::vector<Coordinate>> edges = {
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}},
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, -1, 0}},
      {{0, 1e160, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1e160}},
      {{0, 1e-170, 0}, {0, 0, 0}, {1e-170, 0, 0}, {1e-170, 0, 1e-170}},
      {{0, nan, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
  std::vector<Fixture> fixtures(7);
  // The two terms of a pair see the same placements and the same kinds of calls in the same order.
  // A field that some pass leaves alone keeps its earlier value, so a different history could make
  // them differ without any difference in the arithmetic.
  std::vector<TorsionTermPtr> together, alone;
  for (const Fixture& f : fixtures) {
    together.push_back(f.torsion());
    alone.push_back(f.torsion());
  }
  std::vector<TorsionTerm*> terms;
  for (const auto& t : together) terms.push_back(t.get());
  const auto bits = [](const std::vector<double>& values) {
    std::vector<std::uint64_t> out;
    for (const double v : values) out.push_back(std::bit_cast<std::uint64_t>(v));
    return out;
  };
  const auto vectors = [](const TorsionTerm& t) {
    std::vector<double> out;
    for (const Coordinate& v : {t.bondVector1, t.bondVector2, t.bondVector3})
      out.insert(out.end(), {v.x, v.y, v.z});
    return out;
  };
  // Collects 25 numbers: nine for the bond vectors, the angle, three lengths and twelve for the
  // gradients.
  const auto measured = [&vectors](const TorsionTerm& t) {
    std::vector<double> out = vectors(t);
    out.insert(out.end(), {t.angle, t.length1, t.length2, t.length3});
    for (const Coordinate& g : {t.gradientA, t.gradientB, t.gradientC, t.gradientD})
      out.insert(out.end(), {g.x, g.y, g.z});
    return out;
  };
  for (std::size_t trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      // Slots are dealt as in the bend test. With seven edge cases the last one, the NaN, is slot
      // 18, which is term 4 of trial 2.
      const std::size_t edge = trial * fixtures.size() + i;
      fixtures[i].place(edge % 3 == 0 && edge / 3 < edges.size() ? edges[edge / 3]
                                                                 : randomPoints(random, 4));
    }
    std::vector<double> cosines(terms.size());
    TorsionTerm::computeCosines(terms.data(), terms.size(), cosines.data());
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      EXPECT_EQ(bits({cosines[i]}), bits({alone[i]->computeCosine()})) << "term " << i;
      // After a pass for cosines the bond vectors are the fields compared; the angle and gradients
      // wait for the second pass.
      EXPECT_EQ(bits(vectors(*together[i])), bits(vectors(*alone[i]))) << "term " << i;
    }
    // With the angles and derivatives: every field computeAngleAndDerivatives sets.
    TorsionTerm::computeAnglesAndDerivatives(terms.data(), terms.size(), cosines.data());
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      double cosine = 0.0;
      static_cast<void>(alone[i]->computeAngleAndDerivatives(&cosine));
      EXPECT_EQ(bits({cosines[i]}), bits({cosine})) << "term " << i;
      EXPECT_EQ(bits(measured(*together[i])), bits(measured(*alone[i]))) << "term " << i;
    }
  }
}

// A is at +x, and B to C runs along +z. With D displaced to +y, A turns clockwise into D when seen
// from B towards C, which IUPAC counts as +90 degrees; here it must be -pi/2. The trans case
// expects +pi, and -pi would fail by 2 pi.
TEST(EnergyTermsTest, DihedralSignIsOppositeToIupac) {
  struct Case {
    const char* label;
    Coordinate d;
    double angle;
  } cases[] = {
      {"clockwise quarter", {0, 1, 1}, -kPi / 2},
      {"counter-clockwise quarter", {0, -1, 1}, kPi / 2},
      {"cis", {1, 0, 1}, 0.0},
      {"trans", {-1, 0, 1}, kPi},
  };
  Fixture f;
  const TorsionTermPtr term = f.torsion();
  const auto monitor = GeometricTorsionMonitor::create(f.atom(0), f.atom(1), f.atom(2), f.atom(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    f.place({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, c.d});
    EXPECT_NEAR(monitor->getAngle(), c.angle, 1e-12);
    EXPECT_NEAR(term->computeAngle(), c.angle, 1e-12);
    EXPECT_NEAR(monitor->getCosine(), std::cos(c.angle), 1e-12);
  }
}

// Exact on purpose: a tiny leftover counts as nonzero, -0.0 passes, and NaN does not.
bool isZero(const Coordinate& c) {
  return c.x == 0.0 && c.y == 0.0 && c.z == 0.0;
}

// The derivative of an angle with respect to its cosine is -1/sin, which has no finite value at 0
// or pi, so the gradients there must be exactly zero. An outer atom on the centre gives no
// direction at all, and the angle is then expected to be that of a zero cosine, pi/2.
TEST(EnergyTermsTest, DegenerateAnglesGiveFiniteValuesAndZeroDerivatives) {
  struct Case {
    const char* label;
    std::vector<Coordinate> points;
    double angle;
  } cases[] = {
      {"collinear at 0", {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}}, 0.0},
      {"collinear at pi", {{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}}, kPi},
      {"coincident outer atom", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, kPi / 2},
  };
  Fixture f;
  const AngleTermPtr term = f.angle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    f.place(c.points);
    term->computeDerivatives();
    EXPECT_NEAR(term->angle, c.angle, 1e-12);
    EXPECT_TRUE(isZero(term->gradient1) && isZero(term->gradientCentre) && isZero(term->gradient2));
  }
}

// The one-pass dihedral against computeAngle then computeDerivatives, to the bit: random
// placements, planar ones at 0 and pi (where the two cosines may round apart), a collinear
// triple and B on C.
TEST(EnergyTermsTest, OnePassDihedralEqualsAngleThenDerivatives) {
  std::mt19937 random(31);
  Fixture f;
  const TorsionTermPtr term = f.torsion();
  ASSERT_TRUE(term);
  std::vector<std::vector<Coordinate>> placements{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}},
                                                  {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 1}},
                                                  {{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 1}},
                                                  {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 1}}};
  for (int trial = 0; trial < 40; ++trial) placements.push_back(randomPoints(random, 4));
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (std::size_t k = 0; k < placements.size(); ++k) {
    SCOPED_TRACE("placement " + std::to_string(k));
    f.place(placements[k]);
    // The order is angle, derivatives, copy, then the one-pass call. All of them write into the
    // same term, so the copy has to be taken before the last call overwrites the fields.
    const double phi = term->computeAngle();
    term->computeDerivatives();
    const TorsionTerm expected = *term;
    // The returned value and the stored angle are checked separately because they can differ. For
    // the collinear placement computeAngle gives pi/2, while the derivative pass then sets the
    // field to NaN; the one-pass call must return the first and store the second.
    const double onePass = term->computeAngleAndDerivatives();
    EXPECT_EQ(bits(onePass), bits(phi));
    EXPECT_EQ(bits(term->angle), bits(expected.angle));
    // Runs over pointers to members, so a mismatch in any axis of these seven vectors is reported.
    // The bit comparison keeps signed zeros apart.
    for (const auto field :
         {&TorsionTerm::gradientA, &TorsionTerm::gradientB, &TorsionTerm::gradientC,
          &TorsionTerm::gradientD, &TorsionTerm::bondVector1, &TorsionTerm::bondVector2,
          &TorsionTerm::bondVector3})
      for (const auto axis : {&Coordinate::x, &Coordinate::y, &Coordinate::z})
        EXPECT_EQ(bits((*term).*field.*axis), bits(expected.*field.*axis));
    EXPECT_EQ(bits(term->length1), bits(expected.length1));
  }
}

// Pins how a caller can tell an undefined dihedral. A collinear triple is marked by a NaN angle,
// but B on C is not: the angle keeps its earlier value and the gradients are zero.
TEST(EnergyTermsTest, DegenerateDihedrals) {
  Fixture f;
  const TorsionTermPtr term = f.torsion();
  // A collinear triple: the plain angle is pi/2, the derivative pass marks it undefined.
  f.place({{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 1}});
  EXPECT_NEAR(term->computeAngle(), kPi / 2, 1e-12);
  term->computeDerivatives();
  EXPECT_TRUE(std::isnan(term->angle));
  // For the collinear triple just the outer gradients are pinned to zero, so the NaN angle is the
  // sign to go by, not the B and C fields.
  EXPECT_TRUE(isZero(term->gradientA) && isZero(term->gradientD));
  // B on C leaves the old angle.
  f.place({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 1}});
  term->computeDerivatives();
  // The trans shape measured just before left pi in the term. Putting C on B removes the axis, so
  // the pi found below can come only from that earlier pass.
  f.position(2) = f.position(1);
  term->computeDerivatives();
  EXPECT_NEAR(term->angle, kPi, 1e-12);
  EXPECT_TRUE(isZero(term->gradientA) && isZero(term->gradientB) && isZero(term->gradientC) &&
              isZero(term->gradientD));
  // Collinear and coincident monitors.
  const auto monitor = GeometricTorsionMonitor::create(f.atom(0), f.atom(1), f.atom(2), f.atom(3));
  f.place({{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 1}});
  EXPECT_NEAR(monitor->getAngle(), kPi / 2, 1e-12);
  f.place({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 1}});
  // Starts at 9 so that the zeros checked afterwards show that getAxis wrote them.
  Coordinate axis{9, 9, 9};
  monitor->getAxis(axis);
  EXPECT_TRUE(isZero(axis));
}

TEST(EnergyTermsTest, WilsonAngleOfPlanarPerpendicularAndCoincidentCentres) {
  Fixture f;
  const auto monitor = f.outOfPlane();
  const Coordinate *pj = &f.position(4), *pi = &f.position(5), *pk = &f.position(6),
                   *pl = &f.position(7);
  struct Case {
    const char* label;
    std::vector<Coordinate> points;  // centre, i, k, l
    double angle;
    // True allows a nonzero gradient and asks only that it be finite; false asks for exact zeros.
    bool gradient;
  } cases[] = {
      {"planar", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, -1, 0}}, 0.0, true},
      // The derivative divides by cos(angle) = 0 here; it is left out instead of infinite.
      {"perpendicular", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, kPi / 2, false},
      {"i on the centre", {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    f.place(c.points, 4);
    EXPECT_NEAR(monitor->getWilsonAngle(pi, pj, pk, pl), c.angle, 1e-12);
    std::vector<Coordinate> g(4);
    monitor->addWilsonAngleGradient(pi, pj, pk, pl, g[0], g[1], g[2], g[3]);
    for (const Coordinate& v : g) {
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
      if (!c.gradient) {
        EXPECT_TRUE(isZero(v));
      }
    }
  }
  // The centre is the monitor's second atom. The plane through the other three is x + y + z = 1,
  // at 1/sqrt(3), about 0.577, from the origin. The fourth atom, at (0, 0, 1), stands 1 above the
  // plane z = 0 of the first three.
  f.place({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 4);
  EXPECT_NEAR(monitor->getSecondAtomDistance(), 1 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(monitor->getFourthAtomDistance(), 1.0, 1e-12);
}

// Types numbered by the test force field: CR 0, HC 1, OR 2.
struct Typed : Fixture {
  std::shared_ptr<TestForceField> ff = TestForceField::create();
  Typed() {
    for (const char* symbol : {"CR", "HC", "OR"}) ff->addAtomType(symbol, 6, "");
  }
  // Replaces the record's whole type list with this one type.
  void type(std::size_t atom, int number) { records[atom].types = {ff->getAtomType(number)}; }
};

// The outer atom with the smaller type number becomes atom1, and its bond must go with it. For
// types 2 and 1 the term starts at atom 2, so atom2 is record 2 - 2 = 0 and bond1 is bonds[1].
// Equal types leave the order alone, and so does the order in which the bond terms are passed.
TEST(EnergyTermsTest, AngleTermsOrderTheirAtomsByTypeNumber) {
  struct Case {
    const char* label;
    int type0, type2;
    bool bondsSwapped;
    std::size_t first;
  } cases[] = {
      {"smaller type first", 0, 1, false, 0},
      {"larger type first is exchanged", 2, 1, false, 2},
      {"equal types keep the monitor order", 1, 1, false, 0},
      {"bond terms given the other way round", 0, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Typed f;
    f.type(0, c.type0);
    f.type(1, 0);
    f.type(2, c.type2);
    const auto monitor = GeometricAngleMonitor::create(f.atom(0), f.atom(1), f.atom(2));
    const AngleTermPtr term = c.bondsSwapped ? AngleTerm::create(monitor, f.bonds[1], f.bonds[0])
                                             : AngleTerm::create(monitor, f.bonds[0], f.bonds[1]);
    ASSERT_TRUE(term);
    EXPECT_EQ(term->atom1, &f.records[c.first]);
    EXPECT_EQ(term->centre, &f.records[1]);
    EXPECT_EQ(term->atom2, &f.records[2 - c.first]);
    EXPECT_EQ(term->bond1, f.bonds[c.first == 0 ? 0 : 1]);
    EXPECT_EQ(term->context, -2);
    // NaN marks a bend not yet measured, so a forgotten compute call cannot pass for a real angle.
    EXPECT_TRUE(std::isnan(term->angle));
    Atom *a, *b, *d;
    // The atoms come back in the term's order, which may be the reverse of the monitor's.
    ASSERT_TRUE(term->getAtoms(a, b, d));
    EXPECT_EQ(a, f.atom(c.first));
  }
  Typed f;
  const auto monitor = GeometricAngleMonitor::create(f.atom(0), f.atom(1), f.atom(2));
  // A missing bond term, monitor, atom or angle term gives an empty pointer, so callers can test
  // the result before using it.
  EXPECT_FALSE(AngleTerm::create(monitor, f.bonds[0], nullptr));
  EXPECT_FALSE(AngleTerm::create(nullptr, f.bonds[0], f.bonds[1]));
  EXPECT_FALSE(GeometricAngleMonitor::create(f.atom(0), nullptr, f.atom(2)));
  EXPECT_FALSE(StretchBendTerm::create(nullptr));
}

// The middle pair decides first: B above C turns the torsion round. Only when B equals C do the
// ends count, so {2, 1, 1, 0} is reversed because 2 is above 0, while {2, 0, 1, 2} stays. On
// reversal A and D change places and bond1 becomes the old third bond, but the middle bond stays
// bond2.
TEST(EnergyTermsTest, TorsionTermsTakeTheParameterOrientation) {
  struct Case {
    const char* label;
    int types[4];
    bool reversed;
  } cases[] = {
      {"B below C", {2, 0, 1, 2}, false},
      {"B above C", {0, 1, 0, 0}, true},
      {"equal middle, A above D", {2, 1, 1, 0}, true},
      {"all equal keep the monitor order", {1, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Typed f;
    for (std::size_t i = 0; i < 4; ++i) f.type(i, c.types[i]);
    const auto monitor =
        GeometricTorsionMonitor::create(f.atom(0), f.atom(1), f.atom(2), f.atom(3));
    // The bond terms in a scrambled order are matched to their bonds first.
    const TorsionTermPtr term = TorsionTerm::create(monitor, f.bonds[2], f.bonds[1], f.bonds[0]);
    ASSERT_TRUE(term);
    EXPECT_EQ(term->atomA, &f.records[c.reversed ? 3 : 0]);
    EXPECT_EQ(term->atomD, &f.records[c.reversed ? 0 : 3]);
    EXPECT_EQ(term->bond1, f.bonds[c.reversed ? 2 : 0]);
    EXPECT_EQ(term->bond2, f.bonds[1]);
  }
  Typed f;
  const auto monitor = GeometricTorsionMonitor::create(f.atom(0), f.atom(1), f.atom(2), f.atom(3));
  // A bond given twice leaves 1-2 without its term, and in the next check atom 4 is not bonded to
  // atom 2, so neither gives a torsion.
  EXPECT_FALSE(TorsionTerm::create(monitor, f.bonds[0], f.bonds[0], f.bonds[2]));
  EXPECT_FALSE(TorsionTerm::create(
      GeometricTorsionMonitor::create(f.atom(0), f.atom(1), f.atom(2), f.atom(4)), f.bonds[0],
      f.bonds[1], f.bonds[2]));
}

// The six cases are the six orders of three bond terms. The given order and the three single
// exchanges make a term; the two rotations, which move all three, make none.
TEST(EnergyTermsTest, OutOfPlaneTermsAcceptOnePairExchanged) {
  Typed f;
  const auto monitor = f.outOfPlane();
  const BondTermPtr ij = f.bonds[3], jk = f.bonds[4], jl = f.bonds[5];
  struct Case {
    const char* label;
    BondTermPtr t1, t2, t3;
    bool made;
  } cases[] = {
      {"in order", ij, jk, jl, true},
      {"last two exchanged", ij, jl, jk, true},
      {"first two exchanged", jk, ij, jl, true},
      {"outer two exchanged", jl, jk, ij, true},
      {"rotated left", jk, jl, ij, false},
      {"rotated right", jl, ij, jk, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const OutOfPlaneTermPtr term = OutOfPlaneTerm::create(monitor, c.t1, c.t2, c.t3);
    // Stops at a wrong outcome, so the field checks below do not follow an empty pointer.
    ASSERT_EQ(static_cast<bool>(term), c.made);
    if (!term) continue;
    // Whatever accepted order came in, the atoms and the first bond must end up in the monitor's
    // order.
    EXPECT_EQ(term->centre, &f.records[4]);
    EXPECT_EQ(term->atom1, &f.records[5]);
    EXPECT_EQ(term->atom2, &f.records[6]);
    EXPECT_EQ(term->atom3, &f.records[7]);
    EXPECT_EQ(term->bond1, ij);
  }
}

// With switching left as created, the factor is 1 and its slope 0 even at 100. Once set, it must
// be 1 at 8, fall to 0 at 10 and stay exactly 0 beyond.
TEST(EnergyTermsTest, SwitchingFunctionsAndTheirDerivatives) {
  auto ff = TestForceField::create();
  EXPECT_EQ(ff->vdwSwitch(100.0), 1.0);
  EXPECT_EQ(ff->vdwSwitchDerivative(100.0), 0.0);
  // The pointers lead to the force field's own settings, so the assignment takes effect for the
  // calls below.
  for (ForceField::Switching* s : {&ff->getVdWSwitching(), &ff->getElectrostaticSwitching()})
    *s = {true, 8.0, 10.0, 0.5};
  // One loop serves both pairs through member function pointers. Standard smart pointers have no
  // ->* operator, hence ff.get().
  for (auto [value, derivative] :
       {std::pair{&ForceField::vdwSwitch, &ForceField::vdwSwitchDerivative},
        std::pair{&ForceField::electrostaticSwitch, &ForceField::electrostaticSwitchDerivative}}) {
    EXPECT_EQ((ff.get()->*value)(8.0), 1.0);
    EXPECT_NEAR((ff.get()->*value)(10.0), 0.0, 1e-15);
    EXPECT_EQ((ff.get()->*value)(11.0), 0.0);
    // The sample distances stay inside the range from 8 to 10 even after a step of 1e-6, so the
    // difference quotient does not straddle either end, where the formula changes.
    for (double r : {8.3, 9.0, 9.7}) {
      SCOPED_TRACE(r);
      const double h = 1e-6;
      const double numeric = ((ff.get()->*value)(r + h) - (ff.get()->*value)(r - h)) / (2 * h);
      EXPECT_NEAR((ff.get()->*derivative)(r), numeric, 1e-6);
    }
  }
}

}  // namespace
}  // namespace conformer::forcefield
