/*
 * Exercises the window that sets how many cells the crystal is repeated along each axis. The
 * fixture opens it from the menu for each test, and a click on an up-down button must then reach
 * both the edit beside it and the count in the model.
 */
#include "crystal/builder/forms/form_crystal_repeat.h"

#include <gtest/gtest.h>

#include <string>

#include "crystal/builder/forms/tests/builder_fixture.h"
#include "ui/range_controls.h"

namespace crystal::builder::testing {
namespace {

class FormCrystalRepeatTest : public BuilderFixture {
 protected:
  FormCrystalRepeatTest() {
    open();
    item("MenuItemRepeat").userClick();
  }
  TFormCrystalRepeat& repeat() { return *builder->FormCrystalRepeat; }
};

TEST_F(FormCrystalRepeatTest, ViewMenuShowsItOnTopAndKeepsIt) {
  ASSERT_NE(builder->FormCrystalRepeat, nullptr);
  EXPECT_TRUE(repeat().Visible());
  EXPECT_TRUE(repeat().StayOnTop());
  EXPECT_EQ(repeat().Caption(), "Repeat");
  // Closing keeps the form: the next menu click must show the same object and not create a second
  // one.
  repeat().Close();
  TFormCrystalRepeat* first = builder->FormCrystalRepeat;
  item("MenuItemRepeat").userClick();
  EXPECT_EQ(builder->FormCrystalRepeat, first);
}

TEST_F(FormCrystalRepeatTest, CountsStayWithinOneToTwenty) {
  struct Case {
    const char* upDown;
    const char* start;
    bool up;
    int end;
  };
  // At a limit the count stays put: 20 up gives 20 and 1 down gives 1, while 3 up gives 4.
  const Case cases[] = {{"UpDownA", "20", true, 20},
                        {"UpDownA", "3", true, 4},
                        {"UpDownB", "1", false, 1},
                        {"UpDownC", "5", false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.upDown) + " from " + c.start);
    // The character after the six letters of UpDown names the axis, so UpDownA is paired with
    // EditA and m_nA.
    const char axis = c.upDown[6];
    ui::Edit& edit = repeat().find<ui::Edit>(std::string("Edit") + axis);
    // The button counts from the text in the edit, so setting the text sets the starting point.
    edit.SetText(c.start);
    repeat().find<ui::UpDown>(c.upDown).userClickButton(c.up ? ui::TUDBtnType::Next
                                                             : ui::TUDBtnType::Prev);
    EXPECT_EQ(edit.Text(), std::to_string(c.end));
    const int stored = axis == 'A' ? crystal().m_nA : axis == 'B' ? crystal().m_nB : crystal().m_nC;
    EXPECT_EQ(stored, c.end);
  }
}

}  // namespace
}  // namespace crystal::builder::testing
