// The main window through the Qt binding on the display-free platform: it shows with its
// menus, keeps a Language choice for the next start and closes through the save prompt.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

#include "crystal/builder/tests/large_cell.h"
#include "fileio/forms/recent_files.h"
#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_msg_dlg.h"
#include "mainwindow/qt/tests/gui_test_app.h"
#include "mainwindow/read_progress.h"
#include "mainwindow/startup.h"
#include "mainwindow/view/tests/golden_molecules.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_editing.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// The QAction the window shows for File > Open, found by its caption as the user finds it.
QAction* fileOpenActionOf(QWidget* window, mainwindow::TFormMain& form) {
  const auto plain = [](QString text) { return text.remove('&').split('\t').first(); };
  QAction* open = nullptr;
  for (QAction* action : window->findChildren<QAction*>())
    if (plain(action->text()) == plain(QString::fromStdString(form.item("Openfile").Caption())))
      open = action;
  return open;
}

QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

// A program folder with the shipped settings, a lock folder of its own and a fresh store.
fs::path startFolder(const std::string& prefix) {
  const fs::path root = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "prog");
  fs::copy_file(fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path() /
                    "fileio" / "data" / "atoms.xjx",
                root / "prog" / "atoms.xjx");
  platform::InstanceLock::setFolder(root / "locks");
  model::ResetStore();
  mainwindow::windowState().langNo = 2;
  return root;
}

TEST(MainWindowGui, ShowsItsMenusKeepsTheLanguageForTheNextStartAndClosesThroughTheSavePrompt) {
  qtApp();
  const fs::path root = startFolder("qv_main_gui_");
  {
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    auto& form = app.CreateForm<mainwindow::TFormMain>(
        mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    app.CreateForm<mainwindow::TFormMsgDlg>();
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    form.Show();
    auto* window = qobject_cast<QMainWindow*>(binding.windowOf(form));
    ASSERT_NE(window, nullptr);
    QStringList titles;
    for (QAction* action : window->menuBar()->actions()) {
      if (action->isVisible()) titles << action->text();
    }
    EXPECT_EQ(titles.join(","), "&File,&Edit1,Edit2,&View,&QM1,QM2,&MD,&Solid,&Others,&Help");
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((root / "main_window.png").string())));

    // Help > Language > English takes effect at the next start, so the close saves it.
    QAction* english = nullptr;
    for (QAction* action : window->findChildren<QAction*>()) {
      auto* menu = qobject_cast<QMenu*>(action->parent());
      if (menu && menu->title().remove('&') == "Language" &&
          action->text().remove('&') == "English")
        english = action;
    }
    ASSERT_NE(english, nullptr);
    mainwindow::windowState().langNo = 0;
    dialogs.answerMessage(ui::mrOk);
    english->trigger();
    EXPECT_EQ(dialogs.messages().back(), "Changed to English.\nPlease restart Quorvalen.");

    const fs::path stack = model::StackPath;
    model::Store().MoleculeChanged = 1;
    dialogs.answerMessage(ui::mrCancel);
    form.userClose();
    EXPECT_FALSE(app.Terminated());
    EXPECT_TRUE(fs::is_directory(stack));
    dialogs.answerMessage(ui::mrNo);
    form.userClose();
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(fs::exists(stack));
    app.setDialogs(nullptr);
  }
  model::Store().MoleculeChanged = 0;
  // The next start from the same folder decides by the saved choice, not by its default.
  fileio::chooseLanguage(std::nullopt);
  mainwindow::windowState().langNo = 0;
  {
    ui::Application app;
    auto& form = app.CreateForm<mainwindow::TFormMain>(
        mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    ui::qt::QtBinding binding(app);
    EXPECT_EQ(mainwindow::windowState().langNo, 2);
    EXPECT_NE(form.toolGroup.debug->Text().find("langNo 2"), std::string::npos)
        << form.toolGroup.debug->Text();
    app.Terminate();
  }
  fileio::chooseLanguage(std::nullopt);
  mainwindow::windowState().langNo = 2;
  fs::remove_all(root);
}

// Every form of the program is created at start; only the shown ones get a window, and the
// menu's commands without a handler show disabled whatever the paths on disk.
TEST(MainWindowGui, FormsGetTheirWindowsOnlyWhenShown) {
  qtApp();
  registry::installRegistry();
  const fs::path root = startFolder("qv_main_list_");
  std::ofstream(root / "prog" / "dowmark") << "";
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    mainwindow::CreateForms(app, mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    EXPECT_EQ(binding.windowCount(), 0);
    app.MainForm()->Show();
    EXPECT_EQ(binding.windowCount(), 1);
    QStringList disabled;
    for (QAction* action : binding.windowOf(*app.MainForm())->findChildren<QAction*>())
      if (!action->isEnabled()) disabled << action->text();
    // Menu items with their windows are enabled, the BAR set-up among them.
    EXPECT_FALSE(disabled.contains("Start BAR")) << disabled.join(",").toStdString();
    // The job manager beside the program starts from its item.
    EXPECT_FALSE(disabled.contains("Job Manager"));
    EXPECT_FALSE(disabled.contains("E&xit"));
    app.Terminate();
  }
  fs::remove_all(root);
}

// The view paints benzene through the binding: the paint box's window shows the pixels of
// the off-screen picture.
TEST(MainWindowGui, ShowsTheMoleculeInItsView) {
  qtApp();
  const fs::path root = startFolder("qv_main_view_");
  {
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    auto& form = app.CreateForm<mainwindow::TFormMain>(
        mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    ui::qt::QtBinding binding(app);
    form.Show();
    view::testing::buildBenzene();
    model::Store().MolTitle = "benzene";
    form.RedrawMainView();
    QApplication::processEvents();
    QWidget* paintBox = binding.widgetOf(*form.viewGroup.Picture1);
    ASSERT_NE(paintBox, nullptr);
    const QImage shot = paintBox->grab().toImage();
    ASSERT_EQ(shot.width(), form.viewGroup.Picture1->Width());
    ASSERT_EQ(shot.height(), form.viewGroup.Picture1->Height());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const ui::TColor c = form.Image2.pixel(x, y);
        differing += QColor(shot.pixel(x, y)) !=
                     QColor(ui::GetRValue(c), ui::GetGValue(c), ui::GetBValue(c));
      }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(binding.windowOf(form)->grab().toImage().save(
        QString::fromStdString((root / "main_view.png").string())));
    if (const char* keep = std::getenv("QV_KEEP_SCREENSHOT"))
      fs::copy_file(root / "main_view.png", keep, fs::copy_options::overwrite_existing);
    app.Terminate();
  }
  fs::remove_all(root);
}

// A large structure far from the origin (10,648 atoms at 0 to 105 Å) opens centred in the view
// and small enough to be seen whole.
TEST(MainWindowGui, AnOpenedLargeMoleculeIsCentredAndFitted) {
  qtApp();
  registry::installRegistry();
  const fs::path root = startFolder("qv_main_fit_");
  const fs::path file = root / "grid.xyz";
  {
    std::ofstream out(file);
    constexpr int kSide = 22;
    out << kSide * kSide * kSide << "\ngrid\n";
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j)
        for (int k = 0; k < kSide; ++k)
          out << "C " << 5 * i << ' ' << 5 * j << ' ' << 5 * k << '\n';
  }
  {
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    auto& form = app.CreateForm<mainwindow::TFormMain>(
        mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    ui::qt::QtBinding binding(app);
    form.Show();
    QApplication::processEvents();
    ASSERT_TRUE(form.OpenMoleculeFile(file.string()));
    QApplication::processEvents();
    EXPECT_LT(form.viewGroup.Slider1->Position(), 100);
    const QImage shot = binding.widgetOf(*form.viewGroup.Picture1)->grab().toImage();
    const QRgb background = shot.pixel(shot.width() / 2, 2);
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    // The header's three lines above and the axis triad below are not the molecule.
    constexpr int kHeader = 70, kTriad = 130;
    for (int y = kHeader; y < shot.height() - kTriad; ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) != background) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << "nothing drawn";
    // The drawn grid's middle lies near the view's middle, and the grid is not cut by the edges.
    EXPECT_NEAR((left + right) / 2.0, shot.width() / 2.0, shot.width() / 8.0);
    EXPECT_NEAR((top + bottom) / 2.0, shot.height() / 2.0, shot.height() / 8.0);
    EXPECT_GT(left, 0);
    EXPECT_GT(top, kHeader);
    EXPECT_LT(right, shot.width() - 1);
    EXPECT_LT(bottom, shot.height() - kTriad - 1);
    EXPECT_TRUE(binding.windowOf(form)->grab().toImage().save(
        QString::fromStdString((root / "fitted.png").string())));
    if (const char* keep = std::getenv("QV_KEEP_FIT_SCREENSHOT"))
      fs::copy_file(root / "fitted.png", keep, fs::copy_options::overwrite_existing);
    app.Terminate();
  }
  // The file opened is no recent file of the tests after this one.
  model::ClearRecentFiles();
  fs::remove_all(root);
}

// A click, a drag and a wheel step on benzene reach the view as the user's: the list
// follows the clicked atom, the molecule turns and the zoom slider steps.
TEST(MainWindowGui, MouseEditsTheMoleculeThroughTheBinding) {
  qtApp();
  const fs::path root = startFolder("qv_main_mouse_");
  {
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    auto& form = app.CreateForm<mainwindow::TFormMain>(
        mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    ui::qt::QtBinding binding(app);
    form.Show();
    view::testing::buildBenzene();
    model::RegenerateZmatrix();
    form.RefreshAtomList();
    form.RedrawMainView();
    QApplication::processEvents();
    QWidget* paintBox = binding.widgetOf(*form.viewGroup.Picture1);
    ASSERT_NE(paintBox, nullptr);
    auto mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent event(type, QPointF(p), paintBox->mapToGlobal(QPointF(p)), button, held,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(paintBox, &event);
    };
    double x = 0, y = 0;
    form.mainView.screenPosition(3, x, y);
    const QPoint atom(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    mouse(QEvent::MouseButtonPress, atom, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, atom, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(form.editGroup.no->Text(), "3");
    auto* list = qobject_cast<QListWidget*>(binding.widgetOf(*form.editGroup.List1));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentRow(), 2);

    const double before = model::Store().AtomX[1];
    mouse(QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 5; ++step)
      mouse(QEvent::MouseMove, {40 + 4 * step, 40 + 2 * step}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {60, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_NE(model::Store().AtomX[1], before);
    EXPECT_EQ(model::Store().UndoCount, 0);

    const int position = form.viewGroup.Slider1->Position();
    QWheelEvent wheel(QPointF(40, 40), paintBox->mapToGlobal(QPointF(40, 40)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A real wheel event climbs from the paint box to the window; one sent by code stays
    // where it is sent, so it goes to the window's client area.
    auto* window = qobject_cast<QMainWindow*>(binding.windowOf(form));
    ASSERT_NE(window, nullptr);
    QCoreApplication::sendEvent(window->centralWidget(), &wheel);
    EXPECT_EQ(form.viewGroup.Slider1->Position(), position + 5);
    QApplication::processEvents();
    EXPECT_TRUE(binding.windowOf(form)->grab().toImage().save(
        QString::fromStdString((root / "mouse_editing.png").string())));
    if (const char* keep = std::getenv("QV_KEEP_MOUSE_SCREENSHOT"))
      fs::copy_file(root / "mouse_editing.png", keep, fs::copy_options::overwrite_existing);
    app.Terminate();
  }
  fs::remove_all(root);
}

// A long read shows its progress over the view; Cancel, clicked through the binding while
// the read goes on, stops it and leaves the molecule, its file name and the recent files.
TEST(MainWindowGui, CancelStopsALongReadAndKeepsTheMolecule) {
  qtApp();
  const fs::path root = startFolder("qv_main_cancel_");
  const std::string cif =
      crystal::builder::testing::writeLargeCell((root / "large.cif").string(), 4000);
  registry::installRegistry();
  {
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    auto& form = app.CreateForm<mainwindow::TFormMain>(
        mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    form.Show();
    view::testing::buildBenzene();
    model::Store().MoleculeChanged = 0;
    model::CurrentFile = (root / "benzene.mol").string();
    const std::string recent = model::RecentFiles[1];
    form.RedrawMainView();
    const int atoms = model::Store().AtomCount;
    const int bonds = model::Store().BondCount;
    const double x = model::Store().AtomX[atoms];

    std::string shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* cancel = form.tryFind<ui::Button>("ReadProgressCancel");
      if (!shown.empty() || !cancel || !cancel->Visible()) return;
      shown = form.find<ui::Label>("ReadProgressText").Caption();
      const fs::path shot = mainwindow::testing::shotFolder("qv_mainwindow_gui_tests");
      fs::create_directories(shot);
      EXPECT_TRUE(binding.windowOf(form)->grab().toImage().save(
          QString::fromStdString((shot / "read_progress.png").string())));
      auto* button = qobject_cast<QPushButton*>(binding.widgetOf(*cancel));
      ASSERT_NE(button, nullptr);
      button->click();
    });
    // The line comes with the read's first report and the timer fires at the first repaint,
    // so the click lands mid-read on a fast machine as on a slow one.
    const auto timing = mainwindow::testing::setReadProgressTiming(
        {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    poll.start(0);
    EXPECT_FALSE(form.OpenMoleculeFile(cif));
    poll.stop();
    mainwindow::testing::setReadProgressTiming(timing);
    EXPECT_EQ(shown.rfind("large.cif: ", 0), 0u) << shown;
    EXPECT_NE(shown.find('%'), std::string::npos) << shown;
    EXPECT_EQ(model::Store().AtomCount, atoms);
    EXPECT_EQ(model::Store().BondCount, bonds);
    EXPECT_EQ(model::Store().AtomX[atoms], x);
    EXPECT_EQ(model::CurrentFile, (root / "benzene.mol").string());
    EXPECT_EQ(model::RecentFiles[1], recent);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(form.find<ui::Label>("ReadProgressText").Visible());
    EXPECT_FALSE(app.busy());
    app.setDialogs(nullptr);
    app.Terminate();
  }
  fs::remove_all(root);
}

// What a new user meets in the File menu and the group panel, through the window: the group
// combo starts on -CH3, a recent file reopened moves to the top once, File > New shows
// methane alone (no title, residues or old Z-matrix), and Save As proposes the opened file's
// format.
// A bad file opened through File > Open: the window shows the reader's own words with the file
// and line, once, and the molecule shown stays, for readers of several kinds.
TEST(MainWindowGui, ABadFileOpenedShowsTheReadersWordsAndKeepsTheMolecule) {
  qtApp();
  registry::installRegistry();
  const fs::path root = startFolder("qv_main_bad_");
  const struct {
    const char* name;
    const char* text;
    const char* shown;
  } cases[] = {
      {"cut.xyz", "3\nwater\nO 0 0 0\nH 0.96 0 0\n",
       ":4: expected an atom line, found the end of the file"},
      {"one.xjy", "\r\nparts\r\n\r\n C 0 1 0 1 0 1\r\n",
       ":4: expected a group of at least two atoms, found 1 atom"},
      {"none.mol2", "# only a comment\n", ":1: expected a @<TRIPOS>MOLECULE section"},
      // The viewer's formats: a scene and a GAMESS MD run cut inside their first frame.
      {"cut.mld", "\"water\"\r\n3\r\n0 0 0.117 8\r\n0 0.757 -0.469 1\r\n",
       ":4: expected atom line 3 of 3, found the end of the file"},
      {"cut.trj",
       "===== MD DATA PACKET =====\n NAT= 3\nTIME 0.1 FS\nunused\n"
       "----- QM PARTICLE COORDINATES\n O 8.0 0.0 0.0 0.12\n H 1.0 0.0 0.76",
       ":7: expected a number, found the end of the file"},
  };
  {
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    // As the program joins them: the core's messages appear as message boxes.
    const int toBoxes =
        model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
    mainwindow::CreateForms(app, mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    app.setDialogs(&dialogs);
    auto& form = *dynamic_cast<mainwindow::TFormMain*>(app.MainForm());
    form.Show();
    QWidget* window = binding.windowOf(form);
    QAction* open = fileOpenActionOf(window, form);
    ASSERT_NE(open, nullptr);
    // The user has a molecule open when the bad file comes.
    const std::string good = (root / "water.xyz").string();
    std::ofstream(good) << "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n";
    dialogs.answerFile(good);
    open->trigger();
    QApplication::processEvents();
    const int atoms = model::Store().AtomCount;
    ASSERT_EQ(atoms, 3);
    ASSERT_TRUE(dialogs.messages().empty());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string path = (root / c.name).string();
      std::ofstream(path, std::ios::binary) << c.text;
      const std::size_t before = dialogs.messages().size();
      dialogs.answerFile(path);
      dialogs.answerMessage(ui::mrOk);
      open->trigger();
      QApplication::processEvents();
      const std::vector<std::string> shown = dialogs.messages();
      ASSERT_EQ(shown.size(), before + 1);
      EXPECT_EQ(shown.back().rfind(path + c.shown, 0), 0u) << shown.back();
      EXPECT_EQ(dialogs.pending(), 0u);
      EXPECT_EQ(model::Store().AtomCount, atoms) << "the molecule shown stays";
      EXPECT_EQ(model::CurrentFile, good) << "the bad file does not become current";
    }
    // A run cut inside its second frame opens as its first, and the user is told where it ends.
    const std::string frame =
        "===== MD DATA PACKET =====\n NAT= 3\nTIME 0.1 FS\nunused\n"
        "----- QM PARTICLE COORDINATES\n O 8.0 0.0 0.0 0.12\n H 1.0 0.0 0.76 -0.47\n"
        " H 1.0 0.0 -0.76 -0.47\n";
    const std::string run = (root / "run.trj").string();
    std::ofstream(run, std::ios::binary) << frame + frame.substr(0, frame.rfind(" H"));
    const std::size_t before = dialogs.messages().size();
    dialogs.answerFile(run);
    dialogs.answerMessage(ui::mrOk);
    open->trigger();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    EXPECT_EQ(dialogs.messages().back(),
              run +
                  ":15: expected atom line 3 of 3, found the end of the file; the frame "
                  "before it is read");
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_EQ(model::CurrentFile, run);
    EXPECT_EQ(dialogs.pending(), 0u);
    const fs::path shot = root / "bad_file.png";
    EXPECT_TRUE(window->grab().toImage().save(QString::fromStdString(shot.string())));
    if (const char* keep = std::getenv("QV_KEEP_BAD_FILE_SCREENSHOT"))
      fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    app.setDialogs(nullptr);
    model::messageHandlers().remove(toBoxes);
    model::Store().MoleculeChanged = 0;
    app.Terminate();
  }
  model::ClearRecentFiles();
  model::ResetStore();
  fs::remove_all(root);
}

TEST(MainWindowGui, RecentFilesNewAndSaveAsAsANewUserMeetsThem) {
  qtApp();
  // As the window's start installs them: Save As offers the formats it has writers of.
  registry::installRegistry();
  registry::installOutputCommits();
  const fs::path root = startFolder("qv_main_files_");
  for (const auto& part : fs::directory_iterator(fs::path(QV_SHIPPED_PARTS_DIR)))
    fs::copy_file(part.path(), root / "prog" / part.path().filename());
  const auto write = [&root](const std::string& name, const std::string& text) {
    std::ofstream(root / name) << text;
    return (root / name).string();
  };
  const std::string a = write("a.xyz", "1\na\nO 0 0 0\n");
  const std::string b = write("b.xyz", "1\nb\nN 0 0 0\n");
  const std::string pdb = write("c.pdb",
                                "HETATM    1  O1  HOH A   1       0.000   0.000   0.000  1.00  0.00"
                                "           O\nEND\n");
  {
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    mainwindow::CreateForms(app, mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    app.setDialogs(&dialogs);
    auto& form = *dynamic_cast<mainwindow::TFormMain*>(app.MainForm());
    form.Show();
    QWidget* window = binding.windowOf(form);
    EXPECT_EQ(form.editGroup.Combo1->Text(), "-CH3");
    // No bare numbers in the File menu before anything was opened.
    EXPECT_FALSE(form.item("usedfile1").Visible());
    for (const std::string& file : {a, b, pdb}) EXPECT_TRUE(form.OpenMoleculeFile(file));
    EXPECT_EQ(model::RecentFiles[1], pdb);
    // Entry 3 is a.xyz: reopened through its menu entry, it comes to the top, once.
    QAction* third = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
      if (action->text().endsWith(QString::fromStdString(a))) third = action;
    ASSERT_NE(third, nullptr);
    third->trigger();
    EXPECT_EQ(model::RecentFiles[1], a);
    EXPECT_EQ(model::RecentFiles[2], pdb);
    EXPECT_EQ(model::RecentFiles[3], b);
    EXPECT_TRUE(model::RecentFiles[4].empty());

    // The PDB's residues and title go with File > New.
    EXPECT_TRUE(form.OpenMoleculeFile(pdb));
    EXPECT_TRUE(model::Store().PdbMode);
    form.item("Newmol").userClick();
    const model::MoleculeStore& s = model::Store();
    EXPECT_EQ(s.AtomCount, 5);
    EXPECT_FALSE(s.PdbMode);
    EXPECT_TRUE(s.MolTitle.empty());
    EXPECT_NEAR(s.AtomGeo[1][2], 1.09, 1e-6) << "methane's own C-H bond";
    EXPECT_EQ(s.AtomFlagText[1][2], "1");

    // Save As of an opened SD file proposes the SD format, not MOPAC's.
    const std::string sdf = (root / "d.sdf").string();
    std::ofstream(sdf) << "d\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                          "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                          "M  END\n$$$$\n";
    EXPECT_TRUE(form.OpenMoleculeFile(sdf));
    dialogs.answerFile(std::nullopt);
    form.item("ShowSaveFile").userClick();
    const ui::FileRequest& request = dialogs.asked().back().file;
    EXPECT_EQ(request.fileName, "d.sdf");
    std::vector<std::string> entries;
    for (std::size_t at = 0; at < request.filter.size();) {
      const std::size_t end = request.filter.find('|', at);
      entries.push_back(request.filter.substr(at, end - at));
      at = end == std::string::npos ? request.filter.size() : end + 1;
    }
    ASSERT_GE(request.filterIndex, 1);
    ASSERT_LT(static_cast<std::size_t>(2 * request.filterIndex - 1), entries.size());
    EXPECT_NE(entries[2 * request.filterIndex - 1].find("*.sdf"), std::string::npos)
        << entries[2 * request.filterIndex - 2];

    // A crystal opened after a MOPAC input: the MOPAC keywords do not stay in the box.
    const std::string mop = write("w.mop",
                                  "PM6 1SCF\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n"
                                  " H 0.957 1 0 1 0 1\r\n H -0.24 1 0.927 1 0 1\r\n\r\n");
    EXPECT_TRUE(form.OpenMoleculeFile(mop));
    EXPECT_EQ(form.qmGroup.Text1->Text().rfind("PM6", 0), 0u) << form.qmGroup.Text1->Text();
    const std::string cif = write("nacl.cif", R"(data_NaCl
_cell_length_a 5.64
_cell_length_b 5.64
_cell_length_c 5.64
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P 1'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Na1 Na 0 0 0
Cl1 Cl 0.5 0.5 0.5
)");
    EXPECT_TRUE(form.OpenMoleculeFile(cif));
    EXPECT_EQ(form.qmGroup.Text1->Text(), "");
    app.setDialogs(nullptr);
    app.Terminate();
  }
  model::ClearRecentFiles();
  model::ResetStore();
  fs::remove_all(root);
}

// A .mop whose title is 10 MB opens in a moment through File > Open and keeps the title
// whole: in the keyword memo, in the widget that shows it and in the .mop saved from it.
// Wrapped, the widget's layout of that one line took hours.
TEST(MainWindowGui, AMopWithAHugeTitleOpensAndSavesItWhole) {
  qtApp();
  registry::installRegistry();
  // The .mop is saved through the writer of the main molecule that the window installs.
  registry::installOutputCommits();
  const fs::path root = startFolder("qv_main_title_");
  const std::string title(10'000'000, 'T');
  const std::string keywords = "PM7 1SCF\r\n" + title + "\r\n\r\n";
  const fs::path input = root / "long.mop";
  std::ofstream(input, std::ios::binary)
      << keywords << " O 0 1 0 1 0 1\r\n H 0.9572 1 0 1 0 1\r\n H -0.24 1 0.9266 1 0 1\r\n\r\n";
  {
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    mainwindow::CreateForms(app, mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    app.setDialogs(&dialogs);
    auto& form = *dynamic_cast<mainwindow::TFormMain*>(app.MainForm());
    form.Show();
    QWidget* window = binding.windowOf(form);
    QAction* open = fileOpenActionOf(window, form);
    ASSERT_NE(open, nullptr);
    dialogs.answerFile(input.string());
    const auto start = std::chrono::steady_clock::now();
    open->trigger();
    QApplication::processEvents();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 30.0) << "the window was held";
    ASSERT_EQ(model::Store().AtomCount, 3);
    EXPECT_TRUE(form.qmGroup.Text1->Text().find(title) != std::string::npos);
    auto* memo = qobject_cast<QPlainTextEdit*>(binding.widgetOf(*form.qmGroup.Text1));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->toPlainText().contains(QString::fromStdString(title)));
    EXPECT_EQ(form.qmGroup.Text1->Text().rfind("PM7 1SCF\r\n" + title + "\r\n", 0), 0u);

    const fs::path saved = root / "saved.mop";
    dialogs.answerFile(saved.string());
    form.item("ShowSaveFile").userClick();
    QApplication::processEvents();
    std::ifstream in(saved, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("\r\n" + title + "\r\n"), std::string::npos) << written.substr(0, 200);
    app.setDialogs(nullptr);
    model::Store().MoleculeChanged = 0;
    app.Terminate();
  }
  model::ClearRecentFiles();
  model::ResetStore();
  fs::remove_all(root);
}

}  // namespace
