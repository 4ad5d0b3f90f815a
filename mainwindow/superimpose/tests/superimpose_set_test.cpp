#include "mainwindow/superimpose/superimpose_set.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>

#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "mainwindow/current_file.h"
#include "model/dipole_arrow.h"
#include "model/element_table.h"
#include "model/molecule_data.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "model/store_snapshot.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace superimpose {
namespace {

class SuperimposeSetTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    model::ResetViewFrame();
    superimposeSet() = SuperimposeSet{};
    superimposeViewChanged() = [this](bool on) { changes.push_back(on); };
  }
  void TearDown() override {
    superimposeSet() = SuperimposeSet{};
    superimposeViewChanged() = nullptr;
    FileioTest::TearDown();
  }
  // Water shifted and turned: the three-atom frame must undo both.
  static void storeTurnedWater(double dx) {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    (void)model::addAtom("O", 8, dx + 1.0, 2.0, 3.0);
    (void)model::addAtom("H", 1, dx + 1.0, 2.9572, 3.0);
    (void)model::addAtom("H", 1, dx + 1.9266, 1.76, 3.0);
    (void)model::addBond(1, 2, 1);
    (void)model::addBond(1, 3, 1);
  }
  // An entry's atom as the set keeps it: element and position.
  static model::MoleculeAtom laidAtom(int element, double ax, double ay, double az) {
    model::MoleculeAtom a;
    a.element = element;
    a.x = ax, a.y = ay, a.z = az;
    return a;
  }
  static double x(int i) { return model::Store().AtomX[i]; }
  static double y(int i) { return model::Store().AtomY[i]; }
  static double z(int i) { return model::Store().AtomZ[i]; }
  std::vector<bool> changes;
};

TEST_F(SuperimposeSetTest, CopiesOnTheSameThreeAtomsCoincideAndShiftApart) {
  for (double dx : {0.0, 5.0}) {
    storeTurnedWater(dx);
    model::CurrentFile = "/w/water" + std::to_string(int(dx)) + ".mol";
    ASSERT_TRUE(SuperimposeAdd(3, 2, 1));
    // The origin atom at the origin, the axis atom on +x.
    EXPECT_NEAR(x(1), 0, 1e-9);
    EXPECT_NEAR(y(2), 0, 1e-9);
    EXPECT_NEAR(z(2), 0, 1e-9);
    EXPECT_GT(x(2), 0);
    EXPECT_NEAR(z(3), 0, 1e-9);
  }
  ASSERT_EQ(superimposeSet().SuperimposeCount(), 2);
  BuildSuperimposeView(1, {0, 0, 0});
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_EQ(model::Store().AtomCount, 6);
  EXPECT_EQ(model::Store().BondCount, 4);
  EXPECT_EQ(model::Store().BondAtom1[1], 1);
  EXPECT_EQ(model::Store().BondAtom1[3], 4);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(x(i), x(i + 3), 1e-9);
    EXPECT_NEAR(y(i), y(i + 3), 1e-9);
  }
  BuildSuperimposeView(1, {2, 0, 0});
  // Display order: entry 2 first, shifted once.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(x(i) - x(i + 3), 2.0, 1e-9);
    EXPECT_NEAR(z(i) - z(i + 3), 0.0, 1e-9);
  }
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SuperimposeSetTest, EntriesShiftByTheirNumberInDisplayOrder) {
  for (int k = 0; k < 3; ++k) {
    storeTurnedWater(k);
    ASSERT_TRUE(SuperimposeAdd(3, 2, 1));
  }
  BuildSuperimposeView(1, {0, 0, 1});
  const double base = z(7);  // entry 1 comes last
  EXPECT_NEAR(z(4) - base, 1.0, 1e-9);
  EXPECT_NEAR(z(1) - base, 2.0, 1e-9);
  const struct {
    int atom, entry, local;
  } cases[] = {{1, 3, 1}, {3, 3, 3}, {4, 2, 1}, {9, 1, 3}, {10, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atom);
    EXPECT_EQ(EntryOfDisplayAtom(c.atom), (std::array<int, 2>{c.entry, c.local}));
  }
  MarkEntry(2);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(model::Store().AtomWork[i], i >= 4 && i <= 6) << i;
  // Order 0 (the scene writer's) puts entry 1 first.
  SuperimposeAddMolecule(0, {0, 0, 1});
  EXPECT_NEAR(model::Store().AtomCount, 9, 0);
  EXPECT_TRUE(DeleteEntry(2));
  EXPECT_FALSE(DeleteEntry(3));
  EXPECT_EQ(superimposeSet().SuperimposeCount(), 2);
}

TEST_F(SuperimposeSetTest, RefusesRepeatedAtomsAndAtomsOfTwoEntries) {
  storeTurnedWater(0);
  EXPECT_FALSE(SuperimposeAdd(1, 1, 2));
  EXPECT_FALSE(SuperimposeAdd(1, 2, 9));
  EXPECT_EQ(superimposeSet().SuperimposeCount(), 0);
  ASSERT_TRUE(SuperimposeAdd(3, 2, 1));
  storeTurnedWater(0);
  ASSERT_TRUE(SuperimposeAdd(3, 2, 1));
  BuildSuperimposeView(1, {});
  std::string error;
  EXPECT_FALSE(RearrangeEntry(1, 2, 4, {}, error));
  EXPECT_EQ(error, "reset error\r\n2 1\r\n2 2\r\n1 1");
  EXPECT_TRUE(RearrangeEntry(4, 5, 6, {}, error));
}

TEST_F(SuperimposeSetTest, OneMolBringsBackTheMoleculeShownBefore) {
  storeTurnedWater(0);
  model::CurrentFile = "/w/first.mol";
  ASSERT_TRUE(SuperimposeAdd(3, 2, 1));
  const double oh = model::PointDistance(x(1), y(1), z(1), x(2), y(2), z(2));
  storeTurnedWater(3);
  (void)model::addAtom("He", 2, 9, 9, 9);
  model::CurrentFile = "/w/shown.mol";
  BuildSuperimposeView(1, {});
  EXPECT_EQ(model::Store().AtomCount, 3);
  model::CurrentFile = "/w/temp.dat";
  SuperimposeOneMol();
  EXPECT_EQ(model::CurrentFile, "/w/shown.mol");
  EXPECT_EQ(model::Store().AtomCount, 4);
  EXPECT_EQ(model::Store().AtomSymbol[4], "He");
  EXPECT_NEAR(model::PointDistance(x(1), y(1), z(1), x(2), y(2), z(2)), oh, 1e-9);
  // The view frame is whole again, so the view's angles can be taken from it.
  model::CalcViewAngles();
  EXPECT_TRUE(std::isfinite(model::Store().ViewAngleX + model::Store().ViewAngleY +
                            model::Store().ViewAngleZ));
  EndSuperimposeView();
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// Every door that hands back the molecule on show rather than a new one (the view's, and a
// file of results alone read beside it): what a save of it carries (chains, alternate
// locations, occupancies, formal and partial charges, the title, the multiplicity) comes back
// with it, so that a save afterwards writes what a save before wrote.
TEST_F(SuperimposeSetTest, TheMoleculeBroughtBackSavesAsItDidBefore) {
  const auto addShown = [] { ASSERT_TRUE(SuperimposeAdd(3, 2, 1)); };
  // The molecule as read, for the doors that show it again after an Add has turned it.
  model::StoreSnapshot shown;
  const struct {
    const char* name;
    std::function<void()> door;
  } doors[] = {
      {"One Mol. of the molecule added",
       [&] {
         addShown();
         BuildSuperimposeView(1, {1, 0, 0});
         SuperimposeOneMol();
       }},
      {"View with the dipole arrow shown, then One Mol.",
       [&] {
         addShown();
         model::ApplyStoreSnapshot(shown);
         model::StoreCartesianCopy();
         model::Store().DipoleRef[0] = 0.5;
         model::Store().DipoleArrowShown = 1;
         model::UpdateDipoleArrow();
         ASSERT_EQ(model::Store().AtomCount, 16);
         BuildSuperimposeView(1, {});
         SuperimposeOneMol();
         EXPECT_EQ(model::Store().DipoleArrowShown, 1);
         model::UpdateDipoleArrow();
         EXPECT_EQ(model::Store().AtomCount, 16) << "the molecule's 14 atoms and the arrow's two";
       }},
      {"a file of results alone read",
       [&] { fileio::storeReadResult({.settings = {.keepsShownMolecule = true}}); }},
      {"closing the view over a smaller molecule",
       [&] {
         storeTurnedWater(2);
         addShown();
         model::ApplyStoreSnapshot(shown);
         model::StoreCartesianCopy();
         BuildSuperimposeView(1, {});
         EndSuperimposeView();
         SuperimposeOneMol();
       }},
  };
  for (const auto& door : doors) {
    SCOPED_TRACE(door.name);
    superimposeSet() = SuperimposeSet{};
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    fileio::readpdb(QV_CHAINS_PDB);
    model::MoleculeStore& s = model::Store();
    ASSERT_EQ(s.AtomCount, 14);
    for (int i = 1; i <= s.AtomCount; ++i) s.UserCharge[i] = 0.125 * i - 0.5;
    s.UserChargeCount = s.AtomCount;
    model::MolMultiplicity = 3;
    model::StoreCartesianCopy();
    shown = model::TakeStoreSnapshot();
    const auto saves = [&](const std::string& tag) {
      const std::string pdb = m_dir.file(tag + ".pdb"), mol2 = m_dir.file(tag + ".mol2");
      fileio::savepdb(pdb);
      fileio::SaveMol2(mol2);
      return std::array<std::string, 2>{m_dir.read(pdb), m_dir.read(mol2)};
    };
    const std::array<std::string, 2> before = saves("before");
    ASSERT_NE(before[0].find("CB BLYS A   2A"), std::string::npos) << before[0];
    model::CurrentFile = "/w/chains.pdb";
    door.door();
    EXPECT_EQ(model::CurrentFile, "/w/chains.pdb");
    EXPECT_EQ(model::MolMultiplicity, 3);
    const std::array<std::string, 2> after = saves("after");
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
  }
}

// An entry holds what the view lays out: each atom's element and position as aligned and each
// bond's atoms and type (a double and an aromatic bond among them), and laying it out puts
// exactly those back.
TEST_F(SuperimposeSetTest, AnEntryLaysOutTheElementsPositionsAndBondTypesItStored) {
  storeTurnedWater(0);
  (void)model::addAtom("C", 6, 0.5, 0.5, 4.0);
  (void)model::addBond(3, 4, 2);
  (void)model::addBond(2, 4, 4);
  ASSERT_TRUE(SuperimposeAdd(3, 2, 1));
  const model::MoleculeStore& s = model::Store();
  const SuperimposeEntry& entry = superimposeSet().entries[1];
  ASSERT_EQ(entry.atoms.size(), 4u);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const model::MoleculeAtom& a = entry.atoms[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(a.element, s.AtomElement[i]);
    EXPECT_EQ(a.x, x(i));
    EXPECT_EQ(a.y, y(i));
    EXPECT_EQ(a.z, z(i));
  }
  const std::vector<model::MoleculeBond> bonds = {{1, 2, 1}, {1, 3, 1}, {3, 4, 2}, {2, 4, 4}};
  EXPECT_EQ(entry.bonds, bonds);
  std::vector<std::array<double, 3>> aligned;
  for (int i = 1; i <= 4; ++i) aligned.push_back({x(i), y(i), z(i)});
  BuildSuperimposeView(1, {});
  ASSERT_EQ(s.AtomCount, 4);
  ASSERT_EQ(s.BondCount, 4);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.AtomElement[i], entry.atoms[static_cast<std::size_t>(i - 1)].element);
    EXPECT_EQ(model::ElementSymbol[s.AtomElement[i]], s.AtomSymbol[i]);
    // One entry is laid where it was stored, the whole then centred as any molecule is.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR((std::array<double, 3>{x(i) - x(1), y(i) - y(1), z(i) - z(1)})[k],
                  aligned[i - 1][k] - aligned[0][k], 1e-9);
  }
  for (int b = 1; b <= 4; ++b) {
    SCOPED_TRACE(b);
    const model::MoleculeBond& want = bonds[static_cast<std::size_t>(b - 1)];
    EXPECT_EQ(s.BondAtom1[b], want.atom1);
    EXPECT_EQ(s.BondAtom2[b], want.atom2);
    EXPECT_EQ(s.BondType[b], want.type);
  }
}

TEST_F(SuperimposeSetTest, MatchedInputsPairAtomsWithinOneAngstrom) {
  // Entry 1: O H H; entry 2: the same hydrogens 0.1 Å off, and its O 1.5 Å from entry 1's.
  storeTurnedWater(0);
  ASSERT_TRUE(SuperimposeAdd(3, 2, 1));
  superimposeSet().entries[1].atoms = {laidAtom(8, 0, 0, 0), laidAtom(1, 2, 0, 0),
                                       laidAtom(1, 0, 2, 0)};
  superimposeSet().entries.push_back(
      {"b", {laidAtom(1, 2.1, 0, 0), laidAtom(8, 0, 0, 1.5), laidAtom(1, 0, 2.1, 0)}, {}});
  BuildSuperimposeView(1, {});
  WriteMatchedMopacInputs(m_dir.path().string());
  const auto lines = [&](const std::string& name) {
    std::vector<std::string> out;
    std::istringstream in(m_dir.read(m_dir.file(name)));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const std::vector<std::string> ref = lines("quorva_1.dat");
  ASSERT_EQ(ref.size(), 7u);
  EXPECT_EQ(ref[0], "AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF\r");
  EXPECT_EQ(ref[3].substr(0, 3), "O  ");
  const std::vector<std::string> second = lines("quorva_2.dat");
  ASSERT_EQ(second.size(), 7u);
  // Both hydrogens matched in the reference's order, the far oxygen after them.
  EXPECT_EQ(second[3].substr(0, 2), "H ");
  EXPECT_EQ(second[4].substr(0, 2), "H ");
  EXPECT_EQ(second[5].substr(0, 2), "O ");
  EXPECT_EQ(second[6], "\r");
  const std::vector<std::string> pairs = lines("quorva_1-2.csv");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].substr(0, 5), "2,H ,");
  EXPECT_EQ(pairs[0].substr(pairs[0].size() - 11), ",0.100000 \r");
  EXPECT_EQ(pairs[1].substr(0, 5), "3,H ,");
}

}  // namespace
}  // namespace superimpose
