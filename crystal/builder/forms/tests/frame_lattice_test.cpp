/*
 * Drives the lattice step: choosing a crystal system or space group, typing cell constants, and
 * loading a file that brings its own symmetry. The tests compare the constants in the crystal, the
 * texts of the six edits, and which edits are enabled. setCell writes to the crystal directly, so
 * a test that types afterwards must first refresh the texts through a selection or
 * UpdateLatticeConst. The starting cell is cubic with 5 Å edges.
 */
#include <gtest/gtest.h>

#include <string>

#include "crystal/builder/forms/tests/builder_fixture.h"

namespace crystal::builder::testing {
namespace {

class FrameLatticeTest : public BuilderFixture {
 protected:
  FrameLatticeTest() { open(); }

  // The order a, b, c, alpha, beta, gamma gives the indices 0 to 5 used throughout the tests, and
  // enabled() follows it too.
  std::array<std::string, 6> edits() {
    TFrameLattice& f = lattice();
    return {f.LatticeAA->Text(), f.LatticeBB->Text(), f.LatticeCC->Text(),
            f.LatticeAl->Text(), f.LatticeBe->Text(), f.LatticeGa->Text()};
  }
  std::array<bool, 6> enabled() {
    TFrameLattice& f = lattice();
    return {f.LatticeAA->Enabled(), f.LatticeBB->Enabled(), f.LatticeCC->Enabled(),
            f.LatticeAl->Enabled(), f.LatticeBe->Enabled(), f.LatticeGa->Enabled()};
  }
  // The user types into an edit and presses Enter.
  void type(ui::Edit& edit, const std::string& text) {
    edit.userSetText(text);
    // Enter must come back as 0, so a key that passes through unchanged fails here.
    EXPECT_EQ(edit.userKeyPress(13), 0U);
  }
  void setCell(double a, double b, double c, double al, double be, double ga) {
    crystal().SetConstants(a, b, c, al, be, ga);
  }
};

TEST_F(FrameLatticeTest, StartsWithAllSystemsAndTheDefaultCell) {
  TFrameLattice& f = lattice();
  EXPECT_EQ(f.CrystalSystem->Items().Count(), 8);
  EXPECT_EQ(f.CrystalSystem->ItemIndex(), 0);
  EXPECT_EQ(f.SpaceGroup1->Items().Count(), 230);
  EXPECT_EQ(f.SpaceGroup2->Items()[0], "P 1");
  EXPECT_EQ(edits()[0], "5.000000");
  EXPECT_EQ(edits()[5], "90.000000");
  EXPECT_TRUE(f.Visible());
}

TEST_F(FrameLatticeTest, CubicHoldsTheCellToOneEdit) {
  // Six different values, none of them 90, make each tied length and fixed angle visible in the
  // result.
  setCell(5, 6, 7, 80, 85, 95);
  lattice().CrystalSystem->userSelect(7);
  EXPECT_EQ(crystal().m_iCS, 7);
  // Choosing a system also selects the first group of its range, here 195 of 195 to 230.
  EXPECT_EQ(crystal().m_iSG, 195);
  EXPECT_EQ(lattice().SpaceGroup2->Items()[lattice().SpaceGroup2->ItemIndex()], "P 2 3");
  EXPECT_EQ(edits(), (std::array<std::string, 6>{"5.000000", "5.000000", "5.000000", "90.000000",
                                                 "90.000000", "90.000000"}));
  EXPECT_EQ(enabled(), (std::array<bool, 6>{true, false, false, false, false, false}));
  EXPECT_DOUBLE_EQ(crystal().GetCC(), 5);
  EXPECT_EQ(lattice().Setting->Items().Count(), 1);
}

TEST_F(FrameLatticeTest, TrigonalFollowsThePrincipalAxis) {
  setCell(5, 6, 7, 80, 85, 95);
  // The principal axis now runs along a, so b and c are the equal pair: c takes 6 from b, and
  // alpha, the angle between them, becomes 120.
  crystal().m_iA = 3;
  crystal().m_iC = 1;
  lattice().CrystalSystem->userSelect(5);
  EXPECT_DOUBLE_EQ(crystal().GetBB(), 6);
  EXPECT_DOUBLE_EQ(crystal().GetCC(), 6);
  EXPECT_NEAR(crystal().GetAL(), 120, 1e-9);
  EXPECT_EQ(crystal().m_iSG, 143);
}

// Under "All Systems" a cubic group ties the lattice constants as the cubic system does.
TEST_F(FrameLatticeTest, CubicGroupUnderAllSystemsTiesTheConstants) {
  ASSERT_EQ(lattice().CrystalSystem->ItemIndex(), 0);
  setCell(5, 6, 7, 80, 85, 95);
  // Rows count from 0 and groups from 1, so under "All Systems" row 224 is group 225.
  lattice().SpaceGroup2->userSelect(224);
  ASSERT_EQ(lattice().SpaceGroup2->Items()[224], "F m -3 m");
  EXPECT_EQ(crystal().m_iSG, 225);
  EXPECT_EQ(enabled(), (std::array<bool, 6>{true, false, false, false, false, false}));
  // Only a is typed; b and c must follow it in the crystal and in their edits.
  type(*lattice().LatticeAA, "5.64");
  EXPECT_DOUBLE_EQ(crystal().GetAA(), 5.64);
  EXPECT_DOUBLE_EQ(crystal().GetBB(), 5.64);
  EXPECT_DOUBLE_EQ(crystal().GetCC(), 5.64);
  EXPECT_NEAR(crystal().GetAL(), 90, 1e-9);
  EXPECT_NEAR(crystal().GetGA(), 90, 1e-9);
  EXPECT_EQ(edits()[2], "5.640000");
  // Back to P1 every constant is free again.
  lattice().SpaceGroup2->userSelect(0);
  EXPECT_EQ(enabled(), (std::array<bool, 6>{true, true, true, true, true, true}));
}

TEST_F(FrameLatticeTest, MonoclinicListsItsGroups) {
  setCell(5, 6, 7, 80, 85, 95);
  lattice().CrystalSystem->userSelect(2);
  // Groups 3 to 15 make 13 rows.
  EXPECT_EQ(lattice().SpaceGroup1->Items().Count(), 13);
  EXPECT_EQ(lattice().SpaceGroup2->Items()[0], "P 1 2 1");
  EXPECT_EQ(crystal().m_iSG, 3);
  // The unique axis is b, so beta keeps its 85 while alpha is forced from 80 to 90.
  EXPECT_NEAR(crystal().GetBE(), 85, 1e-9);
  EXPECT_NEAR(crystal().GetAL(), 90, 1e-9);
}

TEST_F(FrameLatticeTest, PicksGroupsByRowInEitherList) {
  lattice().SpaceGroup1->userSelect(224);
  EXPECT_EQ(crystal().m_iSG, 225);
  EXPECT_EQ(lattice().SpaceGroup2->ItemIndex(), 224);
  lattice().SpaceGroup2->userSelect(1);
  EXPECT_EQ(crystal().m_iSG, 2);
  EXPECT_EQ(lattice().SpaceGroup1->ItemIndex(), 1);
  // A group set in the crystal reaches the lists when FillInForm runs.
  crystal().m_iSG = 225;
  lattice().FillInForm();
  EXPECT_EQ(lattice().SpaceGroup1->ItemIndex(), 224);
}

TEST_F(FrameLatticeTest, SameSystemRebuildsNothing) {
  lattice().CrystalSystem->userSelect(3);
  // The emptied atom list is a probe: a rebuild would fill it again, so a count of 0 shows that
  // choosing the same system did no work.
  builder->m_Model.m_Atoms.DeleteAll();
  lattice().CrystalSystem->userSelect(3);
  EXPECT_EQ(builder->m_Model.m_Atoms.GetCount(), 0);
}

TEST_F(FrameLatticeTest, RefusesUnusableConstants) {
  struct Case {
    const char* label;
    int edit;
    const char* text;
    std::array<std::string, 6> shown;
  };
  // The refused texts come back in short form, "5" instead of "5.000000", which shows which edits
  // were rewritten. A bad number or a value not above 0 restores its own edit, while the 180
  // degree angle restores the three angles together.
  const Case cases[] = {
      {"not a number",
       0,
       "abc",
       {"5", "5.000000", "5.000000", "90.000000", "90.000000", "90.000000"}},
      {"zero angle", 3, "0", {"5.000000", "5.000000", "5.000000", "90", "90.000000", "90.000000"}},
      {"negative length",
       1,
       "-2",
       {"5.000000", "5", "5.000000", "90.000000", "90.000000", "90.000000"}},
      {"flat angle", 4, "180", {"5.000000", "5.000000", "5.000000", "90", "90", "90"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Brings the texts back to six decimals, because the case before left a short form in some of
    // them.
    lattice().UpdateLatticeConst();
    std::array<ui::Edit*, 6> six{lattice().LatticeAA, lattice().LatticeBB, lattice().LatticeCC,
                                 lattice().LatticeAl, lattice().LatticeBe, lattice().LatticeGa};
    type(*six[static_cast<std::size_t>(c.edit)], c.text);
    EXPECT_EQ(edits(), c.shown);
    EXPECT_DOUBLE_EQ(crystal().GetAA(), 5);
    EXPECT_DOUBLE_EQ(crystal().GetBB(), 5);
    EXPECT_DOUBLE_EQ(crystal().GetAL(), 90);
  }
  // Angles that close the cell flat are refused like a bad number.
  setCell(5, 5, 5, 60, 60, 90);
  lattice().UpdateLatticeConst();
  type(*lattice().LatticeGa, "120");
  EXPECT_DOUBLE_EQ(crystal().GetGA(), 90);
  EXPECT_EQ(lattice().LatticeGa->Text(), "90");
  EXPECT_EQ(lattice().LatticeAl->Text(), "60");
  setCell(5, 5, 5, 90, 90, 90);
  // A good edit typed beside a bad one is not applied either; the model is still rebuilt.
  lattice().UpdateLatticeConst();
  // No Enter follows, so the 8 is still pending when Enter is pressed in the edit for a.
  lattice().LatticeCC->userSetText("8");
  // Emptied so that atoms present afterwards prove a rebuild.
  builder->m_Model.m_Atoms.DeleteAll();
  type(*lattice().LatticeAA, "x");
  EXPECT_DOUBLE_EQ(crystal().GetCC(), 5);
  EXPECT_EQ(lattice().LatticeCC->Text(), "8");
  EXPECT_GT(builder->m_Model.m_Atoms.GetCount(), 0);
}

TEST_F(FrameLatticeTest, AppliesTypedConstants) {
  type(*lattice().LatticeAl, "100");
  EXPECT_NEAR(crystal().GetAL(), 100, 1e-9);
  EXPECT_EQ(edits()[3], "100.000000");
  lattice().LatticeBB->userSetText("7.5");
  // Leaving the edit applies the constant just as Enter does.
  EXPECT_TRUE(lattice().LatticeBB->userExit());
  EXPECT_DOUBLE_EQ(crystal().GetBB(), 7.5);
  // Below the tolerance the crystal keeps its value.
  lattice().LatticeBB->userSetText("7.50000000000001");
  (void)lattice().ApplyLatticeConst();
  // The typed value is 1e-14 away, so the comparison is exact: the stored 7.5 must not move at
  // all.
  EXPECT_EQ(crystal().GetBB(), 7.5);
}

TEST_F(FrameLatticeTest, FileOperatorsLockThePanel) {
  // This file lists its symmetry operators, so the crystal no longer uses a built-in group. Both
  // lists shrink to the one entry from the file, no settings are offered, and the panel is locked.
  ASSERT_TRUE(builder->ReadFile(data("rutile.cif")));
  TFrameLattice& f = lattice();
  EXPECT_FALSE(crystal().m_bHardCode);
  EXPECT_EQ(f.SpaceGroup1->Items().Count(), 1);
  EXPECT_EQ(f.SpaceGroup1->Items()[0], "136");
  EXPECT_EQ(f.SpaceGroup2->Items()[0], "P 42/m n m");
  EXPECT_EQ(f.Setting->Items().Count(), 0);
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           f.CrystalSystem, f.SpaceGroup1, f.SpaceGroup2, f.LatticeAA, f.LatticeGa})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_EQ(edits()[0], "4.593700");
  // A new crystal opens the panel again.
  builder->Init();
  EXPECT_TRUE(f.CrystalSystem->Enabled());
  EXPECT_TRUE(f.LatticeAA->Enabled());
}

}  // namespace
}  // namespace crystal::builder::testing
