#include "ui/qt/qt_binding.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/timer.h"

// Fontconfig, loaded by Qt, keeps a cache it never frees; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

// One QApplication for the whole executable, on the display-free platform.
QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "qv_ui_qt_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must outlive every widget of every test.
  static QApplication* instance = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *instance;
}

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
    Slider1->SetRange(0, 300);
  }
  ui::MainMenu* MainMenu1;
  ui::MenuItem *Openfile, *RunWithJM;
  ui::Label* Label1;
  ui::Edit* Connect;
  ui::CheckBox* Check2;
  ui::ComboBox* NumCombo;
  ui::TrackBar* Slider1;
};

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
  form.Label1->SetCaption("&Bond factor");
  form.Connect->SetText("1.15");
  form.Check2->SetChecked(true);
  form.NumCombo->Items().SetText("0\r\n1\r\n2\r\n");
  form.NumCombo->SetItemIndex(1);
  form.Slider1->SetPosition(100);
  form.RunWithJM->SetChecked(true);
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
  const QList<QAction*> fileActions = window->menuBar()->actions().at(0)->menu()->actions();
  ASSERT_EQ(fileActions.size(), 2);
  EXPECT_EQ(fileActions[0]->text(), "&Open\tCtrl+O");
  EXPECT_FALSE(fileActions[0]->isEnabled());
  EXPECT_TRUE(fileActions[1]->isChecked());
  EXPECT_EQ(fileActions[1]->text(), "ジョブマネージャで実行& ");
  events.clear();

  // Window to state: the same events fire as the user's input would fire headless.
  edit->setFocus();
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(form.Connect->Text(), "1.157");
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, 10));
  EXPECT_FALSE(form.Check2->Checked());
  emit combo->activated(2);
  EXPECT_EQ(form.NumCombo->ItemIndex(), 2);
  slider->setValue(42);
  EXPECT_EQ(form.Slider1->Position(), 42);
  form.Openfile->SetEnabled(true);
  QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
  fileActions[0]->trigger();
  EXPECT_EQ(events, (std::vector<std::string>{"change 1.157", "click", "combo 2", "slider", "open",
                                              "open"}));

  // While busy the user's click is refused and the widget shows the state again.
  events.clear();
  {
    ui::BusyScope busy("ExecAndWait", app);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, 10));
  }
  EXPECT_FALSE(form.Check2->Checked());
  EXPECT_FALSE(check->isChecked());
  EXPECT_TRUE(events.empty());

  // Items added at run time appear once the handler that added them has returned.
  form.MainMenu1->Add("Help", "&Help").Add("AboutQuorvalen", "&About");
  QCoreApplication::processEvents();
  ASSERT_EQ(window->menuBar()->actions().size(), 2);
  EXPECT_EQ(window->menuBar()->actions().at(1)->text(), "&Help");

  // The close box goes through the close query.
  bool allow = false;
  form.OnCloseQuery = [&](ui::Component&, bool& canClose) { canClose = allow; };
  window->close();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(window->isVisible());
  form.Hide();
  EXPECT_FALSE(window->isVisible());
}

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

TEST(QtBindingTest, ModalFormEndsByButtonWhileTimersTick) {
  qtApp();
  ui::Application app;
  auto& main = app.CreateForm<TFormSmall>();
  auto& ask = app.CreateForm<TFormAsk>();
  ui::qt::QtBinding binding(app);
  main.Show();
  auto* button = qobject_cast<QPushButton*>(binding.widgetOf(*ask.OK));
  ASSERT_NE(button, nullptr);
  // The timer ticks inside the modal loop; at its third tick the user presses OK.
  int ticks = 0;
  bool wasModal = false;
  ask.Timer1->OnTimer = [&](ui::Component&) {
    if (++ticks != 3) return;
    wasModal = binding.windowOf(ask)->isVisible() && binding.windowOf(ask)->isModal();
    QTest::mouseClick(button, Qt::LeftButton);
  };
  // Should the click never arrive, closing ends the loop so the test fails instead of hanging.
  QTimer::singleShot(60000, binding.windowOf(ask), [&] { ask.Close(); });
  EXPECT_EQ(ask.ShowModal(), ui::mrOk);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(binding.windowOf(ask)->isVisible());
  EXPECT_GE(ticks, 3);
}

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
  const QImage shot = w->grab().toImage();
  EXPECT_GE(form.paints, 1);
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(166, 202, 240));
  EXPECT_EQ(QColor(shot.pixel(40, 40)), QColor(255, 0, 0));
  int clicks = 0;
  form.Box->OnMouseDown = [&](ui::Component&, ui::MouseButton b, ui::TShiftState, int x, int y) {
    EXPECT_EQ(b, ui::MouseButton::Right);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    ++clicks;
  };
  QTest::mouseClick(w, Qt::RightButton, {}, QPoint(30, 40));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
