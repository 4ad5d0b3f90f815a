#include "conformer/formats/mdl_stereo.h"

#include <gtest/gtest.h>

#include <string>

#include "conformer/formats/tests/mdl_test_molecules.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

using testing::readOne;
using testing::written;

// A flat centre: carbon with C, N, O and H drawn as a cross in the xy plane.
std::shared_ptr<Molecule> flatCentre(chirality_values stored) {
  auto m = conformer::model::testing::build(
      {{6}, {6, 1.5, 0, 0}, {7, 0, 1.5, 0}, {8, -1.5, 0, 0}, {1, 0, -1.5, 0}},
      {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  m->getAtom(0)->setChirality(stored);
  return m;
}

std::string bondLine(const std::string& text, int k) {
  std::size_t at = text.find(" V2000\n");
  for (int line = 0; line < 6 + k; ++line) at = text.find('\n', at + 1);
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(MdlStereoTest, FlatCentreGetsAWedgeThatReadsBack) {
  for (chirality_values c : {R, S}) {
    SCOPED_TRACE(c == R ? "R" : "S");
    auto m = flatCentre(c);
    const std::string text = written(MDLFormat::instance(), m.get());
    EXPECT_EQ(text.substr(text.find('\n') + 1, 23), "  1140              2D\n");
    // The oxygen, the heaviest partner, carries the wedge (R and S drawn apart); the centre
    // is written first.
    EXPECT_EQ(bondLine(text, 2).substr(0, 12), c == R ? "  1  4  1  1" : "  1  4  1  6");
    EXPECT_EQ(bondLine(text, 0).substr(9, 3), "  0");
    auto back = readOne(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getAtom(0)->getStoredChirality(), c);
    // Both orientations of the same drawing agree with the V3000 form.
    auto v3 = readOne(written(MDLFormatV3::instance(), m.get()));
    ASSERT_TRUE(v3);
    EXPECT_EQ(v3->getAtom(0)->getStoredChirality(), c);
  }
}

TEST(MdlStereoTest, WedgeAvoidsRingsAndOtherCentres) {
  // Centre 0 bonds to another centre (1) and to a hydrogen: the hydrogen (score 199) beats
  // the centre (1194 for carbon).
  auto m =
      conformer::model::testing::build({{6},
                                        {6, 1.5, 0, 0},
                                        {7, 0, 1.5, 0},
                                        {8, -1.5, 0, 0},
                                        {1, 0, -1.5, 0},
                                        {9, 2.5, 1, 0},
                                        {17, 2.5, -1, 0},
                                        {1, 3, 0, 0}},
                                       {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}});
  m->getAtom(0)->setChirality(R);
  m->getAtom(1)->setChirality(S);
  const WedgeChoice wedges = chooseWedgeBonds(*m);
  ASSERT_EQ(wedges.size(), 2u);
  EXPECT_EQ(wedges.begin()->second.centre, 0u);
  EXPECT_EQ(wedges.count(2), 1u);  // bond 0-3, to the oxygen
  EXPECT_EQ(wedges.count(5), 1u);  // bond 1-6, to the chlorine
  auto back = readOne(written(MDLFormat::instance(), m.get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getAtom(0)->getStoredChirality(), R);
  EXPECT_EQ(back->getAtom(1)->getStoredChirality(), S);
}

TEST(MdlStereoTest, CentreWithoutUsablePlaneGetsNoWedge) {
  auto m = conformer::model::testing::build(
      {{6}, {6, 1.5, 0, 0}, {7, 3, 0, 0}, {8, -1.5, 0, 0}, {1, -3, 0, 0}},
      {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  m->getAtom(0)->setChirality(R);
  int warnings = 0;
  EXPECT_TRUE(chooseWedgeBonds(*m, [&](const std::string&) { ++warnings; }).empty());
  EXPECT_EQ(warnings, 0);
}

TEST(MdlStereoTest, ThreeDimensionalCentresKeepTheirCoordinates) {
  auto m = conformer::model::testing::stereocentre(false);
  const chirality_values perceived = m->getAtom(0)->getChirality();
  ASSERT_TRUE(perceived == R || perceived == S);
  // A 3D record with a wedge that claims the mirror image: the coordinates hold.
  std::string text = written(MDLFormat::instance(), m.get());
  EXPECT_EQ(text.substr(text.find('\n') + 1, 23), "  1140              3D\n");
  const std::size_t bond = text.find("  1  2  1  0");
  ASSERT_NE(bond, std::string::npos);
  text.replace(bond, 12, "  1  2  1  6");
  auto back = readOne(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getAtom(0)->getStoredChirality(), UNKNOWN_CHIRALITY);
  EXPECT_EQ(back->getAtom(0)->getChirality(), perceived);
}

TEST(MdlStereoTest, ParitiesRoundTripWithExplicitHydrogens) {
  // The written parity and the read one rank the neighbours alike: a centre with an
  // explicit hydrogen is not mirrored on the way back.
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "as built");
    auto m = conformer::model::testing::stereocentre(mirrored);
    const chirality_values perceived = m->getAtom(0)->getChirality();
    const std::string text = written(MDLFormatV3::instance(), m.get());
    EXPECT_NE(text.find(" CFG="), std::string::npos) << text;
    auto back = readOne(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getAtom(0)->getStoredChirality(), perceived);
    EXPECT_EQ(back->getAtom(0)->getChirality(), perceived);
    // The V2000 form with parities, flattened so that only the parity carries the centre.
    MDLFormat withParities;
    withParities.writeStereoParity = true;
    const std::string v2000 = written(withParities, m.get());
    const std::size_t atom = v2000.find(" V2000\n") + 7;
    // Seen from opposite the hydrogen, F, Cl and Br of the built centre run clockwise:
    // parity 1, as other MDL writers give it.
    EXPECT_EQ(v2000.substr(atom + 39, 3), mirrored ? "  2" : "  1");
    auto parityOnly = readOne(v2000);
    ASSERT_TRUE(parityOnly);
    EXPECT_EQ(parityOnly->getAtom(0)->getStoredChirality(), perceived);
  }
}

TEST(MdlStereoTest, IgnoresParitiesOfCentresWithEquivalentNeighbours) {
  // Two hydrogens on the carbon: the parity carries nothing.
  auto m = conformer::model::testing::build(
      {{6}, {9, 1, 1, 1}, {17, -1, -1, 1}, {1, -1, 1, -1}, {1, 1, -1, -1}},
      {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  ParityMap parities{{0, 1}};
  assignChiralitiesFromParities(*m, parities);
  EXPECT_EQ(m->getAtom(0)->getStoredChirality(), UNKNOWN_CHIRALITY);
  EXPECT_TRUE(computeStereoParities(*m).empty());
}

TEST(MdlStereoTest, PrincipalAxesRefuseIsotropicScatter) {
  auto m = conformer::model::testing::stereocentre(false);
  std::vector<const Atom*> atoms;
  for (std::size_t k = 1; k < 5; ++k) atoms.push_back(m->getAtom(k));
  Coordinate values(9, 9, 9);
  Coordinate vectors[3];
  EXPECT_FALSE(computePrincipalAxes(atoms, Coordinate(), values, vectors));
  EXPECT_EQ(values, Coordinate());
  atoms.pop_back();
  EXPECT_TRUE(computePrincipalAxes(atoms, Coordinate(), values, vectors));
  EXPECT_LE(values.x, values.y);
  EXPECT_LE(values.y, values.z);
  EXPECT_NEAR(vectors[0].length(), 1.0, 1e-12);
}

}  // namespace
}  // namespace conformer::formats
