/*
 * Plays the File, Help, path and keyword items of the main window against scripted dialogs and
 * real files in a temporary folder. The first tests check the Open filter and the GAMESS keyword
 * switch as plain functions. The others share a fixture that starts the window with an empty store
 * and an unsaved current file, queue the answers to the dialogs, click an item and then look at
 * the store, the files and the messages. Outside programs are replaced by scripts that record how
 * they were started. Answers must be queued before the click that uses them, and global paths and
 * PATH are put back after use.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engines/qm/forms/keyword_texts.h"
#include "engines/solid/forms/form_qe_keywords.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/recent_files.h"
#include "fileio/sdf_format.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_program_path.h"
#include "mainwindow/help_menu.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/tests/engine_menu_fixture.h"
#include "mainwindow/window_file.h"
#include "model/job_queue.h"
#include "model/store_symbols.h"
#include "registry/registry.h"
#include "ui/events.h"
#include "ui/tool_bar.h"

namespace fs = std::filesystem;
using mainwindow::OpenFilterIndex;
using mainwindow::SwitchGamessCoordinates;
using mainwindow::TFormMain;
using mainwindow::TFormProgramPath;

namespace {

// Filter entries count from 1, with "*.*" first and MOPAC second. Unknown and empty extensions
// fall back to 2, case does not matter, and an extension with a digit behind it, such as "out1" or
// "frg9", still finds its entry.
TEST(OpenFilterTest, PreselectsTheEntryOfTheExtension) {
  const struct {
    const char* ext;
    int index;
  } cases[] = {{"sdf2", 9},   {"SDF", 9},   {"mol", 9},   {"mop", 2},   {"abc", 2},
               {"", 2},       {"xyz", 14},  {"out1", 18}, {"cube", 19}, {"frg9", 17},
               {"pwout", 24}, {"data", 22}, {"mol2", 10}, {"in", 7},    {"car", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    EXPECT_EQ(OpenFilterIndex(c.ext), c.index);
  }
  const std::string& filter = mainwindow::OpenFilter();
  EXPECT_EQ(filter.rfind("*.*|*.*|MOPAC(*.dat,*.mop)|*.dat;*.mop|", 0), 0u);
  // Each entry is a text and a pattern, so n entries need 2n - 1 bars: 49 bars are 25 entries.
  EXPECT_EQ(std::count(filter.begin(), filter.end(), '|'), 49);
  // Every format offered has a reader.
  for (const char* gone : {"car(", "Biograph(", "turbomole("})
    EXPECT_EQ(filter.find(gone), std::string::npos) << gone;
}

// The Open dialog's lines and the format table's come from the one format list: the same text
// whichever builds it, and the line each extension preselects is the row of its format.
TEST(OpenFilterTest, TheDialogsLinesAreTheFormatTables) {
  const fileio::FormatRegistry table = registry::formatTable();
  EXPECT_EQ(mainwindow::OpenFilter(), table.openFilter());
  // Rows without a shown text have no line in the dialog and are left out, or the positions would
  // shift. The pointers refer into table, which has to live as long as they are used.
  std::vector<const fileio::FormatRow*> lines;
  for (const fileio::FormatRow& row : table.rows())
    if (!row.open.shown.empty()) lines.push_back(&row);
  const struct {
    const char* ext;
    const char* rowId;
  } cases[] = {{"gms", "gamess-input"}, {"p2n", "pdb"},           {"sdf3", "mdl-mol"},
               {"cfg", "ferrunel"},     {"cube", "cube"},         {"pwin", "qe-input"},
               {"trj", "gamess-md"},    {"com", "gaussian-input"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const int index = OpenFilterIndex(c.ext);
    // Entry 1 is "*.*", so entry 2 is lines[0]. The bounds are asserted first, because a wrong
    // index would read outside the vector.
    ASSERT_GE(index, 2);
    ASSERT_LT(index - 2, static_cast<int>(lines.size()));
    // p2n files are listed on the PDB line, "sdf3" on the MDL line by its first letters.
    EXPECT_EQ(lines[index - 2]->id, c.rowId);
  }
}

TEST(OpenFilterTest, SaveAsXyzSwitchesTheGamessCoordinates) {
  // Switching on turns ZMT, ZMTMPC into UNIQUE and leaves CART, while switching off turns UNIQUE
  // and CART into ZMTMPC. A text with a $CONTRL group comes back in capitals with its line ends
  // kept; a text without one comes back as it was, case included.
  const struct {
    const char* label;
    const char* text;
    bool on;
    const char* expected;
  } cases[] = {
      {"zmt at a line end", " $contrl coord=zmt\r\n $end", true, " $CONTRL COORD=UNIQUE\r\n $END"},
      {"zmt before a blank", " $contrl coord=zmt $end", true, " $CONTRL COORD=UNIQUE $END"},
      {"zmtmpc on", " $CONTRL COORD=ZMTMPC $END", true, " $CONTRL COORD=UNIQUE $END"},
      {"unique off", " $contrl coord=unique $end", false, " $CONTRL COORD=ZMTMPC $END"},
      {"cart off", " $CONTRL COORD=CART\n $END", false, " $CONTRL COORD=ZMTMPC\n $END"},
      {"cart stays on", " $CONTRL COORD=CART $END", true, " $CONTRL COORD=CART $END"},
      {"no contrl group", "am1 coord=zmt\n", true, "am1 coord=zmt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(SwitchGamessCoordinates(c.text, c.on), c.expected);
  }
}

class FileMenuTest : public mainwindow::testing::EngineMenuTest {
 protected:
  // Writes a one-atom XYZ file, made of the count, an empty title and the atom at the origin, and
  // returns its full path.
  std::string xyz(const std::string& name, const char* symbol) {
    return work.write(name, std::string("1\n\n") + symbol + " 0 0 0\n");
  }
  // A stand-in program that writes its arguments, one a line, and its folder to `record`
  // (aside first, then renamed: the file is whole once it is there).
  std::string recorder(const std::string& name, const std::string& record) {
    const std::string path =
        work.write(name, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" + record +
                             ".part'\nmv '" + record + ".part' '" + record + "'\n");
    // Without the execute permission the program could not start the script.
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  // The recorded lines once the detached program has written them.
  std::vector<std::string> recorded(const std::string& record) {
    // Waits at most 2400 x 50 ms, which is two minutes, so a program that never starts fails the
    // test and does not hang it.
    for (int i = 0; i < 2400 && !fs::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> lines;
    std::string text = ui::testing::Folder(fs::path(record).parent_path())
                           .read(fs::path(record).filename().string());
    // Splits at the line ends without adding an empty entry after the last one, but keeps empty
    // lines: "/dir\n\n" gives "/dir" and "". A last line without a line end is taken to the end of
    // the text.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }
};

// Help > Periodic Table opens the page of the program folder in the desktop's browser; the
// build makes the page from the shipped element file.
TEST_F(FileMenuTest, PeriodicTableOpensTheShippedPage) {
  const std::string built = ui::testing::Folder(QV_PROGRAM_DIR).read("PeriodicTable.html");
  EXPECT_NE(built.find("<small>26</small><br><b>Fe</b><br><small>55.845</small>"),
            std::string::npos);
  EXPECT_EQ(built.find("<b>Bq</b>"), std::string::npos) << "the extra entries are no elements";
  auto& form = start();
  const std::string record = work.file("opened");
  // The script carries the name of the desktop's opener, and its folder goes to the front of PATH,
  // so it is found before the system's own.
  recorder("xdg-open", record);
  const char* path = std::getenv("PATH");
  // getenv may return null, and its text may not survive the setenv below, so the value is copied
  // into a string.
  const std::string savedPath = path ? path : "";
  ::setenv("PATH", (work.path().string() + ":" + savedPath).c_str(), 1);
  // The first click comes before the page is in the program folder and gets the message; the
  // second comes after the copy and opens it.
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("PeriodicTable").userClick());
  EXPECT_EQ(dialogs.messages().back(), model::AppPath + "PeriodicTable.html not found");
  const std::string page = (fs::path(model::AppPath) / "PeriodicTable.html").string();
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "PeriodicTable.html", page);
  EXPECT_TRUE(form.item("PeriodicTable").userClick());
  ::setenv("PATH", savedPath.c_str(), 1);
  const std::vector<std::string> lines = recorded(record);
  // One line for the folder and one for the argument: the opener gets the page and nothing else.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], page);
}

// Help > Manual opens the program folder's manual (named when it is missing), and the web
// manual, the home page and the tutorials open the site's pages, all with the desktop's opener.
TEST_F(FileMenuTest, HelpItemsOpenTheirPages) {
  auto& form = start();
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  ::setenv("PATH", (work.path().string() + ":" + savedPath).c_str(), 1);
  const std::string manual = model::AppPath + "mainmanual_en.html";
  dialogs.answerMessage(ui::mrOk);
  // Clicked before the manual is written, so this run checks the message; the table below clicks
  // the same item again with the file in place.
  EXPECT_TRUE(form.item("quorvaHelp").userClick());
  EXPECT_EQ(dialogs.messages().back(), manual + " not found");
  std::ofstream(manual) << "<html></html>";
  const struct {
    const char* item;
    std::string page;
  } rows[] = {
      {"quorvaHelp", manual},
      {"webManual", "https://quorvalen.org/en/manual_en.html"},
      {"homePage", "https://quorvalen.org/"},
      {"MenuTutorialYouTube",
       "https://www.youtube.com/results?search_type=&search_query=quorvalen&aq=f"},
      {"MenuTutorialDPD", "https://quorvalen.org/jp/tutorials/LAMMPS_tutorial_7(DPD)V6.pdf"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item);
    // A record of its own for each item: the opener runs detached.
    const std::string record = work.file(std::string("opened_") + row.item);
    recorder("xdg-open", record);
    EXPECT_TRUE(form.item(row.item).userClick());
    const std::vector<std::string> lines = recorded(record);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], row.page);
  }
  ::setenv("PATH", savedPath.c_str(), 1);
  // In Japanese the manual is the Japanese one where it is installed, else the English one.
  EXPECT_EQ(mainwindow::HelpPageOf("quorvaHelp", model::AppPath, "JP"), manual);
  std::ofstream(model::AppPath + "mainmanual_jp.html") << "<html></html>";
  EXPECT_EQ(mainwindow::HelpPageOf("quorvaHelp", model::AppPath, "JP"),
            model::AppPath + "mainmanual_jp.html");
  // The web manual depends on the language alone, so any program folder will do here.
  EXPECT_EQ(mainwindow::HelpPageOf("webManual", "/p/", "JP"),
            "https://quorvalen.org/jp/manual_jp.html");
}

// The shipped manual, which Help > Manual opens from the program folder, covers every menu
// of the main window and every program of the folder by name, as the build lists them.
TEST_F(FileMenuTest, TheShippedManualNamesEveryMenuAndProgram) {
  std::ifstream in(std::string(QV_PROGRAM_DIR) + "/mainmanual_en.html");
  ASSERT_TRUE(in) << "no manual in the program folder";
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Rows without a parent are the menus of the menu bar. The '&' in a caption marks the shortcut
  // letter and is not part of the text in the manual, so it is removed before the search.
  for (const ui::MenuRow& row : mainwindow::MainMenuRows()) {
    if (std::string(row.parent).empty()) {
      std::string caption = row.caption;
      std::erase(caption, '&');
      EXPECT_NE(text.find("<td>" + caption + "</td>"), std::string::npos) << caption;
    }
  }
  std::ifstream list(std::filesystem::path(QV_PROGRAM_DIR).parent_path() / "program_list.txt");
  int programs = 0;
  for (std::string name; std::getline(list, name);) {
    if (name.empty()) continue;
    ++programs;
    EXPECT_NE(text.find("<code>" + name + "</code>"), std::string::npos) << name;
  }
  // With a missing or empty list the loop above would check nothing and still pass; the minimum
  // count rules that out.
  EXPECT_GT(programs, 20);
}

TEST_F(FileMenuTest, OpenProposesTheCurrentFileAndReadsTheChoice) {
  auto& form = start();
  // This file is never written. The dialog takes its proposals from the name alone: entry 9 for
  // the "sdf2" extension, the file name and the folder.
  model::CurrentFile = work.file("a.sdf2");
  const std::string file = xyz("b.xyz", "O");
  dialogs.answerFile(file);
  EXPECT_TRUE(form.item("Openfile").userClick());
  const ui::FileRequest& request = dialogs.asked().back().file;
  EXPECT_EQ(request.filterIndex, 9);
  EXPECT_EQ(request.fileName, "a.sdf2");
  EXPECT_EQ(request.initialDir, work.path().string());
  EXPECT_EQ(model::CurrentFile, file);
  EXPECT_EQ(model::Store().AtomCount, 1);
  // The recent files count from 1 with the newest first, and the menu caption puts the number in
  // front as its shortcut.
  EXPECT_EQ(model::RecentFiles[1], file);
  EXPECT_EQ(form.item("usedfile1").Caption(), "&1 " + file);

  // A name that does not exist brings a message and leaves the current file from the first opening
  // in place.
  dialogs.answerFile(work.file("gone.xyz"));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.item("Openfile").userClick());
  EXPECT_EQ(dialogs.messages().back(), work.file("gone.xyz") + " is not found");
  EXPECT_EQ(model::CurrentFile, file);
}

TEST_F(FileMenuTest, AFailedSaveStopsOpenAndTheDrop) {
  auto& form = start();
  const std::string first = xyz("first.xyz", "C");
  // A folder of that name cannot be written: the save fails.
  model::CurrentFile = work.file("locked.xyz");
  fs::create_directories(model::CurrentFile);
  model::Store().MoleculeChanged = 1;
  // Yes asks for the save, and the second answer closes the box about its failure. No file answer
  // is queued.
  dialogs.answerMessage(ui::mrYes);
  dialogs.answerMessage(ui::mrOk);  // "Failed to Save"
  EXPECT_TRUE(form.item("Openfile").userClick());
  // Both answers were used, so the question and the failure box did appear.
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(model::CurrentFile, work.file("locked.xyz"));
  // The molecule must still count as changed after the failed save, or the next action would drop
  // it without asking.
  EXPECT_EQ(model::Store().MoleculeChanged, 1);

  // Three dropped files, Cancel at the question: none is read.
  dialogs.answerMessage(ui::mrCancel);
  // The second and third files are written here as a side effect of building the list; the next
  // drop refers to them by name.
  EXPECT_TRUE(form.userDropFiles({first, xyz("2.xyz", "N"), xyz("3.xyz", "O")}));
  EXPECT_EQ(model::CurrentFile, work.file("locked.xyz"));

  // Unchanged, all three are read in turn and the last one stays.
  model::Store().MoleculeChanged = 0;
  EXPECT_TRUE(form.userDropFiles({first, work.file("2.xyz"), work.file("3.xyz")}));
  EXPECT_EQ(model::CurrentFile, work.file("3.xyz"));
  EXPECT_EQ(model::RecentFiles[1], work.file("3.xyz"));
  // Each file read moves the earlier ones down by one, so the first of the three dropped files
  // ends in place 3.
  EXPECT_EQ(model::RecentFiles[3], first);
}

// The window makes a file current only once it was read: a bad file leaves the name, its
// parts, the molecule and the recent files as they were, whether opened or dropped.
TEST_F(FileMenuTest, AFileThatCannotBeReadLeavesTheCurrentFileAsItWas) {
  auto& form = start();
  const std::string good = xyz("good.xyz", "O");
  ASSERT_TRUE(form.OpenMoleculeFile(good));
  EXPECT_EQ(model::CurrentBaseName, "good");
  EXPECT_EQ(model::CurrentDir, work.path().string() + "/");
  // The first line announces two atoms, but a single row follows and it has two coordinates, so
  // the reader must refuse the file.
  const std::string bad = work.write("bad.xyz", "2\n\nO 0 0\n");
  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(form.OpenMoleculeFile(bad));
  EXPECT_NE(dialogs.messages().back().find("bad.xyz:"), std::string::npos);
  dialogs.answerMessage(ui::mrOk);
  // The return value says that the window took the drop, not that the file was read: it is true
  // here although the reading fails.
  EXPECT_TRUE(form.userDropFiles({bad}));
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(model::CurrentFile, good);
  EXPECT_EQ(model::CurrentBaseName, "good");
  EXPECT_EQ(model::RecentFiles[1], good);
  EXPECT_EQ(model::Store().AtomCount, 1);
}

TEST_F(FileMenuTest, RecentFilesNewAndClearHistory) {
  auto& form = start();
  const std::string file = xyz("r.xyz", "S");
  model::RecentFiles[2] = file;
  // The entry was put into the array by hand, so the menu has to be brought up to date before its
  // item can open the file.
  form.UpdateRecentFileMenu();
  EXPECT_TRUE(form.item("usedfile2").userClick());
  EXPECT_EQ(model::CurrentFile, file);
  EXPECT_EQ(model::Store().AtomCount, 1);

  qm::KeywordText = "AM1 PRECISE";
  form.item("xyzSave").SetChecked(true);
  EXPECT_TRUE(form.item("Newmol").userClick());
  // New starts with methane, five atoms and four bonds, as an unchanged molecule, and takes the
  // check mark off xyzSave.
  EXPECT_EQ(model::Store().AtomCount, 5);
  EXPECT_EQ(model::Store().BondCount, 4);
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
  EXPECT_FALSE(form.item("xyzSave").Checked());

  // The first round answers Cancel and the history must stay; the second answers Yes and all
  // places must be empty.
  dialogs.answerMessage(ui::mrCancel);
  EXPECT_TRUE(form.item("ClearUsedFileHistory").userClick());
  EXPECT_EQ(dialogs.asked().back().message.text, "Clear History?");
  EXPECT_FALSE(model::RecentFiles[1].empty());
  dialogs.answerMessage(ui::mrYes);
  EXPECT_TRUE(form.item("ClearUsedFileHistory").userClick());
  for (int k = 1; k <= model::kRecentFileCount; ++k) EXPECT_TRUE(model::RecentFiles[k].empty());
  EXPECT_EQ(form.item("usedfile1").Caption(), "&1 ");
}

TEST_F(FileMenuTest, SaveAsXyzRewritesTheKeywordText) {
  auto& form = start();
  qm::KeywordText = " $contrl runtyp=optimize coord=zmt\r\n $end";
  // A click flips the check mark, so starting unchecked makes this click the one that switches to
  // Cartesian coordinates.
  form.item("xyzSave").SetChecked(false);
  EXPECT_TRUE(form.item("xyzSave").userClick());
  EXPECT_TRUE(form.item("xyzSave").Checked());
  EXPECT_EQ(form.qmGroup.Text1->Text(), " $CONTRL RUNTYP=OPTIMIZE COORD=UNIQUE\r\n $END");
}

TEST_F(FileMenuTest, JmolGetsAMolFileBelowAThousandAtomsElseAPdbFile) {
  auto& form = start();
  const std::string record = work.file("jmol.args");
  model::JmolPath = recorder("jmol/jmol", record);
  // The start items are enabled by their paths, so they are updated after the path is set;
  // otherwise the click could meet a disabled item.
  form.qmGroup.UpdateStartMenuItems();
  // The two numbers lie on either side of the limit. The counts line of a V2000 mol file has three
  // columns for the atoms, so 999 is the largest number it holds.
  for (const int atoms : {999, 1000}) {
    SCOPED_TRACE(atoms);
    // recorded() waits for the file to appear, so the record of the previous round has to go, or
    // its old lines would be read at once.
    fs::remove(record);
    // Setting both counts to 0 empties the store; the atoms are then added in a row, 2.0 apart.
    model::Store().AtomCount = 0;
    model::Store().BondCount = 0;
    for (int i = 0; i < atoms; ++i) model::addAtom("C", 6, i * 2.0, 0, 0);
    EXPECT_TRUE(form.item("jmol").userClick());
    const std::vector<std::string> lines = recorded(record);
    ASSERT_EQ(lines.size(), 2u);
    // Jmol is started in the folder of its own program, not in that of the current file.
    EXPECT_EQ(lines[0], work.file("jmol"));
    const std::string expected =
        (fs::path(model::StackPath) / (atoms < 1000 ? "quorva_temp.mol" : "quorva_temp.pdb"))
            .string();
    // Compared as paths and not as strings, so that a doubled slash makes no difference.
    EXPECT_EQ(fs::path(lines[1]), fs::path(expected));
    EXPECT_TRUE(fs::exists(expected));
  }
  model::JmolPath = work.file("nothere/jmol");
  dialogs.answerMessage(ui::mrOk);
  // The handler is called directly, which reaches its own check for a missing program whatever the
  // state of the menu item.
  form.fileGroup.jmolClick();
  EXPECT_EQ(dialogs.messages().back(), model::JmolPath + " Nothing");
  model::JmolPath.clear();
}

TEST_F(FileMenuTest, MercuryAndTheJobManagerStartFromArgumentVectors) {
  auto& form = start();
  const std::string record = work.file("mercury.args");
  // The blank in this folder, and the blank and semicolon in the file name below, would be split
  // by a shell. They must arrive unchanged as one path and one argument.
  model::MercuryPath = recorder("my tools/mercury", record);
  form.qmGroup.UpdateStartMenuItems();
  model::CurrentFile = work.file("a b;c.cif");
  EXPECT_TRUE(form.item("Mercury").userClick());
  std::vector<std::string> lines = recorded(record);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], work.file("a b;c.cif"));

  fs::remove(record);
  model::CurrentFile = work.file("a.xyz");
  EXPECT_TRUE(form.item("Mercury").userClick());
  lines = recorded(record);
  ASSERT_EQ(lines.size(), 2u);
  // A current file that is no CIF file is handed over as an empty argument, which is still an
  // argument, so the record has two lines.
  EXPECT_EQ(lines[1], "");
  model::MercuryPath.clear();

  const std::string jm = work.file("jm.args");
  // The job manager is looked for in the program folder, so the script is copied there; copy_file
  // takes its permissions along.
  fs::copy_file(recorder("dowmark", jm), program.file("dowmark"));
  form.fileGroup.jobmanagerClick();
  lines = recorded(jm);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], model::kJobManagerStartWord);
}

TEST_F(FileMenuTest, PathItemsStoreTheirEntryAndUpdateTheStartItems) {
  auto& form = start();
  const struct {
    const char* item;
    const char* caption;
    const char* filter;
  } cases[] = {
      {"mosfProgLoc", "Mosf Program Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"cygLoc", "Cygwin Program Path", "kept"},
      {"lammpsLoc", "LAMMPS Program Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"mpich2loc", "MPICH2 mpiexec Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"amberLoc", "Amber Program Path (AMBERHOME)", "*.exe|*.exe|All(*.*)|*.*"},
      {"QEProgLoc", "Quantum Espresso (pw.exe) Program Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"FDMNESProgLoc", "FDMNES Program Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"conflexprogloc", "CONFLEX Program Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"jmolLoc", "Jmol Program Path", "*.bat|*.bat|All(*.*)|*.*"},
      {"MercuryPath", "Mercury Program Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"povLoc", "Povray Program Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"openscadPath", "OpenSCAD Program Path", "*.exe|*.exe|All(*.*)|*.*"},
      {"edProg", "Editor Program Path", "*.exe|*.exe|All(*.*)|*.*"},
  };
  // The path entries are global, so their values are kept before the cases overwrite them and are
  // written back at the end.
  std::vector<std::string> kept;
  for (const auto& entry : model::ProgramPathTable())
    kept.push_back(fileio::programPathInUse(entry));
  auto* dialog = app->form<TFormProgramPath>();
  ASSERT_NE(dialog, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // The label is given a mark beforehand. Items with a filter of their own replace it, while
    // cygLoc leaves it alone, which is why its row expects "kept".
    dialog->Label1->SetCaption("kept");
    const std::string chosen = work.write(std::string("bin/") + c.item, "");
    // The lambda refers to locals of this round, which is fine because the click below runs it
    // before the round ends.
    app->headlessLoop().onModal([&](ui::Form& f) {
      EXPECT_EQ(f.Caption(), c.caption);
      EXPECT_EQ(dialog->Label1->Caption(), c.filter);
      EXPECT_TRUE(dialog->Edit1->userSetText(chosen));
      EXPECT_TRUE(f.find<ui::Button>("OK").userClick());
    });
    EXPECT_TRUE(form.item(c.item).userClick());
    // The entry is looked up by the caption of the dialog, so this also checks that each item
    // belongs to the entry of that name.
    EXPECT_EQ(fileio::programPathInUse(*model::FindProgramPathByCaption(c.caption)), chosen);
  }
  // The Jmol and Mercury items follow their new paths.
  EXPECT_TRUE(form.item("jmol").Enabled());
  EXPECT_TRUE(form.item("Mercury").Enabled());
  for (std::size_t i = 0; i < kept.size(); ++i)
    fileio::programPathInUse(model::ProgramPathTable()[i]) = kept[i];
}

}  // namespace

namespace {

// A file's bytes and modification time, to tell that nothing touched it.
struct FileState {
  std::string bytes;
  fs::file_time_type modified;
  // Both members are compared, so a file written again with the same bytes still shows up by its
  // time.
  bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::string& path) {
  return {ui::testing::Folder(fs::path(path).parent_path()).read(fs::path(path).filename()),
          fs::last_write_time(path)};
}

const char kWater[] = "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.2399 0.9266 0\n";

TEST_F(FileMenuTest, NewStartsAMoleculeWithoutAFileThatSaveMustName) {
  auto& form = start();
  const std::string opened = work.write("caf_test.xyz", kWater);
  dialogs.answerFile(opened);
  ASSERT_TRUE(form.item("Openfile").userClick());
  const FileState before = stateOf(opened);
  // An edit, then New without saving it.
  form.editGroup.List1->userSelect(2);
  // The list counts from 0, so the row selected was atom 3, a hydrogen; deleting it is what makes
  // the molecule changed.
  form.item("MenuDeleteAtom").Click();
  ASSERT_EQ(model::Store().MoleculeChanged, 1);
  // No gives up the edit without saving it, so the opened file must keep its bytes and its time,
  // as checked at the end.
  dialogs.answerMessage(ui::mrNo);
  ASSERT_TRUE(form.item("Newmol").userClick());
  EXPECT_EQ(dialogs.messages().back(), model::GetMoleculeChangedPrompt());
  EXPECT_EQ(model::Store().AtomCount, 5);
  // The file name is gone but the folder stays, and Save As uses it as its starting place.
  EXPECT_EQ(model::CurrentFileName, "");
  EXPECT_EQ(model::CurrentFolder, work.path().string());

  // Ctrl+S on the new molecule is Save As, starting in the folder of the last file.
  for (const char* saver : {"menu", "tool button"}) {
    SCOPED_TRACE(saver);
    // The save of the previous round gave the molecule a name, so the current file is set back to
    // a bare folder; the trailing slash leaves the name empty.
    model::CurrentFile = work.path().string() + "/";
    // The first letter makes two names, methane_m.xyz and methane_t.xyz, so the second save meets
    // no existing file and no question about replacing it.
    const std::string methane = work.file(std::string("methane_") + saver[0] + ".xyz");
    dialogs.answerFile(methane);
    if (saver[0] == 'm')
      ASSERT_TRUE(form.item("Savefile").userClick());
    else
      ASSERT_TRUE(form.fileGroup.ToolButton2->userClick());
    EXPECT_EQ(dialogs.asked().back().file.kind, ui::FileDialogKind::Save);
    EXPECT_EQ(dialogs.asked().back().file.initialDir, work.path().string());
    EXPECT_EQ(model::CurrentFile, methane);
    // An XYZ file starts with its atom count, so "5" shows that the new methane was written and
    // not the water.
    EXPECT_EQ(work.read(fs::path(methane).filename()).substr(0, 2), "5\n");
  }
  EXPECT_TRUE(stateOf(opened) == before);
  EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(FileMenuTest, SaveAsAsksBeforeReplacingAnExistingFile) {
  auto& form = start();
  const std::string opened = work.write("input.xyz", kWater);
  const std::string other = xyz("other.xyz", "Ne");
  dialogs.answerFile(opened);
  ASSERT_TRUE(form.item("Openfile").userClick());
  model::Store().MoleculeChanged = 1;
  struct Case {
    const char* label;
    std::string chosen;
    int answer;  // 0: no question
    bool written;
  };
  // The order matters: the rounds answered No must leave the current file alone, while the last
  // two each make their choice the current file for what follows.
  const Case cases[] = {
      {"the input itself, No", opened, ui::mrNo, false},
      {"another file, No", other, ui::mrNo, false},
      {"another file, Yes", other, ui::mrYes, true},
      {"a new file", work.file("new.xyz"), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool existed = fs::exists(c.chosen);
    // A file that does not exist yet has no state to take; the empty one is never compared,
    // because the new file is always written.
    const FileState before = existed ? stateOf(c.chosen) : FileState{};
    const std::string current = model::CurrentFile;
    const std::size_t questions = dialogs.messages().size();
    dialogs.answerFile(c.chosen);
    // mrYes and mrNo are not 0, so 0 can stand for a round in which no question may appear.
    if (c.answer) dialogs.answerMessage(c.answer);
    ASSERT_TRUE(form.item("ShowSaveFile").userClick());
    EXPECT_EQ(dialogs.messages().size(), questions + (c.answer ? 1 : 0));
    if (c.answer) {
      EXPECT_EQ(dialogs.messages().back(),
                c.chosen + " already exists.\nDo you want to replace it?");
    }
    // The flag tells the caller whether a file was really written, which a click alone does not
    // show.
    EXPECT_EQ(fileio::SaveAsDone, c.written);
    if (c.written) {
      EXPECT_EQ(model::CurrentFile, c.chosen);
      EXPECT_EQ(work.read(fs::path(c.chosen).filename()).substr(0, 2), "3\n");
      // Marked as changed again, so that the next round starts from an unsaved molecule too.
      model::Store().MoleculeChanged = 1;
    } else {
      EXPECT_EQ(model::CurrentFile, current);
      EXPECT_TRUE(stateOf(c.chosen) == before);
    }
  }
  EXPECT_EQ(dialogs.pending(), 0u);
}

// View > Aromatic Ring > "1-2save(mol)" shapes the saved mol file, never the molecule shown.
TEST_F(FileMenuTest, TheKekuleCheckShapesTheSavedMolFileOnly) {
  auto& form = start();
  dialogs.answerFile(work.write("ring.xyz", kWater));
  ASSERT_TRUE(form.item("Openfile").userClick());
  ASSERT_GE(model::Store().BondCount, 1);
  // Type 4 is the aromatic bond of the MDL formats. It is set by hand on a bond of the water, so
  // no ring is needed to see how the file writes it.
  model::Store().BondType[1] = 4;
  // Each click flips the item, so the first round runs with it checked and the second without it.
  for (const bool checked : {true, false}) {
    SCOPED_TRACE(checked ? "checked" : "unchecked");
    ASSERT_TRUE(form.item("save12mol").userClick());
    ASSERT_EQ(form.item("save12mol").Checked(), checked);
    const std::string saved = work.file(checked ? "kekule.mol" : "aromatic.mol");
    dialogs.answerFile(saved);
    ASSERT_TRUE(form.item("ShowSaveFile").userClick());
    // With the check mark the aromatic bond is written as a double bond, type 2; without it, type
    // 4 goes into the file as it is. The store keeps 4 in both rounds.
    EXPECT_EQ(fileio::readSdfFile(saved).at(0).bonds.at(0).type, checked ? 2 : 4);
    EXPECT_EQ(model::Store().BondType[1], 4);
  }
  EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(FileMenuTest, ToolButtonsOpenAndSave) {
  auto& form = start();
  const std::string file = xyz("t.xyz", "Ne");
  dialogs.answerFile(file);
  EXPECT_TRUE(form.fileGroup.ToolButton1->userClick());
  EXPECT_EQ(model::CurrentFile, file);
  EXPECT_EQ(form.fileGroup.ToolButton2->Left(), form.fileGroup.ToolButton1->Width());

  // A plain save under the current name, no dialog.
  model::Store().MoleculeChanged = 1;
  EXPECT_TRUE(form.fileGroup.ToolButton2->userClick());
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
  // The single request is the Open dialog from above, so the save asked for nothing.
  EXPECT_EQ(dialogs.asked().size(), 1u);

  // An archive is not written back over itself: Save As asks for a name.
  model::CurrentFile = work.file("run.ARC");
  model::Store().MoleculeChanged = 1;
  // Cancelling the dialog writes nothing, so the molecule must go on counting as changed.
  dialogs.answerFile(std::nullopt);
  EXPECT_TRUE(form.fileGroup.ToolButton2->userClick());
  EXPECT_EQ(dialogs.asked().back().file.kind, ui::FileDialogKind::Save);
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
}

}  // namespace

namespace {

TEST_F(FileMenuTest, ToolItemsShowTheirWindows) {
  auto& form = start();
  const struct {
    const char* item;
    const char* window;
  } cases[] = {
      {"Grep1", "FormGrep"}, {"tdipole", "FormDipoleMoment"}, {"PDBEdit", "FormPDBEditor"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_TRUE(form.item(c.item).userClick());
    // The windows are found by name among the application's forms, so the test does not need their
    // types.
    ui::Form* window = nullptr;
    for (const auto& f : app->forms())
      if (f->Name() == c.window) window = f.get();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    window->Close();
  }
  // The report goes beside the current file and opens in the editor.
  const std::string editor = model::EditorPath;
  // The report is opened with this program, and one that ends at once stands in for a real editor.
  model::EditorPath = "/bin/true";
  EXPECT_TRUE(form.item("Radiusgyrat").userClick());
  EXPECT_EQ(work.read("xj_radgyr.txt").rfind("Molecular Weight ", 0), 0u);
  model::EditorPath = editor;
}

}  // namespace

namespace {

// Each keyword dialog's "Set" rewrites the memos; "undo" brings back what was there before,
// and pressing it again the dialog's text.
TEST_F(FileMenuTest, KeywordTextUndoAfterEachDialogsSet) {
  auto& form = start();
  ASSERT_TRUE(mainwindow::openAsCurrentFile(xyz("w.xyz", "O")));
  const struct {
    const char* item;
    const char* button;
  } cases[] = {{"mopacParam", "setup"}, {"gaussParam", "Setup"}, {"gamessParam", "Setup"}};
  auto& undo = form.find<ui::Label>("undotext");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_TRUE(form.qmGroup.Text1->userSetText("user keywords"));
    EXPECT_TRUE(form.qmGroup.Text2->userSetText("user tail"));
    // The dialog is answered by its own button, whose name differs in case between the MOPAC
    // dialog and the other two.
    app->headlessLoop().onModal(
        [&](ui::Form& f) { EXPECT_TRUE(f.find<ui::Button>(c.button).userClick()); });
    EXPECT_TRUE(form.item(c.item).userClick());
    // The text the dialog wrote is kept, because the second undo must bring back exactly this.
    const std::string set = form.qmGroup.Text1->Text();
    EXPECT_NE(set, "user keywords");
    // Undo swaps the memos with the kept texts, so one click gives the user's words and the next
    // one the dialog's again.
    EXPECT_TRUE(undo.userClick());
    EXPECT_EQ(form.qmGroup.Text1->Text(), "user keywords");
    EXPECT_EQ(form.qmGroup.Text2->Text(), "user tail");
    EXPECT_TRUE(undo.userClick());
    EXPECT_EQ(form.qmGroup.Text1->Text(), set);
  }
  // The Quantum ESPRESSO dialog keeps the texts through its hook, installed when it is shown.
  EXPECT_TRUE(form.item("QEParam").userClick());
  auto* qe = app->form<solid::TFormQEKeywords>();
  ASSERT_NE(qe, nullptr);
  ASSERT_TRUE(qe->beforeKeywordWrite);
  qe->ButtonCancel->userClick();
  EXPECT_TRUE(form.qmGroup.Text1->userSetText("&CONTROL"));
  // The hook is called directly, in place of a Set in the dialog, and must copy the memo as it
  // stands at that moment into the undo text.
  qe->beforeKeywordWrite();
  EXPECT_EQ(qm::KeywordUndo1, "&CONTROL");
}

TEST_F(FileMenuTest, KeywordTextButtonsAndTheDirectEditor) {
  auto& form = start();
  qm::KeywordText = "AM1";
  qm::TailText = "tail";

  auto& spread = form.find<ui::Button>("text1Button");
  EXPECT_TRUE(spread.userClick());
  // The button switches the memo between two heights, 250 spread out and 106 normal, and moves
  // along so that its top stays 16 above the memo's lower edge.
  EXPECT_EQ(form.qmGroup.Text1->Height(), 250);
  EXPECT_EQ(spread.Top(), form.qmGroup.Text1->Top() + 250 - 16);
  EXPECT_TRUE(spread.userClick());
  EXPECT_EQ(form.qmGroup.Text1->Height(), 106);
  EXPECT_EQ(spread.Caption(), "o");

  // Typing in a keyword memo makes the molecule changed; the editor then asks, and No
  // shows the file as saved.
  EXPECT_TRUE(form.qmGroup.Text1->userSetText("AM1 PRECISE"));
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  model::CurrentFile = xyz("d.xyz", "He");
  // No leaves the file unsaved, so the editor has to show what is on disk and not the changed
  // keywords.
  dialogs.answerMessage(ui::mrNo);
  EXPECT_TRUE(form.item("directEdit").userClick());
  ui::Form* editor = nullptr;
  for (const auto& f : app->forms())
    if (f->Name() == "FormDirectEditor") editor = f.get();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->find<ui::Memo>("Text1").Lines()[2], "He 0 0 0");
  editor->Close();
}

}  // namespace
