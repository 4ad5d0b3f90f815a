/*
 * Builds controls on an empty form and checks their state together with the events they fire.
 * Methods beginning with user stand for input by the user, and the plain setters for changes from
 * code; much of what is tested is how the two differ in the events they raise. The fixture's
 * record makes handlers that append the sender's name and a word to a shared list, so one
 * comparison checks which events came, how many and in what order. Tests with several phases clear
 * that list in between, and later steps often build on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/container_controls.h"
#include "ui/form.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"

namespace {

class TestForm : public ui::Form {
 public:
  TestForm() : ui::Form("FormTest", "Test") {}
};

class ControlsTest : public ::testing::Test {
 protected:
  ui::Application app;
  // Must stay below app, since members are initialised in the order of their declaration and this
  // one calls app.
  TestForm& form = app.CreateForm<TestForm>();
  std::vector<std::string> events;
  // The handler copies the word but reaches the event list through this, so it may be called only
  // while the fixture lives.
  ui::TNotifyEvent record(const std::string& what) {
    return [this, what](ui::Component& sender) { events.push_back(sender.Name() + " " + what); };
  }
};

// Which property changes from code fire which events: handlers written against the
// original rely on exactly this.
TEST_F(ControlsTest, ChangesFromCodeFireWhatTheOriginalFired) {
  auto& edit = form.add<ui::Edit>("Edit1");
  edit.OnChange = record("change");
  auto& memo = form.add<ui::Memo>("Text1");
  memo.OnChange = record("change");
  auto& check = form.add<ui::CheckBox>("Check2");
  check.OnClick = record("click");
  auto& track = form.add<ui::TrackBar>("Slider1");
  track.SetRange(0, 300);
  track.OnChange = record("change");
  auto& scroll = form.add<ui::ScrollBar>("ScrollBar1");
  scroll.OnChange = record("change");
  auto& combo = form.add<ui::ComboBox>("ComboBox2");
  combo.Items().SetText("H    1\r\nC    6\r\n");
  combo.OnChange = record("change");
  combo.OnClick = record("click");
  auto& list = form.add<ui::ListBox>("jobList");
  list.Items().SetText("  1\r\n  2\r\n");
  list.OnClick = record("click");

  struct Case {
    const char* label;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  // The cases run in order on the same controls, so they can't be shuffled. The repeated edit text
  // and check are silent because the case before already set them. Position 900 is cut to 300, the
  // top of the range, which is still a change from 100; lowering the maximum to 200 then pulls the
  // position down and fires again. Choosing an item of the combo or list from code fires nothing,
  // though click is recorded for both.
  const Case cases[] = {
      {"edit text", [&] { edit.SetText("1.15"); }, {"Edit1 change"}},
      {"edit same text", [&] { edit.SetText("1.15"); }, {}},
      {"memo text", [&] { memo.SetText("#P HF\r\n"); }, {"Text1 change"}},
      {"memo line added", [&] { memo.Lines().Add("title"); }, {"Text1 change"}},
      {"check on", [&] { check.SetChecked(true); }, {"Check2 click"}},
      {"check again", [&] { check.SetChecked(true); }, {}},
      {"track bar", [&] { track.SetPosition(100); }, {"Slider1 change"}},
      {"track bar clamped", [&] { track.SetPosition(900); }, {"Slider1 change"}},
      {"track bar range", [&] { track.SetMax(200); }, {"Slider1 change"}},
      {"scroll bar", [&] { scroll.SetPosition(5); }, {"ScrollBar1 change"}},
      {"combo index", [&] { combo.SetItemIndex(1); }, {}},
      {"combo text", [&] { combo.SetText("C    6"); }, {}},
      {"list index", [&] { list.SetItemIndex(1); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Drops what the setup or the case before recorded, so each case is compared with its own
    // events alone.
    events.clear();
    c.act();
    EXPECT_EQ(events, c.expected);
  }
  EXPECT_EQ(track.Position(), 200);
  EXPECT_EQ(memo.Lines().Count(), 2);
  // Each line ends in CR LF, the added last one included.
  EXPECT_EQ(memo.Text(), "#P HF\r\ntitle\r\n");
  EXPECT_EQ(combo.Text(), "C    6");
  EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST_F(ControlsTest, TrackBarDragEndsWithTheSamePositionOnceMore) {
  auto& track = form.add<ui::TrackBar>("Slider1");
  track.SetRange(0, 300);
  std::vector<int> positions;
  track.OnChange = [&](ui::Component&) { positions.push_back(track.Position()); };
  EXPECT_TRUE(track.userSetPosition(101));
  EXPECT_TRUE(track.userSetPosition(102));
  // Letting go reports the position again without moving it, so a handler sees 102 twice and must
  // cope with a repeat.
  EXPECT_TRUE(track.userEndTrack());
  EXPECT_EQ(positions, (std::vector<int>{101, 102, 102}));
}

TEST_F(ControlsTest, UserInputFiresLikeTheOriginal) {
  auto& check = form.add<ui::CheckBox>("autoShut");
  check.OnClick = record("click");
  EXPECT_TRUE(check.userClick());
  EXPECT_TRUE(check.Checked());
  EXPECT_EQ(events, (std::vector<std::string>{"autoShut click"}));

  events.clear();
  auto& combo = form.add<ui::ComboBox>("maxcoreCombo");
  combo.Items().SetText("0\r\n1\r\n2\r\n");
  combo.OnClick = record("click");
  combo.OnChange = record("change");
  // Picking an item fires click first and then change.
  combo.userSelect(2);
  EXPECT_EQ(combo.Text(), "2");
  // Once OnSelect has a handler it takes the place of OnChange for a pick: the second userSelect
  // gives click and select. The final change in the list comes from the typed text.
  combo.OnSelect = record("select");
  combo.userSelect(1);
  // No item reads 7, so the typed text stays while the index drops to -1.
  combo.userSetText("7");
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"maxcoreCombo click", "maxcoreCombo change",
                                              "maxcoreCombo click", "maxcoreCombo select",
                                              "maxcoreCombo change"}));

  events.clear();
  auto& edit = form.add<ui::Edit>("Edit1");
  edit.OnChange = record("change");
  // The handler runs before the text changes and gets the key by reference, so setting it to 0
  // stops the character. That is why each "key" comes ahead of its change, and why x and Enter
  // leave a "key" alone.
  edit.OnKeyPress = [&](ui::Component&, char32_t& key) {
    if (key == U'x') key = 0;  // a handler swallowing a character
    events.push_back("key");
  };
  edit.userKeyPress(U'1');
  edit.userKeyPress(U'x');
  edit.userKeyPress(U'\r');  // Enter reaches the handler but adds nothing
  edit.userKeyPress(U'あ');
  EXPECT_EQ(edit.Text(), "1あ");
  EXPECT_EQ(events,
            (std::vector<std::string>{"key", "Edit1 change", "key", "key", "key", "Edit1 change"}));
  // Backspace takes off the whole kana, although it is several bytes long in UTF-8.
  edit.userKeyPress(U'\b');
  EXPECT_EQ(edit.Text(), "1");
  // A length limit never splits a character.
  edit.SetMaxLength(4);
  // The limit of 4 does not count characters, since three of them are cut to two. The one that
  // doesn't fit is dropped whole.
  edit.userSetText("1あい");
  EXPECT_EQ(edit.Text(), "1あ");
}

// Lines pasted into a one-line control (an edit, a combo box, a grid's cell, a value of a value
// list) become the one line it holds, word for word, whatever ends them; the line a form writes
// of it never breaks in two, nor does the value list gain a line.
TEST_F(ControlsTest, PastedLinesBecomeOneLineOfEveryOneLineControl) {
  auto& edit = form.add<ui::Edit>("titleEdit");
  auto& combo = form.add<ui::ComboBox>("methodCombo");
  combo.Items().SetText("PM7\r\nAM1\r\n");
  auto& grid = form.add<ui::StringGrid>("atomGrid");
  grid.SetColCount(2);
  grid.SetRowCount(2);
  // Without this userEditCell refuses the text and returns false.
  grid.SetEditing(true);
  auto& values = form.add<ui::ValueListEditor>("keywordValues");
  values.Strings().SetText("Title=water\r\nCharge=0\r\n");
  // A run of line breaks between words turns into one space, however many there are, and breaks at
  // either end vanish. U+2028 and U+2029 count as breaks. Tabs are no line ends, so they survive
  // even at the edges.
  const std::pair<std::string, std::string> cases[] = {
      {"water\r\n", "water"},
      {"\r\nwater", "water"},
      {"C 0 0 0\nH 0 0 1.09", "C 0 0 0 H 0 0 1.09"},
      {"a\r\n\r\nb\rc", "a b c"},
      {"eau\u2028gelée\u2029", "eau gelée"},
      {"\tPM7 1SCF\t", "\tPM7 1SCF\t"},
      {"\r\n", ""},
  };
  for (const auto& [pasted, held] : cases) {
    SCOPED_TRACE(pasted);
    // True means that the input was accepted, not that the text changed: the second case leaves
    // "water" as the first one set it and still expects true.
    EXPECT_TRUE(edit.userSetText(pasted));
    EXPECT_EQ(edit.Text(), held);
    EXPECT_TRUE(combo.userSetText(pasted));
    EXPECT_EQ(combo.Text(), held);
    EXPECT_TRUE(grid.userEditCell(1, 1, pasted));
    EXPECT_EQ(grid.Cells(1, 1), held);
    // Row 0 holds the column titles, so row 1 is the first pair, Title.
    EXPECT_TRUE(values.userEditValue(1, pasted));
    EXPECT_EQ(values.Values("Title"), held);
    // A break kept in the value would split the pair into two lines and raise this count to 3.
    EXPECT_EQ(values.Strings().Count(), 2);
  }
  // A line that is an item is that item, however it was pasted.
  combo.userSetText("AM1\r\n");
  EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST_F(ControlsTest, RadioButtonsAndGroupsKeepOneChoice) {
  auto& group = form.add<ui::GroupBox>("GroupBox1");
  // The group box is the parent, and buttons exclude each other only within one parent. That is
  // why RadioButton3, placed on the form itself, stays checked throughout.
  auto& a = form.add<ui::RadioButton>("RadioButton1", &group);
  auto& b = form.add<ui::RadioButton>("RadioButton2", &group);
  auto& other = form.add<ui::RadioButton>("RadioButton3");
  other.SetChecked(true);
  a.OnClick = record("click");
  b.OnClick = record("click");
  a.SetChecked(true);
  // Checking b unchecks a, but a fires no click for losing its mark. So the list holds one event
  // for each button that became checked.
  b.userClick();
  b.userClick();  // clicking the checked one does nothing
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(other.Checked());
  EXPECT_EQ(events, (std::vector<std::string>{"RadioButton1 click", "RadioButton2 click"}));

  events.clear();
  auto& radio = form.add<ui::RadioGroup>("RadioGroup1");
  radio.Items().SetText("Free\r\nX\r\nY\r\n");
  radio.OnClick = record("click");
  radio.SetItemIndex(1);
  radio.SetItemIndex(1);
  // Clearing the choice and repeating the same index must add no events: the four calls may leave
  // two clicks in all, as many as there are picks of a new item.
  radio.SetItemIndex(-1);
  radio.userSelect(2);
  EXPECT_EQ(radio.ItemIndex(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"RadioGroup1 click", "RadioGroup1 click"}));
}

TEST_F(ControlsTest, ListsKeepIndexAndSelectionInStep) {
  auto& list = form.add<ui::ListBox>("jobList");
  list.Items().SetText("a\r\nb\r\nc\r\n");
  list.OnClick = record("click");
  list.SetItemIndex(2);
  // Deleting the chosen item leaves no choice at all; the selection does not move on to a
  // neighbour.
  list.Items().Delete(2);
  EXPECT_EQ(list.ItemIndex(), -1);
  list.userSelect(1);
  EXPECT_TRUE(list.Selected(1));
  EXPECT_EQ(events, (std::vector<std::string>{"jobList click"}));
  // Two items remain by now, so index 5 is out of range and throws rather than reading as not
  // selected.
  EXPECT_THROW(list.Selected(5), std::out_of_range);

  auto& combo = form.add<ui::ComboBox>("AtomCombo");
  combo.Items().SetText("H    1\r\nHe   2\r\n");
  combo.SetItemIndex(0);
  // The shown text came from an item, so it goes with the items.
  combo.Items().Clear();
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
  combo.Items().SetText("0\r\n1\r\n");
  combo.SetStyle(ui::TComboBoxStyle::DropDownList);
  combo.SetText("1");
  EXPECT_EQ(combo.ItemIndex(), 1);
  // In this style the text can only be one of the items. An unknown text clears both the index and
  // the text instead of being kept as typed.
  combo.SetText("9");
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), "");

  auto& view = form.add<ui::ListView>("ListView1");
  std::vector<std::string> selections;
  view.OnSelectItem = [&](ui::Component&, int item, bool selected) {
    selections.push_back(std::to_string(item) + (selected ? "+" : "-"));
  };
  view.AddColumn("Name", 80);
  view.AddItem("water", {"H2O"});
  view.AddItem("benzene");
  // The item has no sub-items yet, so the gap is filled with empty strings: index 2 counts from 0
  // and makes three entries.
  view.SetSubItem(1, 2, "C6H6");
  EXPECT_EQ(view.Item(1).SubItems, (std::vector<std::string>{"", "", "C6H6"}));
  view.SetItemIndex(0);
  // The item losing the selection is reported before the one gaining it. Unlike the list box, the
  // view also reports a selection made from code, which is the "0+".
  view.userSelect(1);
  EXPECT_EQ(view.ItemIndex(), 1);
  EXPECT_EQ(selections, (std::vector<std::string>{"0+", "0-", "1+"}));
}

// A sorted list orders its items whatever adds them, and an owner-drawn one draws each item
// on a picture of the item's size, cleared first.
TEST_F(ControlsTest, SortedAndOwnerDrawnLists) {
  auto& list = form.add<ui::ListBox>("ListBox1");
  list.Items().SetText("water.gjf.bat\r\nBenzene.gjf.bat\r\n");
  // Sorts the items already there as well as those added later. Case is ignored: by plain
  // character codes Benzene and Methane would come before a.bat.
  list.SetSorted(true);
  list.Items().Add("a.bat");
  list.Items().Add("zeta.bat");
  list.Items().Add("Methane.bat");
  EXPECT_EQ(list.Items().lines(),
            (std::vector<std::string>{"a.bat", "Benzene.gjf.bat", "Methane.bat", "water.gjf.bat",
                                      "zeta.bat"}));
  EXPECT_EQ(list.Items().IndexOf("zeta.bat"), 4);

  list.SetStyle(ui::TListBoxStyle::OwnerDrawFixed);
  list.SetItemHeight(30);
  list.SetItemIndex(1);
  std::vector<std::string> drawn;
  list.OnDrawItem = [&](ui::Component&, int index, const ui::TRect& rect, bool selected) {
    drawn.push_back(list.Items()[index] + (selected ? "+" : ""));
    EXPECT_EQ(rect.Right, 40);
    EXPECT_EQ(rect.Bottom, 30);
    list.Canvas().Brush.Color = ui::clRed;
    // The handler paints just a corner, so pixel (20, 20) below can show that the picture was
    // cleared to the list's colour beforehand.
    list.Canvas().FillRect({0, 0, 5, 5});
  };
  // The picture is as wide as the argument, 40, and as high as the item height, 30; the handler
  // gets the same size as its rect.
  const ui::Bitmap& first = list.drawItem(0, 40);
  EXPECT_EQ(first.Width(), 40);
  EXPECT_EQ(first.Height(), 30);
  EXPECT_EQ(first.pixel(2, 2), ui::clRed);
  EXPECT_EQ(first.pixel(20, 20), list.Color());
  list.drawItem(1, 40);
  EXPECT_EQ(drawn, (std::vector<std::string>{"a.bat", "Benzene.gjf.bat+"}));

  // A picture drawn with a transparent colour leaves those pixels as they were.
  ui::Bitmap target(4, 1, ui::clWhite), picture(2, 1, ui::clBlue);
  picture.setPixel(1, 0, ui::clRed);
  ui::Canvas canvas(target);
  // The picture's blue pixel lands at x = 1. Its red one matches the transparent colour, so x = 2
  // keeps the white of the target.
  canvas.Draw(1, 0, picture, ui::clRed);
  EXPECT_EQ(target.pixel(1, 0), ui::clBlue);
  EXPECT_EQ(target.pixel(2, 0), ui::clWhite);
}

// Text goes in at the caret; one Undo takes back the last edit (a typing run is one), a
// second takes back the Undo, and text from code leaves nothing to undo.
TEST_F(ControlsTest, MemoInsertsAtTheCaretAndUndoesOneStep) {
  auto& memo = form.add<ui::Memo>("Memo1");
  memo.Lines().Add("call \"a.bat\"");
  memo.Lines().Add("call \"b.bat\"");
  EXPECT_FALSE(memo.CanUndo());
  // The first line has 12 characters and its CR LF adds 2, hence 14.
  memo.SetSelStart(14);  // the start of the second line, behind CR LF
  memo.SetSelText("call \"x.bat\"\r\n");
  EXPECT_EQ(memo.Text(), "call \"a.bat\"\r\ncall \"x.bat\"\r\ncall \"b.bat\"\r\n");
  // The inserted line is also 14 characters long, and the caret moves behind it: 14 + 14 = 28. The
  // next insertion therefore goes in after it.
  EXPECT_EQ(memo.SelStart(), 28);
  memo.SetSelText("call \"y.bat\"\r\n");
  EXPECT_EQ(memo.Lines()[2], "call \"y.bat\"");
  memo.Undo();
  EXPECT_EQ(memo.Lines().Count(), 3);
  EXPECT_EQ(memo.Lines()[2], "call \"b.bat\"");
  // This second Undo restores the y.bat line that the first one removed, bringing back the fourth
  // line.
  memo.Undo();
  EXPECT_EQ(memo.Lines().Count(), 4);

  memo.userSetText("ab\r\n");
  memo.userSetText("abc\r\n");
  memo.userSetText("abcd\r\n");
  // The three calls in a row count as one typing run, so a single Undo skips "abc" and "ab" and
  // returns to the four lines.
  memo.Undo();
  EXPECT_EQ(memo.Lines().Count(), 4);
  // Moving the selection must not use up the undo step: the next Undo still brings back the typed
  // text. The selection keeps its place, start 1 and length 2, which is "bc" in the new text.
  memo.userSetSelection(1, 2);
  memo.Undo();
  EXPECT_EQ(memo.Text(), "abcd\r\n");
  EXPECT_EQ(memo.SelText(), "bc");
  memo.SetSelStart(99);
  // The position is cut to the end of the text: four letters and CR LF make 6.
  EXPECT_EQ(memo.SelStart(), 6);
  memo.SetText("fresh");
  EXPECT_FALSE(memo.CanUndo());
  memo.Undo();
  EXPECT_EQ(memo.Text(), "fresh");
}

// In-place editors are laid over a row by this geometry, so it must follow the scrolling.
TEST_F(ControlsTest, ListViewRowsFollowTheScrolling) {
  auto& view = form.add<ui::ListView>("ListView1");
  // Room for the header and three full rows. The 5 pixels left over don't count as a visible row.
  view.SetBounds(0, 0, 200, ui::ListView::kHeaderHeight + 3 * ui::ListView::kRowHeight + 5);
  view.AddColumn("Atom", 60);
  view.AddColumn("X", 70);
  for (int i = 0; i < 10; ++i) view.AddItem(std::to_string(i));
  int scrolled = 0;
  view.OnScroll = [&](ui::Component&) { ++scrolled; };
  EXPECT_EQ(view.ItemsWidth(), 130);
  EXPECT_EQ(view.VisibleRowCount(), 3);
  EXPECT_EQ(view.ItemTop(0), ui::ListView::kHeaderHeight);
  struct Case {
    const char* label;
    int makeVisible;
    int top;
  };
  // Each case starts from the top row the previous one left. Row 7 is brought in at the bottom, so
  // rows 5 to 7 show and the top is 5. Row 1 is brought in at the top. Row 12 doesn't exist, so
  // the top stays at 1.
  const Case cases[] = {
      {"already shown", 2, 0}, {"below", 7, 5}, {"above", 1, 1}, {"outside the items", 12, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    view.MakeVisible(c.makeVisible);
    EXPECT_EQ(view.TopItem(), c.top);
  }
  view.SetShowColumnHeaders(false);
  // With the header gone rows start at 0, and the top item is still 1, so item 3 lies two rows
  // down.
  EXPECT_EQ(view.ItemTop(3), 2 * ui::ListView::kRowHeight);
  EXPECT_TRUE(view.userScroll(20));
  // Scrolling stops with the last of the ten items at the top, not with the last full page.
  EXPECT_EQ(view.TopItem(), 9);
  // Only the user's scroll is reported; the MakeVisible calls above fire nothing.
  EXPECT_EQ(scrolled, 1);
  view.ClearItems();
  EXPECT_EQ(view.TopItem(), 0);
}

TEST_F(ControlsTest, UpDownShowsItsPositionInTheAssociatedEdit) {
  auto& edit = form.add<ui::Edit>("Edit1");
  edit.OnChange = record("change");
  auto& updown = form.add<ui::UpDown>("UpDown1");
  updown.SetMin(1);
  updown.SetMax(3);
  std::vector<std::string> clicks;
  updown.OnClick = [&](ui::Component&, ui::TUDBtnType b) {
    clicks.push_back(b == ui::TUDBtnType::Next ? "up" : "down");
  };
  // Linking writes the position into the edit at once. The range is set beforehand, so the text is
  // already within 1 to 3.
  updown.SetAssociate(&edit);
  EXPECT_EQ(edit.Text(), "1");
  updown.SetPosition(3);
  EXPECT_EQ(edit.Text(), "3");
  EXPECT_TRUE(clicks.empty());
  // At the maximum without wrapping the position stays at 3, yet the click is still reported. The
  // edit isn't changed by it, so its three changes come from the linking, SetPosition and the
  // wrapped click.
  updown.userClickButton(ui::TUDBtnType::Next);
  EXPECT_EQ(updown.Position(), 3);
  updown.SetWrap(true);
  updown.userClickButton(ui::TUDBtnType::Next);
  EXPECT_EQ(updown.Position(), 1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"up", "up"}));
  EXPECT_EQ(events, (std::vector<std::string>{"Edit1 change", "Edit1 change", "Edit1 change"}));
}

TEST_F(ControlsTest, GridsHoldCellsAndAskBeforeSelecting) {
  auto& grid = form.add<ui::StringGrid>("StringGrid1");
  grid.SetColCount(3);
  grid.SetRowCount(2);
  // The column comes first, then the row. Adding rows afterwards must keep what the cells hold.
  grid.SetCells(2, 1, "1.54");
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cells(2, 1), "1.54");
  EXPECT_THROW(grid.Cells(3, 0), std::out_of_range);
  bool allow = false;
  // The handler answers through its last argument. It reads allow by reference, so the test can
  // change the answer without a new handler.
  grid.OnSelectCell = [&](ui::Component&, int, int, bool& can) { can = allow; };
  grid.userSelectCell(2, 3);
  EXPECT_EQ(grid.Row(), 1);
  allow = true;
  grid.userSelectCell(2, 3);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.Row(), 3);
  // Cells can't be edited until editing is switched on, and the refusal is told by the result.
  EXPECT_FALSE(grid.userEditCell(1, 1, "x"));
  grid.SetEditing(true);
  std::string edited;
  grid.OnSetEditText = [&](ui::Component&, int, int, const std::string& v) { edited = v; };
  EXPECT_TRUE(grid.userEditCell(1, 1, "x"));
  EXPECT_EQ(edited, "x");

  auto& values = form.add<ui::ValueListEditor>("ValueListEditor1");
  values.Strings().SetText("Method=RHF\r\nBasis=6-31G\r\n");
  // Two pairs and the row of titles make three rows, so Basis is in row 2.
  EXPECT_EQ(values.RowCount(), 3);
  EXPECT_EQ(values.Keys(2), "Basis");
  EXPECT_EQ(values.Values("basis"), "6-31G");
  EXPECT_EQ(values.Cells(1, 0), "Value");
  values.OnStringsChange = record("strings");
  values.userEditValue(1, "UHF");
  EXPECT_EQ(values.Values("Method"), "UHF");
  // The key is new, so its pair is appended as row 3. This change from code and the user's edit
  // before it may leave one event between them.
  values.SetValues("Charge", "0");
  EXPECT_EQ(values.Cells(0, 3), "Charge");
  EXPECT_EQ(events, (std::vector<std::string>{"ValueListEditor1 strings"}));
  // Row 0 holds titles and has no key, so asking for it throws.
  EXPECT_THROW(values.Keys(0), std::out_of_range);
}

TEST_F(ControlsTest, PagesSwitchSilentlyFromCodeAndAskTheUser) {
  auto& pages = form.add<ui::PageControl>("PageControl1");
  // The size is set before any page is added, because the sheet takes its own from it: 8 less than
  // 300 and 28 less than 200.
  pages.SetBounds(0, 0, 300, 200);
  form.add<ui::TabSheet>("TabSheet1", &pages).SetCaption("Basic");
  auto& second = form.add<ui::TabSheet>("TabSheet2", &pages);
  EXPECT_EQ(second.Width(), 292);
  EXPECT_EQ(second.Height(), 172);
  form.add<ui::Edit>("Edit1", &second);
  pages.OnChange = record("change");
  pages.SetActivePage(&second);
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  bool allow = false;
  // Asked before a switch by the user, and a refusal keeps the old page without firing OnChange.
  // The single recorded change thus belongs to the last, allowed switch.
  pages.OnChanging = [&](ui::Component&, bool& a) { a = allow; };
  pages.userSelectPage(0);
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  allow = true;
  pages.userSelectPage(0);
  EXPECT_EQ(pages.ActivePage()->Caption(), "Basic");
  EXPECT_EQ(events, (std::vector<std::string>{"PageControl1 change"}));
  EXPECT_EQ(second.PageIndex(), 1);

  auto& status = form.add<ui::StatusBar>("StatusBar");
  status.SetSimplePanel(true);
  status.SetSimpleText("frame 1");
  EXPECT_EQ(status.SimpleText(), "frame 1");
  // No panel has been added, so even index 0 is out of range.
  EXPECT_THROW(status.SetPanelText(0, "x"), std::out_of_range);
}

TEST_F(ControlsTest, DisabledControlsIgnoreTheUser) {
  auto& button = form.add<ui::Button>("Button1");
  button.OnClick = record("click");
  button.SetEnabled(false);
  // The result tells that the click was ignored, so the one event below comes from Click.
  EXPECT_FALSE(button.userClick());
  button.Click();  // code may still click it
  EXPECT_EQ(events, (std::vector<std::string>{"Button1 click"}));
}

}  // namespace
