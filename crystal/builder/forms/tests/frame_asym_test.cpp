/*
 * Exercises the wizard's atom step and the periodic table used to pick an element. The step lists
 * the asymmetric unit and lays editors over the clicked row; a typed value, an arrow click or a
 * picked element must reach both the row and the crystal. The fixture opens the builder and moves
 * to step 2, so each test starts with the default carbon atom at the origin. The last two tests
 * check the picker's layout and how it reads its table.
 */
#include "crystal/builder/forms/frame_asym.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crystal/builder/forms/form_periodic_table.h"
#include "crystal/builder/forms/tests/builder_fixture.h"
#include "model/number_text.h"
#include "ui/headless_event_loop.h"
#include "ui/range_controls.h"

namespace crystal::builder::testing {
namespace {

class FrameAsymTest : public BuilderFixture {
 protected:
  FrameAsymTest() {
    open();
    wizard().Next->userClick();
  }
  TFrameAsym& asym() { return *wizard().FrameAsym; }
  // The user clicks row `row` at `x` pixels from the list's left edge.
  void clickRow(int row, int x) {
    ui::ListView& list = *asym().List;
    // The press comes before the selection, as in a real click: it carries the x position that
    // decides which column's editor gets the focus. The 3 pixels put it inside the row.
    list.userMouseDown(ui::MouseButton::Left, 0, x, list.ItemTop(row) + 3);
    list.userSelect(row);
  }
};

TEST_F(FrameAsymTest, ListsTheAtomsAndAddsCarbon) {
  EXPECT_EQ(wizard().LabelStep->Caption(), "Step 2/4 : Asymmetric Unit");
  EXPECT_TRUE(asym().Visible());
  ASSERT_EQ(asym().List->ItemCount(), 1);
  EXPECT_EQ(asym().List->Item(0).Caption, "C");
  EXPECT_EQ(asym().List->Item(0).SubItems,
            (std::vector<std::string>{"0.000000", "0.000000", "0.000000"}));
  asym().find<ui::Button>("ButtonAdd").userClick();
  EXPECT_EQ(asym().List->ItemCount(), 2);
  // The added atom becomes the selected row, so the remove button below takes away that one and
  // the selection falls back to row 0.
  EXPECT_EQ(asym().List->ItemIndex(), 1);
  EXPECT_EQ(crystal().m_FracAsym.GetCount(), 2);
  asym().find<ui::Button>("ButtonRemove").userClick();
  EXPECT_EQ(crystal().m_FracAsym.GetCount(), 1);
  EXPECT_EQ(asym().List->ItemIndex(), 0);
}

TEST_F(FrameAsymTest, EditsOpenOverTheClickedRow) {
  clickRow(0, 100);
  EXPECT_TRUE(asym().EditA->Visible());
  EXPECT_EQ(builder->ActiveControl(), asym().EditX);
  EXPECT_EQ(asym().EditX->Top(), asym().List->Top() + asym().List->ItemTop(0));
  // The x column starts 88 pixels from the list's left edge, so a click at 100 lies inside it and
  // one at 88 falls exactly on the border.
  EXPECT_EQ(asym().EditX->Left(), asym().List->Left() + 88);
  EXPECT_TRUE(asym().UpDownX->Visible());
  EXPECT_FALSE(asym().UpDownY->Visible());
  EXPECT_FALSE(asym().ButtonPeriodicTable->Visible());
  // On a column border no editor takes the focus and every small button stays.
  builder->SetActiveControl(nullptr);
  clickRow(0, 88);
  EXPECT_TRUE(asym().UpDownY->Visible());
  EXPECT_TRUE(asym().ButtonPeriodicTable->Visible());
  // Scrolling hides the editors.
  asym().List->userScroll(0);
  EXPECT_FALSE(asym().EditA->Visible());
}

TEST_F(FrameAsymTest, ArrowsWrapRoundTheCell) {
  struct Case {
    const char* start;
    bool up;
    const char* end;
  };
  // An arrow moves by 0.05, and a result outside 0 to 1 lands on the opposite edge without keeping
  // the remainder: 0.975 up would be 1.025 and gives 0, 0.03 down would be -0.02 and gives 1.
  const Case cases[] = {{"0.975000", true, "0.000000"},
                        {"0.000000", false, "1.000000"},
                        {"0.030000", false, "1.000000"},
                        {"0.500000", true, "0.550000"}};
  clickRow(0, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + (c.up ? " up" : " down"));
    asym().EditX->SetText(c.start);
    asym().UpDownX->userClickButton(c.up ? ui::TUDBtnType::Next : ui::TUDBtnType::Prev);
    EXPECT_EQ(asym().EditX->Text(), c.end);
    EXPECT_EQ(asym().List->Item(0).SubItems[0], c.end);
    // The build wraps the stored coordinate into the cell, so 1 is kept as 0.
    EXPECT_NEAR(std::remainder(
                    crystal().m_FracAsym.GetItem(0).m_position.x - model::StrToFloat(c.end), 1.0),
                0, 1e-12);
  }
}

TEST_F(FrameAsymTest, TypedValuesReachTheCrystal) {
  struct Case {
    const char* edit;
    const char* text;
    const char* shown;
    int element;
    double x;
  };
  // The cases build on one another, as they edit the same atom. Xx is no element and sets number
  // 0, which the x cases then still expect; abc is no number, so the stored 0.25 comes back with
  // six decimals.
  const Case cases[] = {
      {"EditA", "fe", "fe", 26, 0},
      {"EditA", "Xx", "Xx", 0, 0},
      {"EditX", "0.25", "0.25", 0, 0.25},
      {"EditX", "abc", "0.250000", 0, 0.25},
  };
  clickRow(0, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.text);
    ui::Edit& edit = asym().find<ui::Edit>(c.edit);
    edit.userSetText(c.text);
    // 13 is the Enter key. The returned 0 means that the editor has consumed it.
    EXPECT_EQ(edit.userKeyPress(13), 0U);
    const ui::TListItem& row = asym().List->Item(0);
    EXPECT_EQ(std::string(c.edit) == "EditA" ? row.Caption : row.SubItems[0], c.shown);
    EXPECT_EQ(crystal().m_FracAsym.GetItem(0).m_number, c.element);
    EXPECT_DOUBLE_EQ(crystal().m_FracAsym.GetItem(0).m_position.x, c.x);
  }
  // An empty name is refused and the symbol comes back.
  dialogs.answerMessage(ui::mrOk);
  asym().EditA->userSetText("");
  asym().EditA->userKeyPress(13);
  EXPECT_EQ(dialogs.messages().back(), "invalid name.");
  // The Xx case left the atom as element 0, and Dummy is the symbol shown for that number.
  EXPECT_EQ(asym().List->Item(0).Caption, "Dummy");
}

TEST_F(FrameAsymTest, PickerSetsTheElement) {
  clickRow(0, 10);
  // The handler has to be in place before the button is clicked, because that click returns only
  // after the modal picker closes. Buttons are named by atomic number, so B26 is iron.
  app->headlessLoop().onModal([this](ui::Form& f) {
    EXPECT_EQ(&f, table);
    table->find<ui::Button>("B26").userClick();
    f.Close();
  });
  asym().ButtonPeriodicTable->userClick();
  EXPECT_EQ(asym().List->Item(0).Caption, "Fe");
  EXPECT_EQ(crystal().m_FracAsym.GetItem(0).m_number, 26);
}

TEST_F(FrameAsymTest, PickerLaysOutThePeriodicTable) {
  // Positions are column and row from 1. Lanthanum opens a separate row 9, hafnium continues row 6
  // in column 4, and 112 has no place in the table, which gives 0, 0.
  EXPECT_EQ(TablePos(57), (std::pair<int, int>{1, 9}));
  EXPECT_EQ(TablePos(72), (std::pair<int, int>{4, 6}));
  EXPECT_EQ(TablePos(2), (std::pair<int, int>{18, 1}));
  EXPECT_EQ(TablePos(112), (std::pair<int, int>{0, 0}));
  ASSERT_EQ(table->m_Buttons.size(), 103U);
  const ui::Button& la = table->find<ui::Button>("B57");
  EXPECT_EQ(la.Left(), 0);
  // Cells are 25 pixels square, so row 9 starts at 8 * 25 = 200 and column 1 at 0.
  EXPECT_EQ(la.Top(), 8 * 25);
  EXPECT_EQ(la.Caption(), "La");
  EXPECT_EQ(table->ClientWidth(), 18 * 25 + 8);
}

TEST_F(FrameAsymTest, PickerReadsOnlyTheElementLines) {
  // A settings file of three elements, one line unreadable and the rest program paths.
  program.write("atoms1.xjx",
                "5000 4 1 1\n0 Du 0.5 018128178 0 0\n1 H 1.2 255255255 1.008 0.37\n"
                "2 HE 1.4 217255255 4.0 x\n6 c 1.7 144144144 12.011 0.77\n"
                "C:\\gaussian\\g09.exe\n");
  // The fixture's own picker was created before this file was written, so a new one is needed to
  // read it.
  TFormPeriodicTable& fresh = app->CreateForm<TFormPeriodicTable>();
  // The header announces four elements, but the HE row has an x where a number belongs and is
  // dropped, which leaves three.
  EXPECT_EQ(fresh.m_nCount, 3);
  EXPECT_EQ(fresh.m_Symbol, (std::vector<std::string>{"Du", "H", "C"}));
  // Du is element 0 and gets no button, so only H and C have one.
  EXPECT_EQ(fresh.m_Buttons.size(), 2U);
}

}  // namespace
}  // namespace crystal::builder::testing
