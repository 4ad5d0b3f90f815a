/*
 * Works the k-path editor through its controls as a user would. Choosing a lattice fills the point
 * list, Add appends the selected point to the path as its name and three coordinates, Del removes
 * the selected row, and OK calls m_Func and closes. The tests read the path back from the list
 * box, so the order and the text of the rows are checked together.
 */
#include "engines/solid/forms/form_kpath.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/application.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace solid {
namespace {

class FormKPathTest : public ui::testing::FormFixture {
 protected:
  FormKPathTest() : form(std::make_unique<TFormKPath>()) {}
  // Selects a point by its index in the lattice's list, from 0, and adds it. A failed ASSERT
  // leaves this helper but not the test that called it.
  void add(int point) {
    ASSERT_TRUE(form->List->userSelect(point));
    ASSERT_TRUE(form->ButtonAdd->Enabled());
    form->ButtonAdd->userClick();
  }
  std::vector<std::string> path() const {
    std::vector<std::string> lines;
    for (int i = 0; i < form->ListBox->Items().Count(); ++i)
      lines.push_back(form->ListBox->Items()[i]);
    return lines;
  }
  std::unique_ptr<TFormKPath> form;
};

TEST_F(FormKPathTest, BuildsAPathOfTheSimpleCubicPoints) {
  form->Show();
  EXPECT_EQ(form->Caption(), "K Path Editer");
  EXPECT_EQ(form->ComboBox->Text(), "Simple Cubic");
  EXPECT_EQ(form->ComboBox->Items().Count(), 14);
  EXPECT_EQ(form->List->ItemCount(), 0);
  EXPECT_FALSE(form->ButtonAdd->Enabled());
  EXPECT_FALSE(form->ButtonOK->Enabled());
  ui::testing::ExpectWellFormed(*form);

  form->ComboBox->userSelect(0);
  ASSERT_EQ(form->List->ItemCount(), 4);
  EXPECT_EQ(form->List->Item(0).Caption, "Γ");
  EXPECT_EQ(form->List->Item(3).Caption, "X");
  EXPECT_EQ(form->List->Item(3).SubItems, (std::vector<std::string>{"0", "0.5", "0"}));
  add(0);
  add(3);
  add(1);
  // Rows stand in the order of the clicks, 0, 3, 1, not in the order of the point list.
  EXPECT_EQ(path(), (std::vector<std::string>{"Γ 0 0 0", "X 0 0.5 0", "M 0.5 0.5 0"}));
  EXPECT_TRUE(form->ButtonOK->Enabled());
  // Add goes off after its click; selecting the next point turned it on again each time above.
  EXPECT_FALSE(form->ButtonAdd->Enabled());

  // Thirds show all fifteen digits.
  form->ComboBox->userSelect(HEXAGONAL);
  EXPECT_EQ(form->List->Item(2).SubItems[0], "0.333333333333333");
  EXPECT_TRUE(path().empty()) << "a lattice change empties the path";
  EXPECT_FALSE(form->ButtonOK->Enabled());
  EXPECT_FALSE(form->ButtonDel->Enabled());
}

TEST_F(FormKPathTest, RemovingRowsAndOk) {
  form->Show();
  form->ComboBox->userSelect(1);
  add(0);
  add(1);
  form->ListBox->userSelect(0);
  ASSERT_TRUE(form->ButtonDel->Enabled());
  form->ButtonDel->userClick();
  EXPECT_EQ(path(), std::vector<std::string>{"L 0.5 0.5 0.5"});
  // The row below slides up and becomes the selected one, so the second click on Del removes it
  // with no new selection.
  EXPECT_EQ(form->ListBox->ItemIndex(), 0);
  form->ButtonDel->userClick();
  EXPECT_TRUE(path().empty());
  EXPECT_FALSE(form->ButtonDel->Enabled());
  EXPECT_FALSE(form->ButtonOK->Enabled());

  // OK closes; the path stays in the editor for the next show.
  add(2);
  bool called = false;
  // Set before the click, since OK calls it at once.
  form->m_Func = [&called] { called = true; };
  form->ButtonOK->userClick();
  EXPECT_TRUE(called);
  EXPECT_FALSE(form->Visible());
  form->Show();
  EXPECT_EQ(path(), std::vector<std::string>{"W 0.5 0.25 0.75"});

  // Entering the lattice box with a path asks first; No keeps the focus off it.
  dialogs.answerMessage(ui::mrNo);
  // The question comes up inside this call, which is why its answer is given beforehand.
  form->ComboBox->userEnter();
  EXPECT_EQ(dialogs.messages().back(),
            "Do you really change bravais lattice? k-path data will be initialized.");
  EXPECT_EQ(form->ActiveControl(), form->List);
}

}  // namespace
}  // namespace solid
