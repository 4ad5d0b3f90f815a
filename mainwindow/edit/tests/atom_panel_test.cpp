#include "mainwindow/edit/atom_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mainwindow/edit/tests/edit_fixture.h"
#include "model/dipole_arrow.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_geometry.h"
#include "model/store_snapshot.h"
#include "model/text_tokens.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace {

using edit::AtomFields;
using edit::testing::buildMolecule;
using edit::testing::distance;
using edit::testing::kChain;

constexpr double kDeg = 180.0 / 3.14159265358979323846;

TEST(AtomPanelTest, ShowsTheAtomWithinOnePastTheLast) {
  buildMolecule(kChain);
  struct Case {
    const char* label;
    const char* no;
    const char* shown;
    const char* atomi;
    const char* goed1;
    const char* goed3;
    const char* inc;
  } cases[] = {
      {"third atom", "3", "3", "H", "0.97", "0", "0"},
      {"last atom", "4", "4", "H", "0.97", "120", "3"},
      {"one past the last shows the last", "5", "5", "H", "0.97", "120", "3"},
      {"a typing slip far past the end", "4000", "5", "H", "0.97", "120", "3"},
      {"zero", "0", "1", "O", "0", "0", "0"},
      {"no number", "x", "1", "O", "0", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const AtomFields f = edit::ShowAtomFields(c.no);
    EXPECT_EQ(f.no, c.shown);
    EXPECT_EQ(f.atomi, c.atomi);
    EXPECT_EQ(f.goed1, c.goed1);
    EXPECT_EQ(f.goed3, c.goed3);
    EXPECT_EQ(f.inc, c.inc);
    EXPECT_EQ(f.lopt2, "1");
  }
}

TEST(AtomPanelTest, ListLinesCarryTheZmatrixInBlankSeparatedFields) {
  buildMolecule(kChain);
  const std::vector<std::string> lines = edit::AtomListLines();
  ASSERT_EQ(lines.size(), 4u);
  std::string line = lines[3], token;
  std::vector<std::string> fields;
  while (!line.empty()) {
    model::CutTokenBlank(line, token);
    if (!token.empty()) fields.push_back(token);
  }
  const std::vector<std::string> expected = {"4",   "H", "0.97", "1", "100", "1",
                                             "120", "1", "1",    "2", "3"};
  EXPECT_EQ(fields, expected);
  EXPECT_EQ(edit::AtomListQuickLines()[1], "   2 O");

  // The dipole arrow that an engine import appends is drawn, not listed.
  model::MoleculeStore& s = model::Store();
  s.DipoleX = 1;
  s.DipoleArrowShown = 1;
  model::UpdateDipoleArrow();
  ASSERT_EQ(s.AtomCount, 6);
  EXPECT_EQ(edit::AtomListLines().size(), 4u);
  EXPECT_EQ(edit::AtomListQuickLines().size(), 4u);
}

TEST(AtomPanelTest, LargeMoleculesGetTheQuickFormAndThenOnePlaceholder) {
  buildMolecule(kChain);
  for (int i = 5; i <= edit::kFullListLimit; ++i) model::addAtom("C", 6, i, 0, 0);
  EXPECT_EQ(edit::AtomListLines().back().rfind("20000 C ", 0), 0u);
  model::addAtom("C", 6, 0, 0, 1);
  const std::vector<std::string> lines = edit::AtomListLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("20001"), std::string::npos);
}

TEST(AtomPanelTest, RefusesFieldsWithoutNumbersWhereTheAtomNeedsThem) {
  buildMolecule(kChain);
  struct Case {
    const char* label;
    AtomFields fields;
    const char* message;  // empty: accepted
  } cases[] = {
      {"bond length",
       {"2", "O", "1,4x", "0", "0", "1", "1", "1", "1", "0", "0"},
       "Invalid bond length: 1,4x"},
      {"angle of atom 3",
       {"3", "H", "1", "", "0", "1", "1", "1", "2", "1", "0"},
       "Invalid bond angle: "},
      {"atom 3 needs no dihedral", {"3", "H", "1", "100", "x", "1", "1", "1", "2", "1", "0"}, ""},
      {"dihedral of atom 4",
       {"4", "H", "1", "100", "abc", "1", "1", "1", "1", "2", "3"},
       "Invalid dihedral: abc"},
      {"reference text",
       {"4", "H", "1", "100", "120", "1", "1", "1", "one", "2", "3"},
       "Invalid bond reference: one"},
      {"reference not earlier",
       {"3", "H", "1", "100", "0", "1", "1", "1", "2", "3", "0"},
       "Invalid angle reference: 3"},
      {"appending one atom", {"5", "H", "1", "100", "60", "1", "1", "1", "1", "2", "3"}, ""},
      {"atom far past the end",
       {"9", "H", "1", "100", "60", "1", "1", "1", "1", "2", "3"},
       "Invalid atom number: 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(edit::CheckAtomFields(c.fields), c.message);
  }
  // A refused panel changes nothing.
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  EXPECT_FALSE(edit::ApplyAtomFields(cases[0].fields, 0));
  EXPECT_TRUE(model::TakeStoreSnapshot() == before);
}

TEST(AtomPanelTest, AppliedValuesMoveTheAtomByItsZmatrix) {
  buildMolecule(kChain);
  AtomFields f = edit::ShowAtomFields("4");
  f.goed1 = "1.2";
  f.goed3 = "60";
  f.atomi = "cl";
  ASSERT_TRUE(edit::ApplyAtomFields(f, 0));
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomSymbol[4], "Cl");
  EXPECT_NEAR(distance(4, 1), 1.2, 1e-9);
  EXPECT_NEAR(std::fabs(model::CalcDihedral(1, 4, 1, 2, 3)) * kDeg, 60, 1e-6);
  EXPECT_NEAR(distance(1, 2), 1.45, 1e-9);  // the rest keeps its shape
  EXPECT_EQ(s.MoleculeChanged, 1);
  EXPECT_EQ(s.CurAtomIndex, 3);
}

TEST(AtomPanelTest, AppendsExactlyOneAtomPastTheLast) {
  buildMolecule(kChain);
  AtomFields f = edit::ShowAtomFields("5");
  f.goed3 = "240";
  ASSERT_TRUE(edit::ApplyAtomFields(f, 0));
  EXPECT_EQ(model::Store().AtomCount, 5);
  EXPECT_NEAR(distance(5, 1), 0.97, 1e-9);
}

TEST(AtomPanelTest, MeasuredReferencesKeepTheAtomWhereItIs) {
  buildMolecule(kChain);
  AtomFields f = edit::ShowAtomFields("4");
  f.ina = "2";
  f.inb = "1";
  f.inc = "3";
  const double before[] = {distance(4, 1), distance(4, 2), distance(4, 3)};
  ASSERT_TRUE(edit::MeasureAtomFields(f));
  EXPECT_NEAR(model::StrToFloatDot(f.goed1), before[1], 1e-12);
  ASSERT_TRUE(edit::ApplyAtomFields(f, 0));
  EXPECT_EQ(model::Store().AtomNA[4], 2);
  for (int a = 1; a <= 3; ++a) EXPECT_NEAR(distance(4, a), before[a - 1], 1e-9);
  // A reference that is no earlier atom measures nothing.
  f.inc = "4";
  const std::string kept = f.goed3;
  EXPECT_FALSE(edit::MeasureAtomFields(f));
  EXPECT_EQ(f.goed3, kept);
}

// A value applied moves the atom it belongs to and those built on it; the Z-matrix rebuilds
// the molecule in its own frame and turns it back, but the atoms off that chain, the view
// frame, the view angles and the anchor keep every bit, on a molecule off the origin and
// turned in the view.
TEST(AtomPanelTest, AppliedValuesLeaveTheAtomsOffTheChangedChainToTheBit) {
  buildMolecule(kChain);
  model::RotateAtoms(23.7, -41.3, 67.9);
  model::ShiftAtomsBack(-3.1, 2.2, -1.4);
  model::CalcViewAngles();
  model::StoreCartesianCopy();
  model::xyzint();
  model::MoleculeStore& s = model::Store();
  // Atom 1 stands at its anchor, as a turn of the view leaves it.
  s.Atom1AnchorX = s.AtomX[1];
  s.Atom1AnchorY = s.AtomY[1];
  s.Atom1AnchorZ = s.AtomZ[1];
  const auto atomBits = [&s](int i) {
    return std::vector<double>{s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
  };
  const auto viewState = [&s] {
    std::vector<double> v{s.ViewAngleX,   s.ViewAngleY,   s.ViewAngleZ,
                          s.Atom1AnchorX, s.Atom1AnchorY, s.Atom1AnchorZ};
    for (int i = 0; i < 4; ++i)
      v.insert(v.end(), {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i]});
    return v;
  };
  const std::vector<double> view = viewState();
  const std::vector<double> kept[] = {atomBits(1), atomBits(2), atomBits(3)};
  AtomFields f = edit::ShowAtomFields("4");
  f.goed1 = "1.2";
  ASSERT_TRUE(edit::ApplyAtomFields(f, 0));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(atomBits(i), kept[i - 1]) << i;
  EXPECT_NEAR(distance(4, 1), 1.2, 1e-9);
  EXPECT_EQ(viewState(), view);
}

}  // namespace
