// Every text the program's windows show fits the widget that shows it: each label, button,
// check box, radio button, group title and combo box of every form, built through the Qt
// binding with the program's own fonts, on a 1024x768 and a 1920x1080 screen. A new form or a
// longer caption that Qt would cut is caught here without a new test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "fileio/animation_source.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/form_main.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// The two screens a user of the program has, side by side on Qt's display-free platform, at
// the desktop's usual 96 dots an inch.
struct ScreenSize {
  int width;
  int height;
};
constexpr ScreenSize kScreens[] = {{1024, 768}, {1920, 1080}};

// Not the suite's shared offscreen application (ui/qt/offscreen_app.h): the offscreen platform
// takes its screens from a configuration file named when the application is made, and these
// tests measure every text on a small and a large screen at once.
QApplication& twoScreenApp() {
  static int argc = 1;
  static char name[] = "qv_text_fits_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    const fs::path config = fs::temp_directory_path() /
                            ("qv_text_fits_screens_" + std::to_string(::getpid()) + ".json");
    std::ofstream out(config);
    out << "{ \"screens\": [";
    int x = 0;
    for (const ScreenSize& s : kScreens) {
      out << (x ? ", " : "") << "{ \"name\": \"" << s.width << "x" << s.height << "\", \"x\": " << x
          << ", \"y\": 0, \"width\": " << s.width << ", \"height\": " << s.height
          << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 }";
      x += s.width;
    }
    out << "] }\n";
    out.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str());
    return new QApplication(argc, argv);
  }();
  return *instance;
}

// A text the widget cuts: where it is, the text, and the pixels it needs and has.
struct Cut {
  std::string where;
  QString text;
  int needed;
  int room;
};

// The widget's window and the names of the controls down to it.
std::string pathOf(QWidget* widget) {
  std::string path;
  for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
    const QVariant object = w->property("qvControlObject");
    if (!object.isValid()) continue;
    const std::string name = static_cast<ui::Control*>(object.value<void*>())->Name();
    path = name + (path.empty() ? "" : "." + path);
  }
  return widget->window()->windowTitle().toStdString() + ": " + path;
}

// What a button shows, without its accelerator marks.
QString shownText(QString text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

int widest(const QFontMetrics& metrics, const QString& text) {
  int most = 0;
  for (const QString& line : text.split('\n'))
    most = std::max(most, metrics.horizontalAdvance(line));
  return most;
}

// Where a widget's text lies and what it needs: the text, its pixels and the room the style
// gives it, and the rectangle (in the parent's coordinates) it is drawn in.
struct Shown {
  QString text;
  int needed = 0;
  int room = 0;
  QRect drawn;
};

// The text shown by one widget, when it shows one of the kinds checked here.
std::optional<Shown> shownIn(QWidget* w) {
  const QFontMetrics metrics(w->font());
  QStyle* style = w->style();
  // The text from `left` (in the widget) over the room, aligned as the widget draws it.
  const auto at = [&](const QString& text, int left, int room,
                      Qt::Alignment align = Qt::AlignLeft) -> std::optional<Shown> {
    if (text.trimmed().isEmpty()) return std::nullopt;
    Shown shown{text, widest(metrics, text), room, {}};
    int x = left;
    if (align & Qt::AlignRight) x = left + room - shown.needed;
    if (align & Qt::AlignHCenter) x = left + (room - shown.needed) / 2;
    shown.drawn = QRect(w->pos() + QPoint(x, 0), QSize(shown.needed, w->height()));
    return shown;
  };
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->wordWrap() || label->text().isEmpty()) return std::nullopt;
    const QRect r = label->contentsRect();
    return at(label->text(), r.left() + label->margin(), r.width() - 2 * label->margin(),
              label->alignment());
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect r = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return at(shownText(button->text()), r.left(), r.width(), Qt::AlignHCenter);
  }
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
    auto* button = qobject_cast<QAbstractButton*>(w);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect r = style->subElementRect(
        qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
        &option, button);
    return at(shownText(button->text()), r.left(),
              std::min(r.right(), button->rect().right()) - r.left() + 1);
  }
  // An edit's text, of a combo box or a read-only status line: a line edit keeps two pixels
  // either side of its text and one for the caret.
  const auto lineText = [&](QLineEdit* line, const QString& text) {
    const QMargins margins = line->textMargins();
    const QRect r = line->contentsRect();
    std::optional<Shown> shown =
        at(text, r.left() + margins.left() + 2, r.width() - margins.left() - margins.right() - 5);
    if (shown && line != w) shown->drawn.translate(line->pos());
    return shown;
  };
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (QLineEdit* line = combo->lineEdit()) return lineText(line, combo->currentText());
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.currentText = combo->currentText();
    const QRect r =
        style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return at(combo->currentText(), r.left(), r.width());
  }
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    // A combo box's own edit is the combo's; a typed field scrolls under the user's caret.
    if (qobject_cast<QComboBox*>(line->parentWidget()) || !line->isReadOnly()) return std::nullopt;
    return lineText(line, line->text());
  }
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    if (box->title().isEmpty()) return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    std::optional<Shown> shown =
        at(shownText(box->title()), label.left(), box->rect().right() - label.left() + 1);
    if (shown) shown->drawn.setHeight(label.bottom() + 1);
    return shown;
  }
  return std::nullopt;
}

// Every text cut in the window's shown widgets: too wide for its widget, running out of its
// parent, or under another control beside it.
std::vector<Cut> cutsIn(QWidget* window) {
  std::vector<Cut> cuts;
  const auto shownNow = [window](QWidget* w) {
    return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0;
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!shownNow(w)) continue;
    const std::optional<Shown> shown = shownIn(w);
    if (!shown) continue;
    if (shown->needed > shown->room) {
      cuts.push_back({pathOf(w), shown->text, shown->needed, shown->room});
      continue;
    }
    QWidget* parent = w->parentWidget();
    const QRect inParent = shown->drawn.intersected(parent->rect());
    if (inParent.width() < shown->drawn.width()) {
      cuts.push_back(
          {pathOf(w) + " (past its parent's edge)", shown->text, shown->needed, inParent.width()});
      continue;
    }
    // Qt stacks a parent's children in their order: only those after this one are above it.
    const QObjectList& siblings = parent->children();
    for (qsizetype k = siblings.indexOf(w) + 1; k < siblings.size(); ++k) {
      auto* other = qobject_cast<QWidget*>(siblings[k]);
      if (!other || !shownNow(other) || !other->property("qvControl").toBool()) continue;
      const QRect covered = other->geometry().intersected(shown->drawn);
      // A pixel of anti-aliasing at a neighbour's edge is not a cut text.
      if (covered.width() > 1 && covered.height() > 1) {
        cuts.push_back({pathOf(w) + " (under " + pathOf(other) + ")", shown->text, shown->needed,
                        shown->needed - covered.width()});
        break;
      }
    }
  }
  return cuts;
}

std::string describe(const std::vector<Cut>& cuts) {
  std::string out;
  for (const Cut& c : cuts)
    out += "\n  " + c.where + " \"" + c.text.toStdString() + "\" needs " +
           std::to_string(c.needed) + " px, has " + std::to_string(c.room);
  return out;
}

fs::path shotFolder() {
  if (const char* kept = std::getenv("QV_SHOT_DIR")) return kept;
  return fs::temp_directory_path() / ("qv_text_fits_" + std::to_string(::getpid()));
}

class TextFitsGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  std::vector<std::string> offScreen;
  void SetUp() override {
    twoScreenApp();
    ASSERT_EQ(QGuiApplication::screens().size(), std::size(kScreens));
    startIn("qv_text_fits_");
    fs::create_directories(shotFolder());
  }

  // The form shown on the screen, its texts checked and its picture taken.
  std::vector<Cut> shownOn(ui::Form& form, QScreen* screen, const std::string& shot) {
    if (!form.Visible()) {
      try {
        form.Show();
      } catch (const std::exception&) {
        // A form whose showing asks something of the user is checked as far as it came.
      }
    }
    QWidget* window = binding->windowOf(form);
    if (!window) return {};
    // Where the form puts itself on the first screen: whole on it, when it is not larger.
    if (screen == QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      const QRect placed = window->frameGeometry();
      if (placed.width() <= area.width() && placed.height() <= area.height() &&
          !area.contains(placed))
        offScreen.push_back(form.Name() + " at " + std::to_string(placed.x()) + "," +
                            std::to_string(placed.y()) + " size " + std::to_string(placed.width()) +
                            "x" + std::to_string(placed.height()));
    }
    window->windowHandle()->setScreen(screen);
    window->move(screen->geometry().topLeft() + QPoint(10, 10));
    QApplication::processEvents();
    if (!shot.empty()) window->grab().save(QString::fromStdString((shotFolder() / shot).string()));
    return cutsIn(window);
  }
};

// Every form made at start-up, as it first shows.
TEST_F(TextFitsGui, EveryFormsTextsFitOnBothScreens) {
  for (QScreen* screen : QGuiApplication::screens()) {
    SCOPED_TRACE(screen->name().toStdString());
    std::vector<Cut> cuts;
    for (const auto& form : app->forms()) {
      const std::vector<Cut> found =
          shownOn(*form, screen, screen->name().toStdString() + "_" + form->Name() + ".png");
      cuts.insert(cuts.end(), found.begin(), found.end());
      if (form.get() != app->MainForm() && form->Visible()) form->Hide();
    }
    EXPECT_TRUE(cuts.empty()) << cuts.size() << " texts are cut:" << describe(cuts);
  }
  std::string listed;
  for (const std::string& o : offScreen) listed += "\n  " + o;
  EXPECT_TRUE(offScreen.empty()) << "windows partly off the screen:" << listed;
}

using mainwindow::testing::corpusFolder;

// The texts that come with a file: the main window after an SD file is opened (its residue
// and atom names), the animation window after a Gaussian optimisation is imported (the
// program's name and the run's result).
TEST_F(TextFitsGui, TextsOfAnOpenedFileFitOnBothScreens) {
  auto& mainForm = *dynamic_cast<mainwindow::TFormMain*>(app->MainForm());
  mainForm.Show();
  const std::string sdf = (root / "formaldehyde.sdf").string();
  std::ofstream(sdf) << mainwindow::testing::kFormaldehydeSdf;
  // The same molecule as RDKit writes it to PDB: one residue UNL.
  const std::string pdb = (root / "formaldehyde.pdb").string();
  std::ofstream(pdb)
      << "HETATM    1  C1  UNL     1      -0.586   0.000   0.000  1.00  0.00           C  \n"
         "HETATM    2  O1  UNL     1       0.619   0.000   0.000  1.00  0.00           O  \n"
         "HETATM    3  H1  UNL     1      -1.152   0.941   0.000  1.00  0.00           H  \n"
         "HETATM    4  H2  UNL     1      -1.152  -0.941   0.000  1.00  0.00           H  \n"
         "CONECT    1    2    2    3    4\nEND\n";
  std::vector<Cut> opened;
  for (const std::string& file : {sdf, pdb}) {
    ASSERT_TRUE(mainForm.OpenMoleculeFile(file));
    QApplication::processEvents();
    for (QScreen* screen : QGuiApplication::screens()) {
      const std::vector<Cut> found =
          shownOn(mainForm, screen,
                  screen->name().toStdString() + "_opened_" +
                      fs::path(file).extension().string().substr(1) + ".png");
      opened.insert(opened.end(), found.begin(), found.end());
    }
  }
  EXPECT_TRUE(opened.empty()) << opened.size() << " texts are cut:" << describe(opened);
  const fs::path log = corpusFolder() / "Gaussian" / "basicGaussian09" / "dvb_gopt.out";
  ASSERT_TRUE(fs::exists(log)) << log;
  const fs::path copy = root / "dvb_gopt.out";
  fs::copy_file(log, copy);
  auto* animation = app->form<animation::TFormAnimation>();
  ASSERT_NE(animation, nullptr);
  dialogs.answerFile(copy.string());
  mainForm.item("impGaussAnime").Click();
  QApplication::processEvents();
  ASSERT_TRUE(animation->Visible());
  EXPECT_EQ(animation->LabelProg->Caption(), "Gaussian Animation");
  for (QScreen* screen : QGuiApplication::screens()) {
    SCOPED_TRACE(screen->name().toStdString());
    const std::vector<Cut> cuts =
        shownOn(*animation, screen, screen->name().toStdString() + "_gaussian_animation.png");
    EXPECT_TRUE(cuts.empty()) << cuts.size() << " texts are cut:" << describe(cuts);
  }
}

}  // namespace
