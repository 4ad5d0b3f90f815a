/*
 * Runs the binding between forms and Qt widgets on an offscreen QApplication. Most tests follow
 * one pattern: make the application and a form, attach a QtBinding, show the form, then change one
 * side and read the other. Changes from code go through the form's setters and must appear in the
 * widget; user input is played with QTest, sent events or widget calls and must arrive in the
 * form's state and handlers. The QApplication has to exist before any widget, so the tests begin
 * with qtApp(), and a form's window exists only once it has been shown or asked for.
 */
#include "ui/qt/qt_binding.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/qt/control_kinds.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/timer.h"

namespace {

QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

// A form with one of each common control, whose state the mirroring tests change from both sides.
class TFormSmall : public ui::Form {
 public:
  TFormSmall() : ui::Form("FormSmall", "Small") {
    SetClientSize(300, 200);
    MainMenu1 = &add<ui::MainMenu>("MainMenu1");
    SetMenu(MainMenu1);
    auto& file = MainMenu1->Add("File0", "&File");
    Openfile = &file.Add("Openfile", "&Open", ui::TextToShortCut("Ctrl+O"));
    RunWithJM = &file.Add("RunWithJM", "Run with JM");
    Label1 = &add<ui::Label>("Label1");
    Label1->SetBounds(8, 8, 100, 16);
    Connect = &add<ui::Edit>("Connect");
    Connect->SetBounds(8, 30, 80, 20);
    Check2 = &add<ui::CheckBox>("Check2");
    Check2->SetBounds(8, 60, 120, 20);
    NumCombo = &add<ui::ComboBox>("NumCombo");
    NumCombo->SetBounds(8, 90, 80, 20);
    Slider1 = &add<ui::TrackBar>("Slider1");
    Slider1->SetBounds(8, 120, 200, 24);
    // The range is set up front so that the positions used later, 100 and 42, lie inside it.
    Slider1->SetRange(0, 300);
    debug = &add<ui::Memo>("debug");
    debug->SetBounds(150, 30, 140, 80);
  }
  ui::MainMenu* MainMenu1;
  ui::MenuItem *Openfile, *RunWithJM;
  ui::Label* Label1;
  ui::Edit* Connect;
  ui::CheckBox* Check2;
  ui::ComboBox* NumCombo;
  ui::TrackBar* Slider1;
  ui::Memo* debug;
};

// Looks up the control's widget and checks its Qt class. ASSERT_NE cannot be used in a function
// that returns a value, so a mismatch is recorded as a failure and null is returned; the caller's
// next use of the pointer relies on the type being right.
template <class W>
W* widget(ui::qt::QtBinding& binding, ui::Control& control) {
  W* w = qobject_cast<W*>(binding.widgetOf(control));
  EXPECT_NE(w, nullptr) << control.Name();
  return w;
}

TEST(QtBindingTest, StateMirrorsBothWays) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormSmall>();
  ui::qt::QtBinding binding(app);
  form.Show();
  // Runs the event loop briefly so that the events queued by showing the window are handled before
  // it is inspected.
  QTest::qWait(10);
  auto* window = qobject_cast<QMainWindow*>(binding.windowOf(form));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Small");

  std::vector<std::string> events;
  form.Connect->OnChange = [&](ui::Component&) {
    events.push_back("change " + form.Connect->Text());
  };
  form.Check2->OnClick = [&](ui::Component&) { events.push_back("click"); };
  form.NumCombo->OnChange = [&](ui::Component&) {
    events.push_back("combo " + form.NumCombo->Text());
  };
  form.Slider1->OnChange = [&](ui::Component&) { events.push_back("slider"); };
  form.Openfile->OnClick = [&](ui::Component&) { events.push_back("open"); };

  // Code to window.
  form.SetCaption("Quorvalen");
  // The ampersand marks the access key and is not part of the text the QLabel holds.
  form.Label1->SetCaption("&Bond factor");
  form.Connect->SetText("1.15");
  form.Check2->SetChecked(true);
  form.NumCombo->Items().SetText("0\r\n1\r\n2\r\n");
  // The items have to be there first: index 1 picks the second of the three lines just set.
  form.NumCombo->SetItemIndex(1);
  form.Slider1->SetPosition(100);
  form.RunWithJM->SetChecked(true);
  // The ampersand here is followed by a space and ends the caption; it must reach the action
  // unchanged, trailing space included.
  form.RunWithJM->SetCaption("ジョブマネージャで実行& ");
  form.Openfile->SetEnabled(false);
  form.Connect->SetBounds(10, 32, 90, 22);
  EXPECT_EQ(window->windowTitle(), "Quorvalen");
  EXPECT_EQ(widget<QLabel>(binding, *form.Label1)->text(), "Bond factor");
  auto* edit = widget<QLineEdit>(binding, *form.Connect);
  EXPECT_EQ(edit->text(), "1.15");
  EXPECT_EQ(edit->geometry(), QRect(10, 32, 90, 22));
  auto* check = widget<QCheckBox>(binding, *form.Check2);
  EXPECT_TRUE(check->isChecked());
  auto* combo = widget<QComboBox>(binding, *form.NumCombo);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 1);
  auto* slider = widget<QSlider>(binding, *form.Slider1);
  EXPECT_EQ(slider->maximum(), 300);
  EXPECT_EQ(slider->value(), 100);
  // The menu bar's first action is File0, and its menu holds Openfile and RunWithJM in the order
  // they were added.
  const QList<QAction*> fileActions = window->menuBar()->actions().at(0)->menu()->actions();
  ASSERT_EQ(fileActions.size(), 2);
  // Qt draws what follows the tab in the menu's shortcut column, so the item's shortcut travels as
  // part of the text.
  EXPECT_EQ(fileActions[0]->text(), "&Open\tCtrl+O");
  EXPECT_FALSE(fileActions[0]->isEnabled());
  EXPECT_TRUE(fileActions[1]->isChecked());
  EXPECT_EQ(fileActions[1]->text(), "ジョブマネージャで実行& ");
  // Drops whatever the changes from code recorded, so the list compared further down holds user
  // input alone.
  events.clear();

  // Window to state: the same events fire as the user's input would fire headless.
  edit->setFocus();
  // The key goes in behind the existing text, turning 1.15 into 1.157.
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(form.Connect->Text(), "1.157");
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, 10));
  EXPECT_FALSE(form.Check2->Checked());
  // Qt emits activated when the user picks an entry, not when code changes the index, so emitting
  // it stands for the pick. Entry 2 has the text "2", which gives "combo 2" below.
  emit combo->activated(2);
  EXPECT_EQ(form.NumCombo->ItemIndex(), 2);
  // setValue emits valueChanged just as dragging does, so the binding takes it for the user's
  // move.
  slider->setValue(42);
  EXPECT_EQ(form.Slider1->Position(), 42);
  // Openfile was disabled above; neither the key nor the menu click below would reach its handler
  // without this.
  form.Openfile->SetEnabled(true);
  // Ctrl+O is typed into the edit and must still find the menu item. Together with the direct
  // trigger it makes the two "open" entries.
  QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
  fileActions[0]->trigger();
  EXPECT_EQ(events, (std::vector<std::string>{"change 1.157", "click", "combo 2", "slider", "open",
                                              "open"}));

  // While busy the user's click is refused and the widget shows the state again.
  events.clear();
  {
    // The application counts as busy for the lifetime of this object, which the inner braces limit
    // to the single click.
    ui::BusyScope busy("ExecAndWait", app);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, 10));
  }
  EXPECT_FALSE(form.Check2->Checked());
  // A QCheckBox toggles itself when clicked, so a refused click needs the binding to set it back.
  // Both sides were unchecked before, and a click let through would leave them checked.
  EXPECT_FALSE(check->isChecked());
  EXPECT_TRUE(events.empty());

  // A log memo grows line by line; the user's edit comes back with CR LF line ends.
  form.debug->Lines().Add("AppPath /opt/quorvalen/");
  form.debug->Lines().Add("StackPath /opt/quorvalen/xj_stack_1");
  auto* memo = widget<QPlainTextEdit>(binding, *form.debug);
  // Qt separates the lines with a single LF and has no break after the last one, unlike the memo's
  // own text.
  EXPECT_EQ(memo->toPlainText(), "AppPath /opt/quorvalen/\nStackPath /opt/quorvalen/xj_stack_1");
  form.debug->Lines().Set(0, "cleared");
  EXPECT_EQ(memo->toPlainText(), "cleared\nStackPath /opt/quorvalen/xj_stack_1");
  memo->setPlainText("typed\nby hand");
  // Each line gets CR LF, the last one too, so two typed lines become a text with two line ends
  // and a count of 2.
  EXPECT_EQ(form.debug->Text(), "typed\r\nby hand\r\n");
  EXPECT_EQ(form.debug->Lines().Count(), 2);

  // Items added at run time appear once the handler that added them has returned.
  form.MainMenu1->Add("Help", "&Help").Add("AboutQuorvalen", "&About");
  // The menu bar is brought up to date from the event loop, so one round of events has to run
  // before the new menu can be seen.
  QCoreApplication::processEvents();
  ASSERT_EQ(window->menuBar()->actions().size(), 2);
  EXPECT_EQ(window->menuBar()->actions().at(1)->text(), "&Help");

  // The close box goes through the close query.
  bool allow = false;
  form.OnCloseQuery = [&](ui::Component&, bool& canClose) { canClose = allow; };
  window->close();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(window->isVisible());
  // Hiding from code does not ask the close query: allow is still false here, yet the window goes.
  form.Hide();
  EXPECT_FALSE(window->isVisible());
}

// A small dialog with an OK button that carries mrOk and a timer that ticks every 20 ms. Timer1
// has no handler of its own; the modal test gives it one.
class TFormAsk : public ui::Form {
 public:
  TFormAsk() : ui::Form("FormAsk", "Ask") {
    SetClientSize(200, 80);
    OK = &add<ui::Button>("OK");
    OK->SetBounds(10, 40, 75, 25);
    OK->SetCaption("OK");
    OK->SetModalResult(ui::mrOk);
    Timer1 = &add<ui::Timer>("Timer1");
    Timer1->SetInterval(20);
  }
  ui::Button* OK;
  ui::Timer* Timer1;
};

// An error a handler lets escape is shown and the program goes on: the next click is handled
// as usual. Qt cannot carry it through its loop, so without the suite's application it would end.
TEST(QtBindingTest, AnErrorLeftByAHandlerIsShownAndTheWindowGoesOn) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormAsk>();
  // With no modal result the button does nothing but run its handler, so the form stays open for
  // the second click.
  form.OK->SetModalResult(ui::mrNone);
  ui::qt::QtBinding binding(app);
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  int clicks = 0;
  form.OK->OnClick = [&](ui::Component&) {
    if (++clicks == 1) throw std::runtime_error("/tmp/x.gro line 3: not a number");
  };
  form.Show();
  auto* button = qobject_cast<QPushButton*>(binding.widgetOf(*form.OK));
  ASSERT_NE(button, nullptr);
  // The answer is queued before the click because the message is shown, and answered, while
  // mouseClick is still running.
  dialogs.answerMessage(ui::mrOk);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"/tmp/x.gro line 3: not a number"});
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  // Still one message: the second click ran the handler without an error.
  EXPECT_EQ(dialogs.messages().size(), 1u);
}

// Opening a combo box's list asks the form first; the list shows what the handler left.
TEST(QtBindingTest, OpeningAComboListLetsTheFormRefillIt) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormSmall>();
  ui::qt::QtBinding binding(app);
  form.Show();
  QTest::qWait(10);
  form.NumCombo->Items().SetText("0\r\n");
  int opened = 0;
  form.NumCombo->OnDropDown = [&](ui::Component&) {
    ++opened;
    form.NumCombo->Items().SetText("0\r\n1\r\n2\r\n");
  };
  auto* combo = widget<QComboBox>(binding, *form.NumCombo);
  EXPECT_EQ(combo->count(), 1);
  // This is the call Qt itself makes when the user opens the list, so OnDropDown has run and
  // refilled the items by the time it returns.
  combo->showPopup();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(combo->count(), 3);
  combo->hidePopup();
}

TEST(QtBindingTest, ModalFormEndsByButtonWhileTimersTick) {
  qtApp();
  ui::Application app;
  auto& main = app.CreateForm<TFormSmall>();
  auto& ask = app.CreateForm<TFormAsk>();
  ui::qt::QtBinding binding(app);
  main.Show();
  // Everything the timer handler needs is fetched now, since ShowModal does not return until the
  // form is closed.
  auto* button = qobject_cast<QPushButton*>(binding.widgetOf(*ask.OK));
  ASSERT_NE(button, nullptr);
  // The timer ticks inside the modal loop; at its third tick the user presses OK.
  int ticks = 0;
  bool wasModal = false;
  ask.Timer1->OnTimer = [&](ui::Component&) {
    // Ticks before the third are let through to show that the timer runs inside the modal loop;
    // later ones do nothing, so the button is pressed once.
    if (++ticks != 3) return;
    // Noted here because the window is visible and modal only while ShowModal is running; the
    // result is checked after it returns.
    wasModal = binding.windowOf(ask)->isVisible() && binding.windowOf(ask)->isModal();
    QTest::mouseClick(button, Qt::LeftButton);
  };
  // Should the click never arrive, closing ends the loop so the test fails instead of hanging.
  QTimer::singleShot(60000, binding.windowOf(ask), [&] { ask.Close(); });
  // mrOk can only come from the button; it is the value OK was given in the constructor.
  EXPECT_EQ(ask.ShowModal(), ui::mrOk);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(binding.windowOf(ask)->isVisible());
  // At least three and not exactly three, as another tick may arrive before the loop has ended.
  EXPECT_GE(ticks, 3);
}

// A form filled by one paint box whose handler draws a red ellipse on sky blue and counts its runs
// in paints. The tests read pixels to see the drawing and the counter to see how often it was
// asked for.
class TFormView : public ui::Form {
 public:
  TFormView() : ui::Form("FormView", "View") {
    SetClientSize(120, 100);
    Box = &add<ui::PaintBox>("PaintBox1");
    Box->SetBounds(0, 0, 120, 100);
    Box->OnPaint = [this](ui::Component&) {
      ui::Canvas& c = Box->Canvas();
      c.Brush.Color = ui::clSkyBlue;
      c.Pen.Style = ui::TPenStyle::Clear;
      // With the pen cleared there is no outline; running one past the 120 by 100 box keeps its
      // last column and row inside the rectangle.
      c.Rectangle(0, 0, 121, 101);
      c.Pen.Style = ui::TPenStyle::Solid;
      c.Brush.Color = ui::clRed;
      c.Ellipse(20, 20, 60, 60);
      ++paints;
    };
  }
  ui::PaintBox* Box;
  int paints = 0;
};

TEST(QtBindingTest, PaintBoxShowsItsCanvas) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormView>();
  ui::qt::QtBinding binding(app);
  form.Show();
  QWidget* w = binding.widgetOf(*form.Box);
  ASSERT_NE(w, nullptr);
  // grab renders the widget at once, which runs OnPaint, so the picture does not depend on the
  // window having been painted before.
  const QImage shot = w->grab().toImage();
  EXPECT_GE(form.paints, 1);
  // The point (5, 5) lies outside the ellipse and shows the background; (40, 40) is the centre of
  // the ellipse from 20 to 60 and is red.
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(166, 202, 240));
  EXPECT_EQ(QColor(shot.pixel(40, 40)), QColor(255, 0, 0));
  int clicks = 0;
  // The handler checks button and position itself; the click count below proves that it ran at
  // all.
  form.Box->OnMouseDown = [&](ui::Component&, ui::MouseButton b, ui::TShiftState, int x, int y) {
    EXPECT_EQ(b, ui::MouseButton::Right);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    ++clicks;
  };
  QTest::mouseClick(w, Qt::RightButton, {}, QPoint(30, 40));
  EXPECT_EQ(clicks, 1);

  // An image keeps what was drawn and the window follows.
  auto& image = form.add<ui::Image>("Image1");
  image.SetBounds(0, 0, 30, 30);
  image.Canvas().Brush.Color = ui::clLime;
  image.Canvas().FillRect({0, 0, 30, 30});
  // The image was added after the form was shown, and its widget is there without showing the form
  // again.
  QWidget* iw = binding.widgetOf(image);
  ASSERT_NE(iw, nullptr);
  EXPECT_EQ(QColor(iw->grab().toImage().pixel(10, 10)), QColor(0, 255, 0));
}

// A paint handler that asks for another paint of what it paints (its box, the form under it)
// is refused, so an idle window paints no more; a request from outside a paint still paints,
// and the binding names the handler that asked.
TEST(QtBindingTest, APaintHandlerCannotAskForAnotherPaint) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormView>();
  int formPaints = 0;
  // Keeps the form's own drawing handler, which the new one calls; without it nothing would be
  // drawn and paints would not count.
  const ui::TNotifyEvent boxPaint = form.Box->OnPaint;
  form.Box->OnPaint = [&](ui::Component& sender) {
    boxPaint(sender);
    // Both requests come from inside the box's paint: one for the box itself, one for the form
    // beneath it. Honouring either would start the next paint and go on without end.
    form.Box->Invalidate();
    form.Repaint();
  };
  form.OnPaint = [&](ui::Component&) {
    ++formPaints;
    form.Invalidate();
    form.Box->Invalidate();
  };
  ui::qt::QtBinding binding(app);
  form.Show();
  QWidget* window = binding.windowOf(form);
  // A window that is not exposed gets no paint events, and the counts below would then prove
  // nothing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const auto idle = [] {
    // Long enough for a paint that asks for the next one to run hundreds of times.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
  };
  // The first wait lets the paints caused by showing the window finish; the count taken after it
  // is the one that must hold through the second wait.
  idle();
  const int settled = form.paints;
  EXPECT_GE(settled, 1);
  idle();
  EXPECT_EQ(form.paints, settled);
  const int formSettled = formPaints;
  EXPECT_GE(formSettled, 1);
  idle();
  EXPECT_EQ(formPaints, formSettled);
  // A handler is listed once however often it asked: the box's handler makes two requests in each
  // paint and still has one entry.
  EXPECT_EQ(binding.repaintsAskedWhilePainting(),
            (std::vector<std::string>{"FormView", "FormView.PaintBox1"}));
  // Asked by code outside a paint, the box paints again.
  form.Box->Invalidate();
  idle();
  // Greater and not exactly one more: what matters is that an outside request still gets through
  // after the refused ones.
  EXPECT_GT(form.paints, settled);
}

// Every kind of the rows, in the enum's order: Build makes each one the enum has (its switch
// over the kinds is checked whole by the compiler) and refuses the first value past them.
std::vector<ui::Kind> everyKind() {
  std::vector<ui::Kind> kinds;
  ui::Application app;
  auto& probe = app.CreateForm<ui::Form>("Probe", "Probe");
  // The loop has no upper bound; it ends when Build rejects a value, so a new kind is picked up
  // without changing this code.
  for (int k = 0;; ++k) {
    const std::string name = "Probe" + std::to_string(k);
    // The row only points at the name, which therefore has to outlive the Build call; the number
    // in it keeps names apart within the one probe form.
    const ui::Row row{static_cast<ui::Kind>(k), name.c_str()};
    try {
      ui::Build(probe, std::span(&row, 1));
    } catch (const std::invalid_argument& error) {
      // An invalid_argument with any other message is a real failure and goes on to the caller;
      // taking it for the end would silently drop the remaining kinds.
      if (std::string(error.what()).find("unknown control kind") == std::string::npos) throw;
      return kinds;
    }
    kinds.push_back(static_cast<ui::Kind>(k));
  }
}

TEST(QtBindingTest, EveryKindHasOneRowOfTheBindingsTable) {
  qtApp();
  const std::vector<ui::Kind> kinds = everyKind();
  // Guards the test itself: were the probing to stop at an early kind, the loop below would pass
  // having checked next to nothing.
  ASSERT_GT(kinds.size(), 20u);
  // Equal sizes, together with exactly one row found for each kind below, leave no room for a row
  // that belongs to no kind.
  EXPECT_EQ(ui::qt::kindRows().size(), kinds.size()) << "a row of no kind, or a kind twice";
  for (const ui::Kind kind : kinds) {
    const int k = static_cast<int>(kind);
    const ui::qt::KindRow* row = ui::qt::kindRow(kind);
    ASSERT_NE(row, nullptr) << "kind " << k << " has no row in the binding's table";
    EXPECT_EQ(std::count_if(ui::qt::kindRows().begin(), ui::qt::kindRows().end(),
                            [&](const ui::qt::KindRow& r) { return r.kind == kind; }),
              1)
        << "kind " << k;

    // The kind's control, in the parent its kind needs, shows through the binding and
    // follows the state every control has.
    ui::Application app;
    auto& form = app.CreateForm<ui::Form>("Form1", "Kinds");
    // A page control and a tool bar are built first because two kinds need one as parent: a
    // TabSheet goes into "Pages" and a ToolButton into "Bar". Parents must precede their children
    // in the rows. The control under test is "Subject", whatever its kind.
    const ui::Row rows[] = {
        {ui::Kind::PageControl, "Pages", "", {0, 0, 200, 100}},
        {ui::Kind::ToolBar, "Bar"},
        {kind,
         "Subject",
         kind == ui::Kind::TabSheet     ? "Pages"
         : kind == ui::Kind::ToolButton ? "Bar"
                                        : "",
         {10, 120, 80, 40},
         "Caption"},
    };
    ui::Build(form, rows);
    ui::qt::QtBinding binding(app);
    form.Show();
    auto* control = dynamic_cast<ui::Control*>(form.FindComponent("Subject"));
    // Some kinds make a component that is not a control and so has no widget. Their row must have
    // no matches function, and the remaining checks do not apply.
    if (!control) {
      EXPECT_EQ(row->matches, nullptr) << "kind " << k << " makes no control";
      continue;
    }
    // The way back, from a control to its row, must arrive at the kind the control was built from.
    EXPECT_EQ(ui::qt::rowOf(*control).kind, kind) << "kind " << k;
    QWidget* w = binding.widgetOf(*control);
    ASSERT_NE(w, nullptr) << "kind " << k;
    control->SetEnabled(false);
    EXPECT_FALSE(w->isEnabled()) << "kind " << k;
    control->SetHint("a hint");
    EXPECT_EQ(w->toolTip(), "a hint") << "kind " << k;
    if (kind == ui::Kind::TabSheet) {
      // A hidden page is taken out of the tab bar, so the tab is what has to be checked. Index 0
      // is right because "Subject" is the only page in "Pages".
      auto* tabs = widget<QTabWidget>(binding, form.find<ui::PageControl>("Pages"));
      control->SetVisible(false);
      EXPECT_FALSE(tabs->isTabVisible(0));
    } else {
      // Where the layer put it: a status bar, a tool bar and its buttons place themselves.
      EXPECT_EQ(w->pos(), QPoint(control->Left(), control->Top())) << "kind " << k;
      control->SetVisible(false);
      // isHidden is true only for a widget hidden explicitly, so a parent that happens not to be
      // visible cannot make this pass.
      EXPECT_TRUE(w->isHidden()) << "kind " << k;
    }
  }
  // A container of no kind, as a frame, is a plain framed area.
  ui::Application app;
  ui::Frame frame("Frame1");
  EXPECT_EQ(ui::qt::rowOf(frame).matches, nullptr);
}

}  // namespace

namespace {

// Holds the container and list-like controls that TFormSmall lacks. The second argument of add is
// the parent, so the sheets are made before the grid, value list and list view that stand on them;
// without it the control stands on the form.
class TFormAll : public ui::Form {
 public:
  TFormAll() : ui::Form("FormAll", "All") {
    SetClientSize(600, 400);
    Pages = &add<ui::PageControl>("PageControl1");
    Pages->SetBounds(0, 0, 600, 300);
    Sheet1 = &add<ui::TabSheet>("TabSheet1", Pages);
    Sheet1->SetCaption("Grid");
    Sheet2 = &add<ui::TabSheet>("TabSheet2", Pages);
    Sheet2->SetCaption("List");
    Grid = &add<ui::StringGrid>("StringGrid1", Sheet1);
    Grid->SetBounds(0, 0, 300, 200);
    Values = &add<ui::ValueListEditor>("ValueListEditor1", Sheet1);
    Values->SetBounds(300, 0, 280, 200);
    View = &add<ui::ListView>("ListView1", Sheet2);
    View->SetBounds(0, 0, 300, 200);
    Radio = &add<ui::RadioGroup>("RadioGroup1");
    Radio->SetBounds(0, 300, 150, 80);
    Group = &add<ui::GroupBox>("GroupBox1");
    Group->SetBounds(160, 300, 150, 80);
    Option = &add<ui::RadioButton>("RadioButton1", Group);
    Option->SetBounds(8, 20, 100, 20);
    Spin = &add<ui::UpDown>("UpDown1");
    Spin->SetBounds(320, 300, 17, 24);
    Status = &add<ui::StatusBar>("StatusBar");
  }
  ui::PageControl* Pages;
  ui::TabSheet *Sheet1, *Sheet2;
  ui::StringGrid* Grid;
  ui::ValueListEditor* Values;
  ui::ListView* View;
  ui::RadioGroup* Radio;
  ui::GroupBox* Group;
  ui::RadioButton* Option;
  ui::UpDown* Spin;
  ui::StatusBar* Status;
};

TEST(QtBindingTest, EveryKindOfControlMirrors) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormAll>();
  ui::qt::QtBinding binding(app);
  form.Show();

  auto* tabs = widget<QTabWidget>(binding, *form.Pages);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), "List");
  // Changed from code before OnChange is attached, so the count below belongs to the tab click
  // alone.
  form.Pages->SetActivePageIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  int changes = 0;
  form.Pages->OnChange = [&](ui::Component&) { ++changes; };
  tabs->setCurrentIndex(0);  // as the user's tab click
  EXPECT_EQ(form.Pages->ActivePageIndex(), 0);
  EXPECT_EQ(changes, 1);
  // The widget tree follows the control tree: the grid's widget is a direct child of its sheet's
  // page.
  EXPECT_EQ(binding.widgetOf(*form.Grid)->parentWidget(), binding.widgetOf(*form.Sheet1));

  auto* grid = widget<QTableWidget>(binding, *form.Grid);
  // The grid takes column then row, QTableWidget row then column: cell (2, 1) is item(1, 2).
  form.Grid->SetCells(2, 1, "1.54");
  EXPECT_EQ(grid->item(1, 2)->text(), "1.54");
  // Turns on editing, so that the change made in the table below counts as an edit the grid
  // accepts.
  form.Grid->SetEditing(true);
  grid->item(2, 3)->setText("C");  // as the user's edit
  EXPECT_EQ(form.Grid->Cells(3, 2), "C");
  int scrolls = 0;
  form.Grid->OnTopLeftChanged = [&](ui::Component&) { ++scrolls; };
  // Sixty rows do not fit into a grid 200 high, which gives the scroll bar a range to move in.
  form.Grid->SetRowCount(60);
  // Qt works out the scroll range when it lays the table out, so events must run before the
  // maximum is read.
  QApplication::processEvents();
  ASSERT_GT(grid->verticalScrollBar()->maximum(), 5);
  grid->verticalScrollBar()->setValue(5);  // as the user's scroll
  // The bar counts rows, so a value of 5 makes row 5 the top one and fires OnTopLeftChanged once.
  EXPECT_EQ(form.Grid->TopRow(), 5);
  EXPECT_EQ(scrolls, 1);

  auto* values = widget<QTableWidget>(binding, *form.Values);
  // Each line is split at the equals sign into a row, with the key in column 0 and the value in
  // column 1.
  form.Values->Strings().SetText("Method=RHF\r\nBasis=6-31G\r\n");
  ASSERT_EQ(values->rowCount(), 2);
  EXPECT_EQ(values->item(1, 1)->text(), "6-31G");
  // Editing the value cell of row 0 changes what is stored under that row's key, "Method".
  values->item(0, 1)->setText("UHF");
  EXPECT_EQ(form.Values->Values("Method"), "UHF");

  auto* view = widget<QTreeWidget>(binding, *form.View);
  form.View->AddColumn("Name", 80);
  form.View->AddColumn("Formula", 80);
  form.View->AddItem("water", {"H2O"});
  form.View->AddItem("benzene", {"C6H6"});
  ASSERT_EQ(view->topLevelItemCount(), 2);
  // The caption fills column 0, so the first sub-item, the formula, is in column 1.
  EXPECT_EQ(view->topLevelItem(1)->text(1), "C6H6");
  view->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(form.View->ItemIndex(), 0);

  form.Radio->Items().SetText("Free\r\nX-axis\r\n");
  form.Radio->SetItemIndex(1);
  // The group makes one button for each line of Items, in the same order; a button's place in the
  // list is its ItemIndex.
  auto buttons = binding.widgetOf(*form.Radio)->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_TRUE(buttons[1]->isChecked());
  buttons[0]->click();
  EXPECT_EQ(form.Radio->ItemIndex(), 0);

  form.Option->SetCaption("Option");
  auto* option = widget<QRadioButton>(binding, *form.Option);
  EXPECT_EQ(option->parentWidget(), binding.widgetOf(*form.Group));
  option->click();
  EXPECT_TRUE(form.Option->Checked());

  form.Spin->SetMax(3);
  // The widget is made of two tool buttons, the first of which counts up: one click takes the
  // position to 1, within the maximum of 3.
  auto arrows = binding.widgetOf(*form.Spin)->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  arrows[0]->click();
  EXPECT_EQ(form.Spin->Position(), 1);

  form.Status->SetSimplePanel(true);
  form.Status->SetSimpleText("frame 2");
  EXPECT_EQ(widget<QStatusBar>(binding, *form.Status)->currentMessage(), "frame 2");
  // QRect::bottom is the last row inside the rectangle, so a bar resting on the lower edge ends at
  // ClientHeight() - 1.
  EXPECT_EQ(binding.widgetOf(*form.Status)->geometry().bottom(), form.ClientHeight() - 1);
}

}  // namespace

namespace {

TEST(QtDialogsTest, FiltersBecomeQtsForm) {
  struct Case {
    const char* original;
    const char* qt;
  };
  // The input alternates description and mask, all parted by bars. Each pair becomes "description
  // (mask)", pairs are joined with two semicolons, and a semicolon within a mask turns into a
  // space: "*.mol2;*.sdf" gives "(*.mol2 *.sdf)".
  const Case cases[] = {
      {"*.exe|*.exe|All(*.*)|*.*", "*.exe (*.exe);;All(*.*) (*.*)"},
      {"Structure|*.mol2;*.sdf|All|*.*", "Structure (*.mol2 *.sdf);;All (*.*)"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.original);
    EXPECT_EQ(ui::qt::qtFilter(c.original), c.qt);
  }
}

TEST(QtBindingTest, FilesDroppedOnTheWindowReachTheForm) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormSmall>();
  ui::qt::QtBinding binding(app);
  form.Show();
  std::vector<std::string> dropped;
  form.OnDropFiles = [&](ui::Component&, const std::vector<std::string>& files) {
    dropped = files;
  };
  // Plays a whole drag: the enter event comes first, as in a real one, and then the drop.
  // sendEvent delivers before it returns, so the events and their data can live on the stack.
  auto drop = [&] {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/benzene.gld"), QUrl::fromLocalFile("/tmp/water.mld")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(binding.windowOf(form), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(binding.windowOf(form), &event);
  };
  drop();
  EXPECT_TRUE(dropped.empty());  // the form does not accept files yet
  form.SetAcceptFiles(true);
  // Accepting files on the form has to switch on the window's drop flag, without which Qt offers
  // it no drags.
  EXPECT_TRUE(binding.windowOf(form)->acceptDrops());
  drop();
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/benzene.gld", "/tmp/water.mld"}));
}

TEST(QtBindingTest, PinchingReachesTheFormAsTheZoomGesture) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormSmall>();
  ui::qt::QtBinding binding(app);
  form.Show();
  std::vector<ui::TGestureEventInfo> steps;
  form.OnGesture = [&](ui::Component&, const ui::TGestureEventInfo& info, bool& handled) {
    steps.push_back(info);
    // Marks the gesture as taken by the form.
    handled = true;
  };
  auto* window = qobject_cast<QMainWindow*>(binding.windowOf(form));
  ASSERT_NE(window, nullptr);
  auto send = [&](Qt::NativeGestureType type, qreal value) {
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(20, 20),
                              QPointF(20, 20), QPointF(20, 20), value, QPointF());
    // Sent to the central widget, the one under the fingers, and not to the window, so the gesture
    // has to find its way up to the form.
    QCoreApplication::sendEvent(window->centralWidget(), &event);
  };
  send(Qt::BeginNativeGesture, 0);
  send(Qt::ZoomNativeGesture, 0.1);
  send(Qt::ZoomNativeGesture, -0.5);
  send(Qt::EndNativeGesture, 0);
  // Four events make three steps: the end of the gesture reports nothing to the form.
  ASSERT_EQ(steps.size(), 3u);
  // The distance starts at 1000 and each zoom value scales the distance so far: 1000 * (1 + 0.1) =
  // 1100, then 1100 * (1 - 0.5) = 550.
  const int distances[] = {1000, 1100, 550};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].GestureID, ui::igiZoom);
    EXPECT_EQ(steps[i].Distance, distances[i]);
    EXPECT_EQ(steps[i].Begin, i == 0);
  }
}

}  // namespace

namespace {

const char* const kViewColumns[] = {"Name", "Value"};
// One row for each control: kind, name, parent, bounds, text and, for the list view, its columns.
const ui::Row kListRows[] = {
    {ui::Kind::ListBox, "List", "", {0, 0, 150, 200}},
    {ui::Kind::ComboBox, "Combo", "", {160, 0, 100, 20}},
    {ui::Kind::StringGrid, "Grid", "", {0, 210, 300, 180}},
    {ui::Kind::ListView, "View", "", {310, 210, 280, 180}, "", kViewColumns},
};

// The list form built from rows. Build must run before the QV_BIND lines, which fill the members
// from the controls it made; until then they are null.
class TFormLists : public ui::Form {
 public:
  TFormLists() : ui::Form("FormLists", "Lists") {
    SetClientSize(600, 400);
    ui::Build(*this, kListRows);
    QV_BIND(List);
    QV_BIND(Combo);
    QV_BIND(Grid);
    QV_BIND(View);
  }
  ui::ListBox* List = nullptr;
  ui::ComboBox* Combo = nullptr;
  ui::StringGrid* Grid = nullptr;
  ui::ListView* View = nullptr;
};

TEST(QtBindingTest, WindowIsMadeOnTheFirstShowNotAtCreation) {
  qtApp();
  ui::Application app;
  auto& first = app.CreateForm<TFormSmall>();
  // Attached between the two forms on purpose, so one form is older than the binding and the other
  // is created under its eyes; neither gets a window yet.
  ui::qt::QtBinding binding(app);
  auto& later = app.CreateForm<TFormLists>();
  EXPECT_EQ(binding.windowCount(), 0);
  // Changes to a form nobody has seen cost nothing and show when it appears.
  later.SetCaption("Later");
  later.List->Items().Add("one");
  first.Show();
  EXPECT_EQ(binding.windowCount(), 1);
  later.Show();
  EXPECT_EQ(binding.windowCount(), 2);
  EXPECT_EQ(binding.windowOf(later)->windowTitle(), "Later");
  EXPECT_TRUE(binding.windowOf(later)->isVisible());
  // The item was added before the list had a widget, so the first show has to carry over the whole
  // state and not just later changes.
  EXPECT_EQ(widget<QListWidget>(binding, *later.List)->count(), 1);
}

// The caret the user leaves is where text from code goes in, and the layer's undo shows; an
// owner-drawn list paints each row with the picture its handler drew.
TEST(QtBindingTest, MemoCaretAndOwnerDrawnRows) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormSmall>();
  ui::qt::QtBinding binding(app);
  form.Show();
  form.debug->SetText("one\r\ntwo\r\n");
  auto* memo = widget<QPlainTextEdit>(binding, *form.debug);
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(4);  // the start of "two"
  memo->setTextCursor(cursor);
  // The memo counts CR LF as two characters and Qt counts its line break as one, so position 4 in
  // the widget is 5 in the memo.
  EXPECT_EQ(form.debug->SelStart(), 5);
  form.debug->SetSelText("é\r\n");
  EXPECT_EQ(memo->toPlainText(), "one\né\ntwo");
  // The caret ends up behind the inserted text: 4, plus one for the letter and one for the line
  // break, is 6.
  EXPECT_EQ(memo->textCursor().position(), 6);
  form.debug->Undo();
  EXPECT_EQ(memo->toPlainText(), "one\ntwo");

  auto& list = form.add<ui::ListBox>("ListBoxMol");
  list.SetBounds(8, 110, 200, 70);
  list.SetStyle(ui::TListBoxStyle::OwnerDrawFixed);
  list.SetItemHeight(30);
  // The handler draws on the list's own canvas, within the rectangle given for the row; the
  // binding then shows that picture in the widget's row.
  list.OnDrawItem = [&list](ui::Component&, int index, const ui::TRect& rect, bool) {
    list.Canvas().Brush.Color = index == 0 ? ui::clRed : ui::clBlue;
    list.Canvas().FillRect(rect);
  };
  list.Items().Add("methane");
  list.Items().Add("water");
  auto* rows = widget<QListWidget>(binding, list);
  // Rows take the item height of 30, so the second begins at 30.
  EXPECT_EQ(rows->visualItemRect(rows->item(1)).top(), 30);
  QCoreApplication::processEvents();
  const QImage shot = rows->viewport()->grab().toImage();
  // Both rows have to be in the picture, 2 * 30 pixels, for the two points below: y = 10 falls in
  // the first row and y = 35 in the second.
  ASSERT_GE(shot.height(), 60) << shot.width() << "x" << shot.height();
  EXPECT_EQ(shot.pixelColor(20, 10), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(20, 35), QColor(0, 0, 255));
}

TEST(QtBindingTest, ListsAndGridsRewriteOnlyWhatChanged) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormLists>();
  ui::qt::QtBinding binding(app);
  form.Show();
  auto* list = widget<QListWidget>(binding, *form.List);
  auto* table = widget<QTableWidget>(binding, *form.Grid);
  auto* tree = widget<QTreeWidget>(binding, *form.View);
  auto* combo = widget<QComboBox>(binding, *form.Combo);

  // Each control is told separately that a batch is coming, and each needs its own EndUpdate
  // before the widget follows.
  form.List->Items().BeginUpdate();
  form.Combo->Items().BeginUpdate();
  form.Grid->BeginUpdate();
  form.View->BeginUpdate();
  // One row more than the 200 values, because row 0 is left for the heading: value i goes into row
  // i + 1.
  form.Grid->SetRowCount(201);
  for (int i = 0; i < 200; ++i) {
    form.List->Items().Add("row " + std::to_string(i));
    form.Combo->Items().Add(std::to_string(i));
    form.Grid->SetCells(1, i + 1, std::to_string(i));
    form.View->AddItem("item " + std::to_string(i), {"sub"});
  }
  EXPECT_NE(list->count(), 200);  // nothing applied while the updates run
  form.List->Items().EndUpdate();
  form.Combo->Items().EndUpdate();
  form.Grid->EndUpdate();
  form.View->EndUpdate();
  ASSERT_EQ(list->count(), 200);
  ASSERT_EQ(combo->count(), 200);
  ASSERT_EQ(table->rowCount(), 201);
  ASSERT_EQ(tree->topLevelItemCount(), 200);
  // The last value, 199, stands in row 200 because of the heading row.
  EXPECT_EQ(table->item(200, 1)->text(), "199");
  EXPECT_EQ(tree->topLevelItem(199)->text(1), "sub");

  // A row the window shows differently stays so when another row changes: the binding
  // rewrote only the changed one. (Quietly: an edit the window reports counts as the user's.)
  {
    const QSignalBlocker quietTable(table), quietTree(tree);
    list->item(3)->setText("marker");
    table->item(3, 1)->setText("marker");
    tree->topLevelItem(3)->setText(0, "marker");
    // The markers exist only in the widgets; the form's state still holds the old texts. A rewrite
    // of row 3 would therefore wipe them out, and that is how the checks below would notice it.
    combo->setItemText(3, "marker");
  }
  form.List->Items().Set(150, "changed");
  form.Combo->Items().Set(150, "changed");
  form.Grid->SetCells(1, 150, "changed");
  form.View->SetItemCaption(150, "changed");
  EXPECT_EQ(list->item(150)->text(), "changed");
  EXPECT_EQ(combo->itemText(150), "changed");
  EXPECT_EQ(table->item(150, 1)->text(), "changed");
  EXPECT_EQ(tree->topLevelItem(150)->text(0), "changed");
  EXPECT_EQ(list->item(3)->text(), "marker");
  EXPECT_EQ(combo->itemText(3), "marker");
  EXPECT_EQ(table->item(3, 1)->text(), "marker");
  EXPECT_EQ(tree->topLevelItem(3)->text(0), "marker");

  // Deleting moves the rows after it; those are rewritten.
  form.List->Items().Delete(0);
  EXPECT_EQ(list->count(), 199);
  // "row 3" has moved from index 3 to 2 and shows the form's text again, no longer the marker the
  // window had there.
  EXPECT_EQ(list->item(2)->text(), "row 3");
}

// Edit1 names GroupBox1 as its parent, so the group box has to come before it. Its bounds are
// relative to the group box.
const ui::Row kFrameRows[] = {
    {ui::Kind::GroupBox, "GroupBox1", "", {4, 4, 200, 80}, "Force field"},
    {ui::Kind::Edit, "Edit1", "GroupBox1", {8, 20, 120, 21}, "amber99"},
};

class TFrameSmall : public ui::Frame {
 public:
  explicit TFrameSmall(std::string name) : ui::Frame(std::move(name)) {
    ui::Build(*this, kFrameRows);
  }
};

TEST(QtBindingTest, FramesAndCursorsShowInTheWindow) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormLists>();
  auto& frame = form.add<TFrameSmall>("Frame1");
  frame.SetBounds(300, 0, 220, 100);
  ui::qt::QtBinding binding(app);
  form.Show();
  // Searched in the frame and not in the form, since the frame owns the controls built into it.
  auto* edit = widget<QLineEdit>(binding, frame.find<ui::Edit>("Edit1"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "amber99");
  // The edit is inside the group box inside the frame, so the frame's widget is an ancestor and
  // not the direct parent.
  EXPECT_TRUE(binding.widgetOf(frame)->isAncestorOf(edit));
  // Controls added to a shown frame get their widgets too.
  frame.add<ui::Label>("Label1").SetCaption("late");
  EXPECT_EQ(widget<QLabel>(binding, frame.find<ui::Label>("Label1"))->text(), "late");

  form.List->SetCursor(ui::crHourGlass);
  EXPECT_EQ(binding.widgetOf(*form.List)->cursor().shape(), Qt::WaitCursor);
  form.List->SetCursor(ui::crCross);
  EXPECT_EQ(binding.widgetOf(*form.List)->cursor().shape(), Qt::CrossCursor);
  form.List->SetCursor(ui::crDefault);
  // The default cursor is the absence of one: the widget's own cursor is unset, and it shows its
  // parent's again.
  EXPECT_FALSE(binding.widgetOf(*form.List)->testAttribute(Qt::WA_SetCursor));
}

}  // namespace

// Texts longer than their place: a path label elides its start and keeps the whole path under
// the pointer (a label that sizes itself just grows); a read-only status line shows the start
// of what code put in it.
TEST(QtBindingTest, LongTextsShowTheirUsefulEnd) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormSmall>();
  ui::qt::QtBinding binding(app);
  form.Show();
  const std::string path = "/home/someone/projects/optimisations/water/dvb_gopt.out";
  auto* label = widget<QLabel>(binding, *form.Label1);
  // A label that sizes itself would grow to fit the path, so this must be off for anything to be
  // elided.
  form.Label1->SetAutoSize(false);
  form.Label1->SetEllipsisPosition(ui::TEllipsisPosition::PathEllipsis);
  form.Label1->SetCaption(path);
  // Still the width given in the form's constructor; the text has to adapt to it.
  EXPECT_EQ(label->width(), 100);
  // The start is replaced by the single ellipsis character U+2026, which leaves the file name at
  // the end readable.
  EXPECT_TRUE(label->text().startsWith(QChar(0x2026))) << label->text().toStdString();
  EXPECT_TRUE(label->text().endsWith("dvb_gopt.out")) << label->text().toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
  EXPECT_EQ(label->toolTip().toStdString(), path);
  form.Label1->SetCaption("short");
  EXPECT_EQ(label->text(), "short");
  // The tool tip is there only while text is cut off; left in place, it would show the old path
  // over the new caption.
  EXPECT_TRUE(label->toolTip().isEmpty());
  form.Label1->SetEllipsisPosition(ui::TEllipsisPosition::None);
  form.Label1->SetAutoSize(true);
  form.Label1->SetCaption(path);
  EXPECT_EQ(label->text().toStdString(), path);
  EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));

  auto* line = widget<QLineEdit>(binding, *form.Connect);
  form.Connect->SetReadOnly(true);
  form.Connect->SetText(" Optimization completed.");
  EXPECT_EQ(line->text().toStdString(), " Optimization completed.");
  // QLineEdit scrolls to keep its cursor in view, so a cursor at 0 is what makes the start of a
  // long text visible.
  EXPECT_EQ(line->cursorPosition(), 0);
}

// A memo given a line of megabytes by code takes it in a moment and keeps it whole: Qt's
// wrapping of one such line grows with the square of its length (hours for 10 MB), so it is
// shown on one row. Shorter lines of the same memo still wrap, and so does a later text.
TEST(QtBindingTest, AMemoTakesAVeryLongLineWhole) {
  qtApp();
  ui::Application app;
  auto& form = app.CreateForm<TFormSmall>();
  ui::qt::QtBinding binding(app);
  form.Show();
  auto* memo = widget<QPlainTextEdit>(binding, *form.debug);
  // Wrapping has to be on to begin with, otherwise the long line would be no trial and the NoWrap
  // below no change.
  ASSERT_TRUE(form.debug->WordWrap());
  // No spaces: the widest wrap, which Qt breaks anywhere only after trying every word.
  const std::string line(10'000'000, 'T');
  const std::string text = "PM7 1SCF\r\n" + line + "\r\n\r\n";
  const auto start = std::chrono::steady_clock::now();
  form.debug->SetText(text);
  // Counted in the time as well, since layout and painting may be put off until events are
  // handled.
  QCoreApplication::processEvents();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // A wide limit that a slow machine still meets, yet far below what wrapping the line would take.
  EXPECT_LT(took.count(), 20.0);
  EXPECT_EQ(form.debug->Text(), text);
  // The last line end is dropped as usual, leaving one LF for the empty third line. The comparison
  // is made inside EXPECT_TRUE so that a failure does not print ten million characters.
  EXPECT_TRUE(memo->toPlainText() == QString::fromStdString("PM7 1SCF\n" + line + "\n"));
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  form.debug->SetText("short\r\nlines\r\n");
  // The mode is chosen anew for each text: with the long line gone, the memo's word wrap applies
  // again.
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo->toPlainText(), "short\nlines");
}
