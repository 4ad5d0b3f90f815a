// Others > Molecular Library and Others > Batch Queue on the main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "mainwindow/tools/forms/form_molecular_library.h"
#include "mainwindow/tools/forms/form_sequential_job.h"
#include "mainwindow/tools/molecular_library.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace {

namespace fs = std::filesystem;
using edit::testing::ZmatAtom;
using mainwindow::TFormMain;
using mainwindow::tools::TFormMolecularLibrary;

// A complete methane, five atoms, so that its count and composition differ from the three atoms of
// the water below and the tests can tell which one was stored or loaded.
const std::vector<ZmatAtom> kMethane = {
    {"C", 0, 0, 0, 0, 0, 0},           {"H", 1.09, 0, 0, 1, 0, 0},
    {"H", 1.09, 109.5, 0, 1, 2, 0},    {"H", 1.09, 109.5, 120, 1, 2, 3},
    {"H", 1.09, 109.5, -120, 1, 2, 3},
};
const std::vector<ZmatAtom> kWater = {
    {"O", 0, 0, 0, 0, 0, 0}, {"H", 0.96, 0, 0, 1, 0, 0}, {"H", 0.96, 104.5, 0, 1, 2, 0}};

// Opens the library and batch queue windows from the menu and works their buttons with scripted
// answers. Results are checked both in the window's lists and in the folders below the program
// path.
class LibraryMenuTest : public mainwindow::testing::EditFormFixture {
 protected:
  // The keyword text is global and open() fills it, so it is emptied before the base fixture is
  // taken down.
  void TearDown() override {
    qm::KeywordText.clear();
    EditFormFixture::TearDown();
  }
  // The main window with the two tool windows, made after it as at start-up.
  TFormMain& open(const std::vector<ZmatAtom>& atoms) {
    TFormMain& form = start(atoms);
    // Molecules are stored as MOPAC inputs, whose head is the keyword text.
    qm::KeywordText = "PM6 1SCF\r\n\r\nQuorvalen\r\n";
    app->CreateForm<mainwindow::tools::TFormSequentialJob>();
    app->CreateForm<TFormMolecularLibrary>();
    return form;
  }
  TFormMolecularLibrary& library(TFormMain& form) {
    form.item("MolecularLibrary").Click();
    auto* window = app->form<TFormMolecularLibrary>();
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // The name is queued before the click because the button asks for it at once. A failed assertion
  // here leaves only this helper, and the calling test goes on.
  void add(TFormMolecularLibrary& window, const std::string& name) {
    dialogs.answerInput(name);
    ASSERT_TRUE(window.find<ui::Button>("ButtonAddMol").userClick());
  }
  static fs::path libraryFolder(const std::string& name) {
    return fs::path(model::AppPath) / mainwindow::tools::kLibraryRootName / name;
  }
};

TEST_F(LibraryMenuTest, StoresBrowsesAndLoadsMolecules) {
  TFormMain& form = open(kMethane);
  // Climbs three folders from the shipped settings file's own folder to find the picture and puts
  // it in the program folder. The drawing checks further down rely on it.
  fs::copy_file(mainwindow::testing::kShippedSettings.parent_path().parent_path().parent_path() /
                    "mainwindow" / "tools" / "data" / mainwindow::tools::kLibraryPictureName,
                program.path() / mainwindow::tools::kLibraryPictureName);
  model::CurrentFile = work.file("methane.xyz");
  TFormMolecularLibrary& window = library(form);
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(window.Left(), form.Left() + form.Width() + 5);
  EXPECT_EQ(window.ComboBoxLibs->Items().lines(), (std::vector<std::string>{"default"}));
  add(window, "methane");
  // Storing a molecule writes a file of its own, yet the window's current file must remain the one
  // set above.
  EXPECT_EQ(model::CurrentFile, work.file("methane.xyz"));
  loadMolecule(form, kWater);
  add(window, "water");
  // These are the numbers used in the file names, so entry "0" belongs to mol0.dat.
  EXPECT_EQ(window.slIdx, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(window.slComposition, (std::vector<std::string>{"C1H4", "H2O1"}));
  EXPECT_EQ(window.slNatm, (std::vector<std::string>{"5", "3"}));
  EXPECT_TRUE(fs::exists(libraryFolder("default") / "mol0.dat"));
  EXPECT_EQ(window.ListBoxMol->ItemHeight(), 150);

  // Each entry is drawn with the shipped picture (red left out) and its three lines at the
  // picture's right edge.
  const ui::Bitmap& drawn = window.ListBoxMol->drawItem(0, 240);
  EXPECT_EQ(drawn.Height(), 150);
  // The corner pixel must show the list's background and a pixel further in must not, which tells
  // a drawn picture with its red left out from an empty cell.
  EXPECT_EQ(drawn.pixel(6, 0), window.ListBoxMol->Color());
  EXPECT_NE(drawn.pixel(6 + 70, 61), window.ListBoxMol->Color());
  // Any black pixel to the right of the picture, x from 102 and y below 14, counts as text.
  // Looking over an area avoids depending on the exact shape of the letters.
  bool text = false;
  for (int x = 102; x < 240 && !text; ++x)
    for (int y = 0; y < 14 && !text; ++y) text = drawn.pixel(x, y) == ui::clBlack;
  EXPECT_TRUE(text);

  // Clears the unsaved mark so that loading has no reason to ask about the water molecule.
  model::Store().MoleculeChanged = 0;
  window.ListBoxMol->SetItemIndex(0);
  ASSERT_TRUE(window.find<ui::Button>("ButtonLoadMol").userClick());
  // Five atoms show that methane replaced the three-atom water.
  EXPECT_EQ(model::Store().AtomCount, 5);
  EXPECT_EQ(model::CurrentFile, model::AppPath + "temp.dat");

  // Removing entry 0 frees its index for the next molecule.
  dialogs.answerMessage(ui::mrYes);
  ASSERT_TRUE(window.find<ui::Button>("ButtonDelMol").userClick());
  EXPECT_EQ(window.slMolName, (std::vector<std::string>{"water"}));
  add(window, "methane again");
  // The freed number 0 is used again, but the new entry goes to the end of the list. Position and
  // number therefore differ from here on: row 0 is number 1, and row 1 is number 0.
  EXPECT_EQ(window.slIdx, (std::vector<std::string>{"1", "0"}));
}

TEST_F(LibraryMenuTest, LibrariesAreMadeAndDeletedByName) {
  TFormMain& form = open(kMethane);
  TFormMolecularLibrary& window = library(form);
  // The names cover a path out of the library folder, an empty one, a library that already exists
  // and one with a separator. All must give the same message.
  for (const char* bad : {"../elsewhere", "", "default", "a/b"}) {
    SCOPED_TRACE(bad);
    dialogs.answerInput(std::string(bad));
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(window.find<ui::Button>("ButtonNewLib").userClick());
    EXPECT_EQ(dialogs.messages().back(), "ERROR: An invalid library name.");
  }
  // Joined to the library root, "../elsewhere" would land beside it in the program folder, so that
  // is where a stray folder is looked for.
  EXPECT_FALSE(fs::exists(fs::path(model::AppPath) / "elsewhere"));
  dialogs.answerInput(std::string("sugars"));
  ASSERT_TRUE(window.find<ui::Button>("ButtonNewLib").userClick());
  EXPECT_EQ(window.ComboBoxLibs->Text(), "sugars");
  // The new library is already selected, so the molecule goes there, and its numbering starts at 0
  // again.
  add(window, "glucose");
  EXPECT_TRUE(fs::exists(libraryFolder("sugars") / "mol0.dat"));
  // A name with a line break is refused with a box, and the list must keep its single entry.
  dialogs.answerInput(std::string("two\nlines"));
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(window.find<ui::Button>("ButtonAddMol").userClick());
  EXPECT_EQ(window.slMolName.size(), 1u);

  dialogs.answerMessage(ui::mrYes);
  ASSERT_TRUE(window.find<ui::Button>("ButtonDelLib").userClick());
  // Deleting removes the folder together with the molecule stored in it, and the selection falls
  // back to "default".
  EXPECT_FALSE(fs::exists(libraryFolder("sugars")));
  EXPECT_EQ(window.ComboBoxLibs->Text(), "default");
  // Only a message box is answered this time: "default" is refused outright, with no yes or no
  // question.
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(window.find<ui::Button>("ButtonDelLib").userClick());
  EXPECT_EQ(dialogs.messages().back(), "Cannot delete default.");
}

TEST_F(LibraryMenuTest, BatchQueueOpensOnTheCurrentFilesFolder) {
  TFormMain& form = open(kMethane);
  // The file can be empty because the queue needs only its folder, where the water files are
  // written next.
  model::CurrentFile = work.write("methane.gjf", "");
  work.write("water.gjf",
             "# HF/STO-3G\n\nwater\n\n0 1\nO 0.0 0.0 0.0\nH 0.96 0.0 0.0\n"
             "H -0.24 0.93 0.0\n\n");
  work.write("water.gjf.bat", "rem\r\n");
  EXPECT_TRUE(form.item("batchjob").Enabled());
  form.item("batchjob").Click();
  auto* queue = app->form<mainwindow::tools::TFormSequentialJob>();
  ASSERT_NE(queue, nullptr);
  EXPECT_TRUE(queue->Visible());
  // Only the batch file may be listed, not the two .gjf files beside it.
  EXPECT_EQ(queue->ListBox1->Items().lines(), (std::vector<std::string>{"water.gjf.bat"}));
  // Open on the batch reads the structure file it belongs to.
  model::Store().MoleculeChanged = 0;
  ASSERT_TRUE(queue->ListBox1->userSelect(0));
  ASSERT_TRUE(queue->find<ui::Button>("Open").userClick());
  // The structure's name is the batch name without ".bat". Three atoms then prove that water was
  // read in place of the five-atom methane.
  EXPECT_EQ(model::CurrentFile, work.file("water.gjf"));
  EXPECT_EQ(model::Store().AtomCount, 3);
  queue->Close();
}

}  // namespace
