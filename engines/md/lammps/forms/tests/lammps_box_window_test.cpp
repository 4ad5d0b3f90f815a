/*
 * Drives the box and charge edits through the global molecule store and cell, with no window
 * shown. Each test starts from the same three atoms, reads texts, applies edited ones, then checks
 * the store. Its steps build on each other, so their order matters.
 */
#include "engines/md/lammps/forms/lammps_box_window.h"

#include <gtest/gtest.h>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"

namespace lammps {
namespace {

class LammpsBoxWindowTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    model::ResetViewFrame();
    model::addAtom("O", 8, 1, 2, 3);
    model::addAtom("H", 1, 2, 2, 3);
    model::addAtom("O", 8, -1, 0, 4);
  }
};

TEST_F(LammpsBoxWindowTest, ShowAutoAndApplyTheBox) {
  EXPECT_EQ(CurrentBoxTexts(), BoxTexts{});
  // Relative to atom 1 the x values are 0, 1 and -2, so a 1.5 margin gives -2 - 1.5 = -3.5 and 1 +
  // 1.5 = 2.5.
  const BoxTexts automatic = AutoBoxTexts("1.5");
  // In the cell's frame atom 1 lies on its anchor, the origin here.
  EXPECT_EQ(automatic, (BoxTexts{"-3.5000", "-3.5000", "-1.5000", "2.5000", "1.5000", "2.5000",
                                 "0.0000", "0.0000", "0.0000"}));
  // Auto Generate only fills the edits.
  EXPECT_FALSE(md::CellExists);
  EXPECT_FALSE(ApplyBox(BoxTexts{}, {"p", "p", "p"}));
  ASSERT_TRUE(ApplyBox(automatic, {"p", "f", "s"}));
  EXPECT_TRUE(md::CellExists);
  EXPECT_EQ(md::CellA().x, 6.0);
  EXPECT_EQ(md::CellC().z, 4.0);
  EXPECT_EQ(model::Store().AtomX[1], 1.0);
  // Any boundary letter other than "p" is stored as "f", so "s" does not survive.
  EXPECT_EQ(md::CellPeriodic, (std::array<std::string, 3>{"p", "f", "f"}));
  EXPECT_EQ(model::Store().MoleculeChanged, 1);

  setCell({10, 0, 0}, {1, 10, 0}, {2, 0, 10}, {1, 1, 1});
  // Cleared so the check after the unchanged texts can tell a refused edit from the earlier one.
  model::Store().MoleculeChanged = 0;
  BoxTexts shown = CurrentBoxTexts();
  EXPECT_EQ(shown, (BoxTexts{"1.0000", "1.0000", "1.0000", "11.0000", "11.0000", "11.0000",
                             "1.0000", "2.0000", "0.0000"}));
  EXPECT_FALSE(ApplyBox(shown, {"p", "p", "p"}));
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
  // X High is an absolute bound: 12 less the low corner 1 gives an edge of 11.
  shown[3] = "12.0000";
  ASSERT_TRUE(ApplyBox(shown, {"p", "p", "p"}));
  EXPECT_EQ(md::CellA().x, 11.0);
  shown[8] = "abc";
  EXPECT_FALSE(ApplyBox(shown, {"p", "p", "p"}));
}

TEST_F(LammpsBoxWindowTest, ChargeRows) {
  model::MoleculeStore& s = model::Store();
  EXPECT_EQ(ChargeListRows(), (ChargeRows{{"O", ""}, {"H", ""}}));
  s.UserChargeCount = 3;
  s.UserCharge[1] = -0.8;
  s.UserCharge[2] = 0.4;
  s.UserCharge[3] = -0.7;
  // The two oxygens differ, so O shows nothing and Apply waits for a number.
  const ChargeRows rows = ChargeListRows();
  EXPECT_EQ(rows, (ChargeRows{{"O", ""}, {"H", "0.4000"}}));
  // One unreadable row refuses the whole list, so H's valid charge is not applied either.
  EXPECT_FALSE(ApplyCharges(rows));
  EXPECT_EQ(s.UserCharge[3], -0.7);
  ASSERT_TRUE(ApplyCharges({{"O", "-0.8"}, {"H", "0.4"}}));
  EXPECT_EQ(s.UserCharge[3], -0.8);
  EXPECT_EQ(s.MoleculeChanged, 1);
  s.MoleculeChanged = 0;
  // The comparison is on four-decimal text, so -0.8 shown as "-0.8000" counts as unchanged.
  EXPECT_FALSE(ApplyCharges(ChargeListRows()));
  EXPECT_EQ(s.MoleculeChanged, 0);
}

}  // namespace
}  // namespace lammps
