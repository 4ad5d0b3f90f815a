/*
 * Checks that tables of rows turn into working component trees, menus and frames. A builder reads
 * each row in order, creates the component under a parent found by name, and the tests then look
 * the result up by name and compare its state. Two form classes and one frame class build
 * themselves from constant tables in their constructors, and the tests drive them through
 * user-style calls such as clicks and key presses. Parents have to come before their children in a
 * table, and handlers or member pointers can be attached only once the named component exists. Bad
 * tables, names and bindings are expected to throw std::invalid_argument.
 */
#include "ui/rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/timer.h"
#include "ui/tool_bar.h"

namespace {

// Both the form's statCombo and the frame's ComboBox1 take their items from here; changing the
// number of entries breaks the item count of 3 checked below.
const char* const kStates[] = {"wait", "run", "end"};
// The capitals matter: integrator is built with kLowerCase, so these must come out as "steep" and
// "md".
const char* const kMixed[] = {"Steep", "MD"};

// An empty parent name puts the component directly on the form, as with autoShut. A named parent
// must already have been built, so PageControl1 precedes TabSheet1, which precedes the controls on
// it. Trailing fields may be left out, as in the Timer1 row. Tests check literal values from these
// rows, so an edit here usually needs one there too.
const ui::Row kRows[] = {
    {ui::Kind::PageControl, "PageControl1", "", {0, 0, 300, 200}},
    {ui::Kind::TabSheet, "TabSheet1", "PageControl1", {}, "Run"},
    {ui::Kind::Label, "Label1", "TabSheet1", {8, 3, 60, 12}, "Status"},
    {ui::Kind::ComboBox,
     "statCombo",
     "TabSheet1",
     {0, 65, 49, 20},
     "",
     kStates,
     ui::kDropDownList,
     2,
     "The job's state"},
    {ui::Kind::ComboBox, "integrator", "TabSheet1", {}, "", kMixed, ui::kLowerCase},
    {ui::Kind::Edit, "EditDt", "TabSheet1", {96, 36, 70, 21}, "0.002", {}, ui::kReadOnly},
    {ui::Kind::CheckBox, "autoShut", "", {}, "AutoShutdown", {}, ui::kChecked | ui::kHidden},
    {ui::Kind::Button, "ButtonOK", "", {300, 430, 75, 25}, "OK", {}, ui::kDisabled},
    {ui::Kind::Timer, "Timer1"},
};

// Shared fixture for most of the tests. Its two pointers are filled by the constructor, while the
// other components are reached by name through find.
class RowsForm : public ui::Form {
 public:
  RowsForm() : ui::Form("RowsForm") {
    // Has to run before the bindings, which look for components that this call creates.
    ui::Build(*this, kRows);
    QV_BIND(statCombo);
    QV_BIND(ButtonOK);
  }
  ui::ComboBox* statCombo = nullptr;
  ui::Button* ButtonOK = nullptr;
};

// Reads back one or more values from each kind of row. Parents are compared by address, so a
// different component with equal properties would not pass.
TEST(RowsTest, BuildsEachRowWithItsParentAndOptions) {
  ui::Application app;
  auto& form = app.CreateForm<RowsForm>();
  EXPECT_EQ(form.statCombo->Parent(), &form.find<ui::TabSheet>("TabSheet1"));
  EXPECT_EQ(form.find<ui::TabSheet>("TabSheet1").pageControl(),
            &form.find<ui::PageControl>("PageControl1"));
  EXPECT_EQ(form.statCombo->Items().Count(), 3);
  EXPECT_EQ(form.statCombo->Style(), ui::TComboBoxStyle::DropDownList);
  // The 2 comes from the field after the options in the statCombo row, and the hint from the one
  // after that.
  EXPECT_EQ(form.statCombo->TabOrder(), 2);
  EXPECT_EQ(form.statCombo->Hint(), "The job's state");
  EXPECT_EQ(form.statCombo->Left(), 0);
  EXPECT_EQ(form.statCombo->Width(), 49);
  EXPECT_EQ(form.find<ui::Label>("Label1").Caption(), "Status");
  EXPECT_EQ(form.find<ui::Edit>("EditDt").Text(), "0.002");
  EXPECT_TRUE(form.find<ui::Edit>("EditDt").ReadOnly());
  EXPECT_TRUE(form.find<ui::CheckBox>("autoShut").Checked());
  EXPECT_FALSE(form.find<ui::CheckBox>("autoShut").Visible());
  EXPECT_FALSE(form.ButtonOK->Enabled());
  // The row has an empty parent name, which resolves to the form itself.
  EXPECT_EQ(form.find<ui::CheckBox>("autoShut").Parent(), &form);
  // A timer has no bounds or caption to compare, so being found under its name and type is the
  // whole check.
  EXPECT_NO_THROW(form.find<ui::Timer>("Timer1"));
}

TEST(RowsTest, BuildsToolButtonsLeftToRightOnTheirBar) {
  // clang-format off
  const ui::Row rows[] = {
      {ui::Kind::ToolBar, "ToolBar1"},
      {ui::Kind::ToolButton, "Open", "ToolBar1", {0, 0, 36, 22}, "Open", {}, ui::kShowHint, -1, "Open"},
      {ui::Kind::ToolButton, "Add", "ToolBar1", {0, 0, 30, 22}, "Add", {}, 0, -1, "Add Atom"},
  };
  // clang-format on
  ui::Application app;
  auto& form = app.CreateForm<ui::Form>("Bar");
  ui::Build(form, rows);
  auto& bar = form.find<ui::ToolBar>("ToolBar1");
  auto& open = form.find<ui::ToolButton>("Open");
  auto& add = form.find<ui::ToolButton>("Add");
  // The bar's row gives only a kind and a name, so this alignment comes from the control and not
  // from the table.
  EXPECT_EQ(bar.Align(), ui::TAlign::Top);
  EXPECT_EQ(add.Parent(), &bar);
  EXPECT_EQ(open.Width(), 36);
  // Both button rows give a left of 0. The position comes from the layout instead: Open is 36
  // wide, so Add starts at 36.
  EXPECT_EQ(add.Left(), 36) << "the second button sits behind the first";
  EXPECT_EQ(add.Width(), 30);
  EXPECT_EQ(add.Hint(), "Add Atom");
  EXPECT_TRUE(open.ShowHint());
  // Add has a hint text but no kShowHint option: storing the text does not switch its display on.
  EXPECT_FALSE(add.ShowHint());
}

// Each bad row is built alone on a form that is already complete, so a failure can come only from
// that row.
TEST(RowsTest, RefusesRepeatedNamesUnknownParentsAndWrongBindings) {
  ui::Application app;
  auto& form = app.CreateForm<RowsForm>();
  struct Case {
    const char* label;
    ui::Row row;
    const char* message;
  };
  // The message is matched as a substring. Names are unique across kinds, so a Label may not reuse
  // Timer1, and Label1 exists but is still refused as a parent because it cannot hold children.
  const Case cases[] = {
      {"repeated", {ui::Kind::Edit, "EditDt"}, "already has a component EditDt"},
      {"repeated menu-less name of another kind", {ui::Kind::Label, "Timer1"}, "Timer1"},
      {"unknown parent", {ui::Kind::Edit, "Edit9", "Panel9"}, "unknown parent Panel9"},
      {"parent that holds nothing", {ui::Kind::Edit, "Edit9", "Label1"}, "unknown parent Label1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The count is compared after the throw, to prove that a refused row leaves no half-built
    // component behind on the form.
    const std::size_t before = form.components().size();
    try {
      ui::Build(form, std::span(&c.row, 1));
      ADD_FAILURE() << "no throw";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(form.components().size(), before);
  }
  // add() goes through the same check.
  EXPECT_THROW(form.add<ui::Button>("ButtonOK"), std::invalid_argument);
  ui::Edit* edit = nullptr;
  // ButtonOK exists but is not an Edit, so a binding checks the type as well as the name.
  EXPECT_THROW(form.bind(edit, "ButtonOK"), std::invalid_argument);
  EXPECT_THROW(form.bind(edit, "NoSuchEdit"), std::invalid_argument);
  EXPECT_NO_THROW(form.bind(edit, "EditDt"));
  EXPECT_EQ(edit, &form.find<ui::Edit>("EditDt"));
}

TEST(RowsTest, LowerCaseComboTurnsItemsAndTextToLowerCase) {
  ui::Application app;
  auto& form = app.CreateForm<RowsForm>();
  auto& combo = form.find<ui::ComboBox>("integrator");
  EXPECT_EQ(combo.Items().lines(), (std::vector<std::string>{"steep", "md"}));
  combo.Items().Add("SD");
  // The option also applies to items added after the build, not just to those from the row.
  EXPECT_EQ(combo.Items()[2], "sd");
  combo.SetText("BD");
  EXPECT_EQ(combo.Text(), "bd");
  std::string changed;
  combo.OnChange = [&](ui::Component&) { changed = combo.Text(); };
  // The handler reads the text while it runs, so "md" in changed shows that lowering happens
  // before the event fires. The lowered text then matches the second item of steep, md, sd, which
  // gives index 1.
  EXPECT_TRUE(combo.userSetText("MD"));
  EXPECT_EQ(changed, "md");
  EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST(RowsTest, EventsAreWiredByNameAndRefuseWhatTheControlLacks) {
  ui::Application app;
  auto& form = app.CreateForm<RowsForm>();
  std::vector<std::string> fired;
  // The row builds this button disabled, so it is enabled before the simulated click.
  form.ButtonOK->SetEnabled(true);
  ui::OnClick(form, "ButtonOK", [&] { fired.push_back("click"); });
  // One handler serves two controls, which is why "change" is expected twice in the list.
  ui::OnChange(form, {"EditDt", "integrator"}, [&] { fired.push_back("change"); });
  ui::OnTimer(form, "Timer1", [&] { fired.push_back("timer"); });
  ui::OnExit(form, {"EditDt"}, [&] { fired.push_back("exit"); });
  form.ButtonOK->userClick();
  // Setting the text from code raises the change event here, just as user input does for the combo
  // box below.
  form.find<ui::Edit>("EditDt").SetText("0.004");
  form.find<ui::ComboBox>("integrator").userSetText("x");
  // The event is called directly, so the test does not wait for a real interval to pass.
  form.find<ui::Timer>("Timer1").OnTimer(form);
  form.find<ui::Edit>("EditDt").userExit();
  EXPECT_EQ(fired, (std::vector<std::string>{"click", "change", "change", "timer", "exit"}));
  // ButtonOK exists but has no change event; the next two lines cover a name that is not there and
  // an Edit asked for a timer event.
  EXPECT_THROW(ui::OnChange(form, {"ButtonOK"}, [] {}), std::invalid_argument);
  EXPECT_THROW(ui::OnClick(form, "Missing", [] {}), std::invalid_argument);
  EXPECT_THROW(ui::OnTimer(form, "EditDt", [] {}), std::invalid_argument);
}

// The other target: the component itself, with a handler of the event's whole argument list,
// the list without the sender, or none; nullptr clears the event again.
TEST(RowsTest, EventsAreWiredOnTheComponentInEachHandlerForm) {
  ui::Application app;
  auto& form = app.CreateForm<RowsForm>();
  auto& edit = form.find<ui::Edit>("EditDt");
  std::vector<std::string> fired;
  // The key arrives by reference, so the handler can replace it: a comma becomes a full stop, and
  // userKeyPress returns the key as the handler left it.
  ui::OnKeyPress(edit, [](char32_t& key) { key = key == U',' ? U'.' : key; });
  EXPECT_EQ(edit.userKeyPress(U','), U'.');
  // This is the full argument list with the sender. The click at 2, 3 adds "EditDt" and 2 + 3,
  // giving "EditDt5".
  ui::OnMouseDown(edit, [&](ui::Component& sender, ui::MouseButton, ui::TShiftState, int x, int y) {
    fired.push_back(sender.Name() + std::to_string(x + y));
  });
  edit.userMouseDown(ui::MouseButton::Left, {}, 2, 3);
  ui::OnShow(form, [&] { fired.push_back("show"); });
  form.Show();
  EXPECT_EQ(fired, (std::vector<std::string>{"EditDt5", "show"}));
  // With the handler cleared, the comma comes back unchanged.
  ui::OnKeyPress(edit, nullptr);
  EXPECT_EQ(edit.userKeyPress(U','), U',');
}

TEST(RowsTest, CursorIsPlainStateTheBindingHears) {
  struct Listener : ui::Observer {
    std::vector<ui::Property> heard;
    void changed(ui::Component&, ui::Property what) override { heard.push_back(what); }
    void destroyed(ui::Component&) override {}
  };
  ui::Application app;
  auto& form = app.CreateForm<RowsForm>();
  Listener listener;
  form.ButtonOK->setObserver(&listener);
  EXPECT_EQ(form.ButtonOK->Cursor(), ui::crDefault);
  form.ButtonOK->SetCursor(ui::crHourGlass);
  // Setting the same value again must not notify: the listener is expected to have heard exactly
  // one Cursor change after two calls.
  form.ButtonOK->SetCursor(ui::crHourGlass);
  EXPECT_EQ(form.ButtonOK->Cursor(), ui::crHourGlass);
  EXPECT_EQ(listener.heard, std::vector<ui::Property>{ui::Property::Cursor});
  // The listener is declared after app and so is destroyed before it. Detaching here keeps the
  // button from holding a pointer to a dead object.
  form.ButtonOK->setObserver(nullptr);
}

// An empty parent makes a top-level entry, and "-" as the caption makes a separator. The last
// number, where given, is a group: BallStick and Wire share 1, so checking one unchecks the other.
const ui::MenuRow kMenu[] = {
    {"", "File1", "&File", "", 0},
    {"File1", "OpenFile", "&Open", "Ctrl+O", 0},
    {"File1", "Later", "Not built yet", "", 0},
    {"File1", "File1_sep", "-", "", 0},
    {"File1", "Hidden", "Hidden", "F5", ui::kHidden},
    {"", "View1", "&View", "", 0},
    {"View1", "Axis", "Axis", "", ui::kChecked | ui::kAutoCheck},
    {"View1", "BallStick", "Ball and Stick", "", ui::kChecked, 1},
    {"View1", "Wire", "Wire", "", 0, 1},
    {"View1", "Off", "Off", "", ui::kDisabled},
};

class MenuRowsForm : public ui::Form {
 public:
  MenuRowsForm() : ui::Form("MenuRowsForm") {
    MainMenu1 = &add<ui::MainMenu>("MainMenu1");
    SetMenu(MainMenu1);
    // Handlers are matched to rows by item name. Later has none and therefore starts disabled,
    // while Off has one, so only its kDisabled option keeps it from running.
    ui::BuildMenu(*MainMenu1, kMenu,
                  {{"OpenFile", [this] { clicks.push_back("OpenFile"); }},
                   {"Hidden", [this] { clicks.push_back("Hidden"); }},
                   {"Axis", [this] { clicks.push_back("Axis"); }},
                   {"BallStick", [this] { clicks.push_back("BallStick"); }},
                   {"Wire", [this] { clicks.push_back("Wire"); }},
                   {"Off", [this] { clicks.push_back("Off"); }}});
  }
  ui::MenuItem& item(const char* name) { return find<ui::MenuItem>(name); }
  ui::MainMenu* MainMenu1;
  std::vector<std::string> clicks;
};

TEST(MenuRowsTest, BuildsTheTreeWithShortcutsChecksAndGroups) {
  ui::Application app;
  auto& form = app.CreateForm<MenuRowsForm>();
  ASSERT_EQ(form.MainMenu1->Items().Count(), 2);
  // Separators and hidden items count as children too: OpenFile, Later, File1_sep and Hidden make
  // 4.
  EXPECT_EQ(form.item("File1").Count(), 4);
  EXPECT_TRUE(form.item("File1_sep").separator());
  EXPECT_EQ(form.item("OpenFile").ShortCut(), ui::TextToShortCut("Ctrl+O"));
  EXPECT_FALSE(form.item("Hidden").Visible());
  EXPECT_TRUE(form.userShortCut(ui::TextToShortCut("F5")));  // hidden items keep theirs
  EXPECT_TRUE(form.item("Off").needsHandler());
  EXPECT_FALSE(form.item("Off").Enabled());
  EXPECT_FALSE(form.item("Off").userClick());

  EXPECT_TRUE(form.item("Axis").userClick());
  // Axis starts checked and has kAutoCheck, so one click turns it off.
  EXPECT_FALSE(form.item("Axis").Checked());
  EXPECT_TRUE(form.item("Wire").userClick());
  EXPECT_TRUE(form.item("Wire").Checked());
  EXPECT_FALSE(form.item("BallStick").Checked());
  EXPECT_TRUE(form.item("Axis").Enabled());
  // "Hidden" comes first because the F5 shortcut above ran its handler. Off adds nothing, since
  // its click was refused.
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"Hidden", "Axis", "Wire"}));
}

TEST(MenuRowsTest, AnItemWithoutHandlerStaysDisabledUntilOneIsBound) {
  // Bound by name in the form, or on the item itself: both enable it.
  for (bool byName : {true, false}) {
    SCOPED_TRACE(byName ? "by name" : "on the item");
    // Each pass needs a fresh form, because the handler bound in the first pass would leave the
    // item enabled for the second.
    ui::Application app;
    auto& form = app.CreateForm<MenuRowsForm>();
    ui::MenuItem& later = form.item("Later");
    EXPECT_FALSE(later.Enabled());
    // Code that enables the item by its own rule (a program found on disk) cannot make a
    // command that does nothing.
    later.SetEnabled(true);
    EXPECT_FALSE(later.Enabled());
    EXPECT_FALSE(later.userClick());
    bool ran = false;
    if (byName)
      ui::OnClick(form, "Later", [&] { ran = true; });
    else
      ui::OnClick(later, [&] { ran = true; });
    EXPECT_TRUE(later.Enabled());
    EXPECT_TRUE(later.userClick());
    EXPECT_TRUE(ran);
    // Once a handler is bound, the item's own enabled state counts again and can be switched off.
    later.SetEnabled(false);
    EXPECT_FALSE(later.Enabled());
    // Sub-menu headers need no handler.
    EXPECT_TRUE(form.item("File1").Enabled());
  }
}

TEST(MenuRowsTest, RefusesRowsBeforeTheirParentAndHandlersOfNoItem) {
  ui::Application app;
  auto& form = app.CreateForm<ui::Form>("F");
  auto& menu = form.add<ui::MainMenu>("MainMenu1");
  const ui::MenuRow orphan[] = {{"Nowhere", "Item", "Item", "", 0}};
  EXPECT_THROW(ui::BuildMenu(menu, orphan, {}), std::invalid_argument);
  const ui::MenuRow one[] = {{"", "Top", "Top", "", 0}};
  // A handler whose name matches no row is an error, so a misspelt name is not silently dropped.
  EXPECT_THROW(ui::BuildMenu(menu, one, {{"Typo", [] {}}}), std::invalid_argument);
  const ui::MenuRow tree[] = {{"", "Top2", "Top", "", 0}, {"Top2", "Leaf", "Leaf", "", 0}};
  // Top2 has a child and is thus a sub-menu header, which may not take a handler.
  EXPECT_THROW(ui::BuildMenu(menu, tree, {{"Top2", [] {}}}), std::invalid_argument);
}

// Two handlers for one item would let the later silently replace the earlier, however the
// handlers are given.
TEST(MenuRowsTest, RefusesASecondHandlerForAnItem) {
  // Each case is wrapped in a function so that its handlers are filled inside the try block below,
  // whichever statement throws. In the first case another name sits between the repeats, so they
  // need not be adjacent.
  const struct {
    const char* label;
    std::function<void()> fill;
  } cases[] = {
      {"assigned twice",
       [] {
         ui::MenuHandlers handlers;
         handlers["N3Dview"] = [] {};
         handlers["Other"] = [] {};
         handlers["N3Dview"] = [] {};
       }},
      {"listed twice",
       [] {
         const ui::MenuHandlers handlers{{"N3Dview", [] {}}, {"N3Dview", [] {}}};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.fill();
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "menu item with two handlers: N3Dview");
    }
  }
}

const ui::Row kFrameRows[] = {
    {ui::Kind::GroupBox, "GroupBox1", "", {4, 4, 200, 80}, "Force field"},
    {ui::Kind::ComboBox, "ComboBox1", "GroupBox1", {8, 20, 120, 21}, "", kStates},
    {ui::Kind::Button, "Button1", "", {8, 90, 75, 25}, "Edit"},
};

// Builds its own small component tree, and counts clicks per instance so that two frames on one
// form can be told apart.
class TFrameSample : public ui::Frame {
 public:
  explicit TFrameSample(std::string name) : ui::Frame(std::move(name)) {
    ui::Build(*this, kFrameRows);
    QV_BIND(ComboBox1);
    ui::OnClick(*this, "Button1", [this] { ++clicks; });
  }
  ui::ComboBox* ComboBox1 = nullptr;
  int clicks = 0;
};

TEST(FrameTest, BuiltFromItsOwnRowsAndHostedOnAnotherFormsPage) {
  ui::Application app;
  auto& form = app.CreateForm<RowsForm>();
  auto& frame = form.add<TFrameSample>("Frame1", &form.find<ui::TabSheet>("TabSheet1"));
  auto& second = form.add<TFrameSample>("Frame2", &form.find<ui::TabSheet>("TabSheet1"));
  // Names live in the frame: two frames of one kind share a form.
  EXPECT_NE(frame.ComboBox1, second.ComboBox1);
  // The form's lookup does not reach into its frames, and this variant reports a missing name with
  // a null pointer.
  EXPECT_EQ(form.FindComponent("ComboBox1"), nullptr);
  EXPECT_EQ(frame.ComboBox1->Parent(), &frame.find<ui::GroupBox>("GroupBox1"));
  EXPECT_EQ(frame.Parent(), &form.find<ui::TabSheet>("TabSheet1"));
  // The frame's controls answer to the hosting form's busy rule.
  EXPECT_EQ(frame.ComboBox1->OwnerForm(), &form);
  EXPECT_TRUE(frame.find<ui::Button>("Button1").userClick());
  {
    // While this object lives, user clicks on the frame's button are refused. The inner braces end
    // it, and the count of 1 below comes from the click made before it.
    ui::BusyScope busy("run");
    EXPECT_FALSE(frame.find<ui::Button>("Button1").userClick());
  }
  EXPECT_EQ(frame.clicks, 1);
  // Names may repeat between frames but not within one, where Button1 is already taken.
  EXPECT_THROW(frame.add<ui::Edit>("Button1"), std::invalid_argument);
}

}  // namespace
