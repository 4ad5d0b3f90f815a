/*
 * Exercises the vacuum mode on a cell whose bulk thickness along c is 10 Å. The fixture stretches
 * the cell, rebuilds the atoms and then enters the mode by the menu. The tests set a gap, move the
 * crystal inside the enlarged cell and press OK, checking the frame's texts against the slab and
 * finally the resulting crystal.
 */
#include "crystal/builder/forms/frame_insert_vacuum.h"

#include <gtest/gtest.h>

#include <string>

#include "crystal/builder/forms/tests/builder_fixture.h"
#include "ui/range_controls.h"

namespace crystal::builder::testing {
namespace {

using ui::mrYes;

// One carbon at the origin of a 5 x 5 x 10 Å cell, in the vacuum mode along c.
class FrameInsertVacuumTest : public BuilderFixture {
 protected:
  FrameInsertVacuumTest() {
    open();
    crystal().SetConstants(5, 5, 10, 90, 90, 90);
    builder->m_Model.RebuildAtomsBonds();
    // The answer is queued before the click because the question is answered while the click runs.
    dialogs.answerMessage(mrYes);
    item("MenuItemInsertVacuum").userClick();
  }
  TFrameInsertVacuum& vacuum() { return *wizard().FrameInsertVacuum; }
  TSlab& slab() { return builder->m_Model.m_Slab; }
  // Typing is followed by Enter (13), which enters the thickness.
  void setVacuum(const std::string& text) {
    vacuum().EditVacuum->userSetText(text);
    vacuum().EditVacuum->userKeyPress(13);
  }
};

TEST_F(FrameInsertVacuumTest, ShowsBulkAndStartsLockedAtTheCentre) {
  EXPECT_TRUE(vacuum().Visible());
  EXPECT_EQ(wizard().LabelStep->Caption(), "Insert vacuum");
  EXPECT_TRUE(vacuum().RadioButtonAxisZ->Checked());
  EXPECT_EQ(vacuum().EditBulk->Text(), "10.000");
  EXPECT_EQ(vacuum().EditVacuum->Text(), "0.000");
  EXPECT_TRUE(vacuum().CheckBoxShift->Checked());
  EXPECT_FALSE(vacuum().SliderShift->Enabled());
  EXPECT_FALSE(vacuum().UpDown->Enabled());
  EXPECT_EQ(vacuum().RadioGroupReference->ItemIndex(), 1);
}

TEST_F(FrameInsertVacuumTest, VacuumTextAndArrows) {
  struct Case {
    const char* start;  // typed and entered first
    int arrow;          // 0 none, +1 up, -1 down
    const char* vacuum;
    const char* total;
  };
  // The total is the 10 Å bulk plus the gap. An arrow moves the gap by 0.5, and results below 0
  // are held at 0: 0.2 down would be -0.3 and becomes 0. The last row leaves 4 in force for the
  // checks after the loop.
  const Case cases[] = {
      {"10", 0, "10.000", "20.000"},  {"-3", 0, "0.000", "10.000"}, {"0", +1, "0.500", "10.500"},
      {"0.2", -1, "0.000", "10.000"}, {"4", 0, "4.000", "14.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " arrow " + std::to_string(c.arrow));
    setVacuum(c.start);
    if (c.arrow != 0)
      vacuum().UpDownVacuum->userClickButton(c.arrow > 0 ? ui::TUDBtnType::Next
                                                         : ui::TUDBtnType::Prev);
    EXPECT_EQ(vacuum().EditVacuum->Text(), c.vacuum);
    EXPECT_EQ(vacuum().EditTotal->Text(), c.total);
  }
  // No number, entered or under the arrows: the thickness in force comes back.
  vacuum().EditVacuum->userSetText("abc");
  vacuum().UpDownVacuum->userClickButton(ui::TUDBtnType::Next);
  EXPECT_EQ(vacuum().EditVacuum->Text(), "4");
  EXPECT_DOUBLE_EQ(slab().m_dVacuum, 4.0);
  setVacuum("x");
  EXPECT_EQ(vacuum().EditVacuum->Text(), "4");
}

TEST_F(FrameInsertVacuumTest, ShiftIsHeldToKeepTheCrystalInTheCell) {
  setVacuum("10");
  vacuum().CheckBoxShift->userClick();
  ASSERT_TRUE(vacuum().SliderShift->Enabled());
  struct Case {
    int reference;
    int asked;
    int slider;
  };
  // With 10 Å of gap the crystal fills half of the 20 Å cell. Its centre (reference 1) can
  // therefore lie between 25 and 75 percent, and with reference 0 the range is 0 to 50, so 90 is
  // held at 75 or 50.
  const Case cases[] = {{1, 10, 25}, {1, 90, 75}, {1, 60, 60}, {0, 90, 50}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reference) + " at " + std::to_string(c.asked));
    vacuum().RadioGroupReference->userSelect(c.reference);
    vacuum().SliderShift->userSetPosition(c.asked);
    EXPECT_EQ(vacuum().SliderShift->Position(), c.slider);
    EXPECT_DOUBLE_EQ(slab().m_dPlanePos, c.slider / 100.0);
  }
  // Position 0 lies outside the range of reference 1, yet switching there and back must show 0.000
  // again.
  vacuum().RadioGroupReference->userSelect(1);
  vacuum().RadioGroupReference->userSelect(0);
  EXPECT_EQ(vacuum().EditShift->Text(), "0.000");
  // A typed shift obeys the same limit as the slider: 0.7 is held at 0.5.
  vacuum().EditShift->userSetText("0.7");
  vacuum().EditShift->userKeyPress(13);
  EXPECT_EQ(vacuum().SliderShift->Position(), 50);
  EXPECT_DOUBLE_EQ(slab().m_dPlanePos, 0.5);
}

TEST_F(FrameInsertVacuumTest, OkMakesTheSlabTheCrystal) {
  setVacuum("10");
  vacuum().ButtonOK->userClick();
  EXPECT_EQ(builder->m_Model.GetMode(), SOLID_MODE_CRYSTAL);
  // 10 Å of bulk and 10 Å of gap become the new c.
  EXPECT_DOUBLE_EQ(crystal().GetCC(), 20.0);
  EXPECT_EQ(crystal().m_iSG, 1);
  EXPECT_EQ(crystal().m_nA * crystal().m_nB * crystal().m_nC, 1);
  // The bottom carbon and the far-face one, now apart by the gap.
  EXPECT_EQ(crystal().m_FracAsym.GetCount(), 2);
}

TEST_F(FrameInsertVacuumTest, OkWithoutVacuumKeepsOneAtomWhereTheFacesMeet) {
  // Two atoms before OK make the single one afterwards meaningful: without a gap, the faces at 0
  // and 10 Å are the same point of the periodic cell.
  ASSERT_EQ(slab().m_FracAsym.GetCount(), 2);
  vacuum().ButtonOK->userClick();
  EXPECT_DOUBLE_EQ(crystal().GetCC(), 10.0);
  EXPECT_EQ(crystal().m_FracAsym.GetCount(), 1);
}

}  // namespace
}  // namespace crystal::builder::testing
