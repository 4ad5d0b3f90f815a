/*
 * Drives the cutting step of the wizard through simulated user input and compares the controls
 * with the plane stored in the crystal. The fixture opens the builder and clicks the cleave menu
 * item, so a test starts from plane 0 0 1 at offset 100. Typed indices, arrows, offset text and
 * slider end up in the same TMiller, which is why the tests read both the widgets and miller().
 */
#include "crystal/builder/forms/frame_cut.h"

#include <gtest/gtest.h>

#include <string>

#include "crystal/builder/forms/tests/builder_fixture.h"
#include "ui/range_controls.h"

namespace crystal::builder::testing {
namespace {

class FrameCutTest : public BuilderFixture {
 protected:
  FrameCutTest() {
    open();
    item("MenuItemCleavePlane").userClick();
  }
  TFrameCut& cut() { return *wizard().FrameCut; }
  const model::TMiller& miller() { return crystal().m_Miller; }
};

TEST_F(FrameCutTest, CleaveStepShowsThePlaneAlongTheCubicNormal) {
  EXPECT_TRUE(cut().Visible());
  EXPECT_EQ(wizard().LabelStep->Caption(), "Step 1/2 : Cutting");
  EXPECT_TRUE(builder->m_ViewParam.m_bDrawMiller);
  EXPECT_EQ(cut().EditMiller3->Text(), "1");
  EXPECT_EQ(cut().EditOffset->Text(), "100.000000");
  EXPECT_EQ(cut().SliderOffset->Position(), 100);
  // 0 0 1 on the 5 Å cube: the first pair with the largest projection is 0 .. c.
  EXPECT_EQ(miller().m_vMin, (model::TVector3{0, 0, 0}));
  EXPECT_EQ(miller().m_vMax, crystal().m_vC);
}

TEST_F(FrameCutTest, MillerEditsTakeIntegersAndRefuseTheZeroPlane) {
  struct Case {
    const char* edit;
    const char* text;
    const char* shown;
    int m1, m2, m3;
  };
  // Starting from 0 0 1 each time.
  const Case cases[] = {
      {"EditMiller1", "1", "1", 1, 0, 1}, {"EditMiller2", "-2", "-2", 0, -2, 1},
      {"EditMiller3", "x", "1", 0, 0, 1}, {"EditMiller3", "", "", 0, 0, 1},
      {"EditMiller3", "0", "1", 0, 0, 1}, {"EditMiller3", "2.5", "1", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " <- '" + c.text + "'");
    // The indices are written behind the form's back, so FillInForm has to follow to bring the
    // edits in line.
    crystal().m_Miller.m_m1 = 0;
    crystal().m_Miller.m_m2 = 0;
    crystal().m_Miller.m_m3 = 1;
    cut().FillInForm();
    // 40 differs from the upper extreme, so a reset to 100 can be told from a position left alone.
    cut().SliderOffset->userSetPosition(40);
    ui::Edit& edit = cut().find<ui::Edit>(c.edit);
    edit.userSetText(c.text);
    EXPECT_EQ(edit.Text(), c.shown);
    EXPECT_EQ(miller().m_m1, c.m1);
    EXPECT_EQ(miller().m_m2, c.m2);
    EXPECT_EQ(miller().m_m3, c.m3);
    // Enough for this table: the accepted cases change index 1 or 2, and the refused ones leave 0
    // 0 1.
    const bool changed = c.m1 != 0 || c.m2 != 0;
    // A new index starts the plane at the upper extreme; a refused one leaves it.
    EXPECT_DOUBLE_EQ(miller().m_dPlanePos, changed ? 100.0 : 40.0);
    EXPECT_GT(miller().m_vMiller * miller().m_vMiller, 0.0);
  }
}

TEST_F(FrameCutTest, ArrowsStepIndicesAndOffset) {
  cut().UpDownMiller1->userClickButton(ui::TUDBtnType::Next);
  EXPECT_EQ(miller().m_m1, 1);
  EXPECT_EQ(cut().EditMiller1->Text(), "1");
  EXPECT_EQ(cut().SliderOffset->Position(), 100);
  // 1 0 1 down to 1 0 0 is fine; 1 0 0 -> 0 0 0 is not.
  cut().UpDownMiller3->userClickButton(ui::TUDBtnType::Prev);
  EXPECT_EQ(miller().m_m3, 0);
  // Refused, since it would give 0 0 0; both the index and its text stay at 1.
  cut().UpDownMiller1->userClickButton(ui::TUDBtnType::Prev);
  EXPECT_EQ(miller().m_m1, 1);
  EXPECT_EQ(cut().EditMiller1->Text(), "1");
  cut().UpDownOffset->userClickButton(ui::TUDBtnType::Prev);
  EXPECT_EQ(cut().SliderOffset->Position(), 99);
  EXPECT_DOUBLE_EQ(miller().m_dPlanePos, 99.0);
  EXPECT_EQ(cut().EditOffset->Text(), "99");
}

TEST_F(FrameCutTest, TypedOffsetMovesTheSliderWhichRoundsIt) {
  struct Case {
    const char* text;
    int slider;
    double pos;
  };
  // Halves go to the even neighbour: 33.5 gives 34, 12.5 gives 12. The rows share one form, so
  // "abc" keeps the 12 of the row before it.
  const Case cases[] = {{"33.5", 34, 34.0}, {"12.5", 12, 12.0}, {"abc", 12, 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cut().EditOffset->userSetText(c.text);
    EXPECT_EQ(cut().SliderOffset->Position(), c.slider);
    EXPECT_DOUBLE_EQ(miller().m_dPlanePos, c.pos);
  }
}

}  // namespace
}  // namespace crystal::builder::testing
