// Every handler the program's forms wire is reached by real input through the Qt binding: the
// table of cases is read from the forms themselves (each control's and form's event members
// that hold a handler), so a new form or handler is covered here without a new test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include "analysis/orbitals/tests/water_modes.h"
#include "analysis/spectra/tests/three_transitions.h"
#include "fileio/atomic_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/startup.h"
#include "model/molecule_store.h"
#include "platform/instance_lock.h"
#include "registry/registry.h"
#include "ui/container_controls.h"
#include "ui/frame.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/range_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/timer.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// One handler of one control or form, the input that should reach it and how often it ran.
struct Case {
  std::string where;  // "FormName.ControlName.OnEvent"
  ui::Form* form = nullptr;
  ui::Control* control = nullptr;  // the form itself for the form's own events
  std::string event;
  // Shared with the handler, so the case can move in the table.
  std::shared_ptr<int> ran = std::make_shared<int>(0);
  // The control has no place on the screen (no size, or covered by its children): only code
  // reaches its handler.
  bool unseen = false;
};

// Replaces a handler that is set by a counter, so that the form's own logic (dialogs, files,
// engines) stays out of a test of the delivery alone. Handlers no input can fire (OnShow,
// OnTimer, …) are silenced the same way, without a case.
class Hooks {
 public:
  std::deque<Case> cases;

  template <class Slot>
  void hook(Slot& slot, ui::Form& form, ui::Control& control, const std::string& event) {
    if (!slot) return;
    Case& c = cases.emplace_back();
    c.where =
        form.Name() + "." + (&control == &form ? std::string() : control.Name() + ".") + event;
    c.form = &form;
    c.control = &control;
    c.event = event;
    slot = [ran = c.ran](auto&&...) { ++*ran; };
  }
  template <class Slot>
  static void silence(Slot& slot) {
    if (slot) slot = [](auto&&...) {};
  }

  void control(ui::Form& form, ui::Control& c) {
    hook(c.OnClick, form, c, "OnClick");
    hook(c.OnDblClick, form, c, "OnDblClick");
    hook(c.OnEnter, form, c, "OnEnter");
    hook(c.OnExit, form, c, "OnExit");
    hook(c.OnResize, form, c, "OnResize");
    hook(c.OnMouseDown, form, c, "OnMouseDown");
    hook(c.OnMouseUp, form, c, "OnMouseUp");
    hook(c.OnMouseMove, form, c, "OnMouseMove");
    hook(c.OnMouseWheel, form, c, "OnMouseWheel");
    hook(c.OnKeyDown, form, c, "OnKeyDown");
    hook(c.OnKeyUp, form, c, "OnKeyUp");
    hook(c.OnKeyPress, form, c, "OnKeyPress");
    hook(c.OnGesture, form, c, "OnGesture");
    if (auto* edit = dynamic_cast<ui::Edit*>(&c)) hookChange(edit->OnChange, form, *edit);
    if (auto* memo = dynamic_cast<ui::Memo*>(&c)) hookChange(memo->OnChange, form, *memo);
    if (auto* combo = dynamic_cast<ui::ComboBox*>(&c)) {
      hook(combo->OnChange, form, c, "OnChange");
      hook(combo->OnSelect, form, c, "OnSelect");
      hook(combo->OnDropDown, form, c, "OnDropDown");
    }
    if (auto* list = dynamic_cast<ui::ListBox*>(&c)) hook(list->OnDrawItem, form, c, "OnDrawItem");
    if (auto* view = dynamic_cast<ui::ListView*>(&c)) {
      hook(view->OnSelectItem, form, c, "OnSelectItem");
      hook(view->OnScroll, form, c, "OnScroll");
    }
    if (auto* grid = dynamic_cast<ui::StringGrid*>(&c)) {
      hook(grid->OnSelectCell, form, c, "OnSelectCell");
      hook(grid->OnSetEditText, form, c, "OnSetEditText");
      hook(grid->OnTopLeftChanged, form, c, "OnTopLeftChanged");
    }
    if (auto* values = dynamic_cast<ui::ValueListEditor*>(&c)) {
      hook(values->OnSetEditText, form, c, "OnSetEditText");
      hook(values->OnStringsChange, form, c, "OnStringsChange");
    }
    if (auto* range = dynamic_cast<ui::RangeControl*>(&c))
      hook(range->OnChange, form, c, "OnChange");
    if (auto* updown = dynamic_cast<ui::UpDown*>(&c)) {
      hook(updown->OnClick, form, c, "OnClick");
      hook(updown->OnChanging, form, c, "OnChanging");
    }
    if (auto* pages = dynamic_cast<ui::PageControl*>(&c)) {
      hook(pages->OnChange, form, c, "OnChange");
      hook(pages->OnChanging, form, c, "OnChanging");
    }
    if (auto* box = dynamic_cast<ui::PaintBox*>(&c)) hook(box->OnPaint, form, c, "OnPaint");
  }

  void components(ui::Form& form, const std::vector<std::unique_ptr<ui::Component>>& list) {
    for (const auto& component : list) {
      if (auto* timer = dynamic_cast<ui::Timer*>(component.get())) silence(timer->OnTimer);
      auto* c = dynamic_cast<ui::Control*>(component.get());
      if (!c) continue;
      control(form, *c);
      if (auto* frame = dynamic_cast<ui::Frame*>(c)) components(form, frame->components());
    }
  }

  void form(ui::Form& form) {
    silence(form.OnShow);
    silence(form.OnHide);
    silence(form.OnDestroy);
    control(form, form);
    hook(form.OnActivate, form, form, "OnActivate");
    hook(form.OnDeactivate, form, form, "OnDeactivate");
    hook(form.OnPaint, form, form, "OnPaint");
    hook(form.OnCloseQuery, form, form, "OnCloseQuery");
    hook(form.OnClose, form, form, "OnClose");
    hook(form.OnDropFiles, form, form, "OnDropFiles");
    components(form, form.components());
  }

 private:
  // A read-only text changes only from code: its OnChange is no handler of input.
  template <class T>
  void hookChange(ui::TNotifyEvent& slot, ui::Form& form, T& text) {
    if (text.ReadOnly())
      silence(slot);
    else
      hook(slot, form, text, "OnChange");
  }
};

// Where the user's pointer lands on a control: on its widget (a scroll area's viewport), at
// a point no child control covers, since a child there would take the input itself.
QWidget* pointerTarget(QWidget* widget) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
  return widget;
}
// Null when child controls cover the whole widget: it has no place of its own to click.
std::optional<QPoint> freePoint(QWidget* widget) {
  const QRect r = widget->rect();
  for (int fy : {50, 10, 90, 30, 70, 3, 97})
    for (int fx : {50, 10, 90, 30, 70, 3, 97}) {
      const QPoint p(r.left() + r.width() * fx / 100, r.top() + r.height() * fy / 100);
      bool covered = false;
      for (QWidget* w = widget->childAt(p); w && w != widget; w = w->parentWidget())
        covered = covered || w->property("qvControl").toBool();
      if (!covered) return p;
    }
  return std::nullopt;
}

// Shows the control: its pages active, it and its parents visible and enabled, as the form's
// own logic would at some point.
void reveal(ui::Control& control) {
  for (ui::Control* c = &control; c && !dynamic_cast<ui::Form*>(c); c = c->Parent()) {
    if (auto* page = dynamic_cast<ui::TabSheet*>(c)) {
      page->SetTabVisible(true);
      if (ui::PageControl* pages = page->pageControl()) pages->SetActivePage(page);
    }
    c->SetVisible(true);
    c->SetEnabled(true);
  }
}

// A control's widget under `root` that takes the focus, outside `besides` when given.
QWidget* focusableControl(QWidget* root, QWidget* besides) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->property("qvControlObject").isValid() || !w->isVisible() || !w->isEnabled() ||
        !(w->focusPolicy() & Qt::TabFocus))
      continue;
    if (besides && (w == besides || besides->isAncestorOf(w))) continue;
    return w;
  }
  return nullptr;
}

void focus(QWidget* widget) {
  QApplication::setActiveWindow(widget->window());
  widget->setFocus(Qt::OtherFocusReason);
}

void sendWheel(QWidget* target, QPoint p) {
  QWheelEvent wheel(QPointF(p), QPointF(target->mapToGlobal(p)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

// Makes sure a list-like control has something to click.
void ensureItems(ui::Strings& items, int n) {
  while (items.Count() < n) items.Add("item" + std::to_string(items.Count()));
}

class Driver {
 public:
  Driver(ui::qt::QtBinding& binding, QMainWindow* other) : m_binding(binding), m_other(other) {}

  // What the form's logic might have done before the user comes: the control shown, a list
  // with an item to click, a grid with a cell to edit. Handlers fired here do not count.
  void prepare(Case& c) {
    ui::Control& control = *c.control;
    if (&control != c.form) reveal(control);
    if (!c.form->Visible()) c.form->Show();
    if (c.event == "OnDropFiles") c.form->SetAcceptFiles(true);
    if (auto* list = dynamic_cast<ui::ListBox*>(&control)) ensureItems(list->Items(), 1);
    if (auto* combo = dynamic_cast<ui::ComboBox*>(&control)) ensureItems(combo->Items(), 2);
    if (auto* group = dynamic_cast<ui::RadioGroup*>(&control)) ensureItems(group->Items(), 2);
    if (auto* radio = dynamic_cast<ui::RadioButton*>(&control)) radio->SetChecked(false);
    if (auto* view = dynamic_cast<ui::ListView*>(&control)) {
      const int rows = c.event == "OnScroll" ? 200 : 1;
      while (view->ItemCount() < rows) view->AddItem("item" + std::to_string(view->ItemCount()));
      view->SetItemIndex(-1);
    }
    if (auto* grid = dynamic_cast<ui::StringGrid*>(&control)) {
      const int rows = grid->FixedRows() + (c.event == "OnTopLeftChanged" ? 200 : 1);
      if (grid->RowCount() < rows) grid->SetRowCount(rows);
      if (grid->ColCount() <= grid->FixedCols()) grid->SetColCount(grid->FixedCols() + 1);
      if (c.event == "OnSetEditText") grid->SetEditing(true);
    }
    QApplication::processEvents();
  }

  // Sends the input that reaches the case's handler; false when there is none for it.
  bool send(Case& c) {
    ui::Control& control = *c.control;
    const bool isForm = &control == c.form;
    QWidget* window = m_binding.windowOf(*c.form);
    QApplication::setActiveWindow(window);
    QWidget* widget = m_binding.widgetOf(control);
    if (!widget) return false;
    // A control the design gives no size is not on the screen: only code reaches it.
    if (!isForm && (control.Width() <= 0 || control.Height() <= 0)) return c.unseen = true;
    QWidget* target = pointerTarget(widget);
    const std::optional<QPoint> free = freePoint(target);
    // A container its children cover whole is not on the screen itself, like one of no size.
    if (!isForm && !free && dynamic_cast<ui::WinControl*>(&control) &&
        (c.event == "OnClick" || c.event == "OnMouseDown" || c.event == "OnMouseUp"))
      return c.unseen = true;
    const QPoint p = free.value_or(target->rect().center());
    const std::string& e = c.event;

    if (isForm && (e == "OnCloseQuery" || e == "OnClose")) return window->close(), true;
    if (isForm && e == "OnDropFiles") {
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile("/tmp/dropped.xyz")});
      QDropEvent drop(QPointF(p), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      // The drag enters first: Qt hands the drop to the widget that took the drag.
      QDragEnterEvent enter(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &enter);
      QApplication::sendEvent(window, &drop);
      return true;
    }
    if (isForm && e == "OnActivate") {
      QApplication::setActiveWindow(m_other);
      QApplication::setActiveWindow(window);
      return true;
    }
    if (isForm && e == "OnDeactivate") {
      QApplication::setActiveWindow(window);
      QApplication::setActiveWindow(m_other);
      return true;
    }
    if (e == "OnResize") {
      if (!isForm && control.Align() == ui::TAlign::None) return false;
      window->resize(window->width() + 17, window->height() + 11);
      QApplication::processEvents();
      return true;
    }
    if (e == "OnPaint" || e == "OnDrawItem") {
      widget->grab();
      return true;
    }
    if (e == "OnMouseDown") return QTest::mouseClick(target, Qt::LeftButton, {}, p), true;
    if (e == "OnMouseUp") {
      QTest::mousePress(target, Qt::LeftButton, {}, p);
      QTest::mouseRelease(target, Qt::LeftButton, {}, p);
      return true;
    }
    if (e == "OnMouseMove") {
      // QTest moves the pointer only when it moves: a move event of its own is sent.
      QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(target->mapToGlobal(p)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(target, &move);
      return true;
    }
    if (e == "OnMouseWheel") return sendWheel(target, p), true;
    if (e == "OnGesture") {
      QNativeGestureEvent begin(Qt::BeginNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                                QPointF(p), QPointF(p), QPointF(target->mapToGlobal(p)), 0,
                                QPointF());
      QApplication::sendEvent(target, &begin);
      return true;
    }
    if (e == "OnKeyDown" || e == "OnKeyPress") {
      focus(widget);
      QTest::keyClick(widget, Qt::Key_A);
      return true;
    }
    if (e == "OnKeyUp") return false;
    if (e == "OnEnter") {
      window->setFocus(Qt::OtherFocusReason);
      c.form->SetActiveControl(nullptr);
      QTest::mouseClick(target, Qt::LeftButton, {}, p);
      return true;
    }
    if (e == "OnExit" && widget->focusPolicy() == Qt::NoFocus) {
      // A container: the focus goes into a control inside it and then to one outside.
      QWidget* inside = focusableControl(widget, nullptr);
      QWidget* outside = focusableControl(window, widget);
      if (!inside || !outside) return false;
      focus(inside);
      focus(outside);
      return true;
    }
    if (e == "OnExit") {
      QTest::mouseClick(target, Qt::LeftButton, {}, p);
      QTest::keyClick(widget, Qt::Key_Tab);
      return true;
    }
    if (e == "OnDblClick") {
      if (auto* list = qobject_cast<QListWidget*>(widget)) {
        return QTest::mouseDClick(target, Qt::LeftButton, {},
                                  list->visualItemRect(list->item(0)).center()),
               true;
      }
      if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        return QTest::mouseDClick(target, Qt::LeftButton, {},
                                  tree->visualItemRect(tree->topLevelItem(0)).center()),
               true;
      }
      return QTest::mouseDClick(target, Qt::LeftButton, {}, p), true;
    }
    return sendChoice(c, control, widget, target, p);
  }

 private:
  // Clicks, changes and picks, which depend on the kind of control.
  bool sendChoice(Case& c, ui::Control& control, QWidget* widget, QWidget* target, QPoint p) {
    const std::string& e = c.event;
    if (auto* combo = dynamic_cast<ui::ComboBox*>(&control)) {
      auto* box = qobject_cast<QComboBox*>(widget);
      // Alt+Down, not F4: a form's menu may have F4 as a shortcut, which wins.
      if (e == "OnDropDown") {
        focus(box);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        box->hidePopup();
        return true;
      }
      // With OnSelect set, a pick fires that instead: OnChange is the typing's.
      if (e == "OnChange" && combo->OnSelect) {
        if (!box->lineEdit()) return false;
        focus(box);
        QTest::keyClicks(box->lineEdit(), "1");
        return true;
      }
      // A pick from the keyboard: the next item, or the one before at the end of the list.
      focus(box);
      QTest::keyClick(box,
                      combo->ItemIndex() + 1 < combo->Items().Count() ? Qt::Key_Down : Qt::Key_Up);
      return true;
    }
    if (dynamic_cast<ui::ListBox*>(&control)) {
      auto* w = qobject_cast<QListWidget*>(widget);
      QTest::mouseClick(target, Qt::LeftButton, {}, w->visualItemRect(w->item(0)).center());
      return true;
    }
    if (dynamic_cast<ui::ListView*>(&control)) {
      auto* tree = qobject_cast<QTreeWidget*>(widget);
      if (e == "OnScroll") {
        focus(tree);
        QTest::keyClick(tree, Qt::Key_End);
        return true;
      }
      QTest::mouseClick(target, Qt::LeftButton, {},
                        tree->visualItemRect(tree->topLevelItem(0)).center());
      return true;
    }
    if (auto* grid = dynamic_cast<ui::StringGrid*>(&control)) {
      auto* table = qobject_cast<QTableWidget*>(widget);
      if (e == "OnTopLeftChanged") {
        sendWheel(target, p);
        return true;
      }
      QTableWidgetItem* cell = table->item(grid->FixedRows(), grid->FixedCols());
      if (e == "OnSetEditText") return editCell(table, cell);
      QTest::mouseClick(target, Qt::LeftButton, {}, table->visualItemRect(cell).center());
      return true;
    }
    if (dynamic_cast<ui::ValueListEditor*>(&control)) {
      auto* table = qobject_cast<QTableWidget*>(widget);
      if (table->rowCount() == 0) return false;
      return editCell(table, table->item(0, 1));
    }
    if (auto* group = dynamic_cast<ui::RadioGroup*>(&control)) {
      const int pick = group->ItemIndex() == 0 ? 1 : 0;
      auto buttons = widget->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
      QTest::mouseClick(buttons.at(pick), Qt::LeftButton);
      return true;
    }
    if (dynamic_cast<ui::UpDown*>(&control)) {
      QTest::mouseClick(widget->findChildren<QToolButton*>().at(0), Qt::LeftButton);
      return true;
    }
    if (auto* pages = dynamic_cast<ui::PageControl*>(&control)) {
      auto* tabs = qobject_cast<QTabWidget*>(widget);
      if (pages->PageCount() < 2) return false;
      const int next = pages->ActivePageIndex() == 0 ? 1 : 0;
      pages->Pages(next).SetTabVisible(true);
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(next).center());
      return true;
    }
    if (auto* range = dynamic_cast<ui::RangeControl*>(&control)) {
      if (range->Min() == range->Max()) return false;
      // A scroll bar turns the page keys round: whichever moves it.
      auto* slider = qobject_cast<QAbstractSlider*>(widget);
      focus(widget);
      const int was = slider->value();
      QTest::keyClick(widget, Qt::Key_PageUp);
      if (slider->value() == was) QTest::keyClick(widget, Qt::Key_PageDown);
      return true;
    }
    if (e == "OnChange") {
      focus(widget);
      QTest::keyClicks(widget, "1");
      return true;
    }
    if (e == "OnClick") {
      QTest::mouseClick(target, Qt::LeftButton, {}, p);
      return true;
    }
    return false;
  }

  // Starts the cell's editor from the keyboard, types into it and ends the edit with Tab.
  static bool editCell(QTableWidget* table, QTableWidgetItem* cell) {
    if (!cell) return false;
    focus(table);
    table->setCurrentItem(cell);
    QTest::keyClick(table, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == table) return false;
    QTest::keyClicks(editor, "1");
    QTest::keyClick(editor, Qt::Key_Tab);
    return true;
  }

  ui::qt::QtBinding& m_binding;
  QMainWindow* m_other;
};

fs::path startFolder() {
  const fs::path root =
      fs::temp_directory_path() / ("qv_form_events_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "prog");
  fs::create_directories(root / "home");
  ::setenv("HOME", (root / "home").c_str(), 1);
  platform::InstanceLock::setFolder(root / "locks");
  model::ResetStore();
  mainwindow::windowState().langNo = 2;
  return root;
}

TEST(FormEventsGui, EveryHandlerOfEveryFormIsReachedByRealInput) {
  ui::qt::offscreenApplication();
  registry::installRegistry();
  const fs::path root = startFolder();
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    mainwindow::CreateForms(app, mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    app.setDialogs(&dialogs);
    Hooks hooks;
    for (const auto& form : app.forms()) hooks.form(*form);
    ASSERT_FALSE(hooks.cases.empty());
    // A window outside the program to hand the activation to.
    QMainWindow other;
    other.show();
    Driver driver(binding, &other);
    // Closing the main window ends the program: its close handlers come last.
    std::stable_partition(hooks.cases.begin(), hooks.cases.end(), [&app](const Case& c) {
      return !(c.form == app.MainForm() && (c.event == "OnCloseQuery" || c.event == "OnClose"));
    });
    const char* only = std::getenv("QV_EVENT_CASE");
    for (Case& c : hooks.cases) {
      if (only && c.where.find(only) == std::string::npos) continue;
      SCOPED_TRACE(c.where);
      // Another case's input may have reached this handler too (a click after a press).
      if (!app.Terminated()) driver.prepare(c);
      const int before = *c.ran;
      const bool sent = !app.Terminated() && driver.send(c);
      if (!c.unseen) {
        EXPECT_TRUE(sent) << c.where << ": no real input reaches this handler";
        if (sent) {
          EXPECT_EQ(*c.ran - before, 1) << c.where;
        }
      }
      // Each case starts from a closed form, as the user finds the windows.
      if (c.form->Visible() && c.form != app.MainForm()) c.form->Hide();
    }
    app.setDialogs(nullptr);
    app.Terminate();
  }
  fs::remove_all(root);
}

// The memos of a form and of the frames on it, in the forms' own control tables' order.
void collectMemos(ui::Form& form, const std::vector<std::unique_ptr<ui::Component>>& list,
                  std::vector<std::pair<ui::Form*, ui::Memo*>>& memos) {
  for (const auto& component : list) {
    if (auto* memo = dynamic_cast<ui::Memo*>(component.get())) memos.emplace_back(&form, memo);
    if (auto* frame = dynamic_cast<ui::Frame*>(component.get()))
      collectMemos(form, frame->components(), memos);
  }
}

// The one-line text controls of a form and of the frames on it (edits, and combo boxes one
// can type into), in the forms' own control tables' order.
void collectOneLineControls(ui::Form& form, const std::vector<std::unique_ptr<ui::Component>>& list,
                            std::vector<std::pair<ui::Form*, ui::Control*>>& controls) {
  for (const auto& component : list) {
    if (auto* edit = dynamic_cast<ui::Edit*>(component.get())) controls.emplace_back(&form, edit);
    if (auto* combo = dynamic_cast<ui::ComboBox*>(component.get());
        combo && combo->Style() == ui::TComboBoxStyle::DropDown)
      controls.emplace_back(&form, combo);
    if (auto* frame = dynamic_cast<ui::Frame*>(component.get()))
      collectOneLineControls(form, frame->components(), controls);
  }
}

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The boxes a form's own logic shows when it comes up (a file it cannot read yet) are
// closed, as the user closes them: Cancel, No or OK, whichever the box has first.
class ClosingDialogs : public ui::ScriptedDialogs {
 public:
  int messageBox(const ui::MessageRequest& request) override {
    if (pending() > 0) return ScriptedDialogs::messageBox(request);
    if (request.buttons & ui::mbCancel) return ui::mrCancel;
    if (request.buttons & ui::mbNo) return ui::mrNo;
    return ui::mrOk;
  }
  std::optional<ui::FileAnswer> fileDialog(const ui::FileRequest& request) override {
    if (pending() > 0) return ScriptedDialogs::fileDialog(request);
    return std::nullopt;
  }
};

// The program's forms through the real binding from a fresh start, their own handlers in
// place and their boxes closed as a user closes them, for `body`.
template <class Body>
void withEveryForm(Body body) {
  ui::qt::offscreenApplication();
  registry::installRegistry();
  const fs::path root = startFolder();
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    ClosingDialogs dialogs;
    mainwindow::CreateForms(app, mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    app.setDialogs(&dialogs);
    body(app, binding, root);
    app.setDialogs(nullptr);
    app.Terminate();
  }
  fs::remove_all(root);
}

// Every memo of every form keeps what is typed into it through real key events: lines ended
// with Return and Shift+Return, a Backspace that joins a line to the one before, a paste. The
// memo's text, the widget's and the file the text is saved to are what was typed, with the
// forms' own handlers in place.
TEST(FormEventsGui, EveryMemoKeepsWhatIsTyped) {
  withEveryForm([](ui::Application& app, ui::qt::QtBinding& binding, const fs::path& root) {
    std::vector<std::pair<ui::Form*, ui::Memo*>> memos;
    for (const auto& form : app.forms()) collectMemos(*form, form->components(), memos);
    ASSERT_FALSE(memos.empty());
    const std::string expected = "PM7 XYZ\r\nabcdef\r\nC 0.0 0.0 0.0\r\nH 0.0 0.0 1.09\r\n";
    int typed = 0;
    for (auto [form, memo] : memos) {
      const std::string where = form->Name() + "." + memo->Name();
      SCOPED_TRACE(where);
      // A memo only code writes, or one with no place on the screen, takes no typing.
      if (memo->ReadOnly() || memo->Width() <= 0 || memo->Height() <= 0) continue;
      if (!form->Visible()) form->Show();
      reveal(*memo);
      memo->SetText("");
      QApplication::processEvents();
      auto* widget = qobject_cast<QPlainTextEdit*>(binding.widgetOf(*memo));
      ASSERT_NE(widget, nullptr);
      if (!widget->isVisible()) {
        ADD_FAILURE() << where << ": shown, yet its widget is not visible";
        continue;
      }
      focus(widget);
      QTest::keyClicks(widget, "PM7 XYZ");
      QTest::keyClick(widget, Qt::Key_Return);
      QTest::keyClicks(widget, "abc");
      // Shift+Return breaks the line within Qt's paragraph: the memo's line end all the same.
      QTest::keyClick(widget, Qt::Key_Return, Qt::ShiftModifier);
      QTest::keyClicks(widget, "def");
      // At the start of the last line, Backspace takes the line end before it.
      QTest::keyClick(widget, Qt::Key_Home);
      QTest::keyClick(widget, Qt::Key_Backspace);
      QTest::keyClick(widget, Qt::Key_End);
      QTest::keyClick(widget, Qt::Key_Return);
      QApplication::clipboard()->setText("C 0.0 0.0 0.0\nH 0.0 0.0 1.09");
      QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
      QApplication::processEvents();
      EXPECT_EQ(memo->Text(), expected) << where;
      EXPECT_EQ(widget->toPlainText().toStdString(),
                "PM7 XYZ\nabcdef\nC 0.0 0.0 0.0\nH 0.0 0.0 1.09")
          << where;
      const fs::path saved = root / (where + ".txt");
      fileio::writeFileAtomically(saved.string(), memo->Lines().Text());
      EXPECT_EQ(readWhole(saved), expected) << where;
      ++typed;
      if (form->Visible() && form != app.MainForm()) form->Hide();
    }
    EXPECT_GT(typed, 0);
  });
}

// Every one-line edit and editable combo box of every form, given lines pasted from elsewhere
// (a title copied with its line end, two lines of a file): what the control holds, and so what a
// form writes of it into a line of its own, is one line, the one the widget shows, with none of
// the pasted words lost where no handler of the form's own changes the text.
TEST(FormEventsGui, EveryOneLineControlTakesPastedLinesAsTheLineItShows) {
  withEveryForm([](ui::Application& app, ui::qt::QtBinding& binding, const fs::path&) {
    std::vector<std::pair<ui::Form*, ui::Control*>> controls;
    for (const auto& form : app.forms())
      collectOneLineControls(*form, form->components(), controls);
    ASSERT_FALSE(controls.empty());
    int pasted = 0;
    for (auto [form, control] : controls) {
      const std::string where = form->Name() + "." + control->Name();
      SCOPED_TRACE(where);
      auto* edit = dynamic_cast<ui::Edit*>(control);
      auto* combo = dynamic_cast<ui::ComboBox*>(control);
      if (control->Width() <= 0 || control->Height() <= 0) continue;
      if (!form->Visible()) form->Show();
      reveal(*control);
      // Read-only once its form is up (a field the form's mode fills), or a password's.
      if (edit && (edit->ReadOnly() || edit->PasswordChar())) continue;
      // The form gets its own text back afterwards: its next showing may read it as a number.
      const std::string own = control->Text();
      control->SetText("");
      QApplication::processEvents();
      QWidget* widget = binding.widgetOf(*control);
      QLineEdit* line =
          edit ? qobject_cast<QLineEdit*>(widget) : qobject_cast<QComboBox*>(widget)->lineEdit();
      ASSERT_NE(line, nullptr);
      if (!line->isVisible()) {
        ADD_FAILURE() << where << ": shown, yet its widget is not visible";
        continue;
      }
      focus(line);
      const bool ownHandler =
          edit ? static_cast<bool>(edit->OnChange) : static_cast<bool>(combo->OnChange);
      const int maxLength = edit ? edit->MaxLength() : 0;
      const std::pair<const char*, const char*> cases[] = {
          {"12\r\n", "12"}, {"12\n34", "12 34"}, {"12\r\n34\r\n", "12 34"}};
      for (const auto& [lines, expected] : cases) {
        line->selectAll();
        QApplication::clipboard()->setText(lines);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        // Read before the next paint: some forms write their display fields when they draw.
        const std::string held = control->Text();
        EXPECT_EQ(held.find_first_of("\r\n"), std::string::npos) << where << ": " << held;
        if (!ownHandler && maxLength == 0) {
          EXPECT_EQ(held, expected) << where;
        }
        QApplication::processEvents();
        EXPECT_EQ(line->text().toStdString(), control->Text()) << where;
      }
      ++pasted;
      control->SetText(own);
      if (form->Visible() && form != app.MainForm()) form->Hide();
    }
    EXPECT_GT(pasted, 0);
  });
}

}  // namespace

namespace {

// The paints each top-level window gets, counted as Qt delivers them.
class PaintCounter : public QObject {
 public:
  std::map<QWidget*, int> paints;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* widget = qobject_cast<QWidget*>(watched)) ++paints[widget->window()];
    return false;
  }
};

// The CPU time this process has used, user and system, in milliseconds.
double cpuMilliseconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The event loop runs for `ms` milliseconds of wall time with nothing asked of it.
void runIdle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// What the plot windows show, in the store as the readers leave it: water's vibrations, three
// UV transitions, ten orbital energies and NMR shieldings.
void fillResults() {
  orbitals::testing::fillWaterModes(true, true);
  spectra::testing::fillThreeTransitions();
  model::MoleculeStore& s = model::Store();
  s.MoEnergyAlpha.resize(11);
  for (int i = 1; i <= 10; ++i) s.MoEnergyAlpha[i] = -1.2 + 0.15 * i;
  s.MoFirstAlpha = 1;
  s.MoLastAlpha = 10;
  s.MoHomo = 5;
  s.NmrCount = 3;
  const double shield[3] = {325.0, 31.2, 31.2};
  for (int i = 1; i <= 3; ++i) s.NmrShield[i] = shield[i - 1];
}

}  // namespace

// Every window of the program open at once, with results to show, and left alone: the program
// is idle. No window paints on and on, no paint handler asks for another paint, and the process
// takes next to no CPU time.
TEST(FormEventsGui, EveryWindowOpenAndUntouchedLeavesTheProgramIdle) {
  withEveryForm([](ui::Application& app, ui::qt::QtBinding& binding, const fs::path&) {
    fillResults();
    std::map<QWidget*, std::string> names;
    for (const auto& form : app.forms()) {
      if (!form->Visible()) form->Show();
      // A form whose show closes it again (nothing to show) is not open.
      if (form->Visible()) names[binding.windowOf(*form)] = form->Name();
    }
    ASSERT_GT(names.size(), 10u);
    // The first paints of every window, and whatever their shows queued, come first.
    runIdle(1000);
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    const double cpuBefore = cpuMilliseconds();
    QElapsedTimer wall;
    wall.start();
    runIdle(3000);
    const double cpu = cpuMilliseconds() - cpuBefore;
    const double elapsed = static_cast<double>(wall.elapsed());
    qApp->removeEventFilter(&counter);
    for (const auto& [window, count] : counter.paints) {
      const auto named = names.find(window);
      const std::string name = named != names.end() ? named->second : "(another window)";
      // A window may be painted again when another's showing uncovers it, and a focused
      // edit's caret blinks twice a second; one that paints itself keeps going, hundreds of
      // times in the period.
      EXPECT_LE(count, 20) << name << " painted " << count << " times while idle";
    }
    EXPECT_EQ(binding.repaintsAskedWhilePainting(), std::vector<std::string>{})
        << "paint handlers that ask for another paint";
    EXPECT_LT(cpu, 0.02 * elapsed) << cpu << " ms of CPU in " << elapsed << " ms idle";
    for (const auto& form : app.forms())
      if (form.get() != app.MainForm() && form->Visible()) form->Hide();
  });
}
