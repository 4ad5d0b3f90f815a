/*
 * Pins down the crossover and mutation operators of the genetic search, including the exact random
 * draws they take. ScriptedGenerator replaces the engine and feeds chosen numbers, so the expected
 * genes can be worked out by hand and a missing or extra draw is noticed. The genome helper builds
 * parents whose values reveal which one a child's gene came from. The closing tests use the real
 * Boost engine to compare ConfGA's crossover with the free function and to check that order lists
 * remain permutations.
 */
#include "conformer/search/ga_operators.h"

#include "conformer/search/conf_ga.h"

#include <gtest/gtest.h>

#include <boost/random/lagged_fibonacci.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace conformer::search {

using namespace conformer::model;

namespace {

constexpr double kPi = 3.141592653589793;

// Gives the scripted draws in order, then `fallback`; a draw past the script without a
// fallback is a failure, so a test sees every draw an operator takes.
struct ScriptedGenerator {
  using result_type = double;
  // Boost's distribution scales draws by these bounds: over -pi to pi, a draw of 0.75 becomes
  // pi/2. Scripted draws stay below 1, because the distribution excludes its upper end and would
  // draw again.
  static constexpr double min() { return 0.0; }
  static constexpr double max() { return 1.0; }
  double operator()() {
    // Counted even when the script has run out, which lets usedExactly detect surplus draws.
    ++taken;
    if (next < script.size()) return script[next++];
    // A negative fallback means that none was given. The failure is recorded and 0 returned, so
    // the operator can still finish.
    if (fallback < 0.0) ADD_FAILURE() << "unexpected draw " << taken;
    return fallback < 0.0 ? 0.0 : fallback;
  }
  // The first condition catches draws left over in the script, the second catches draws beyond its
  // end.
  bool usedExactly() const { return next == script.size() && taken == script.size(); }

  // Must remain the first field, since the tests fill it by aggregate initialization from a list
  // of draws.
  std::vector<double> script;
  double fallback = -1.0;
  std::size_t next = 0;
  std::size_t taken = 0;
};

using Angles = boost::random::uniform_real_distribution<double>;

// Builds a parent with recognizable genes rather than realistic ones. genome(10, -1, 4) has
// torsions 10, 11, 12, stereo states -1, 1, one pyramid state -1, flip states 1, -1, pyramid order
// 0 1 2 3 and flip order 3 2 1 0. The order length is independent of the number of states.
ConfGenome::Pointer genome(double base, int state, std::size_t orderLength) {
  ComplexTransform t;
  t.torsionAngles = {base, base + 1, base + 2};
  t.stereoStates = {state, -state};
  t.pyramidStates = {state};
  t.flipStates = {-state, state};
  t.pyramidOrder.resize(orderLength);
  std::iota(t.pyramidOrder.begin(), t.pyramidOrder.end(), 0);
  t.flipOrder.assign(t.pyramidOrder.rbegin(), t.pyramidOrder.rend());
  t.rigidTransforms.resize(2);
  t.rigidTransforms[0].translation = {base, 0, 0};
  t.presence = {state};
  t.referencePoints = {{base, base, base}};
  ConfGenome::Pointer g = ConfGenome::create(t);
  g->dominatorCount = int(base);
  g->nicheCount = base;
  return g;
}

TEST(GaOperatorsTest, CrossoverAtTheExtremesOfTheLocusProbability) {
  const ConfGenome::Pointer p1 = genome(10, -1, 4), p2 = genome(20, 1, 4);
  // Both parents get the same orders from the helper, so p2's are changed to tell them apart:
  // pyramid order 3 2 1 0 and flip order 1 2 3 0.
  std::reverse(p2->pyramidOrder.begin(), p2->pyramidOrder.end());
  std::swap(p2->flipOrder[0], p2->flipOrder[2]);
  struct Case {
    const char* label;
    double p;
    bool existingChildren;
  };
  const Case cases[] = {{"none, new children", 0.0, false},
                        {"none, existing children", 0.0, true},
                        {"all, new children", 1.0, false},
                        {"all, existing children", 1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ConfGenome::Pointer c1, c2;
    if (c.existingChildren) c1 = genome(99, 1, 4), c2 = genome(98, 1, 4);
    // Children that already exist must be overwritten in place, so the pointer has to survive the
    // call.
    const ConfGenome* kept1 = c1.get();
    ScriptedGenerator generator;
    // Without a fallback any draw fails the test, which suits p 0. With p 1, a constant 0.999 lies
    // below p and makes each locus cross.
    if (c.p != 0.0) generator.fallback = 0.999;
    crossoverGenomes(p1, p2, c1, c2, c.p, generator);
    ASSERT_TRUE(c1 && c2);
    if (c.existingChildren) {
      EXPECT_EQ(c1.get(), kept1);
    }
    const bool swapped = c.p == 1.0;
    // With p 1 all crossable scalar genes change sides, so c1 is compared with p2 and c2 with p1.
    const ConfGenome& a = swapped ? *p2 : *p1;
    const ConfGenome& b = swapped ? *p1 : *p2;
    EXPECT_EQ(c1->torsionAngles, a.torsionAngles);
    EXPECT_EQ(c2->torsionAngles, b.torsionAngles);
    EXPECT_EQ(c1->stereoStates, a.stereoStates);
    EXPECT_EQ(c1->pyramidStates, a.pyramidStates);
    EXPECT_EQ(c1->flipStates, a.flipStates);
    EXPECT_EQ(c1->rigidTransforms[0].translation.x, a.rigidTransforms[0].translation.x);
    EXPECT_EQ(c2->rigidTransforms[0].translation.x, b.rigidTransforms[0].translation.x);
    // Never crossed, and the bookkeeping is the own parent's.
    EXPECT_EQ(c1->presence, p1->presence);
    EXPECT_EQ(c1->referencePoints[0].x, p1->referencePoints[0].x);
    EXPECT_EQ(c1->dominatorCount, p1->dominatorCount);
    EXPECT_EQ(c2->nicheCount, p2->nicheCount);
    // Retained everywhere with p 1; copied from the other parent with p 0.
    EXPECT_EQ(c1->pyramidOrder, swapped ? p1->pyramidOrder : p2->pyramidOrder);
    EXPECT_EQ(c2->pyramidOrder, swapped ? p2->pyramidOrder : p1->pyramidOrder);
    EXPECT_EQ(c1->flipOrder, swapped ? p1->flipOrder : p2->flipOrder);
    EXPECT_EQ(c2->flipOrder, swapped ? p2->flipOrder : p1->flipOrder);
    // One draw per scalar locus and per order position; none at all with p 0.
    EXPECT_EQ(generator.taken, c.p == 0.0 ? 0u : 3u + 2 + 1 + 2 + 2 + 4 * 4);
  }
}

TEST(GaOperatorsTest, OrderCrossoverKeepsRetainedPositionsAndFillsInOtherOrder) {
  struct Case {
    const char* label;
    std::vector<int> child, other;
    double p;
    std::vector<double> draws;
    std::vector<int> expected;
  };
  // A position keeps its value when its draw is at most p; the gaps are then filled from left to
  // right with the missing values in the order the other parent has them. In the first row
  // positions 0 and 3 stay, giving 0 _ _ 3 _, and the other parent supplies 4, 2, 1, giving 0 4 2
  // 3 1. In the second row a strict comparison would drop the leading 2 and yield 0 1 2.
  const Case cases[] = {
      {"two retained",
       {0, 1, 2, 3, 4},
       {4, 3, 2, 1, 0},
       0.5,
       {0.1, 0.9, 0.9, 0.3, 0.9},
       {0, 4, 2, 3, 1}},
      {"draw equal to p retains", {2, 0, 1}, {0, 1, 2}, 0.5, {0.5, 0.6, 0.6}, {2, 0, 1}},
      {"none retained", {2, 0, 1}, {1, 2, 0}, 0.5, {0.7, 0.6, 0.6}, {1, 2, 0}},
      {"empty", {}, {}, 0.5, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedGenerator generator{c.draws};
    std::vector<int> child = c.child;
    uniformOrderCrossover(child, c.other, c.p, generator);
    EXPECT_EQ(child, c.expected);
    EXPECT_TRUE(generator.usedExactly());
  }
}

TEST(GaOperatorsTest, CrossoverOfRigidBodiesRefreshesTheirRotation) {
  const ConfGenome::Pointer p1 = genome(1, -1, 0), p2 = genome(2, 1, 0);
  p2->rigidTransforms[0].q = {0.0, 0.0, 0.0, 1.0};  // half-turn about z
  ConfGenome::Pointer c1 = genome(3, 1, 0), c2 = genome(4, 1, 0);
  Coordinate probe(1, 0, 0);
  Coordinate* points[] = {&probe};
  // Applying the transform fills its cached rotation matrix. Had the child kept that matrix after
  // taking p2's quaternion, the probe would not be turned and would end at x = 3 instead of 1.
  p1->rigidTransforms[0].apply(points, points + 1);  // the child copies this cache
  ScriptedGenerator generator;
  generator.fallback = 0.999;
  crossoverGenomes(p1, p2, c1, c2, 1.0, generator);
  // The first apply moved the probe in place, so it has to be reset.
  probe = {1, 0, 0};
  c1->rigidTransforms[0].apply(points, points + 1);
  EXPECT_NEAR(probe.x, -1.0 + 2.0, 1e-12);  // turned, then moved by p2's translation (2,0,0)
  EXPECT_NEAR(probe.y, 0.0, 1e-12);
}

// One row per operator: the transform before, the scripted draws, and a check of the result.
struct MutationCase {
  const char* label;
  std::function<void(ComplexTransform&)> prepare;
  std::vector<double> draws;
  std::function<void(ComplexTransform&, ScriptedGenerator&)> mutate;
  std::function<void(const ComplexTransform&)> check;
};

TEST(GaOperatorsTest, MutationsTakeTheirDrawsInOrder) {
  Angles angles(-kPi, kPi);
  auto torsions = [&](ComplexTransform& t, ScriptedGenerator& g) { mutateTorsion(t, g, angles); };
  auto rotation = [&](ComplexTransform& t, ScriptedGenerator& g) { mutateRotation(t, g, angles); };
  // Applying the body once makes its cached matrix valid, so the later isMatrixValid checks prove
  // that the mutation itself invalidated it.
  auto oneBody = [](ComplexTransform& t) {
    t.rigidTransforms.resize(1);
    Coordinate probe;
    Coordinate* points[] = {&probe};
    t.rigidTransforms[0].apply(points, points + 1);
  };
  // The first draw picks the element: it is scaled by the list length and truncated, so 0.5 of
  // three torsions gives index 1. For torsions, translations and rotations the second draw chooses
  // between a small and a full change, and the following ones supply the values. The state
  // mutations have no such choice, but those with an order list take two more draws for the
  // positions to swap.
  const MutationCase cases[] = {
      {"torsion, fresh angle",
       [](ComplexTransform& t) {
         t.torsionAngles = {0.1, 0.2, 0.3};
       },
       {0.5, 0.2, 0.75},
       torsions,
       [](const ComplexTransform& t) {
         // The old angle 0.2 is replaced, not added to: the draw 0.75 gives pi/2.
         EXPECT_EQ(t.torsionAngles, (std::vector<double>{0.1, 2 * kPi * 0.75 - kPi, 0.3}));
       }},
      {"torsion, small step not wrapped",
       [](ComplexTransform& t) { t.torsionAngles = {3.1}; },
       {0.0, 0.5, 0.99},
       torsions,
       [](const ComplexTransform& t) {
         EXPECT_DOUBLE_EQ(t.torsionAngles[0], 3.1 + 0.05 * (2 * kPi * 0.99 - kPi));
         // The step is 0.05 times the drawn angle, about 0.154, so the sum is about 3.254. Angles
         // may leave the range -pi to pi, and code reading them must allow for that.
         EXPECT_GT(t.torsionAngles[0], kPi);
       }},
      {"stereo",
       [](ComplexTransform& t) {
         t.stereoStates = {-1, 0, 1};
       },
       {0.7},
       [](ComplexTransform& t, ScriptedGenerator& g) { mutateStereo(t, g); },
       [](const ComplexTransform& t) {
         // 0.7 of three elements gives index 2, whose sign is flipped.
         EXPECT_EQ(t.stereoStates, (std::vector<int>{-1, 0, -1}));
       }},
      {"stereo, disabled stays 0",
       [](ComplexTransform& t) {
         t.stereoStates = {-1, 0, 1};
       },
       {0.4},
       [](ComplexTransform& t, ScriptedGenerator& g) { mutateStereo(t, g); },
       [](const ComplexTransform& t) {
         // 0.4 picks index 1. Negating 0 leaves 0, so a disabled element can't be switched on by
         // mutation.
         EXPECT_EQ(t.stereoStates, (std::vector<int>{-1, 0, 1}));
       }},
      {"presence",
       [](ComplexTransform& t) {
         t.presence = {1, 0};
       },
       {0.2},
       [](ComplexTransform& t, ScriptedGenerator& g) { mutatePresence(t, g); },
       [](const ComplexTransform& t) {
         EXPECT_EQ(t.presence, (std::vector<int>{-1, 0}));
       }},
      {"pyramid",
       [](ComplexTransform& t) {
         t.pyramidStates = {-1, -1, -1};
         t.pyramidOrder = {0, 1, 2};
       },
       {0.9, 0.0, 0.5},
       [](ComplexTransform& t, ScriptedGenerator& g) { mutatePyramid(t, g); },
       [](const ComplexTransform& t) {
         EXPECT_EQ(t.pyramidStates, (std::vector<int>{-1, -1, 1}));
         // The draws 0.0 and 0.5 pick positions 0 and 1 for the swap, independently of the state
         // at index 2 that was flipped.
         EXPECT_EQ(t.pyramidOrder, (std::vector<int>{1, 0, 2}));
       }},
      {"pyramid, disabled switch still swaps the order",
       [](ComplexTransform& t) {
         t.pyramidStates = {0, 0};
         t.pyramidOrder = {0, 1};
       },
       {0.1, 0.9, 0.1},
       [](ComplexTransform& t, ScriptedGenerator& g) { mutatePyramid(t, g); },
       [](const ComplexTransform& t) {
         EXPECT_EQ(t.pyramidStates, (std::vector<int>{0, 0}));
         // The swap doesn't depend on the chosen state being enabled.
         EXPECT_EQ(t.pyramidOrder, (std::vector<int>{1, 0}));
       }},
      {"ring flip",
       [](ComplexTransform& t) {
         t.flipStates = {-1, 1};
         t.flipOrder = {1, 0};
       },
       {0.6, 0.6, 0.6},
       [](ComplexTransform& t, ScriptedGenerator& g) { mutateRingFlip(t, g); },
       [](const ComplexTransform& t) {
         EXPECT_EQ(t.flipStates, (std::vector<int>{-1, -1}));
         // Both position draws give 1, so the entry is swapped with itself; equal positions are
         // not drawn again.
         EXPECT_EQ(t.flipOrder, (std::vector<int>{1, 0}));
       }},
      {"translation, full step z then y then x",
       [](ComplexTransform& t) { t.rigidTransforms.resize(2); },
       {0.6, 0.7, 0.25, 0.5, 0.75},
       [](ComplexTransform& t, ScriptedGenerator& g) { mutateTranslation(t, 2.0, g); },
       [](const ComplexTransform& t) {
         // Body 1 is picked by 0.6 of two. With a step of 2, the draws 0.25, 0.5 and 0.75 become
         // 1, 0 and -1, assigned to z, y and x in that order.
         const Coordinate& v = t.rigidTransforms[1].translation;
         EXPECT_EQ(v.x, -1.0);
         EXPECT_EQ(v.y, 0.0);
         EXPECT_EQ(v.z, 1.0);
       }},
      {"translation, small step",
       [](ComplexTransform& t) { t.rigidTransforms.resize(1); },
       {0.0, 0.5, 0.0, 0.0, 0.0},
       [](ComplexTransform& t, ScriptedGenerator& g) { mutateTranslation(t, 2.0, g); },
       [](const ComplexTransform& t) {
         EXPECT_DOUBLE_EQ(t.rigidTransforms[0].translation.x, 0.05);
       }},
      {"rotation, small turn of the identity",
       oneBody,
       {0.0, 0.3, 0.0, 0.5, 0.5, 0.75},
       rotation,
       [](const ComplexTransform& t) {
         const Quaternion& q = t.rigidTransforms[0].q;
         // Half the turning angle, as a quaternion needs: the draw 0.75 gives pi/2, the small step
         // scales it by 0.05, and halving leaves about 0.039. The axis draws 0.0, 0.5, 0.5 are
         // again for z, y, x, where 0.5 means no component, so the axis is z.
         const double h = 0.05 * (kPi / 2) / 2;
         EXPECT_DOUBLE_EQ(q.w, std::cos(h));
         EXPECT_DOUBLE_EQ(q.z, std::sin(h));
         EXPECT_EQ(q.x, 0.0);
         EXPECT_FALSE(t.rigidTransforms[0].isMatrixValid());
       }},
      {"rotation, random orientation",
       oneBody,
       {0.0, 0.7, 0.5, 0.5, 0.0, 0.75},
       rotation,
       [](const ComplexTransform& t) {
         // Here the axis draws 0.5, 0.5, 0.0 leave only x, and the angle pi/2 is used at full
         // size, giving a half-angle of pi/4.
         const Quaternion& q = t.rigidTransforms[0].q;
         EXPECT_DOUBLE_EQ(q.w, std::cos(kPi / 4));
         EXPECT_DOUBLE_EQ(q.x, std::sin(kPi / 4));
         EXPECT_EQ(q.y, 0.0);
         EXPECT_EQ(q.z, 0.0);
         EXPECT_FALSE(t.rigidTransforms[0].isMatrixValid());
       }},
      {"rotation, half-turn over three reference points",
       [](ComplexTransform& t) {
         // With three reference points a further draw, the second 0.7, selects the half-turn. The
         // points are then picked as 0.0, 0.1, 0.9, 0.5: index 0, index 0 again and therefore
         // redrawn, then 2 and 1.
         t.rigidTransforms.resize(1);
         t.rigidTransforms[0].translation = {1, 0, 0};
         t.referencePoints = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
       },
       {0.0, 0.7, 0.7, 0.0, 0.1, 0.9, 0.5},
       rotation,
       [](const ComplexTransform& t) {
         // Points in index order: normal (0,1,0) x (1,0,0) = -z.
         const Transform& r = t.rigidTransforms[0];
         EXPECT_NEAR(r.q.z, -1.0, 1e-15);
         // The half-turn acts on the whole placement, so the existing translation (1, 0, 0) is
         // turned as well.
         EXPECT_NEAR(r.translation.x, -1.0, 1e-15);
         EXPECT_NEAR(r.translation.y, 0.0, 1e-15);
       }},
      {"rotation, collinear points keep the rotation",
       [](ComplexTransform& t) {
         t.rigidTransforms.resize(1);
         // A unit quaternion other than the identity, so that keeping the rotation can be told
         // from resetting it.
         t.rigidTransforms[0].q = {0.6, 0.8, 0, 0};
         t.referencePoints = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
       },
       {0.0, 0.7, 0.7, 0.0, 0.5, 0.9},
       rotation,
       [](const ComplexTransform& t) {
         // Points on one line have a zero cross product and so define no axis. The three picks are
         // still drawn, but the body keeps its orientation.
         EXPECT_EQ(t.rigidTransforms[0].q.w, 0.6);
         EXPECT_EQ(t.rigidTransforms[0].q.x, 0.8);
       }},
  };
  for (const MutationCase& c : cases) {
    SCOPED_TRACE(c.label);
    ComplexTransform t;
    c.prepare(t);
    // No fallback is set, so a draw past the script fails inside the generator, and usedExactly
    // below also catches unused ones.
    ScriptedGenerator generator{c.draws};
    c.mutate(t, generator);
    c.check(t);
    EXPECT_TRUE(generator.usedExactly()) << generator.taken << " draws";
  }
}

// Each operator must return before choosing an index, since an empty list has no valid one. Taking
// no draw also keeps the random stream unchanged for the operators that follow.
TEST(GaOperatorsTest, MutationOfAnEmptyGeneListDrawsNothing) {
  Angles angles(-kPi, kPi);
  ComplexTransform t;
  ScriptedGenerator generator;
  mutateTorsion(t, generator, angles);
  mutateStereo(t, generator);
  mutatePyramid(t, generator);
  mutateRingFlip(t, generator);
  mutatePresence(t, generator);
  mutateTranslation(t, 1.0, generator);
  mutateRotation(t, generator, angles);
  EXPECT_EQ(generator.taken, 0u);
}

TEST(GaOperatorsTest, SearchCrossesWithItsSettingOnItsStream) {
  const ConfGenome::Pointer p1 = genome(1, -1, 5), p2 = genome(2, 1, 5);
  std::reverse(p2->pyramidOrder.begin(), p2->pyramidOrder.end());
  ConfGA ga;
  ga.rng.seed(51277u);
  // Copied after seeding, so both engines start from the same state and must produce the same
  // children.
  boost::random::lagged_fibonacci607 same = ga.rng;
  ConfGenome::Pointer a1, a2, b1, b2;
  ga.crossover(p1, p2, a1, a2);
  crossoverGenomes(p1, p2, b1, b2, ga.pUniXO, same);
  EXPECT_EQ(a1->torsionAngles, b1->torsionAngles);
  EXPECT_EQ(a2->pyramidOrder, b2->pyramidOrder);
  // Equal next values show that both calls consumed the same number of draws, which comparing the
  // children alone wouldn't reveal.
  EXPECT_EQ(ga.rng(), same());
}

TEST(GaOperatorsTest, OrdersStayPermutationsUnderTheEngine) {
  boost::random::lagged_fibonacci607 engine(51277u);
  const ConfGenome::Pointer p1 = genome(1, -1, 7), p2 = genome(2, 1, 7);
  std::reverse(p2->pyramidOrder.begin(), p2->pyramidOrder.end());
  ConfGenome::Pointer c1, c2;
  for (int round = 0; round < 50; ++round) {
    // The children are created in the first round and reused afterwards. Each crossover rewrites
    // their orders from the unchanged parents, so mutations don't build up over the rounds.
    crossoverGenomes(p1, p2, c1, c2, 0.2, engine);
    // Only c1's pyramid order and c2's flip order are mutated; the other two lists checked below
    // show the result of crossover alone.
    mutatePyramid(*c1, engine);
    mutateRingFlip(*c2, engine);
    for (const std::vector<int>* order :
         {&c1->pyramidOrder, &c1->flipOrder, &c2->pyramidOrder, &c2->flipOrder}) {
      // Sorting a copy and comparing it with 0 to 6 detects duplicated, lost and foreign entries
      // at once.
      std::vector<int> sorted = *order;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace conformer::search
