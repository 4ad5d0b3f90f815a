// The Gaussian shape model, the overlay optimiser and the genetic search's overlay on a
// query structure.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/atom_record.h"
#include "conformer/forcefield/energy_minimizer.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/search/conf_ga.h"
#include "conformer/search/docking_poser.h"
#include "conformer/search/overlapper.h"
#include "conformer/search/shape_model.h"
#include "conformer/search/tests/search_fixture.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

namespace {

using testing::fromSmiles;

// Tests the shape overlay from the bottom up: single Gaussians and their derivatives, principal
// axes, the overlay optimiser, then whole ConfGA runs against a query. Derivatives are held
// against central differences, and optimised overlays against the overlap of a molecule with
// itself, which is known beforehand. The lower tests need no force field and build Gaussians on
// bare records through Records and Pair; the ConfGA tests get their molecules from
// observeOverlay(). That helper relies on one force field, read from the parameter file on first
// use and then shared by all callers.
std::shared_ptr<ForceField> overlayForceField() {
  static const std::shared_ptr<ForceField> ff = [] {
    std::ifstream parameters(std::string(QV_PROGRAM_DIR) + "/MMFF94.mff");
    return std::shared_ptr<ForceField>(MMFF94::create(parameters));
  }();
  return ff;
}

// The charge model, if there is one, is set up here and its result ignored. A null observer is
// passed on as it is, so the caller has to cope with it.
std::shared_ptr<EnergyObserver> observeOverlay(std::shared_ptr<Molecule> m) {
  auto observer = overlayForceField()->createEnergyObserver(m, nullptr);
  if (observer && observer->getChargeModel()) (void)observer->getChargeModel()->setupParameters();
  return observer;
}

// The same SMILES and seed give the same atoms at the same positions; another seed gives the same
// molecule in another shape.
std::shared_ptr<EnergyObserver> observeOverlay(const std::string& smiles, unsigned seed = 7) {
  return observeOverlay(std::shared_ptr<Molecule>(fromSmiles(smiles, seed)));
}

// A copy of the molecule's atoms as bare records (the overlay reads only atom positions).
struct Records {
  // Keeps raw pointers to the atoms, so the molecule must outlive the records.
  explicit Records(Molecule& m) {
    for (const auto& atom : m.getAtoms()) {
      records.emplace_back();
      records.back().atom = atom.get();
    }
    // A second loop is needed because the Gaussians refer to their records: growing the vector
    // while they are being made would move the records away from under them.
    for (AtomRecord& r : records) {
      all.emplace_back(r);
      if (overlayAtom(*r.atom)) overlay.push_back(all.back());
    }
  }
  std::vector<AtomRecord> records;
  std::vector<TypedAtomGaussian> all, overlay;
};

TEST(ShapeModelTest, AtomGaussianAndOverlapOfIdenticalGaussians) {
  Molecule m;
  Atom* carbon = m.addAtom(6);
  carbon->setPosition({1, 2, 3});
  // Carbon's radius of 1.7 gives a volume of about 20.58, and the exponent that fits it is pi *
  // (2.828 / 20.58)^(2/3), about 0.837.
  const SphericalGaussian g(*carbon);
  EXPECT_DOUBLE_EQ(g.radius, 1.7);
  const double volume = 4.0 / 3.0 * std::numbers::pi * 1.7 * 1.7 * 1.7;
  EXPECT_DOUBLE_EQ(g.exponent, std::numbers::pi * std::pow(2.8284271247461903 / volume, 2.0 / 3.0));
  EXPECT_DOUBLE_EQ(g.centre.x, 1.0);
  // The integral of p exp(-a r^2) is p (pi / a)^(3/2): the van der Waals sphere's volume.
  EXPECT_NEAR(g.amplitude * std::pow(std::numbers::pi / g.exponent, 1.5), volume, 1e-12 * volume);

  // The nines must be overwritten: at coincident centres the gradient is zero, and a call that
  // added to its output would leave them visible.
  Coordinate gradient{9, 9, 9};
  Matrix33 hessian;
  const double o = g.overlap(g, gradient, hessian);
  // The product of two equal Gaussians has the squared amplitude, 8, and twice the exponent. Since
  // 8 / 2^(3/2) is 2.828 again, an atom's overlap with itself equals its sphere's volume, about
  // 20.58.
  EXPECT_NEAR(o, 8.0 * std::pow(std::numbers::pi / (2.0 * g.exponent), 1.5), 1e-12);
  EXPECT_EQ(o, g.overlap(g));
  // With no distance between the centres the mixed terms vanish, and each diagonal entry is the
  // overlap times this factor.
  const double v = -g.exponent;  // -2 a a / (a + a)
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(hessian(i, j), i == j ? o * v : 0.0);
  }
  EXPECT_EQ(gradient.squaredLength(), 0.0);
  // Atoms whose element has no radius get no Gaussian.
  EXPECT_TRUE(hasShape(*carbon));
  // Element 0 stands in for any element without a radius.
  EXPECT_FALSE(hasShape(*m.addAtom(0)));
}

TEST(ShapeModelTest, OverlapDerivativesMatchFiniteDifferences) {
  Molecule m;
  Atom* c = m.addAtom(6);
  Atom* o = m.addAtom(8);
  SphericalGaussian a(*c), b(*o);
  a.centre = {0.3, -0.4, 0.9};
  b.centre = {1.1, 0.2, -0.5};
  Coordinate gradient;
  Matrix33 hessian;
  a.overlap(b, gradient, hessian);
  const double h = 1e-5;
  for (int i = 0; i < 3; ++i) {
    // Just the first Gaussian is moved, so the derivatives under test are those with respect to
    // the centre of the object the call is made on.
    SphericalGaussian plus = a, minus = a;
    double* pp[3] = {&plus.centre.x, &plus.centre.y, &plus.centre.z};
    double* mm[3] = {&minus.centre.x, &minus.centre.y, &minus.centre.z};
    *pp[i] += h;
    *mm[i] -= h;
    const double gi[3] = {gradient.x, gradient.y, gradient.z};
    EXPECT_NEAR((plus.overlap(b) - minus.overlap(b)) / (2 * h), gi[i], 1e-8);
    Coordinate gp, gm;
    Matrix33 ignored;
    plus.overlap(b, gp, ignored);
    minus.overlap(b, gm, ignored);
    // Differencing the gradient along axis i gives column i of the Hessian. Central differences
    // err by the order of h squared, about 1e-10, well inside the tolerances.
    const Coordinate column = (gp - gm) / (2 * h);
    EXPECT_NEAR(column.x, hessian(0, i), 1e-7);
    EXPECT_NEAR(column.y, hessian(1, i), 1e-7);
    EXPECT_NEAR(column.z, hessian(2, i), 1e-7);
  }
}

TEST(ShapeModelTest, OverlayAtomsAndSelfOverlaps) {
  // Methanol: the hydroxyl hydrogen takes part, the methyl hydrogens do not.
  const auto m = fromSmiles("[H]OC([H])([H])[H]");
  // A hydrogen without neighbours has no polar partner and must be left out.
  Molecule isolated;
  isolated.addAtom(1);
  struct Case {
    const Atom* atom;
    bool overlay;
  };
  const Case cases[] = {{m->getAtoms()[0].get(), true},
                        {m->getAtoms()[1].get(), true},
                        {m->getAtoms()[2].get(), true},
                        {m->getAtoms()[3].get(), false},
                        {isolated.getAtoms()[0].get(), false}};
  for (const Case& c : cases) EXPECT_EQ(overlayAtom(*c.atom), c.overlay) << c.atom->getIndex();

  Records r(*m);
  EXPECT_EQ(r.overlay.size(), 3u);
  EXPECT_EQ(selfOverlap({}), 0.0);
  double sum = 0.0;
  // The sum runs over ordered pairs, so two different atoms count twice and each atom counts once
  // with itself; selfOverlap() must follow the same convention.
  for (const auto& a : r.all)
    for (const auto& b : r.all) sum += a.overlap(b);
  EXPECT_DOUBLE_EQ(selfOverlap(r.all), sum);
  // Equal charges weigh 1; different ones less.
  EXPECT_DOUBLE_EQ(selfOverlap(r.all, 10.0), sum);
  // The Gaussians read the charge through the record, so this reaches r.all without rebuilding it.
  // The oxygen's pairs with the other atoms now weigh less than 1, while its pair with itself
  // still weighs 1.
  r.records[1].partialCharge = -0.5;
  EXPECT_LT(selfOverlap(r.all, 10.0), sum);
}

TEST(ShapeModelTest, PrincipalAxesAreRightHandedAndRefuseIsotropicSets) {
  Matrix33 axes = Matrix33::Identity();
  // Nonzero starting values show what a refusal does: the moments are cleared and the axes are
  // left alone.
  Coordinate moments{7, 7, 7};
  EXPECT_FALSE(getPrincipalAxes({{1, 1, 1}}, {1, 1, 1}, axes, moments));
  EXPECT_EQ(axes, Matrix33::Identity());
  EXPECT_EQ(moments.squaredLength(), 0.0);
  // Collinear points: two zero moments and one positive, the spread along row 2.
  ASSERT_TRUE(getPrincipalAxes({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {1, 1, 0}, axes, moments));
  EXPECT_NEAR(moments.x, 0.0, 1e-12);
  // The moment is a plain sum of squares, not a mean: the end points lie at squared distance 2
  // from the centre, and 2 + 0 + 2 = 4.
  EXPECT_NEAR(moments.z, 4.0, 1e-12);
  // An axis may point either way, hence the absolute value.
  EXPECT_NEAR(std::fabs(axes(2, 0)), std::sqrt(0.5), 1e-12);
  std::mt19937 generator(3);
  std::normal_distribution<double> coordinate(0.0, 2.0);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<Coordinate> points(6);
    for (Coordinate& p : points)
      p = {coordinate(generator), coordinate(generator), 0.3 * coordinate(generator)};
    // The origin is generally not the centroid of the random points; the moments are taken about
    // whatever centre is passed.
    ASSERT_TRUE(getPrincipalAxes(points, {0, 0, 0}, axes, moments));
    EXPECT_LE(moments.x, moments.y);
    EXPECT_LE(moments.y, moments.z);
    // The signs of principal axes are arbitrary, so the raw rows may form a mirror image, which no
    // rotation could lay on a right-handed frame.
    const std::vector<Coordinate> rows = rightHandedAxes(axes);
    EXPECT_NEAR(determinant(matrixFromRows(rows[0], rows[1], rows[2])), 1.0, 1e-9);
  }
}

// The query and a molecule as Gaussians of bare records.
struct Pair {
  // Query and molecule share SMILES and seed, so they coincide until a test moves one of them.
  std::unique_ptr<Molecule> query = fromSmiles("OCC(=O)Nc1ccccc1", 11);
  std::unique_ptr<Molecule> molecule = fromSmiles("OCC(=O)Nc1ccccc1", 11);
  // Declaration order matters here: the records need the molecules above, and the overlapper below
  // takes the address of q's overlay set.
  Records q{*query}, m{*molecule};
  std::vector<Coordinate> centres{Coordinate()};
  std::vector<Coordinate> axes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Overlapper<TypedAtomGaussian> overlapper{&q.overlay, &centres, &axes};
  // The overlapper keeps the address of this set, so a Pair has to stay where it was built.
  Pair() { overlapper.setMolecule(&m.overlay); }
};

TEST(OverlapperTest, GradientAndHessianMatchFiniteDifferences) {
  Pair p;
  // A quaternion off unit length and a shift that leaves the molecules overlapping.
  double x[7] = {0.9, 0.2, -0.3, 0.1, 0.4, -0.2, 0.3};
  // 28 is 7 * 8 / 2, the upper triangle of a symmetric 7 by 7 matrix.
  double f = 0.0, g[7], packed[28];
  p.overlapper.objectiveGradientHessian(x, &f, g, packed, 3);
  EXPECT_EQ(f, p.overlapper.objective(x));
  // The objective is the negated overlap. A value below -1 shows that the molecules really
  // overlap, so the derivatives are not checked where all of them nearly vanish.
  EXPECT_LT(f, -1.0);
  const double h = 1e-5;
  for (int k = 0; k < 7; ++k) {
    double plus[7], minus[7];
    std::copy(x, x + 7, plus);
    std::copy(x, x + 7, minus);
    plus[k] += h;
    minus[k] -= h;
    EXPECT_NEAR((p.overlapper.objective(plus) - p.overlapper.objective(minus)) / (2 * h), g[k],
                1e-6 * (1.0 + std::fabs(g[k])))
        << k;
    double fp, fm, gp[7], gm[7];
    p.overlapper.objectiveAndGradient(plus, &fp, gp);
    p.overlapper.objectiveAndGradient(minus, &fm, gm);
    // The other half follows by symmetry. For k = 2 and l = 6 the index below is 14 - 1 + 4 = 17.
    for (int l = k; l < 7; ++l) {
      const double expected = (gp[l] - gm[l]) / (2 * h);
      // Row k of the packed upper triangle starts after k rows of 7, 6, ... entries.
      EXPECT_NEAR(packed[k * 7 - k * (k - 1) / 2 + (l - k)], expected,
                  1e-5 * (1.0 + std::fabs(expected)))
          << k << "," << l;
    }
  }
  // The products read the Hessian of the last full evaluation.
  p.overlapper.objectiveGradientHessian(x, &f, g, packed, 2);
  // Adds columns 0 and 6, so q[1] is H(1,0) + H(1,6). By symmetry the first is packed[1], and the
  // second lies at 7 + 5 = 12.
  const double d[7] = {1, 0, 0, 0, 0, 0, 1};
  double q[7];
  p.overlapper.hessianVectorProduct(d, q);
  EXPECT_DOUBLE_EQ(q[1], packed[1] + packed[12]);
  // Mode 4 leaves the value alone.
  double kept = 12345.0;
  p.overlapper.objectiveGradientHessian(x, &kept, g, packed, 4);
  EXPECT_EQ(kept, 12345.0);
}

TEST(OverlapperTest, StartsPutTheCentroidOnEachQueryCentre) {
  Pair p;
  p.centres = {{1, 2, 3}, {-4, 0, 5}};
  // Three axes for each centre, in the order of the centres. Both sets are right-handed, as are
  // the molecule's axes below, so a rotation can carry one onto the other.
  p.axes = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Overlapper<TypedAtomGaussian> o(&p.q.overlay, &p.centres, &p.axes);
  // Four orientations serve each query frame, so two frames give the eight starts expected below,
  // and k / 4 is the index of the centre.
  EXPECT_EQ(o.startTransforms.size(), 4u);
  const std::vector<Coordinate> moleculeAxes{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  const Coordinate centroid{0.5, -1.5, 2.0};
  std::vector<Transform> starts;
  o.makeStartTransforms(moleculeAxes, centroid, starts);
  ASSERT_EQ(starts.size(), 8u);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const Coordinate& centre = p.centres[k / 4];
    // The translation must allow for the rotation, which also moves a centroid that is not at the
    // origin.
    const Coordinate placed = starts[k].q.getRotationMatrix() * centroid + starts[k].translation;
    EXPECT_NEAR((placed - centre).length(), 0.0, 1e-9) << k;
    EXPECT_NEAR(starts[k].q.norm(), 1.0, 1e-12);
    EXPECT_FALSE(starts[k].isMatrixValid());
  }
  // The first start lays the molecule's largest axis on the query's, then the middle ones.
  const Matrix33 r = starts[0].q.getRotationMatrix();
  // Index 2 is the axis of the largest moment, as getPrincipalAxes() sorts the moments in rising
  // order.
  EXPECT_NEAR(dot(r * moleculeAxes[2], p.axes[2]), 1.0, 1e-9);
  EXPECT_NEAR(dot(r * moleculeAxes[1], p.axes[1]), 1.0, 1e-9);
  // The other three are half turns of it about the query's axes.
  for (int k = 0; k < 3; ++k) {
    const Matrix33 turned = starts[std::size_t(1 + k)].q.getRotationMatrix();
    // A half turn about axis 0 or 1 reverses axis 2, while one about axis 2 itself leaves it, so
    // the product is -1, -1, 1.
    EXPECT_NEAR(dot(turned * moleculeAxes[2], p.axes[2]), k == 2 ? 1.0 : -1.0, 1e-9);
  }
}

TEST(OverlapperTest, OptimisedOverlayRecoversTheSelfOverlap) {
  Pair p;
  // The molecules have the same shape, so no placement can overlap more than this; it is the value
  // a perfect overlay reaches.
  const double self = [&] {
    double s = 0.0;
    for (const auto& a : p.q.overlay)
      for (const auto& b : p.q.overlay) s += a.overlap(b);
    return s;
  }();
  struct Case {
    const char* label;
    Quaternion rotation;
    Coordinate shift;
  };
  const double c = std::cos(0.6), s = std::sin(0.6);
  // The second rotation is a unit quaternion: 1.2 radians about the axis (0.6, 0.8, 0).
  const Case cases[] = {{"already in place", {1, 0, 0, 0}, {0, 0, 0}},
                        {"turned and moved", {c, s * 0.6, s * 0.8, 0.0}, {2.0, -1.0, 0.5}},
                        // No start overlaps at all: the first-atom retry must find it.
                        {"far away", {1, 0, 0, 0}, {40.0, 0.0, 0.0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    const Matrix33 r = k.rotation.getRotationMatrix();
    // Placed from the query's positions each time, so the displacements of earlier cases do not
    // add up.
    for (std::size_t i = 0; i < p.molecule->getAtoms().size(); ++i)
      p.molecule->getAtoms()[i]->setPosition(r * p.query->getAtoms()[i]->getPosition() + k.shift);
    // The far case keeps this single identity start, which leaves the molecules 40 Å apart.
    std::vector<Transform> starts = {Transform()};
    if (std::string(k.label) != "far away") {
      Coordinate sum;
      for (const auto& g : p.m.overlay) sum += g.getCoordinate();
      Coordinate qsum;
      for (const auto& g : p.q.overlay) qsum += g.getCoordinate();
      p.centres = {qsum / double(p.q.overlay.size())};
      Matrix33 qa, ma;
      Coordinate moments;
      std::vector<Coordinate> qpoints, mpoints;
      for (const auto& g : p.q.overlay) qpoints.push_back(g.getCoordinate());
      for (const auto& g : p.m.overlay) mpoints.push_back(g.getCoordinate());
      ASSERT_TRUE(getPrincipalAxes(qpoints, p.centres[0], qa, moments));
      ASSERT_TRUE(getPrincipalAxes(mpoints, sum / double(p.m.overlay.size()), ma, moments));
      // The frames have to be replaced before makeStartTransforms(), which builds the starts from
      // them.
      p.overlapper.frameCentres = p.centres;
      p.overlapper.frameAxes = rightHandedAxes(qa);
      p.overlapper.makeStartTransforms(rightHandedAxes(ma), sum / double(p.m.overlay.size()),
                                       starts);
    }
    p.overlapper.minimizer.functionTol = 0.0001;
    const double best = p.overlapper.optimize(starts, 300);
    // optimize() returns the overlap as a positive number, unlike the objective it minimises.
    EXPECT_NEAR(best, self, 1e-3 * self);
    // The quaternion is free to change length during the search, so the result is near unit length
    // but not exactly on it.
    EXPECT_NEAR(p.overlapper.overlayRotation.norm(), 1.0, 1e-3);
    EXPECT_GT(p.overlapper.evaluationCount, int(starts.size()));
  }
}

class ConfGAQueryTest : public testing::SearchOperators {};

TEST_F(ConfGAQueryTest, SetUpPreparesTheOverlayOnceAndSearchesRigidMolecules) {
  ConfGA ga;
  ga.query = observeOverlay("c1ccccc1O");
  ga.observer = observeOverlay("c1ccccc1");
  // Benzene has nothing to search but its placement on the query.
  ASSERT_TRUE(ga.setup());
  EXPECT_TRUE(ga.hasQuery);
  // Phenol has 13 atoms, and all of them count here, whereas the overlay set leaves out the
  // hydrogens on carbon.
  EXPECT_EQ(ga.queryAtomGaussians.size(), 13u);
  EXPECT_EQ(ga.queryOverlayGaussians.size(), 8u);  // six carbons, the oxygen, its hydrogen
  EXPECT_EQ(ga.moleculeOverlayGaussians.size(), 6u);
  EXPECT_NEAR(determinant(matrixFromRows(ga.queryAxes[0], ga.queryAxes[1], ga.queryAxes[2])), 1.0,
              1e-9);
  EXPECT_EQ(ga.templateGenome->rigidTransforms.size(), 1u);
  // Remembered to show that the next setup() reuses this object instead of building another.
  const auto* overlapper = ga.overlapper.get();
  const double self = ga.querySelfOverlap;
  EXPECT_GT(self, 0.0);
  // A second molecule keeps the query's side and replaces the molecule's.
  ga.observer = observeOverlay("CCO");
  ASSERT_TRUE(ga.setup());
  EXPECT_EQ(ga.overlapper.get(), overlapper);
  EXPECT_EQ(ga.querySelfOverlap, self);
  // One set, not two: the new molecule replaces the former one instead of being added to it.
  EXPECT_EQ(ga.overlapper->moleculeSets.size(), 1u);
  EXPECT_EQ(ga.overlapper->moleculeSets[0], &ga.moleculeOverlayGaussians);
  // Moved positions in atom order, so that the compared atoms index them right.
  const auto& moved = ga.poser->getMovedCoordinates();
  const auto& atoms = ga.observer->getMolecule()->getAtoms();
  ASSERT_EQ(moved.size(), atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) EXPECT_EQ(moved[i], &atoms[i]->getPosition());
}

TEST_F(ConfGAQueryTest, AlignmentIsKeptByTheGenesAndDecodesAgain) {
  ConfGA ga;
  ga.query = observeOverlay("OCC(=O)Nc1ccccc1", 11);
  // A 3D input far from the origin, so that the chain's reference centre is not at 0.
  auto molecule = std::shared_ptr<Molecule>(fromSmiles("OCC(=O)Nc1ccccc1", 5));
  for (const auto& atom : molecule->getAtoms())
    atom->setPosition(atom->getPosition() + Coordinate{8, -5, 3});
  ga.observer = observeOverlay(molecule);
  ga.evolveOverlap = true;
  ASSERT_TRUE(ga.setup());
  // A precondition of the test: with the centre at the origin, a decoding that mishandled the
  // centre would go unnoticed.
  ASSERT_NE(ga.poser->getRigidCentres().at(0).length(), 0.0);
  // The population must exist before it can reproduce, and the scores checked below appear when
  // the offspring are evaluated.
  ga.initialize();
  ga.reproduce();
  ga.evaluateOffspring();
  for (const auto& child : ga.population) {
    ASSERT_EQ(child->scores.size(), 4u);
    EXPECT_GT(child->scores[2].value, 0.0);
    EXPECT_FALSE(child->scores[2].minimise);
    EXPECT_GE(child->scores[2].value, child->scores[3].value);
    // Decoding the genes again puts every atom where the overlay left it.
    const std::vector<Coordinate> aligned = child->referencePoints;
    ga.poser->pose(*child);
    ASSERT_EQ(child->referencePoints.size(), aligned.size());
    for (std::size_t i = 0; i < aligned.size(); ++i)
      EXPECT_NEAR((child->referencePoints[i] - aligned[i]).length(), 0.0, 1e-6) << i;
  }
}

TEST_F(ConfGAQueryTest, MissingOverlayAtomsAndShapelessAtomsAreLeftOut) {
  ConfGA ga;
  std::ostringstream warnings;
  ga.warnings = &warnings;
  ga.query = observeOverlay("CCO");
  // An atom whose element has no van der Waals radius gives no Gaussian and one warning.
  ga.query->getMolecule()->getAtoms()[0]->setElement(0);
  ga.observer = observeOverlay("CCCO");
  ASSERT_TRUE(ga.setup());
  EXPECT_EQ(ga.queryAtomGaussians.size(), ga.query->getRecords().size() - 1);
  // A zero radius would put a zero volume in the exponent's denominator and spoil the sum.
  EXPECT_TRUE(std::isfinite(ga.querySelfOverlap));
  EXPECT_EQ(warnings.str(),
            "WARNING: 1 atom of the query structure has no van der Waals radius and takes no "
            "part in the shape overlay.\n");
  // Without overlay atoms the conformer stays where it is with no overlap.
  ga.moleculeOverlayGaussians.clear();
  const std::vector<Coordinate> before = ga.templateGenome->referencePoints;
  // Values that could not be mistaken for a result: both must be set to zero even though nothing
  // is aligned.
  double shape = 5.0, charge = 5.0;
  ga.alignToQuery(&shape, &charge, *ga.templateGenome);
  EXPECT_EQ(shape, 0.0);
  EXPECT_EQ(charge, 0.0);
  EXPECT_EQ(ga.templateGenome->referencePoints, before);
}

TEST_F(ConfGAQueryTest, FinalConformersOfTheQueryItselfScoreNearOne) {
  // A rigid query in an optimised geometry, searched from that same geometry.
  const auto query = observeOverlay("c1ccc2cc(O)ccc2c1", 11);
  {
    // Relaxes the scattered atoms first, so that minimisation during the search has little reason
    // to pull the molecule away from the query's shape.
    EnergyMinimizer minimizer;
    int iterations = 0;
    double energy = 0.0, gradientRms = 0.0;
    (void)minimizer.minimize(query, false, -1.0, 0.01, &iterations, &energy, &gradientRms, 500);
  }
  auto molecule = std::shared_ptr<Molecule>(fromSmiles("c1ccc2cc(O)ccc2c1", 11));
  // Both molecules come from one SMILES and so list their atoms in the same order, which lets
  // positions be copied by index.
  for (std::size_t i = 0; i < molecule->getAtoms().size(); ++i)
    molecule->getAtoms()[i]->setPosition(query->getMolecule()->getAtoms()[i]->getPosition());
  ConfGA ga;
  ga.query = query;
  ga.populationSize = 4;
  ga.offspringCount = 4;
  ga.nGenerations = 2;
  // Large enough that the number of generations, not the clock, ends the run.
  ga.maxtime = 1e9;
  ga.fullforce = true;
  ga.rng.seed(51277u);
  ga.run(observeOverlay(molecule));
  ASSERT_FALSE(ga.finalConformers.empty());
  double best = 0.0;
  for (const FinalConformer& c : ga.finalConformers) {
    ASSERT_EQ(c.scores.size(), 3u);
    EXPECT_GT(c.scores[1], 0.0);
    // The overlaps are scaled so that a perfect match gives 1; the margin allows for rounding.
    EXPECT_LE(c.scores[1], 1.0 + 1e-9);
    EXPECT_LE(c.scores[2], 1.0 + 1e-9);
    // The best conformer decides, since others may have settled in a poorer placement.
    best = std::max(best, c.scores[1]);
  }
  EXPECT_GT(best, 0.99);
}

}  // namespace
}  // namespace conformer::search
