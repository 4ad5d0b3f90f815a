/*
 * Feeds bare coordinates to perceiveBondsAndCharges and checks the bonds, orders, charges and
 * hybridization hints it leaves on the atoms. Most tests follow one path: place turns a list of
 * symbols and positions into a molecule without bonds, perception fills it in, and bondTypes and
 * charges flatten the result for comparison. Others probe the distance window, unusable input, the
 * lookup tables and the dihedral angle used for geometry. Coordinates are in angstroms, table
 * lengths in hundredths of an angstrom.
 */
#include "conformer/model/bond_perception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"

namespace conformer::model {
namespace {

// One input atom. The charge defaults to 0, so a row names it only where the test needs a charge
// present before perception.
struct Placed {
  const char* symbol;
  double x, y, z;
  int charge = 0;
};

// Geometries from Open Babel's --gen3d, explicit hydrogens included.
const std::vector<Placed> kNitromethane = {
    {"C", 1.09889, -0.00332, -0.03899}, {"N", 2.58629, 0.01679, -0.04292},
    {"O", 3.16834, -1.05397, 0.16645},  {"O", 3.12806, 1.10797, -0.25627},
    {"H", 0.75945, -1.02210, 0.16022},  {"H", 0.76294, 0.33013, -1.02293},
    {"H", 0.76294, 0.67618, 0.74690}};
// Acetate written without a charge and without the acid's hydrogen.
const std::vector<Placed> kAcetate = {
    {"C", 0.96713, -0.01227, 0.05823},  {"C", 2.48577, 0.00915, 0.07041},
    {"O", 3.04335, -0.97510, -0.48951}, {"O", 2.99667, 1.01315, 0.64156},
    {"H", 0.58534, -0.90358, -0.44882}, {"H", 0.58799, 0.87157, -0.46346},
    {"H", 0.58799, -0.00905, 1.08454}};
const std::vector<Placed> kBenzene = {
    {"C", 1.38304, -0.22152, 0.00514},   {"C", 0.50687, -1.30676, -0.00786},
    {"C", -0.87105, -1.09038, -0.01461}, {"C", -1.37292, 0.21086, -0.00428},
    {"C", -0.49671, 1.29624, 0.01078},   {"C", 0.88121, 1.07978, 0.01363},
    {"H", 2.45666, -0.39005, 0.00891},   {"H", 0.89776, -2.32069, -0.01317},
    {"H", -1.55371, -1.93596, -0.02748}, {"H", -2.44646, 0.37951, -0.00820},
    {"H", -0.88765, 2.31001, 0.02008},   {"H", 1.56393, 1.92539, 0.02262}};
const std::vector<Placed> kWater = {{"O", 1.08508, 0.00945, -0.00254},
                                    {"H", 2.05297, -0.02293, 0.03073},
                                    {"H", 0.80623, -0.63786, 0.66243}};
const std::vector<Placed> kAcetylene = {{"C", 1.05288, -0.02360, 0.09717},
                                        {"C", 2.25320, -0.02360, 0.09717},
                                        {"H", -0.01294, -0.02360, 0.09717},
                                        {"H", 3.31902, -0.02360, 0.09717}};
const std::vector<Placed> kCarbonDioxide = {{"O", 1.12842, -0.07215, 0.04268},
                                            {"C", 2.32542, -0.07215, 0.04268},
                                            {"O", 3.52242, -0.07215, 0.04268}};
const std::vector<Placed> kEthylene = {
    {"C", 0.96743, -0.05044, 0.07374},  {"C", 2.30314, -0.05044, 0.07374},
    {"H", 0.40767, -0.32533, -0.81474}, {"H", 0.40767, 0.22445, 0.96223},
    {"H", 2.86289, -0.32533, -0.81474}, {"H", 2.86289, 0.22445, 0.96223}};
// trans-Diazene: the trans torsion makes N-N single first; the two negative nitrogens
// that follow must be joined again by the double bond.
const std::vector<Placed> kDiazene = {{"N", 1.04654, -0.09832, -0.04854},
                                      {"N", 2.28715, -0.01119, -0.10658},
                                      {"H", 0.57352, 0.66391, -0.55629},
                                      {"H", 2.76017, -0.77342, 0.40117}};

// Atoms are added in list order, so the row number in a table is the atom index used in the bond
// keys and charge lists. No bonds are created here.
std::unique_ptr<Molecule> place(const std::vector<Placed>& atoms) {
  auto m = std::make_unique<Molecule>();
  for (const Placed& a : atoms) m->addAtom(a.symbol, a.charge)->setPosition({a.x, a.y, a.z});
  return m;
}

// Bond types by "i-j" with i < j, and the formal charges by atom.
std::map<std::string, int> bondTypes(const Molecule& m) {
  std::map<std::string, int> types;
  for (const auto& b : m.getBonds()) {
    unsigned i = b->getFirstAtom()->getIndex();
    unsigned j = b->getSecondAtom()->getIndex();
    // Perception may store either end of a bond first. Ordering the indices makes the ring closure
    // of benzene read "0-5" in both cases.
    if (i > j) std::swap(i, j);
    // Two bonds between the same pair would fall on one key and hide each other, which is why the
    // tests also compare the bond count.
    types[std::to_string(i) + "-" + std::to_string(j)] = b->getType();
  }
  return types;
}
std::vector<int> charges(const Molecule& m) {
  std::vector<int> list;
  for (const auto& a : m.getAtoms()) list.push_back(a->getFormalCharge());
  return list;
}

// Each row gives the perceived orders of the heavy-atom bonds, one charge per atom in table order,
// and the total number of bonds including those to hydrogen. Nitromethane, for example, has 3
// heavy bonds and 3 C-H bonds, 6 in all.
TEST(BondPerceptionTest, PerceivesOrdersAndChargesOfSmallMolecules) {
  struct Case {
    const char* label;
    const std::vector<Placed>* atoms;
    // Passed on as the second argument of perceiveBondsAndCharges.
    bool paired;
    std::map<std::string, int> heavyBonds;  // bonds between atoms of the heavy list
    std::vector<int> charges;
    std::size_t bondCount;
  };
  // With paired charges the nitro group gets +1 on N and -1 on the single-bonded O, which cancel.
  // The acetate oxygen with a single bond has no positive partner and stays at 0. In the linear
  // triatomic the charges also cancel: three bonds on the first O give +1, one bond on the last
  // gives -1, and carbon has 3 + 1 = 4 bonds.
  const Case cases[] = {
      {"nitro, paired charges",
       &kNitromethane,
       true,
       {{"0-1", SINGLEBOND}, {"1-2", SINGLEBOND}, {"1-3", DOUBLEBOND}},
       {0, 1, -1, 0, 0, 0, 0},
       6},
      {"carboxylate, paired charges",
       &kAcetate,
       true,
       {{"0-1", SINGLEBOND}, {"1-2", SINGLEBOND}, {"1-3", DOUBLEBOND}},
       {0, 0, 0, 0, 0, 0, 0},
       6},
      {"benzene",
       &kBenzene,
       false,
       {{"0-1", DOUBLEBOND},
        {"1-2", SINGLEBOND},
        {"2-3", DOUBLEBOND},
        {"3-4", SINGLEBOND},
        {"4-5", DOUBLEBOND},
        {"0-5", SINGLEBOND}},
       std::vector<int>(12, 0),
       12},
      {"water", &kWater, false, {}, {0, 0, 0}, 2},
      {"acetylene", &kAcetylene, false, {{"0-1", TRIPLEBOND}}, {0, 0, 0, 0}, 3},
      {"ethylene", &kEthylene, false, {{"0-1", DOUBLEBOND}}, std::vector<int>(6, 0), 5},
      {"linear triatomic",
       &kCarbonDioxide,
       false,
       {{"0-1", TRIPLEBOND}, {"1-2", SINGLEBOND}},
       {1, 0, -1},
       2},
      {"trans azo restored", &kDiazene, false, {{"0-1", DOUBLEBOND}}, {0, 0, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto m = place(*c.atoms);
    perceiveBondsAndCharges(m.get(), c.paired);
    const auto types = bondTypes(*m);
    EXPECT_EQ(m->getNumberOfBonds(), c.bondCount);
    for (const auto& [key, type] : c.heavyBonds) {
      // The lookup with at would throw on a missing key, so presence is asserted first. A failure
      // here leaves the whole test, and the rows after it do not run.
      ASSERT_TRUE(types.count(key)) << key;
      EXPECT_EQ(types.at(key), type) << key;
    }
    // Bonds not named in the row, such as those to hydrogen, must be single. An unexpected single
    // bond between heavy atoms would pass this loop but not the count above.
    for (const auto& [key, type] : types) {
      if (!c.heavyBonds.count(key)) {
        EXPECT_EQ(type, SINGLEBOND) << key;
      }
    }
    EXPECT_EQ(charges(*m), c.charges);
  }
}

TEST(BondPerceptionTest, BondsOnlyStrictlyInsideTheDistanceWindow) {
  // Radii are in hundredths of an angstrom, hence the factor 0.01, and 0.4 is the tolerance added
  // to their sum. A radius of 75 would give 1.5 + 0.4 = 1.9.
  const double limit = 2 * getCovalentRadius(6) * 0.01 + 0.4;
  struct Case {
    const char* label;
    double d;
    bool bonded;
  };
  // Both ends of the window are exclusive: 0.1 and the limit itself give no bond, while 0.11 and a
  // point 1e-9 below the limit do.
  const Case cases[] = {{"0.1 A", 0.1, false},
                        {"closer than 0.1 A", 0.05, false},
                        {"just above 0.1 A", 0.11, true},
                        {"just inside the radius sum", limit - 1e-9, true},
                        {"exactly at the radius sum", limit, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // One atom sits at the origin, so the separation is exactly d and the boundary rows are not
    // blurred by a subtraction.
    auto m = place({{"C", 0, 0, 0}, {"C", c.d, 0, 0}});
    perceiveBondsAndCharges(m.get(), false);
    EXPECT_EQ(m->getNumberOfBonds(), c.bonded ? 1u : 0u);
  }
}

TEST(BondPerceptionTest, HydrogenKeepsOnlyTheNearerPartner) {
  // The hydrogen lies 1.0 from the first carbon and 1.2 from the second, close enough to compete
  // for both. A single bond in total also means that the carbons, 2.2 apart, are not joined.
  auto m = place({{"C", 0, 0, 0}, {"H", 1.0, 0, 0}, {"C", 2.2, 0, 0}});
  perceiveBondsAndCharges(m.get(), false);
  ASSERT_EQ(m->getNumberOfBonds(), 1u);
  EXPECT_NE(m->getAtom(1)->getBond(m->getAtom(0)), nullptr);
}

TEST(BondPerceptionTest, IsolatedAtomsGetClosedShellCharges) {
  const std::map<std::string, int> expected = {{"Na", 1}, {"Mg", 2},  {"C", -4}, {"N", -3},
                                               {"O", -2}, {"Cl", -1}, {"He", 0}, {"Ar", 0}};
  auto m = std::make_unique<Molecule>();
  double x = 0;
  // Steps of 10 angstroms keep the atoms out of bonding range. The map iterates by symbol and not
  // in the order written above, so results are looked up by symbol instead of by index.
  for (const auto& [symbol, charge] : expected) m->addAtom(symbol)->setPosition({x += 10, 0, 0});
  perceiveBondsAndCharges(m.get(), false);
  for (const auto& a : m->getAtoms()) {
    SCOPED_TRACE(getElementSymbol(a->getElement()));
    EXPECT_EQ(a->getFormalCharge(), expected.at(getElementSymbol(a->getElement())));
  }
}

TEST(BondPerceptionTest, KeepsChargesGivenOnEntryAndDropsOldBonds) {
  // The ions stand 20 angstroms apart and have a bond that their distance does not support; it
  // must go, while their charges stay even with pairing requested. The carbons, 1.5 apart, gain
  // the one bond expected, so bond 0 starts at atom 2.
  auto m = place({{"Na", 0, 0, 0, 1}, {"Cl", 20, 0, 0, -1}, {"C", 40, 0, 0}, {"C", 41.5, 0, 0}});
  m->addBond(m->getAtom(0), m->getAtom(1), SINGLEBOND);
  perceiveBondsAndCharges(m.get(), true);
  EXPECT_EQ(m->getAtom(0)->getFormalCharge(), 1);
  EXPECT_EQ(m->getAtom(1)->getFormalCharge(), -1);
  ASSERT_EQ(m->getNumberOfBonds(), 1u);
  EXPECT_EQ(m->getBond(0)->getFirstAtom(), m->getAtom(2));
}

TEST(BondPerceptionTest, UnusablePositionsGetNoBondsAndEmptyInputIsFine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The pair at 1e300 differs by exactly 1 in z, a bonding distance, so it has to be refused for
  // the size of its coordinates. At -1e11 doubles still resolve about 0.00002, the gap of 1.5 is
  // kept, and this pair is the one that bonds.
  auto m = place({{"C", nan, 0, 0},
                  {"C", 0, inf, 0},
                  {"C", 1e300, 0, 0},
                  {"C", 1e300, 0, 1},
                  {"C", 0, 0, -1e11},
                  {"C", 0, 0, -1e11 + 1.5}});
  perceiveBondsAndCharges(m.get(), false);
  ASSERT_EQ(m->getNumberOfBonds(), 1u);
  EXPECT_EQ(m->getBond(0)->getFirstAtom(), m->getAtom(4));
  // A null molecule and one without atoms must both return quietly.
  perceiveBondsAndCharges(nullptr, false);
  Molecule empty;
  perceiveBondsAndCharges(&empty, true);
  EXPECT_EQ(empty.getNumberOfBonds(), 0u);
}

// Perception leaves a hybridization on some atoms as a hint: sp3 for the bent water oxygen, sp for
// the linear acetylene carbon. Benzene carbons are left unset, so code that reads the cached value
// must be ready for kNotPerceived.
TEST(BondPerceptionTest, LeavesHybridizationHints) {
  auto water = place(kWater);
  perceiveBondsAndCharges(water.get(), false);
  EXPECT_EQ(water->getAtom(0)->getCachedHybridization(), kSp3);
  auto acetylene = place(kAcetylene);
  perceiveBondsAndCharges(acetylene.get(), false);
  EXPECT_EQ(acetylene->getAtom(0)->getCachedHybridization(), kSp);
  auto benzene = place(kBenzene);
  perceiveBondsAndCharges(benzene.get(), false);
  EXPECT_EQ(benzene->getAtom(0)->getCachedHybridization(), kNotPerceived);
}

// The neighbour limit takes the dimension first and the element second, and grows with the
// dimension: silicon allows 4 in a plane and in space, phosphorus 7 in space. Reference lengths do
// not depend on the order of the elements, as 8-34 and 34-8 both give 197. The pair 1-6 gets the
// sum of the two covalent radii.
TEST(BondPerceptionTest, TablesOfLimitsAndReferenceLengths) {
  EXPECT_EQ(maxNeighboursForDimension(0, 6), 0);
  EXPECT_EQ(maxNeighboursForDimension(1, 1), 1);
  EXPECT_EQ(maxNeighboursForDimension(2, 8), 3);
  EXPECT_EQ(maxNeighboursForDimension(2, 14), 4);
  EXPECT_EQ(maxNeighboursForDimension(3, 15), 7);
  EXPECT_EQ(maxNeighboursForDimension(3, 14), 4);
  EXPECT_EQ(referenceSingleBondLength(8, 34), 197);
  EXPECT_EQ(referenceSingleBondLength(34, 8), 197);
  EXPECT_EQ(referenceSingleBondLength(16, 15), 207);
  EXPECT_EQ(referenceSingleBondLength(1, 6), getCovalentRadius(1) + getCovalentRadius(6));
}

TEST(DihedralAngleTest, SignIsOppositeToIupacAndDegenerateCasesAreFixed) {
  const Coordinate a{1, 0, 0}, b{0, 0, 0}, c{0, 0, 1};
  // IUPAC calls +90 degrees the far bond turned clockwise from the near one seen along b-c.
  EXPECT_NEAR(dihedralAngle(a, b, c, {0, 1, 1}), -std::numbers::pi / 2, 1e-12);
  // Mirroring the last point through the xz plane flips the sign and keeps the size.
  EXPECT_NEAR(dihedralAngle(a, b, c, {0, -1, 1}), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(dihedralAngle(a, b, c, {1, 0, 1}), 0.0, 1e-12);
  // At 180 degrees +pi and -pi describe the same angle and rounding picks the sign, so the
  // magnitude is compared.
  EXPECT_NEAR(std::fabs(dihedralAngle(a, b, c, {-1, 0, 1})), std::numbers::pi, 1e-12);
  // Here the first three points lie on one line and no angle is defined. The function must return
  // the fixed value pi/2 in that case, and exactly 0 when a coordinate is NaN.
  EXPECT_NEAR(dihedralAngle({0, 0, -1}, b, c, {0, 1, 1}), std::numbers::pi / 2, 1e-12);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(dihedralAngle({nan, 0, 0}, b, c, {0, 1, 1}), 0.0);
}

}  // namespace
}  // namespace conformer::model
