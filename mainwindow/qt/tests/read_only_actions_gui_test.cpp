// The commands that only read the molecule, driven through the Qt binding as the user drives
// them on a molecule off the origin and turned in the view: each writes what it writes and
// leaves every coordinate, the view angles, the anchor, the frames and the cell to the bit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engines/qm/hooks.h"
#include "fileio/format_registry.h"
#include "fresh_home_window.h"
#include "mdtools/forms/form_add_polymer.h"
#include "model/store_geometry.h"
#include "model/tests/shown_state.h"
#include "model/view_frame.h"
#include "ui/qt/offscreen_app.h"
#include "ui/std_controls.h"

namespace {

namespace fs = std::filesystem;

// Ethanol away from the origin and along no axis: atom 1 is neither the head the polymer
// dialog picks nor on the Z-matrix's axis.
constexpr const char* kTurnedEthanolSdf = R"(ethanol
  hand-placed          3D

  9  8  0  0  0  0  0  0  0  0999 V2000
    3.1420   -1.2710    2.4330 C   0  0  0  0  0  0  0  0  0  0  0  0
    4.5870   -0.8120    2.6920 C   0  0  0  0  0  0  0  0  0  0  0  0
    5.3160   -1.9540    3.1470 O   0  0  0  0  0  0  0  0  0  0  0  0
    2.6050   -0.4010    2.0520 H   0  0  0  0  0  0  0  0  0  0  0  0
    2.6630   -1.6150    3.3500 H   0  0  0  0  0  0  0  0  0  0  0  0
    3.0930   -2.0700    1.6910 H   0  0  0  0  0  0  0  0  0  0  0  0
    4.6200   -0.0340    3.4590 H   0  0  0  0  0  0  0  0  0  0  0  0
    5.0370   -0.4560    1.7640 H   0  0  0  0  0  0  0  0  0  0  0  0
    6.2250   -1.6570    3.2610 H   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  1  0
  1  4  1  0
  1  5  1  0
  1  6  1  0
  2  7  1  0
  2  8  1  0
  3  9  1  0
M  END
$$$$
)";

class ReadOnlyActionsGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    startIn("qv_read_only_");
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
    std::ofstream(work() / "ethanol.sdf") << kTurnedEthanolSdf;
  }

  fs::path work() const { return root / "work"; }

  void trigger(const std::string& menu, const std::string& name) {
    QAction* action = mainwindow::testing::actionFor(window, main->item(menu).Caption(),
                                                     main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  }

  void click(ui::Form& form, const std::string& button) {
    QWidget* widget = binding->widgetOf(form.find<ui::Button>(button));
    ASSERT_NE(widget, nullptr) << button;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
  }

  // A click on the atom's line of the main window's atom list.
  void pickAtom(int atom) {
    auto* list = qobject_cast<QListWidget*>(binding->widgetOf(*main->editGroup.List1));
    ASSERT_NE(list, nullptr);
    ASSERT_LT(atom - 1, list->count());
    const QRect line = list->visualItemRect(list->item(atom - 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    QApplication::processEvents();
  }

  // What a command wrote, kept for a comparison with another build: QV_SAVED_COPY_DIR.
  void keepCopy(const fs::path& file) {
    if (const char* keep = std::getenv("QV_SAVED_COPY_DIR"); keep && fs::exists(file))
      fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing);
  }

  QWidget* window = nullptr;
};

struct ReadOnlyAction {
  std::string name;
  std::function<void()> drive;
  // The files it writes, which must be there afterwards.
  std::vector<fs::path> written;
};

TEST_F(ReadOnlyActionsGui, EveryCommandThatOnlyReadsTheMoleculeLeavesItToTheBit) {
  dialogs.answerFile((work() / "ethanol.sdf").string());
  trigger("File0", "Openfile");
  ASSERT_EQ(model::Store().AtomCount, 9);
  // The view turned as the user turns it, and the molecule back off the origin.
  model::RotateAtoms(23.7, -41.3, 67.9);
  model::CalcViewAngles();
  if (main->item("Center").Checked()) trigger("MenuEdit2", "Center");
  ASSERT_FALSE(model::Store().CentreAtOrigin);
  main->RedrawMainView();

  std::vector<ReadOnlyAction> actions;
  // Save As of every structure format of the format table (the engines' inputs ask for their
  // keywords first), through the File menu.
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.write || !row.engine.empty()) continue;
    const fs::path file = work() / ("saved_" + row.id + "." + row.extensions.front());
    actions.push_back({"Save As " + row.id,
                       [this, file] {
                         dialogs.answerFile(file.string());
                         trigger("File0", "ShowSaveFile");
                       },
                       {file}});
  }
  // File > Export > BMP, JPG...: the view as a picture.
  const fs::path picture = work() / "view.bmp";
  actions.push_back({"Export picture",
                     [this, picture] {
                       dialogs.answerFile(picture.string());
                       trigger("FileExport", "FileExportImage");
                     },
                     {picture}});
  // Edit2 > Save Group from the hydroxyl hydrogen, an end atom.
  const fs::path group = work() / "ethoxy";
  actions.push_back({"Save Group",
                     [this, group] {
                       pickAtom(9);
                       dialogs.answerFile(group.string());
                       trigger("MenuEdit2", "SaveParts1");
                     },
                     {fs::path(group.string() + ".xjy")}});
  // Edit2 > Polymer, head atom 2 (picked first) and tail atom 5, then "monomer".
  const fs::path unit = work() / "unit";
  actions.push_back({"Polymer monomer",
                     [this, unit] {
                       trigger("MenuEdit2", "Polymer");
                       ui::Form* polymer = nullptr;
                       for (const auto& form : app->forms())
                         if (form->Name() == "FormAddPolymer") polymer = form.get();
                       ASSERT_NE(polymer, nullptr);
                       pickAtom(2);
                       pickAtom(5);
                       ASSERT_EQ(main->editGroup.no->Text(), "5");
                       ASSERT_EQ(main->editGroup.no_z->Text(), "2");
                       dialogs.answerFile(unit.string());
                       click(*polymer, "monomer");
                       polymer->Close();
                     },
                     {fs::path(unit.string() + ".xjy"), fs::path(unit.string() + ".mol2")}});
  // Edit2 > Z-Matrix > Regenerate Z-Matrix changes the references, not the Cartesians.
  actions.push_back(
      {"Regenerate Z-Matrix", [this] { trigger("MenuEdit2ZMatrix", "regZmat"); }, {}});

  // The engines' setup windows stay shut: the structure rows need none.
  const auto keywordSetup = std::exchange(qm::hooks().keywordSetup, nullptr);
  std::vector<double> before = model::testing::ShownState();
  for (const ReadOnlyAction& action : actions) {
    SCOPED_TRACE(action.name);
    action.drive();
    EXPECT_EQ(dialogs.pending(), 0U);
    for (const fs::path& file : action.written) {
      EXPECT_TRUE(fs::exists(file)) << file;
      if (file.extension() != ".bmp") keepCopy(file);
    }
    // Each command is judged on its own: one that moved the molecule does not fail the rest.
    if (const std::vector<double> now = model::testing::ShownState(); now != before) {
      ADD_FAILURE() << "the command changed the molecule it should only read";
      before = now;
    }
  }
  qm::hooks().keywordSetup = keywordSetup;
  EXPECT_GT(actions.size(), 8U);
  EXPECT_EQ(model::Store().AtomCount, 9);
}

// Edit2 > Clean relaxes the molecule tilted off the drawing's plane, with MMFF94 as the
// program has it: the dummy atom added through the Z-matrix menu takes no part and keeps every
// bit, as do the view frame and the cell, and the cleaned molecule is what Save As writes.
TEST_F(ReadOnlyActionsGui, CleanWritesOnlyTheAtomsItRelaxes) {
  if (!fs::exists(QV_MMFF94_FILE)) GTEST_SKIP() << "the program folder has no " << QV_MMFF94_FILE;
  fs::copy_file(QV_MMFF94_FILE, root / "prog" / "MMFF94.mff");
  dialogs.answerFile((work() / "ethanol.sdf").string());
  trigger("File0", "Openfile");
  model::RotateAtoms(23.7, -41.3, 67.9);
  model::CalcViewAngles();
  if (main->item("Center").Checked()) trigger("MenuEdit2", "Center");
  main->RedrawMainView();
  pickAtom(3);
  trigger("MenuEdit2ZMatrix", "addX");
  model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 10);
  ASSERT_EQ(s.AtomSymbol[4], "X");
  const auto dummy = [&s] { return std::vector<double>{s.AtomX[4], s.AtomY[4], s.AtomZ[4]}; };
  const auto frame = [&s] {
    std::vector<double> v;
    for (int i = 0; i < 4; ++i)
      v.insert(v.end(), {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i]});
    return v;
  };
  const std::vector<double> dummyBefore = dummy(), frameBefore = frame(),
                            before = model::testing::ShownState();
  trigger("MenuEdit2", "Clean");
  EXPECT_NE(model::testing::ShownState(), before);
  EXPECT_EQ(dummy(), dummyBefore);
  EXPECT_EQ(frame(), frameBefore);
  // The C-O bond at MMFF94's length, not the file's 1.43 A.
  EXPECT_NEAR(std::hypot(s.AtomX[2] - s.AtomX[3], s.AtomY[2] - s.AtomY[3], s.AtomZ[2] - s.AtomZ[3]),
              1.42, 0.02);
  for (const char* name : {"cleaned.mol2", "cleaned.xyz"}) {
    dialogs.answerFile((work() / name).string());
    trigger("File0", "ShowSaveFile");
    EXPECT_TRUE(fs::exists(work() / name)) << name;
    keepCopy(work() / name);
  }
}

// A bond length typed into the atom panel and entered moves the hydroxyl hydrogen and nothing
// else: the Z-matrix rebuilds the molecule in its own frame and turns it back, but the other
// atoms, the view frame and the cell keep every bit.
TEST_F(ReadOnlyActionsGui, AnAtomPanelValueMovesOnlyTheAtomsItReaches) {
  dialogs.answerFile((work() / "ethanol.sdf").string());
  trigger("File0", "Openfile");
  model::RotateAtoms(23.7, -41.3, 67.9);
  model::CalcViewAngles();
  if (main->item("Center").Checked()) trigger("MenuEdit2", "Center");
  main->RedrawMainView();
  pickAtom(9);
  ASSERT_EQ(main->editGroup.no->Text(), "9");
  model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomNA[9], 3);
  std::vector<double> others, frame;
  const auto take = [&s](std::vector<double>& atoms, std::vector<double>& frames) {
    atoms.clear();
    frames.clear();
    for (int i = 1; i <= 8; ++i) atoms.insert(atoms.end(), {s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
    for (int i = 0; i < 4; ++i)
      frames.insert(frames.end(), {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i]});
  };
  take(others, frame);
  auto* field = qobject_cast<QLineEdit*>(binding->widgetOf(*main->editGroup.goed1));
  ASSERT_NE(field, nullptr);
  // Into the field as the user clicks into it, its text replaced.
  QApplication::setActiveWindow(window);
  field->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), field);
  field->selectAll();
  QTest::keyClicks(field, "1.25");
  QTest::keyClick(field, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_NEAR(std::hypot(s.AtomX[9] - s.AtomX[3], s.AtomY[9] - s.AtomY[3], s.AtomZ[9] - s.AtomZ[3]),
              1.25, 1e-9);
  std::vector<double> othersAfter, frameAfter;
  take(othersAfter, frameAfter);
  EXPECT_EQ(othersAfter, others);
  EXPECT_EQ(frameAfter, frame);
  dialogs.answerFile((work() / "panel_edit.xyz").string());
  trigger("File0", "ShowSaveFile");
  EXPECT_TRUE(fs::exists(work() / "panel_edit.xyz"));
  keepCopy(work() / "panel_edit.xyz");
}

}  // namespace
