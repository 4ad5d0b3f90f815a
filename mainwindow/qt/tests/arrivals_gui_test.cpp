// Every way a molecule comes into the window ends in the window's one finish, through the real
// Qt binding on a fresh HOME: File > Open of every format of the format table (a small
// molecule written by the row's own writer, or a real file of the format, and a protein's
// residues without CONECT records), an engine's output imported, New and the Direct Editor's
// Change. Each shows the bonds Open Babel perceives, the picture whole and centred in the
// view, and the header and atom list of the molecule now.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "engines/md/cell/forms/main_cell.h"
#include "engines/qm/conformer/forms/form_vorlune.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "mainwindow/tools/forms/form_direct_editor.h"
#include "mainwindow/tools/forms/form_molecular_library.h"
#include "mdtools/forms/form_create_expand_box.h"
#include "mdtools/forms/form_homo_polymer_builder.h"
#include "model/element_table.h"
#include "model/md_cell.h"
#include "model/molecule_arrival.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/read_progress.h"
#include "model/store_cell.h"
#include "platform/process.h"
#include "platform/run_captured.h"
#include "ui/application.h"
#include "ui/menu.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::actionFor;
using mainwindow::testing::corpusFolder;
using BondPairs = std::set<std::pair<int, int>>;

BondPairs storeBonds() {
  const model::MoleculeStore& s = model::Store();
  BondPairs out;
  for (int k = 1; k <= s.BondCount; ++k)
    out.emplace(std::min(s.BondAtom1[k], s.BondAtom2[k]), std::max(s.BondAtom1[k], s.BondAtom2[k]));
  return out;
}

// The first structure of the file as Open Babel reads it: its atom count and bonds, or
// nothing when Open Babel has no reader for the format.
// `format` names Open Babel's reader where the extension does not.
std::optional<std::pair<int, BondPairs>> openBabelBonds(const fs::path& file,
                                                        const std::string& format = {}) {
  std::vector<std::string> arguments = {file.string(), "-l", "1", "-osdf"};
  if (!format.empty()) arguments.insert(arguments.begin(), "-i" + format);
  const platform::CapturedRun run = platform::runCaptured("/usr/bin/obabel", arguments);
  std::istringstream in(run.out);
  std::string line;
  for (int k = 0; k < 4 && std::getline(in, line); ++k) {
  }
  if (run.exitCode != 0 || line.size() < 6) return std::nullopt;
  const int atoms = std::atoi(line.substr(0, 3).c_str());
  const int bonds = std::atoi(line.substr(3, 3).c_str());
  if (atoms <= 0) return std::nullopt;
  for (int k = 0; k < atoms; ++k) std::getline(in, line);
  BondPairs pairs;
  for (int k = 0; k < bonds && std::getline(in, line); ++k) {
    const int a = std::atoi(line.substr(0, 3).c_str()), b = std::atoi(line.substr(3, 3).c_str());
    pairs.emplace(std::min(a, b), std::max(a, b));
  }
  return std::make_pair(atoms, pairs);
}

// A file of the format to open: a real output from the corpus or a fixture of the source
// tree, the first (by name) that the row reads.
std::vector<fs::path> sampleFiles() {
  std::vector<fs::path> files;
  const auto add = [&files](const fs::path& folder) {
    if (!fs::is_directory(folder)) return;
    for (auto it = fs::recursive_directory_iterator(folder);
         it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().filename().string();
      if (it->is_directory() && (name == "build" || name == ".git")) it.disable_recursion_pending();
      if (it->is_regular_file() &&
          (it->path().string().find("/data/") != std::string::npos ||
           it->path().string().find("engine-outputs") != std::string::npos))
        files.push_back(it->path());
    }
  };
  add(corpusFolder());
  add(qvSourcePath(""));
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

struct Sample {
  std::string label;
  fs::path file;
  // The molecule was written from formaldehyde: its bonds are those of formaldehyde.
  bool formaldehyde = false;
};

class ArrivalsGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    startIn("qv_arrivals_");
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
  }

  // The QAction the window shows for a main-menu item, reached as the user reaches it: the
  // menu bar's menu, then each sub-menu down to the item (captions repeat across menus).
  QAction* actionOfItem(const std::string& name) {
    std::vector<int> path;
    for (const ui::MenuItem* item = &main->item(name); item->ParentItem();
         item = item->ParentItem()) {
      const ui::MenuItem& parent = *item->ParentItem();
      for (int k = 0; k < parent.Count(); ++k)
        if (&parent.Items(k) == item) path.insert(path.begin(), k);
    }
    auto* bar = qobject_cast<QMainWindow*>(window) ? qobject_cast<QMainWindow*>(window)->menuBar()
                                                   : nullptr;
    if (!bar || path.empty()) return nullptr;
    QList<QAction*> actions = bar->actions();
    QAction* action = nullptr;
    for (const int k : path) {
      if (k >= actions.size()) return nullptr;
      action = actions[k];
      if (action->menu()) actions = action->menu()->actions();
    }
    return action;
  }

  void trigger(const std::string& menu, const std::string& name) {
    QAction* action = actionFor(window, main->item(menu).Caption(), main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  }

  int atomLines() {
    auto* list = qobject_cast<QListWidget*>(binding->widgetOf(*main->editGroup.List1));
    return list ? list->count() : -1;
  }

  std::string header() {
    std::string all;
    for (const std::string& line : main->mainView.MoleculeInfoLines()) all += line + "\n";
    return all;
  }

  QImage view() { return binding->widgetOf(*main->viewGroup.Picture1)->grab().toImage(); }

  void save(const QImage& shot, const std::string& name) {
    shot.save(QString::fromStdString((root / name).string()));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      binding->windowOf(*main)->grab().save(
          QString::fromStdString((fs::path(keep) / name).string()));
  }

  // The molecule on show had the window's finish: its atom list, its header naming `name`, a
  // picture drawn of it now (the atoms and any cell's box), whole inside the view and centred
  // in it.
  void expectShown(const std::string& label, const std::string& name) {
    SCOPED_TRACE(label);
    EXPECT_EQ(main->finishedReplacement(), model::MoleculeReplacements())
        << "the molecule came in without the window's finish";
    EXPECT_EQ(atomLines(), model::Store().AtomCount);
    if (!name.empty()) {
      EXPECT_NE(header().find(name), std::string::npos) << header();
    }
    const QImage shown = view();
    main->RedrawMainView();
    QApplication::processEvents();
    const QImage shot = view();
    EXPECT_TRUE(shown == shot) << "the view showed an older molecule";
    save(shot, "arrival_" + label + ".png");
    // The header's lines at the top and the axes at the bottom left are not the molecule.
    // The corner far from the header and the axes shows the background.
    const QRgb background = shot.pixel(shot.width() - 2, shot.height() - 2);
    constexpr int kHeader = 90, kTriad = 130;
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    for (int y = kHeader; y < shot.height() - kTriad; ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) != background) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_GT(left, 0);
    EXPECT_GT(top, kHeader);
    EXPECT_LT(right, shot.width() - 1);
    EXPECT_LT(bottom, shot.height() - kTriad - 1);
    // The centre of mass sits in the middle of the view, and the picture's box around it.
    const double tolerance = 0.05 * shot.width();
    EXPECT_NEAR((left + right) / 2.0, shot.width() / 2.0, tolerance) << left << ".." << right;
    EXPECT_NEAR((top + bottom) / 2.0, shot.height() / 2.0, tolerance) << top << ".." << bottom;
  }

  // Opens the file through File > Open as the user does; the notes its read tells are
  // answered with OK.
  bool openThroughMenu(const fs::path& file) {
    std::vector<std::string> notes;
    model::ReadProgress progress;
    progress.note = [&notes](const std::string& text) { notes.push_back(text); };
    model::Store().MoleculeChanged = 0;
    // Whether it reads at all, and what it tells on the way, before the window reads it.
    try {
      if (!fileio::readMolecule(file.string(), progress)) return false;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return false;
    }
    model::Store().MoleculeChanged = 0;
    const std::size_t told = dialogs.messages().size();
    dialogs.answerFile(file.string());
    for (std::size_t k = 0; k < notes.size(); ++k) dialogs.answerMessage(ui::mrOk);
    trigger("File0", "Openfile");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogs.messages().size(), told + notes.size()) << dialogs.messages().back();
    return true;
  }

  QWidget* window = nullptr;
};

const BondPairs kFormaldehydeBonds{{1, 2}, {1, 3}, {1, 4}};

TEST_F(ArrivalsGui, EveryFormatOpensWithItsBondsAndTheViewWholeAndCentred) {
  const fs::path work = root / "work";
  const fs::path formaldehyde = work / "formaldehyde.sdf";
  std::ofstream(formaldehyde) << mainwindow::testing::kFormaldehydeSdf;
  std::vector<Sample> samples;
  const std::vector<fs::path> corpus = sampleFiles();
  // The samples are written without the engines' setup windows, which would wait for a user.
  const auto keywordSetup = std::exchange(qm::hooks().keywordSetup, nullptr);
  std::string missing;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    // Rows whose reading is a window's keep the molecule on show (the cube plot, the MOPAC
    // graphics' orbitals, the MOSF transitions): no molecule arrives through them.
    if (!row.read || row.id == "cube" || row.id == "mopac-graphics" || row.id == "mosf-output")
      continue;
    bool found = false;
    if (row.write) {
      // Written from formaldehyde by the row's own writer, as Save As writes it.
      const fs::path file = work / ("formaldehyde_" + row.id + "." + row.extensions.front());
      if (fileio::readMolecule(formaldehyde.string())) {
        // No other engine's head: an engine input takes the default head its writer gives
        // where no setup window can ask (as in a batch mode), or a real file stands in.
        qm::KeywordText.clear();
        qm::TailText.clear();
        const std::string savedMode = std::exchange(model::BatchMode, "-mopac1");
        try {
          fileio::saveMolecule(file.string());
          model::BatchMode = savedMode;
          samples.push_back({row.id, file, true});
          found = true;
        } catch (const std::exception&) {
          model::BatchMode = savedMode;
          // An engine input that needs the engine's keyword text: a real file stands in.
        }
      }
    }
    for (std::size_t k = 0; !found && k < corpus.size(); ++k) {
      const std::string extension = corpus[k].extension().string();
      if (extension.size() < 2 || fileio::Formats().find(extension.substr(1)) != &row) continue;
      // Read from a copy of its own: some readers leave their scratch files beside the file.
      const fs::path folder = work / (row.id + "_" + std::to_string(k));
      fs::create_directories(folder);
      const fs::path copy = folder / corpus[k].filename();
      fs::copy_file(corpus[k], copy, fs::copy_options::overwrite_existing);
      try {
        if (!fileio::readMolecule(copy.string()) || model::Store().AtomCount < 1) continue;
      } catch (const std::exception&) {
        continue;
      }
      samples.push_back({row.id, copy, false});
      found = true;
    }
    if (!found) missing += " " + row.id;
  }
  qm::hooks().keywordSetup = keywordSetup;
  EXPECT_TRUE(missing.empty()) << "no file to open of the formats" << missing
                               << ": a reader needs a small real file in a tests/data folder";
  // A protein's residues as PDB files give them, without CONECT records.
  const fs::path residues = work / "pept_three_residues.pdb";
  fs::copy_file(qvSourcePath("fileio/tests/data/pept_three_residues.pdb"), residues);
  samples.push_back({"pdb_residues", residues, false});
  // And a whole peptide of Debian's PyMOL data, 13 residues in one chain with no CONECT record.
  const fs::path peptide = "/usr/share/pymol/test/dat/pept.pdb";
  EXPECT_TRUE(fs::exists(peptide)) << peptide << " is missing: scripts/install-deps.sh installs it";
  if (fs::exists(peptide)) {
    fs::copy_file(peptide, work / "pept.pdb");
    samples.push_back({"pdb_peptide", work / "pept.pdb", false});
  }
  std::string withCell;
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.label + ": " + sample.file.string());
    if (!openThroughMenu(sample.file)) {
      ADD_FAILURE() << "not read";
      continue;
    }
    EXPECT_EQ(model::CurrentFile, sample.file.string());
    const BondPairs ours = storeBonds();
    if (const auto theirs = openBabelBonds(sample.file);
        theirs && theirs->first == model::Store().AtomCount) {
      EXPECT_EQ(ours, theirs->second) << "Open Babel perceives other bonds";
    } else if (sample.formaldehyde) {
      EXPECT_EQ(ours, kFormaldehydeBonds);
    }
    if (model::MDCellSet) withCell += " " + sample.label;
    expectShown(sample.label, sample.file.filename().string());
  }
  // The formats that carry a periodic cell, whose atoms are drawn folded into its box.
  const std::string gro = " " + fileio::Formats().find("gro")->id + " ";
  EXPECT_NE((withCell + " ").find(gro), std::string::npos)
      << "formats read with a cell:" << withCell;
  std::cout << "formats read with a cell:" << withCell << "\n";
}

// A molecule at the corner of its box (a GRO file written from an SD file gets a box from
// the origin): its atoms are drawn folded into the box, away from the centre of mass the
// coordinates are centred on, and the picture of box and atoms is what is fitted and centred.
TEST_F(ArrivalsGui, ACellOpensWholeAndCentred) {
  const fs::path sdf = root / "work" / "formaldehyde.sdf";
  std::ofstream(sdf) << mainwindow::testing::kFormaldehydeSdf;
  ASSERT_TRUE(fileio::readMolecule(sdf.string()));
  const fs::path gro = root / "work" / "formaldehyde.gro";
  fileio::saveMolecule(gro.string());
  ASSERT_TRUE(openThroughMenu(gro));
  ASSERT_TRUE(model::MDCellSet);
  expectShown("cell", "formaldehyde.gro");
}

// The start gives the bead pseudo-elements their entries once the element file is read: a file
// of beads opened through File > Open reads them back as beads, drawn in their own colours.
TEST_F(ArrivalsGui, ABeadFileOpensWithItsBeads) {
  const fs::path xyz = root / "work" / "beads.xyz";
  std::ofstream(xyz) << "2\nbeads\nCGA 0.0 0.0 0.0\nCGD 1.2 0.0 0.0\n";
  ASSERT_TRUE(openThroughMenu(xyz));
  ASSERT_EQ(model::Store().AtomCount, 2);
  EXPECT_EQ(model::Store().AtomElement[1], 201);
  EXPECT_EQ(model::Store().AtomElement[2], 204);
  EXPECT_EQ(model::ElementRGB[1][204], 0);
  EXPECT_EQ(model::ElementRGB[2][204], 255);
  EXPECT_EQ(model::ElementRGB[3][204], 255);
  expectShown("beads", "beads.xyz");
}

// Import > Gaussian > MO of an output, New, and the Direct Editor's Change of a typed XYZ
// file: each ends in the window's finish.
TEST_F(ArrivalsGui, ImportsNewAndTheDirectEditorEndInTheFinish) {
  const fs::path log = root / "work" / "water_opt.log";
  fs::copy_file(qvSourcePath("engines/qm/gaussian/tests/data/water_opt.log"), log);
  dialogs.answerFile(log.string());
  trigger("ImportFileGaussian", "importGaussMO");
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(storeBonds(), (BondPairs{{1, 2}, {1, 3}}));
  expectShown("import_gaussian_mo", "water_opt");
  for (const auto& form : app->forms())
    if (form.get() != main && form->Visible()) form->Hide();

  model::Store().MoleculeChanged = 0;
  trigger("File0", "Newmol");
  EXPECT_EQ(model::Store().AtomCount, 5);
  EXPECT_EQ(storeBonds().size(), 4u);
  expectShown("new", "");

  // A typed XYZ file of six lines, changed into the molecule.
  const fs::path xyz = root / "work" / "typed.xyz";
  std::ofstream(xyz) << "1\nH\nH 0 0 0\n";
  ASSERT_TRUE(main->OpenMoleculeFile(xyz.string()));
  trigger("MenuEdit1", "directEdit");
  auto* editor = app->form<mainwindow::tools::TFormDirectEditor>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->Visible());
  auto* memo = qobject_cast<QPlainTextEdit*>(binding->widgetOf(*editor->Text1));
  ASSERT_NE(memo, nullptr);
  QApplication::setActiveWindow(memo->window());
  memo->setFocus(Qt::OtherFocusReason);
  memo->selectAll();
  QTest::keyClick(memo, Qt::Key_Delete);
  const std::vector<std::string> lines = {
      "4", "ethyne", "C 0.6 0.0 0.0", "C -0.6 0.0 0.0", "H 1.66 0.0 0.0", "H -1.66 0.0 0.0"};
  std::string typed;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    QTest::keyClicks(memo, QString::fromStdString(lines[k]));
    if (k + 1 < lines.size()) QTest::keyClick(memo, Qt::Key_Return);
    typed += lines[k] + "\n";
  }
  QApplication::processEvents();
  QWidget* change = binding->widgetOf(editor->find<ui::Button>("Change"));
  QTest::mouseClick(change, Qt::LeftButton, {}, change->rect().center());
  QApplication::processEvents();
  std::ifstream in(xyz, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, typed);
  EXPECT_EQ(model::Store().AtomCount, 4);
  EXPECT_EQ(storeBonds().size(), 3u);
  editor->Close();
  expectShown("direct_editor", "typed.xyz");
}

// Import > Gaussian > Animation of an optimisation, and a frame picked in the animation
// window's list: the frame taken is the window's molecule, finished as any arrival.
TEST_F(ArrivalsGui, AnAnimationFrameTakenEndsInTheFinish) {
  const fs::path log = root / "work" / "water_opt.log";
  fs::copy_file(qvSourcePath("engines/qm/gaussian/tests/data/water_opt.log"), log);
  dialogs.answerFile(log.string());
  trigger("ImportFileGaussian", "importGaussAnime");
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  auto* player = app->form<animation::TFormAnimation>();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->Visible());
  auto* list = qobject_cast<QListWidget*>(binding->widgetOf(*player->List1));
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->count(), 2);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  QApplication::processEvents();
  EXPECT_EQ(player->List1->ItemIndex(), 1);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(storeBonds(), (BondPairs{{1, 2}, {1, 3}}));
  player->Close();
  expectShown("animation_frame", "water_opt");
}

// File > Open of a pw.x output: the frames its reader returned become the animation's
// trajectory, and the last one is on show with its own cell.
TEST_F(ArrivalsGui, APwOutputOpenedGivesTheAnimationItsFrames) {
  const fs::path output = root / "work" / "si_vcrelax.pwout";
  fs::copy_file(qvSourcePath("engines/solid/tests/data/si_vcrelax.pwout"), output);
  md::SizeTrajectory(2, 1);
  model::Store().MoleculeChanged = 0;
  const std::size_t told = dialogs.messages().size();
  dialogs.answerFile(output.string());
  trigger("File0", "Openfile");
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(dialogs.messages().size(), told);
  ASSERT_EQ(md::TrajFrameCount(), 7);
  EXPECT_EQ(model::Store().AtomCount, 2);
  ASSERT_TRUE(model::MDCellSet);
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    const md::TVector3 shown = v == 0 ? md::CellA() : v == 1 ? md::CellB() : md::CellC();
    EXPECT_NEAR((shown - md::TrajCell[6][static_cast<std::size_t>(v)]).Norm(), 0, 1e-12);
  }
  // The vc-relax changed its cell: the first frame's is not the one shown.
  EXPECT_GT((md::TrajCell[0][0] - md::CellA()).Norm(), 1e-6);
}

// LAMMPS > Import Trajectory as the user picks the structure and its dump: the dump's frames
// become the animation's, each with its own box, and the first is on show.
TEST_F(ArrivalsGui, ALammpsDumpImportedGivesTheAnimationItsFrames) {
  const fs::path work = root / "work";
  const fs::path sdf = work / "formaldehyde.sdf";
  std::ofstream(sdf) << mainwindow::testing::kFormaldehydeSdf;
  ASSERT_TRUE(main->OpenMoleculeFile(sdf.string()));
  const fs::path mol2 = work / "formaldehyde.mol2";
  fileio::saveMolecule(mol2.string());
  std::string text;
  for (int step : {100, 200}) {
    const double edge = 10.0 + step / 100;
    text += "ITEM: TIMESTEP\n" + std::to_string(step) + "\nITEM: NUMBER OF ATOMS\n4\n" +
            "ITEM: BOX BOUNDS pp pp pp\n0 " + std::to_string(edge) + "\n0 10\n0 10\n" +
            "ITEM: ATOMS id type x y z\n1 1 1 1 1\n2 2 2 1 1\n3 3 1 2 1\n4 3 1 1 2\n";
  }
  const fs::path dump = work / "formaldehyde.dump";
  std::ofstream(dump) << text;
  md::SizeTrajectory(5, 4);
  model::Store().MoleculeChanged = 0;
  const std::size_t told = dialogs.messages().size();
  dialogs.answerFile(mol2.string());
  dialogs.answerFile(dump.string());
  trigger("MenuLAMMPS", "ImportLammpsTrajectory");
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(dialogs.messages().size(), told) << dialogs.messages().back();
  ASSERT_EQ(md::TrajFrameCount(), 2);
  EXPECT_EQ(md::TrajCoord[1][2], (md::TVector3{2, 1, 1}));
  EXPECT_EQ(md::TrajCell[1][0], (md::TVector3{12, 0, 0}));
  auto* player = app->form<animation::TFormAnimation>();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->Visible());
  auto* list = qobject_cast<QListWidget*>(binding->widgetOf(*player->List1));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  // Frame 0 is on show with its own box.
  EXPECT_EQ(md::CellA(), (md::TVector3{11, 0, 0}));
  player->Close();
}

// The Import items of the window's menu table: every item under an "Import" menu and every
// item whose caption begins with "Import ", as the table lists them.
std::vector<std::string> importItems() {
  const std::vector<ui::MenuRow>& rows = mainwindow::MainMenuRows();
  std::map<std::string, const ui::MenuRow*> byName;
  std::set<std::string> parents;
  for (const ui::MenuRow& row : rows) {
    byName[row.name] = &row;
    parents.insert(row.parent);
  }
  const auto underImport = [&byName](const ui::MenuRow& row) {
    for (auto it = byName.find(row.parent); it != byName.end();
         it = byName.find(it->second->parent))
      if (std::string(it->second->caption) == "Import") return true;
    return false;
  };
  std::vector<std::string> items;
  for (const ui::MenuRow& row : rows) {
    const std::string caption = row.caption;
    if (parents.count(row.name) || caption == "-" || (row.flags & ui::kCaption)) continue;
    if (underImport(row) || caption.rfind("Import ", 0) == 0) items.push_back(row.name);
  }
  return items;
}

// What each Import item reads: a small real file of its kind ("corpus:" the engine outputs,
// "source:" the source tree), or why it cannot have one here.
struct ImportCase {
  const char* item;
  // The files the item asks for, in order, separated by ";".
  const char* file;
  const char* skip = nullptr;
  // The notes the read tells on the way, each answered with OK.
  int notes = 0;
  // Open Babel's reader of the file, where its extension does not name one.
  const char* babel = "";
};

const ImportCase kImportCases[] = {
    {"importMopacMO", "source:engines/qm/mopac/tests/data/water_v22.mgf"},
    {"impMopacMO", "source:engines/qm/mopac/tests/data/water_v22.mgf"},
    {"importMopacCharge", "source:engines/qm/mopac/tests/data/water_esp_v22.arc"},
    {"impMopacCharge", "source:engines/qm/mopac/tests/data/water_esp_v22.arc"},
    {"importMopacAnime", "corpus:MOPAC/basicMOPAC2016/dvb_gopt.arc"},
    {"impMopacAnime", "corpus:MOPAC/basicMOPAC2016/dvb_gopt.arc"},
    {"importMopacIRC", "source:engines/qm/mopac/tests/data/water_step_v22.out"},
    {"impMopacIRC", "source:engines/qm/mopac/tests/data/water_step_v22.out"},
    {"importMopacForce", "source:engines/qm/mopac/tests/data/water_force_v22.out"},
    {"impMopacForce", "source:engines/qm/mopac/tests/data/water_force_v22.out"},
    {"importGamessAnime", "corpus:GAMESS/basicGAMESS-US2018/dvb_gopt_a.out"},
    {"impGamessAnime", "corpus:GAMESS/basicGAMESS-US2018/dvb_gopt_a.out"},
    {"importGamessMO", "corpus:GAMESS/basicGAMESS-US2018/water_mp2.out"},
    {"impGamessMO", "corpus:GAMESS/basicGAMESS-US2018/water_mp2.out"},
    {"importGamessHess", "source:engines/qm/gamess/tests/data/water_opt_freq.out"},
    {"impGamessHess", "source:engines/qm/gamess/tests/data/water_opt_freq.out"},
    {"importVECpun", "source:engines/qm/gamess/tests/data/water_opt.pun"},
    {"impVECpunch", "source:engines/qm/gamess/tests/data/water_opt.pun"},
    {"importHESSpun", "source:engines/qm/gamess/tests/data/water.pun"},
    {"impHESSpunch", "source:engines/qm/gamess/tests/data/water.pun"},
    {"impRESPpunch", nullptr, "runs Amber's antechamber on the charges, which Debian lacks"},
    {"importGaussAnime", "source:engines/qm/gaussian/tests/data/water_opt.log"},
    {"impGaussAnime", "source:engines/qm/gaussian/tests/data/water_opt.log"},
    {"importGaussConv", "corpus:Gaussian/basicGaussian09/dvb_scan_relaxed.log"},
    {"impGaussConv", "corpus:Gaussian/basicGaussian09/dvb_scan_relaxed.log"},
    {"importGaussMO", "source:engines/qm/gaussian/tests/data/water_opt.log"},
    {"impGaussMO", "source:engines/qm/gaussian/tests/data/water_opt.log"},
    {"importGaussFreq", "source:engines/qm/gaussian/tests/data/h2co_freq.log"},
    {"impGaussFreq", "source:engines/qm/gaussian/tests/data/h2co_freq.log"},
    {"importGaussArchive", "source:engines/qm/gaussian/tests/data/water_opt.log"},
    {"Archive", "source:engines/qm/gaussian/tests/data/water_opt.log"},
    {"importGaussFchk", "corpus:FChk/basicGaussian09/water_mp2.fchk"},
    {"impFchk", "corpus:FChk/basicGaussian09/water_mp2.fchk"},
    {"importGaussCube", "source:engines/solid/fuzz/seeds/si.cube"},
    {"impCube", "source:engines/solid/fuzz/seeds/si.cube"},
    {"importNWChemAnime", "source:engines/qm/nwchem/tests/data/water_opt.out"},
    {"impNWChemAnime", "source:engines/qm/nwchem/tests/data/water_opt.out"},
    {"importNWchemMO", "source:engines/qm/nwchem/tests/data/water_opt.out"},
    {"impNWchemMO", "source:engines/qm/nwchem/tests/data/water_opt.out"},
    {"importFreqRaman", "source:engines/qm/nwchem/tests/data/water_raman.out"},
    {"FreqRaman", "source:engines/qm/nwchem/tests/data/water_raman.out"},
    {"SMILES1", nullptr, "typed, not a file: the generator's run is ArrivalsSmilesGui's"},
    {"importSMILES", nullptr, "typed, not a file: the generator's run is ArrivalsSmilesGui's"},
    {"ImportGRO", "written:gro"},
    {"ImportTRR", nullptr, "needs a GROMACS run: a .gro and the .trr of its atoms"},
    {"GroFreeEnergyER", nullptr, "reads the folders of a free-energy run, not a molecule"},
    {"GroFreeEnergyBAR", nullptr, "reads the folders of a free-energy run, not a molecule"},
    {"ImportLammpsTrajectory", nullptr,
     "needs a LAMMPS run: a data file and the dump of its atoms"},
    {"ImportAmbCrd",
     "source:engines/md/amber/fuzz/seeds/dipeptide.crd;"
     "source:engines/md/amber/tests/data/dipeptide.prmtop"},
    {"ImportRst", nullptr, "needs an Amber run's folder: the restart files beside its input"},
    {"ImportMdcrd", nullptr, "converts the trajectory with Amber's cpptraj, which Debian lacks"},
    {"impQEAnimation", "source:engines/solid/tests/data/si_relax.pwout", nullptr, 0, "pwscf"},
    {"impQEAnimationMD",
     "source:engines/solid/tests/data/si_cp.pwin;"
     "source:engines/solid/tests/data/si_cp.pos;"
     "source:engines/solid/tests/data/si_cp.cel"},
    {"impQEElectronDensity", nullptr, "reads the output folder (*_qe_data) of a pw.x run"},
    {"impQELowdinCharge", nullptr, "reads the output folder (*_qe_data) of a pw.x run"},
    {"impQEpotential", nullptr, "reads the potential pp.x wrote beside a pw.x run's input"},
    {"impQEband", nullptr, "no band-structure output of pw.x here"},
    {"impQEdos", nullptr, "no density-of-states output of pw.x here"},
    {"impQEesm1", nullptr, "no ESM output of pw.x here"},
    {"impQEEnergyPlot", "source:mdtools/fuzz/seeds/appended.evp"},
};

class ArrivalsImportGui : public ArrivalsGui {
 protected:
  void SetUp() override {
    ArrivalsGui::SetUp();
    // The MO imports hand the orbitals to the program folder's orbital programs.
    for (const char* program : {"jorumbek", "welvish"})
      if (fs::exists(fs::path(QV_PROGRAM_DIR) / program))
        fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, root / "prog" / program);
  }

  // A copy of the file in a folder of its own: readers leave files beside theirs.
  fs::path copyOf(const std::string& item, const std::string& file) {
    const fs::path folder = root / "work" / item;
    fs::create_directories(folder);
    if (file.rfind("written:", 0) == 0) {
      const fs::path sdf = folder / "formaldehyde.sdf";
      std::ofstream(sdf) << mainwindow::testing::kFormaldehydeSdf;
      EXPECT_TRUE(main->OpenMoleculeFile(sdf.string()));
      const fs::path written = folder / ("formaldehyde." + file.substr(8));
      fileio::saveMolecule(written.string());
      return written;
    }
    const bool corpus = file.rfind("corpus:", 0) == 0;
    const fs::path from =
        corpus ? corpusFolder() / file.substr(7) : fs::path(qvSourcePath(file.substr(7).c_str()));
    const fs::path to = folder / from.filename();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
  }
};

// Each Import item of the menu, clicked with a file of its kind: the molecule it brings (or
// the one on show, for an item that brings none) has its bonds, the view whole and centred,
// with the windows the import opened still open and after they are closed, the atom list and
// header current.
TEST_F(ArrivalsImportGui, EveryImportItemEndsWithTheMoleculeShownWhole) {
  const fs::path start = root / "work" / "start.sdf";
  std::ofstream(start) << mainwindow::testing::kFormaldehydeSdf;
  std::map<std::string, const ImportCase*> cases;
  for (const ImportCase& c : kImportCases) cases[c.item] = &c;
  std::string skipped;
  for (const std::string& name : importItems()) {
    SCOPED_TRACE(name);
    const auto found = cases.find(name);
    if (found == cases.end()) {
      ADD_FAILURE() << "the Import item " << name << " has no file of its kind in this table";
      continue;
    }
    const ImportCase& c = *found->second;
    if (c.skip) {
      skipped += "\n  " + name + ": " + c.skip;
      continue;
    }
    // Each starts from the same molecule on show.
    model::Store().MoleculeChanged = 0;
    ASSERT_TRUE(main->OpenMoleculeFile(start.string()));
    std::vector<fs::path> files;
    for (std::string rest = c.file; !rest.empty();) {
      const std::size_t end = rest.find(';');
      files.push_back(copyOf(name, rest.substr(0, end)));
      rest = end == std::string::npos ? "" : rest.substr(end + 1);
    }
    const fs::path& file = files.front();
    QAction* action = actionOfItem(name);
    ASSERT_NE(action, nullptr);
    if (!action->isEnabled()) {
      ADD_FAILURE() << "disabled";
      continue;
    }
    // Nothing left of the item before.
    dialogs = ui::ScriptedDialogs();
    for (const fs::path& each : files) dialogs.answerFile(each.string());
    for (int k = 0; k < c.notes; ++k) dialogs.answerMessage(ui::mrOk);
    const long long before = model::MoleculeReplacements();
    action->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.pending(), 0u) << "the file was never asked for";
    const std::vector<std::string> shownMessages = dialogs.messages();
    for (std::size_t k = static_cast<std::size_t>(c.notes); k < shownMessages.size(); ++k)
      ADD_FAILURE() << "told: " << shownMessages[k];
    const bool arrived = model::MoleculeReplacements() != before;
    std::cout << name << ": " << model::Store().AtomCount << " atoms, " << model::Store().BondCount
              << " bonds" << (arrived ? "" : " (the molecule on show stays)") << "\n";
    // The bonds Open Babel perceives where it reads the file, and some bonds in a molecule
    // of several atoms otherwise.
    if (const auto theirs = openBabelBonds(file, c.babel);
        theirs && theirs->first == model::Store().AtomCount) {
      EXPECT_EQ(storeBonds(), theirs->second) << "Open Babel perceives other bonds";
    } else if (model::Store().AtomCount > 1) {
      EXPECT_GT(model::Store().BondCount, 0) << "no bonds";
    }
    // While the windows it opened are still open (an orbital plot with no map drawn yet), the
    // view shows the molecule, not a message in its place.
    expectShown("import_open_" + name, "");
    // The windows it opened are closed as the user closes them, which ends their modes.
    for (const auto& form : app->forms())
      if (form.get() != main && form->Visible()) form->Close();
    QApplication::processEvents();
    expectShown("import_" + name, "");
  }
  std::cout << "Import items without a file here:" << skipped << "\n";
}

// The orbital imports of every engine, each through its menu item with a real file: the MO
// plot window comes up with the Energy Level Diagram beside it, which names the file's HOMO
// and marks its line at once, and the view goes on showing the imported molecule (its header
// and atoms) until a map of an orbital is drawn.
TEST_F(ArrivalsImportGui, EveryOrbitalImportShowsItsHomoAndKeepsTheMoleculeInView) {
  const struct {
    const char* item;
    const char* file;
  } rows[] = {
      {"impMopacMO", "source:engines/qm/mopac/tests/data/water_v22.mgf"},
      {"impFchk", "corpus:FChk/basicGaussian09/water_mp2.fchk"},
      {"impGaussMO", "source:engines/qm/gaussian/tests/data/water_opt.log"},
      {"impGamessMO", "corpus:GAMESS/basicGAMESS-US2018/water_mp2.out"},
      {"impNWchemMO", "source:engines/qm/nwchem/tests/data/water_opt.out"},
  };
  auto* plot = app->form<orbitals::TFormMOPlot>();
  ASSERT_NE(plot, nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item);
    const fs::path file = copyOf(row.item, row.file);
    model::Store().MoleculeChanged = 0;
    dialogs = ui::ScriptedDialogs();
    dialogs.answerFile(file.string());
    QAction* action = actionOfItem(row.item);
    ASSERT_NE(action, nullptr);
    action->trigger();
    QApplication::processEvents();
    for (const std::string& told : dialogs.messages()) ADD_FAILURE() << "told: " << told;
    const model::MoleculeStore& s = model::Store();
    EXPECT_EQ(s.AtomCount, 3);
    ASSERT_TRUE(plot->Visible());
    // Water has five occupied orbitals; the frozen-core or valence-only listings fewer.
    EXPECT_GT(s.MoHomo, 0);
    orbitals::TFormEnergyLevel* levels = plot->FormEnergyLevel;
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(levels->Visible()) << "the energy levels did not come up with the plot";
    const std::string label = levels->Label1->Caption();
    EXPECT_TRUE(label == "HOMO=" + std::to_string(s.MoHomo) ||
                label == "Alpha(" + std::to_string(s.MoHomo) + ")")
        << label;
    EXPECT_EQ(levels->Alpha->ItemIndex(), s.MoLastAlpha - s.MoHomo) << "the HOMO is not marked";
    const QImage diagram = binding->windowOf(*levels)->grab().toImage();
    const std::string diagramName = std::string("energy_levels_") + row.item + ".png";
    diagram.save(QString::fromStdString((root / diagramName).string()));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      diagram.save(QString::fromStdString((fs::path(keep) / diagramName).string()));
    // The view: the molecule's header at the top left, and atoms about the middle.
    main->RedrawMainView();
    QApplication::processEvents();
    const QImage shot = view();
    save(shot, std::string("orbital_import_") + row.item + ".png");
    const QRgb background = shot.pixel(shot.width() - 2, shot.height() - 2);
    const auto inked = [&](int x0, int y0, int x1, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (shot.pixel(x, y) != background) return true;
      return false;
    };
    EXPECT_TRUE(inked(0, 0, 60, 40)) << "no header: the view shows no molecule";
    const int cx = shot.width() / 2, cy = shot.height() / 2;
    EXPECT_TRUE(inked(cx - 60, cy - 60, cx + 60, cy + 60)) << "no atoms in the middle";
    plot->Close();
    QApplication::processEvents();
  }
}

// The builders that hand a molecule to the window, driven through their windows.
class ArrivalsBuildersGui : public ArrivalsGui {
 protected:
  void click(ui::Form& form, const std::string& button) {
    QWidget* widget = binding->widgetOf(form.find<ui::Button>(button));
    ASSERT_NE(widget, nullptr) << button;
    ASSERT_TRUE(widget->isEnabled()) << button;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
  }
  void pick(ui::ListBox& box, int row) {
    auto* list = qobject_cast<QListWidget*>(binding->widgetOf(box));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
    QApplication::processEvents();
  }
  void openItem(const std::string& name) {
    QAction* action = actionOfItem(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  }
  fs::path caffeine() {
    const fs::path file = root / "work" / "caffeine.sdf";
    if (!fs::exists(file))
      fs::copy_file(qvSourcePath("mainwindow/qt/tests/data/caffeine.sdf"), file);
    return file;
  }
  fs::path formaldehyde() {
    const fs::path file = root / "work" / "formaldehyde.sdf";
    std::ofstream(file) << mainwindow::testing::kFormaldehydeSdf;
    return file;
  }
};

// Others > Molecular Library: caffeine added, formaldehyde opened, caffeine loaded back; Edit >
// Create/Edit Cell: a cell made round the molecule; MD > Polymer > Homo Polymer Builder: a
// monomer displayed. Each comes into the window with its bonds, whole and centred.
TEST_F(ArrivalsBuildersGui, TheBuildersWindowsHandTheirMoleculeToTheFinish) {
  const auto caffeineBonds = openBabelBonds(caffeine());
  ASSERT_TRUE(caffeineBonds);

  // The molecular library.
  ASSERT_TRUE(main->OpenMoleculeFile(caffeine().string()));
  openItem("MolecularLibrary");
  auto* library = app->form<mainwindow::tools::TFormMolecularLibrary>();
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(library->Visible());
  // The library stores a molecule as a MOPAC input, under the keyword text when it is a MOPAC
  // head (otherwise MOPAC's setup window asks for one): the user has typed one.
  auto* keywords = qobject_cast<QPlainTextEdit*>(binding->widgetOf(*main->qmGroup.Text1));
  ASSERT_NE(keywords, nullptr);
  keywords->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(keywords, "PM7");
  QApplication::processEvents();
  dialogs.answerInput("caffeine");
  click(*library, "ButtonAddMol");
  ASSERT_TRUE(main->OpenMoleculeFile(formaldehyde().string()));
  ASSERT_EQ(model::Store().AtomCount, 4);
  pick(*library->ListBoxMol, 0);
  click(*library, "ButtonLoadMol");
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  EXPECT_EQ(model::Store().AtomCount, caffeineBonds->first);
  EXPECT_EQ(storeBonds(), caffeineBonds->second);
  library->Close();
  expectShown("builder_library", "temp.dat");

  // The cell builder: a cell round the molecule, applied to it.
  ASSERT_TRUE(main->OpenMoleculeFile(caffeine().string()));
  openItem("CreateExpandBox");
  auto* cell = app->form<mdtools::TFormCreateExpandBox>();
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->Visible());
  click(*cell, "ButtonCreate");
  click(*cell, "ButtonApply");
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_EQ(storeBonds(), caffeineBonds->second);
  if (cell->Visible()) cell->Close();
  expectShown("builder_cell", "caffeine.sdf");

  // The polymer builder: a registered monomer displayed in the window.
  model::Store().MoleculeChanged = 0;
  ASSERT_TRUE(main->OpenMoleculeFile(formaldehyde().string()));
  fileio::MonomerFolder = (root / "xjo").string();
  fs::create_directories(fileio::MonomerFolder);
  const fs::path monomer = fs::path(fileio::MonomerFolder) / "propylene.xjo";
  fs::copy_file(qvSourcePath("tools/polymer/tests/data/propylene.xjo"), monomer);
  const auto monomerBonds = openBabelBonds(monomer, "mol2");
  ASSERT_TRUE(monomerBonds);
  openItem("HomoPolymerBuilder");
  auto* polymer = app->form<mdtools::TFormHomoPolymerBuilder>();
  ASSERT_NE(polymer, nullptr);
  ASSERT_TRUE(polymer->Visible());
  pick(*polymer->ListBoxMonomer, 0);
  click(*polymer, "ButtonDisplay");
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  EXPECT_EQ(model::Store().AtomCount, monomerBonds->first);
  EXPECT_EQ(storeBonds(), monomerBonds->second);
  polymer->Close();
  expectShown("builder_polymer", "propylene.xjo");
}

// The generator's run has a fixture (and a process) of its own.
class ArrivalsSmilesGui : public ArrivalsGui {};

// File > Import > SMILES: the generator's molecule is drawn at once, fitted and centred, with
// the bonds Open Babel gives the same SMILES.
TEST_F(ArrivalsSmilesGui, ASmilesImportIsShownAtOnce) {
  // The generator, the batch interpreter it runs under and the tee of its log, in the test's
  // program folder.
  for (const char* program : {"vorlune", "qvbatch", "lommerin"}) {
    const fs::path built = fs::path(QV_PROGRAM_DIR) / program;
    if (!fs::exists(built)) GTEST_SKIP() << program << " is not built";
    fs::copy_file(built, root / "prog" / program);
  }
  // Its force field, as the program folder ships it.
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "MMFF94.mff", root / "prog" / "MMFF94.mff");
  platform::setBatchInterpreter(root / "prog" / "qvbatch");
  const fs::path start = root / "work" / "start.sdf";
  std::ofstream(start) << mainwindow::testing::kFormaldehydeSdf;
  ASSERT_TRUE(main->OpenMoleculeFile(start.string()));
  trigger("ImportFile", "SMILES1");
  auto* form = app->form<qm::conformer::TFormVorlune>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->Visible());
  form->smilesCombo->SetText("CCO");
  QApplication::processEvents();
  QWidget* convert = binding->widgetOf(form->find<ui::Button>("convert"));
  ASSERT_NE(convert, nullptr);
  QTest::mouseClick(convert, Qt::LeftButton, {}, convert->rect().center());
  QApplication::processEvents();
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  std::string log;
  {
    std::ifstream in(root / "work" / "quorva_conf.txt");
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string files;
  for (const auto& entry : fs::directory_iterator(root / "work"))
    files += " " + entry.path().filename().string();
  ASSERT_EQ(model::Store().AtomCount, 9) << "the generator's log: " << log << "; files:" << files;
  const fs::path ethanol = root / "work" / "ethanol.sdf";
  const platform::CapturedRun babel = platform::runCaptured(
      "/usr/bin/obabel", {"-:CCO", "-h", "--gen3d", "-osdf", "-O", ethanol.string()});
  ASSERT_EQ(babel.exitCode, 0) << babel.err;
  const auto theirs = openBabelBonds(ethanol);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(storeBonds().size(), theirs->second.size());
  form->Close();
  expectShown("smiles", "xjsmiles");
  platform::setBatchInterpreter({});
}

}  // namespace
