/*
 * Exercises the preparation of a molecule before a search, and the building and optimizing of one
 * structure. Preparation runs from salt stripping, through hydrogens, name and stored stereo, to
 * the text written for energies, data items and SD files. The single-structure tests go on from
 * there: distance geometry gives a start geometry, an energy observer is made on it, and the
 * optimizer lowers that energy while the stereochemistry holds. Tests that build and check search
 * geometry install the search operators first. Molecules come from SMILES, so expected atom and
 * bond counts can be worked out by hand.
 */
#include "conformer/search/molecule_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/formats/stereo_checks.h"
#include "conformer/model/atom.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/search/conformer_reports.h"
#include "conformer/search/install.h"
#include "conformer/search/single_structure.h"
#include "conformer/search/structure_checks.h"
#include "conformer/search/tests/search_fixture.h"
#include "conformer/search/vorlune_options.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;
using namespace conformer::forcefield;

namespace {

using testing::fromSmiles;

// The parameter file is read from the program directory at run time. Callers assert the result
// before using it, so a failed load stops the test at once.
std::shared_ptr<ForceField> shippedForceField() {
  std::ifstream parameters(std::string(QV_PROGRAM_DIR) + "/MMFF94.mff");
  return MMFF94::create(parameters);
}

// With the hydrogens gone, the atom counts in these tests are heavy atoms only, until preparation
// adds hydrogens back.
std::shared_ptr<Molecule> withoutHydrogens(const std::string& smiles) {
  std::shared_ptr<Molecule> m(fromSmiles(smiles));
  m->removeHydrogens();
  return m;
}

TEST(MoleculePreparationTest, StripSaltsKeepsTheFirstLargestChain) {
  struct Case {
    const char* smiles;
    std::size_t atoms;
    std::size_t bonds;  // tells the chain from the ring of the same size
  };
  // Carbon only and without hydrogens: a fragment's size is its carbon count.
  const std::string chain12(12, 'C'), ring12 = "C1" + std::string(10, 'C') + "C1";
  const std::string chain20(20, 'C'), ring20 = "C1" + std::string(18, 'C') + "C1";
  // Both orders of a tie are tried. Chain and ring each have 12 atoms, but the chain has 11 bonds
  // and the ring 12, so the bond count shows which one was kept.
  const std::string twoOfTwelve = chain12 + "." + ring12, ringFirst = ring12 + "." + chain12;
  const std::string three = "CCC." + chain20 + "." + ring20;
  for (const Case& c : {Case{"CCC", 3, 2}, Case{twoOfTwelve.c_str(), 12, 11},
                        Case{ringFirst.c_str(), 12, 12}, Case{three.c_str(), 20, 19}}) {
    SCOPED_TRACE(c.smiles);
    const auto m = withoutHydrogens(c.smiles);
    stripSalts(m);
    EXPECT_EQ(m->getChains().size(), 1u);
    EXPECT_EQ(m->getNumberOfAtoms(), c.atoms);
    EXPECT_EQ(m->getNumberOfBonds(), c.bonds);
  }
}

TEST(MoleculePreparationTest, PreparationStoresStereoAddsHydrogensAndNames) {
  const auto ff = shippedForceField();
  ASSERT_TRUE(ff);
  VorluneOptions options;
  std::ostringstream out;

  std::shared_ptr<Molecule> bare = withoutHydrogens("CCO");
  prepareMolecule(bare, options, ff, out);
  // Ethanol has 3 heavy atoms and 6 hydrogens, which makes 9, although adjusthydrogens has not
  // been set.
  EXPECT_EQ(bare->getNumberOfAtoms(), 9u);  // a force field always gets its hydrogens
  std::shared_ptr<Molecule> noForceField = withoutHydrogens("CCC");
  prepareMolecule(noForceField, options, nullptr, out);
  EXPECT_EQ(noForceField->getNumberOfAtoms(), 3u);
  // The same propane is prepared a second time: its 3 carbons gain 8 hydrogens, giving 11. The
  // option stays set for the cases below.
  options.adjusthydrogens = true;
  prepareMolecule(noForceField, options, nullptr, out);
  EXPECT_EQ(noForceField->getNumberOfAtoms(), 11u);

  std::shared_ptr<Molecule> named = withoutHydrogens("CCO");
  // Of a data item with several lines, the first becomes the name.
  named->getData("title") = {"first", "second"};
  options.sdfnamefieldheader = "title";
  prepareMolecule(named, options, ff, out);
  EXPECT_EQ(named->getName(), "first");
  // A header that the molecule has no data for must leave the existing name alone rather than
  // blank it.
  options.sdfnamefieldheader = "missing";
  named->setName("kept");
  prepareMolecule(named, options, ff, out);
  EXPECT_EQ(named->getName(), "kept");

  // A 3D alanine: its perceived centre becomes the target unless stereo is sampled.
  std::shared_ptr<Molecule> alanine(fromSmiles("C[C@H](N)C(=O)O"));
  // The centre is perceived from coordinates, so a real 3D geometry has to exist before
  // preparation.
  ASSERT_EQ(buildInitialGeometry(alanine, options, -1.0, 0.05), SUCCESS);
  for (const bool stereo : {true, false}) {
    SCOPED_TRACE(stereo);
    // Clearing on each pass means that a stored R or S can come only from the prepareMolecule call
    // below, not from the SMILES or the previous pass.
    clearStereochemistry(alanine.get());
    options.stereo = stereo;
    prepareMolecule(alanine, options, ff, out);
    EXPECT_EQ(alanine->getAtom(1)->getStoredChirality() == R ||
                  alanine->getAtom(1)->getStoredChirality() == S,
              !stereo);
  }
  // One stream served each preparation above, so this single check covers them: none may print a
  // message.
  EXPECT_EQ(out.str(), "");
}

TEST(MoleculePreparationTest, WrittenStructuresAndDataItems) {
  std::shared_ptr<Molecule> m(fromSmiles("CO"));
  setDataValue(*m, "energy", energyText(-12.5));
  // The second call must replace the first value, not append a line. The 17 significant digits let
  // the text be read back as the same double.
  setDataValue(*m, "energy", energyText(0.1));
  EXPECT_EQ(m->getData("energy"), std::vector<std::string>{"0.10000000000000001"});
  m->getData("failure") = {"a", "b"};
  // Two existing lines collapse into the one given.
  setSingleDataLine(*m, "failure", "why");
  EXPECT_EQ(m->getData("failure"), std::vector<std::string>{"why"});
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c :
       {Case{1.0 / 3.0, "0.33333333333333331"}, Case{1e-20, "9.9999999999999995e-21"},
        Case{std::numeric_limits<double>::quiet_NaN(), "nan"},
        Case{-std::numeric_limits<double>::quiet_NaN(), "-nan"},
        Case{std::numeric_limits<double>::infinity(), "inf"},
        Case{-std::numeric_limits<double>::infinity(), "-inf"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(energyText(c.value), c.text);
  }

  std::ostringstream sdf;
  // With true as the last argument, both the molecule and the written atom lines must end up with
  // coordinates at the origin.
  writeStructure(sdf, m, MDLFormat::instance(), true);
  for (const auto& atom : m->getAtoms()) EXPECT_EQ(atom->getPosition().length(), 0.0);
  EXPECT_NE(sdf.str().find(">  <energy>\n0.10000000000000001\n"), std::string::npos);
  EXPECT_NE(sdf.str().find("    0.0000    0.0000    0.0000 C"), std::string::npos);
}

TEST(SingleStructureTest, InitialGeometry) {
  installSearchOperators();
  VorluneOptions options;
  std::shared_ptr<Molecule> atom(fromSmiles("[Na+]"));
  ASSERT_EQ(atom->getNumberOfAtoms(), 1u);
  // A lone atom has no distances to satisfy, so it succeeds and sits at the origin. A null
  // molecule counts as success too, unlike the null observer given to optimizeStructure.
  EXPECT_EQ(buildInitialGeometry(atom, options, -1.0, 0.05), SUCCESS);
  EXPECT_EQ(atom->getAtom(0)->getPosition().length(), 0.0);
  EXPECT_EQ(buildInitialGeometry(nullptr, options, -1.0, 0.05), SUCCESS);

  // Scattered positions are tangled; distance geometry rebuilds them with the right centre.
  std::shared_ptr<Molecule> m(fromSmiles("C[C@H](N)[C@@H](O)CC"));
  ASSERT_EQ(buildInitialGeometry(m, options, -1.0, 0.05), SUCCESS);
  EXPECT_FALSE(hasTangledGeometry(m.get(), 0.4, 0.6));
  EXPECT_TRUE(checkStereochemistry(m.get()));
  const std::vector<double> lengths = testing::bondLengths(*m);
  // The window from 0.95 to 1.65 takes in O-H bonds as well as C-C single bonds.
  for (double l : lengths) EXPECT_NEAR(l, 1.3, 0.35);
  // A clean 3D input stays as it is.
  const Coordinate before = m->getAtom(3)->getPosition();
  EXPECT_EQ(buildInitialGeometry(m, options, -1.0, 0.05), SUCCESS);
  // The comparison is exact: even a tiny shift would show that the geometry had been rebuilt.
  EXPECT_EQ((m->getAtom(3)->getPosition() - before).length(), 0.0);
}

TEST(SingleStructureTest, OptimizationKeepsTheStoredStereochemistry) {
  installSearchOperators();
  const auto ff = shippedForceField();
  ASSERT_TRUE(ff);
  VorluneOptions options;
  EXPECT_EQ(optimizeStructure(nullptr, options, -1.0, 0.05), ENERGY_NOT_COMPUTABLE);
  // The three inputs cover a tetrahedral centre, a double bond and two centres in a ring.
  for (const char* smiles : {"C[C@H](N)C(=O)O", "C/C=C\\C(=O)O", "C[C@@H]1CCC[C@H](O)C1"}) {
    SCOPED_TRACE(smiles);
    std::shared_ptr<Molecule> m(fromSmiles(smiles));
    ASSERT_EQ(buildInitialGeometry(m, options, -1.0, 0.05), SUCCESS);
    const auto observer = ff->createEnergyObserver(m);
    ASSERT_TRUE(observer);
    // The start energy must be read before optimizing, because the optimizer moves the atoms this
    // observer measures.
    const double start = observer->energy();
    EXPECT_EQ(optimizeStructure(observer, options, -1.0, 0.05), SUCCESS);
    EXPECT_TRUE(checkStereochemistry(m.get()));
    EXPECT_LT(observer->energy(), start);
    double charges = 0.0;
    // Absolute values are summed because the signed charges of a neutral molecule cancel out. A
    // sum near zero would mean that no charges were stored on the atoms.
    for (const auto& atom : m->getAtoms()) charges += std::fabs(atom->getPartialCharge());
    EXPECT_GT(charges, 0.1);
  }
}

}  // namespace
}  // namespace conformer::search
