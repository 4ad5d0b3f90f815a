// Edit > Undo and Redo around the commands that change the molecule's MD cell, driven through
// the Qt binding as the user drives them: the atoms and the cell come back together, and what
// Save As writes after an Undo is what it wrote before the edits.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fresh_home_window.h"
#include "mdtools/forms/form_create_expand_box.h"
#include "model/process_globals.h"
#include "model/store_cell.h"
#include "model/store_main_molecule.h"
#include "model/store_symbols.h"
#include "ui/qt/offscreen_app.h"

namespace {

namespace fs = std::filesystem;

// Water in a box of 2.0 × 2.5 × 3.0 nm, as GROMACS writes it.
constexpr const char* kBoxedWaterGro = R"(water in a box
    3
    1SOL     OW    1   1.000   1.200   1.500
    1SOL    HW1    2   1.096   1.200   1.500
    1SOL    HW2    3   0.976   1.293   1.500
   2.00000   2.50000   3.00000
)";

// Water again, without a cell: the species pw.x is given stay those of the boxed water.
constexpr const char* kLooseWaterXyz = "3\nloose water\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n";

// A crystal of one water in a 4 Å cube, as the crystal builder saves one for the main window.
constexpr const char* kWaterCrystalCif =
    "data_ice\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\nloop_\n_atom_site_label\n"
    "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    "O1 O 0.5 0.5 0.5\nH1 H 0.74 0.5 0.5\nH2 H 0.44 0.73 0.5\n";

std::string undoCellFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class UndoCellGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    startIn("qv_undo_cell_");
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
    std::ofstream(work() / "water.xyz") << kLooseWaterXyz;
    std::ofstream(work() / "water.gro") << kBoxedWaterGro;
    std::ofstream(work() / "water.cif") << kWaterCrystalCif;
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
    ASSERT_TRUE(widget->isEnabled()) << button;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
  }

  // File > Open; a molecule with unsaved edits is left unsaved (No).
  void openThroughMenu(const std::string& name) {
    if (model::Store().MoleculeChanged > 0) dialogs.answerMessage(ui::mrNo);
    dialogs.answerFile((work() / name).string());
    trigger("File0", "Openfile");
  }

  // File > Save As under `name`: the text written, or a note when no file came. The files
  // of every state are saved under one name, since a .gro's title and a .pwin's work folder
  // carry it.
  std::string savedThroughMenu(const std::string& name) {
    const fs::path target = work() / name;
    fs::remove(target);
    dialogs.answerFile(target.string());
    trigger("File0", "ShowSaveFile");
    // A copy of each file for a comparison with another build: QV_SAVED_COPY_DIR.
    if (const char* keep = std::getenv("QV_SAVED_COPY_DIR"); keep && fs::exists(target))
      fs::copy_file(
          target,
          fs::path(keep) /
              (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(m_case) + "_" + m_phase + "_" + name),
          fs::copy_options::overwrite_existing);
    return fs::exists(target) ? undoCellFileText(target) : std::string("(not written)");
  }

  // Edit > Create/Edit Cell, the buttons given, then Apply.
  void cellDialog(const std::function<void(mdtools::TFormCreateExpandBox&)>& buttons) {
    trigger("MenuEdit2", "CreateExpandBox");
    auto* cell = app->form<mdtools::TFormCreateExpandBox>();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->Visible());
    buttons(*cell);
    click(*cell, "ButtonApply");
    if (cell->Visible()) cell->Close();
  }

  // What the molecule on show is: its cell, and the files Save As writes of it (.pwin only
  // with a cell, which pw.x needs).
  struct Shown {
    model::MoleculeCell cell;
    std::string gro, pwin;
    int atoms = 0;
  };
  Shown shown(const char* phase) {
    m_phase = phase;
    if (m_phase == "before") ++m_case;
    Shown s;
    s.cell = model::cellFromStore();
    s.atoms = model::Store().AtomCount;
    s.gro = savedThroughMenu("shown.gro");
    if (s.cell.set) s.pwin = savedThroughMenu("shown.pwin");
    EXPECT_NE(s.gro, "(not written)");
    EXPECT_NE(s.pwin, "(not written)");
    return s;
  }

  QWidget* window = nullptr;
  // The door and the moment the files are saved at, for their copies' names.
  int m_case = 0;
  std::string m_phase;
};

void expectSame(const char* when, const auto& seen, const auto& expected) {
  SCOPED_TRACE(when);
  EXPECT_EQ(seen.cell, expected.cell);
  EXPECT_EQ(seen.atoms, expected.atoms);
  EXPECT_EQ(seen.gro, expected.gro);
  EXPECT_EQ(seen.pwin, expected.pwin);
}

// Every command that changes the cell, after an edit that took an undo state (Mirror Image):
// Undo gives back the molecule of that state in its own cell, or without one, and Redo the
// molecule and cell the command left. The cell dialog itself takes no undo state, so its
// Apply is taken back with the edit before it.
TEST_F(UndoCellGui, UndoAndRedoGiveBackTheCellWithTheMolecule) {
  const struct {
    const char* name;
    const char* first;
    std::function<void()> door;
  } doors[] = {
      {"File > Open of a file with a cell over one without", "water.xyz",
       [this] { openThroughMenu("water.gro"); }},
      {"File > Open of a file without a cell over one with", "water.gro",
       [this] { openThroughMenu("water.xyz"); }},
      // The crystal builder's Finish opens the crystal it saved the same way.
      {"File > Open of a crystal", "water.xyz", [this] { openThroughMenu("water.cif"); }},
      {"Create/Edit Cell: Create, Apply", "water.xyz",
       [this] { cellDialog([this](auto& cell) { click(cell, "ButtonCreate"); }); }},
      {"Create/Edit Cell: Insert Vacuum, Apply", "water.gro",
       [this] { cellDialog([this](auto& cell) { click(cell, "ButtonExpand"); }); }},
  };
  for (const auto& door : doors) {
    SCOPED_TRACE(door.name);
    openThroughMenu(door.first);
    const Shown before = shown("before");
    trigger("MenuEdit2", "invCoord");
    door.door();
    ASSERT_NE(model::cellFromStore(), before.cell) << "the door did not change the cell";
    const Shown after = shown("after");
    trigger("MenuEdit1", "undoEdit");
    // The window after the Undo, for a look by eye: QV_SHOT_DIR.
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      window->grab().save(QString::fromStdString(
          (fs::path(shots) / ("undo_cell_" + std::to_string(m_case) + ".png")).string()));
    expectSame("after Undo", shown("undone"), before);
    trigger("MenuEdit1", "Redo");
    expectSame("after Redo", shown("redone"), after);
    EXPECT_EQ(dialogs.pending(), 0u);
  }
  // Nothing was refused or failed on the way: the only question was File > Open's about the
  // mirrored molecule's changes.
  for (const std::string& message : dialogs.messages())
    EXPECT_EQ(message, model::GetMoleculeChangedPrompt());
}

// Every format of the format table that writes the boxed water and reads it back with a cell is
// a File > Open that brings a cell: opened over the loose water after an edit, Undo gives the
// loose water back without a cell.
TEST_F(UndoCellGui, EveryFormatReadWithACellIsTakenBackWithItsCell) {
  std::string withCell;
  // The files are written without the engines' setup windows, which would wait for a user.
  const auto keywordSetup = std::exchange(qm::hooks().keywordSetup, nullptr);
  std::vector<fs::path> files;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.read || !row.write) continue;
    const fs::path file = work() / ("boxed_" + row.id + "." + row.extensions.front());
    const std::string savedMode = std::exchange(model::BatchMode, "-mopac1");
    try {
      ASSERT_TRUE(fileio::readMolecule((work() / "water.gro").string()));
      qm::KeywordText.clear();
      qm::TailText.clear();
      fileio::saveMolecule(file.string());
      model::BatchMode = savedMode;
      if (fileio::readMolecule(file.string()) && model::MDCellSet) {
        files.push_back(file);
        withCell += " " + row.id;
      }
    } catch (const std::exception&) {
      // An engine input that needs its engine's keyword text: no file of it to open.
      model::BatchMode = savedMode;
    }
  }
  qm::hooks().keywordSetup = keywordSetup;
  const std::string gro = " " + fileio::Formats().find("gro")->id + " ";
  EXPECT_NE((withCell + " ").find(gro), std::string::npos) << withCell;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    openThroughMenu("water.xyz");
    const Shown before = shown("before");
    trigger("MenuEdit2", "invCoord");
    openThroughMenu(file.filename().string());
    ASSERT_TRUE(model::MDCellSet);
    const Shown after = shown("after");
    trigger("MenuEdit1", "undoEdit");
    expectSame("after Undo", shown("undone"), before);
    trigger("MenuEdit1", "Redo");
    expectSame("after Redo", shown("redone"), after);
  }
  for (const std::string& message : dialogs.messages())
    EXPECT_EQ(message, model::GetMoleculeChangedPrompt());
  std::cout << "formats read with a cell:" << withCell << "\n";
}

// The molecule's charge, multiplicity and title, through the real window: an edit, a triplet
// read from a Q-Chem input over it, an edit, and the Gaussian keywords' import (the user's way
// to set a charge and multiplicity): Undo and Redo give each molecule back with its own.
using UndoMoleculeGui = UndoCellGui;

constexpr const char* kTripletOxygenQchem =
    "$comment\ntriplet oxygen\n$end\n\n$molecule\n0 3\nO 0.0 0.0 0.0\nO 0.7 0.5 0.8\n$end\n\n"
    "$rem\n  method b3lyp\n  basis 6-31g*\n$end\n";
constexpr const char* kCationGaussianKeywords =
    "# UB3LYP/6-31G*\n\noxygen cation\n\n1 2\nO 0.0 0.0 0.0\nO 0.0 0.0 1.1\n\n";

struct SpinShown {
  int charge = 0, multiplicity = 0;
  std::string title;
  // The molecule's part of a Q-Chem input Save As writes of it: the charge line and the atoms.
  std::string qchemMolecule;
  friend bool operator==(const SpinShown&, const SpinShown&) = default;
};

std::ostream& operator<<(std::ostream& out, const SpinShown& s) {
  return out << s.charge << " " << s.multiplicity << " \"" << s.title << "\"\n" << s.qchemMolecule;
}

TEST_F(UndoMoleculeGui, TheChargeMultiplicityAndTitleFollowTheirMoleculeOnUndoAndRedo) {
  std::ofstream(work() / "o2.in") << kTripletOxygenQchem;
  std::ofstream(work() / "cation.gjf") << kCationGaussianKeywords;
  auto spinShown = [this] {
    SpinShown s;
    s.charge = model::Store().MolCharge;
    s.multiplicity = model::MolMultiplicity;
    s.title = model::Store().MolTitle;
    // Saved under a Q-Chem head of the test's own, the window's keyword texts kept as they are.
    const std::string keywords = std::exchange(qm::KeywordText, "$rem\n  method hf\n$end\n");
    const std::string tail = std::exchange(qm::TailText, "");
    const std::string text = savedThroughMenu("shown.in");
    qm::KeywordText = keywords;
    qm::TailText = tail;
    const std::size_t from = text.find("$molecule");
    s.qchemMolecule = from == std::string::npos ? text : text.substr(from);
    return s;
  };
  openThroughMenu("water.xyz");
  const SpinShown water = spinShown();
  // The states are the edits': a reading takes none of its own.
  trigger("MenuEdit2", "invCoord");
  openThroughMenu("o2.in");
  const SpinShown triplet = spinShown();
  ASSERT_EQ(triplet.multiplicity, 3);
  ASSERT_NE(triplet.qchemMolecule.find("$molecule\r\n0 3\r\n"), std::string::npos)
      << triplet.qchemMolecule;
  trigger("MenuEdit2", "invCoord");
  dialogs.answerFile((work() / "cation.gjf").string());
  trigger("setgauss", "impgausspar");
  const SpinShown cation = spinShown();
  ASSERT_EQ(cation.charge, 1);
  ASSERT_EQ(cation.multiplicity, 2);
  ASSERT_EQ(cation.title, "oxygen cation");

  trigger("MenuEdit1", "undoEdit");
  EXPECT_EQ(spinShown(), triplet) << "the first Undo";
  trigger("MenuEdit1", "undoEdit");
  EXPECT_EQ(spinShown(), water) << "the second Undo";
  trigger("MenuEdit1", "Redo");
  EXPECT_EQ(spinShown(), triplet) << "the first Redo";
  trigger("MenuEdit1", "Redo");
  EXPECT_EQ(spinShown(), cation) << "the second Redo";
  EXPECT_EQ(dialogs.pending(), 0u);
  for (const std::string& message : dialogs.messages())
    EXPECT_EQ(message, model::GetMoleculeChangedPrompt());
}

// File > New after a molecule with values of its own beside the atoms (a triplet's
// multiplicity, a box, partial charges): the default molecule keeps none of them, so Save As
// writes it as after a fresh start.
TEST_F(UndoMoleculeGui, FileNewKeepsNothingOfTheMoleculeBefore) {
  std::ofstream(work() / "o2.in") << kTripletOxygenQchem;
  std::ofstream(work() / "charged.mol2")
      << "@<TRIPOS>MOLECULE\ncharged water\n3 2 0 0 0\nSMALL\nUSER_CHARGES\n\n@<TRIPOS>ATOM\n"
         "1 O 0.0 0.0 0.0 O.3 1 HOH -0.8\n2 H 0.96 0.0 0.0 H 1 HOH 0.4\n"
         "3 H -0.24 0.93 0.0 H 1 HOH 0.4\n@<TRIPOS>BOND\n1 1 2 1\n2 1 3 1\n";
  auto newMolecule = [this] {
    if (model::Store().MoleculeChanged > 0) dialogs.answerMessage(ui::mrNo);
    trigger("File0", "Newmol");
  };
  newMolecule();
  const model::MoleculeData fresh = model::moleculeFromStore();
  const std::string freshGro = savedThroughMenu("new.gro");
  ASSERT_FALSE(fresh.cell.set);
  for (const char* before : {"o2.in", "water.gro", "charged.mol2"}) {
    SCOPED_TRACE(before);
    openThroughMenu(before);
    trigger("MenuEdit2", "invCoord");
    newMolecule();
    const model::MoleculeData now = model::moleculeFromStore();
    // Field by field, so that a failure names what stayed.
    EXPECT_EQ(now.title, fresh.title);
    EXPECT_EQ(now.charge, fresh.charge);
    EXPECT_EQ(now.multiplicity, fresh.multiplicity);
    EXPECT_TRUE(now.atoms == fresh.atoms);
    EXPECT_TRUE(now.bonds == fresh.bonds);
    EXPECT_EQ(now.hasCharges, fresh.hasCharges);
    EXPECT_EQ(now.hasResidues, fresh.hasResidues);
    EXPECT_EQ(now.cell.set, fresh.cell.set);
    EXPECT_EQ(now.backbone, fresh.backbone);
    EXPECT_EQ(now, fresh);
    EXPECT_EQ(savedThroughMenu("new.gro"), freshGro);
  }
}

// Every engine input of the format table with a real input in the corpus that says a spin of
// its own (a multiplicity of 2 or more): opened over an edited water, Undo gives the water back
// a singlet, and Redo the input's molecule with the input's multiplicity.
TEST_F(UndoMoleculeGui, EveryEngineInputsSpinGoesWithItsMolecule) {
  std::vector<fs::path> corpus;
  if (fs::is_directory(mainwindow::testing::corpusFolder()))
    for (const auto& entry : fs::recursive_directory_iterator(mainwindow::testing::corpusFolder()))
      if (entry.is_regular_file()) corpus.push_back(entry.path());
  if (corpus.empty()) GTEST_SKIP() << "no engine corpus beside the source tree";
  std::sort(corpus.begin(), corpus.end());
  struct Sample {
    std::string row;
    fs::path file;
    int multiplicity = 0, atoms = 0;
  };
  std::vector<Sample> samples;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (row.engine.empty() || !row.read) continue;
    for (const fs::path& file : corpus) {
      const std::string extension = file.extension().string();
      if (extension.empty() || fileio::Formats().find(extension.substr(1)) != &row) continue;
      try {
        model::MolMultiplicity = 1;
        if (!fileio::readMolecule(file.string()) || model::MolMultiplicity < 2) continue;
      } catch (const std::exception&) {
        // An input the reader refuses (a point group other than C1, a Z-matrix of Gaussian's
        // style): another file of the row may do.
        continue;
      }
      samples.push_back({row.id, file, model::MolMultiplicity, model::Store().AtomCount});
      break;
    }
  }
  std::string rows;
  for (const Sample& sample : samples) rows += " " + sample.row;
  ASSERT_FALSE(samples.empty());
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file.string());
    openThroughMenu("water.xyz");
    ASSERT_EQ(model::MolMultiplicity, 1);
    trigger("MenuEdit2", "invCoord");
    if (model::Store().MoleculeChanged > 0) dialogs.answerMessage(ui::mrNo);
    dialogs.answerFile(sample.file.string());
    trigger("File0", "Openfile");
    ASSERT_EQ(model::MolMultiplicity, sample.multiplicity);
    ASSERT_EQ(model::Store().AtomCount, sample.atoms);
    trigger("MenuEdit1", "undoEdit");
    EXPECT_EQ(model::MolMultiplicity, 1);
    EXPECT_EQ(model::Store().AtomCount, 3);
    trigger("MenuEdit1", "Redo");
    EXPECT_EQ(model::MolMultiplicity, sample.multiplicity);
    EXPECT_EQ(model::Store().AtomCount, sample.atoms);
  }
  std::cout << "engine inputs with a spin of their own:" << rows << "\n";
}

}  // namespace
