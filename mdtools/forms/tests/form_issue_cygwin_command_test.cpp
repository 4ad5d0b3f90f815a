/*
 * Runs the command window's jobs headless on an ethanol molecule, with the real Open Babel where
 * it is installed. `Prepare` selects the job and has to come before `ButtonExecuteClick`, which
 * asks for the output name, runs the commands in the memo and reports through message boxes. The
 * tests follow a SMILES and an SVG export to the clipboard and the opened document, then a command
 * that leaves no output, then the refusals that come before any work is done. The molecule sits in
 * the global store, which the fixture fills by reading a file.
 */
#include "mdtools/forms/form_issue_cygwin_command.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/shown_file_io.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/central_io.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/std_controls.h"
#include "ui/strings.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;
using Type = TIssueCygwinCommandType;

// Ethanol with all its hydrogens: atoms 1 to 3 are the C-C-O chain and the six others are
// hydrogens, hence the SMILES "CCO" expected below.
constexpr const char* kEthanol =
    "@<TRIPOS>MOLECULE\nethanol\n 9 8 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
    "      1 C1         -0.0470    1.4360    0.0000 C.3     1  MOL1     0.0000\n"
    "      2 C2          0.0060   -0.0890    0.0000 C.3     1  MOL1     0.0000\n"
    "      3 O3          1.3710   -0.5020    0.0000 O.3     1  MOL1     0.0000\n"
    "      4 H4         -1.0820    1.7850    0.0000 H       1  MOL1     0.0000\n"
    "      5 H5          0.4610    1.8160    0.8890 H       1  MOL1     0.0000\n"
    "      6 H6          0.4610    1.8160   -0.8890 H       1  MOL1     0.0000\n"
    "      7 H7         -0.5000   -0.4690    0.8890 H       1  MOL1     0.0000\n"
    "      8 H8         -0.5000   -0.4690   -0.8890 H       1  MOL1     0.0000\n"
    "      9 H9          1.3980   -1.4710    0.0000 H       1  MOL1     0.0000\n"
    "@<TRIPOS>BOND\n     1     1     2 1\n     2     2     3 1\n     3     1     4 1\n"
    "     4     1     5 1\n     5     1     6 1\n     6     2     7 1\n     7     2     8 1\n"
    "     8     3     9 1\n";

// The jobs run the real programs (Open Babel here) on the main molecule.
class CygwinCommandFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    m_savedNel = model::nel;
    model::ElementEntries.count = 113;
    // The symbols cover the three elements of ethanol, each stored under its atomic number.
    model::ElementEntries.symbol[1] = "H";
    model::ElementEntries.symbol[6] = "C";
    model::ElementEntries.symbol[8] = "O";
    app->CreateForm<ui::Form>(std::string("FormMain"));
    window = &app->CreateForm<TFormIssueCygwinCommand>();
    window->windowFile.path = work.write("ethanol.mol2", kEthanol);
    // The jobs work on the molecule in the store, so the file has to be read as well as named. A
    // failed read here stops the test before its body runs.
    ASSERT_TRUE(fileio::readFile(window->windowFile.path));
  }
  void TearDown() override {
    model::ElementEntries.count = m_savedNel;
    model::MDCellSet = false;
  }
  TFormIssueCygwinCommand* window = nullptr;
  int m_savedNel = 0;
};

TEST_F(CygwinCommandFormTest, ObabelGivesTheSmilesAndAPicture) {
  if (!fs::exists("/usr/bin/obabel")) GTEST_SKIP() << "Open Babel is not installed";
  ui::testing::ExpectWellFormed(*window);
  window->Prepare(Type::IssueCygwinCommandTypeBabelSmiles);
  EXPECT_EQ(window->Caption(), "Export SMILES");
  // The chosen name holds a space, so the job must cope with one in its output path.
  dialogs.answerFile(work.file("my ethanol.smi"));
  // Yes answers the question whether to copy the SMILES, and the clipboard check below depends on
  // it.
  dialogs.answerMessage(ui::mrYes);
  EXPECT_TRUE(window->ButtonExecuteClick()) << ::testing::PrintToString(dialogs.messages());
  EXPECT_EQ(dialogs.messages().back(),
            "The SMILES string for this molecule is \"CCO\". Do you want to copy to clipboard?");
  EXPECT_EQ(ui::app().clipboard().AsText(), "CCO");
  // An export must not turn the exported file into the window's own file.
  EXPECT_EQ(window->windowFile.path, work.file("ethanol.mol2"));

  window->Prepare(Type::IssueCygwinCommandTypeBabelSvg);
  std::string opened;
  // The recorder keeps a reference to the local `opened`, so it may be called only while this test
  // is running.
  window->openDocument = [&opened](const std::string& f) { opened = f; };
  // The file exists beforehand, so the job has to ask about overwriting, and the "<svg" check
  // proves that "old" was replaced.
  work.write("ethanol.svg", "old");
  dialogs.answerFile(work.file("ethanol.svg"));
  dialogs.answerMessage(ui::mrYes);  // overwrite
  EXPECT_TRUE(window->ButtonExecuteClick()) << ::testing::PrintToString(dialogs.messages());
  EXPECT_EQ(opened, work.file("ethanol.svg"));
  EXPECT_NE(work.read("ethanol.svg").find("<svg"), std::string::npos);

  // A command that writes nothing is a failure, never a stale result.
  window->MemoCommands->Lines().Clear();
  // `true` succeeds without writing anything, so success cannot be judged by the exit status
  // alone; the output file has to be there.
  window->MemoCommands->Lines().Add("true %OUTPUTNAME%");
  dialogs.answerFile(work.file("ethanol.svg"));
  dialogs.answerMessage(ui::mrYes);
  // The second box is the error. The first answer, Yes, was for overwriting the picture left by
  // the run before.
  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(window->ButtonExecuteClick());
  EXPECT_EQ(dialogs.messages().back(), "ERROR: failed to execute babel on cygwin.");
  // The earlier picture is gone as well, so it cannot be taken for the result of the failed
  // command.
  EXPECT_FALSE(work.exists("ethanol.svg"));
}

TEST_F(CygwinCommandFormTest, RefusalsBeforeAnythingIsWritten) {
  // The atom has no bond to ethanol, which leaves two separate groups in the store.
  model::addAtom("C", 6, 10, 10, 10);  // a second, separate molecule
  window->Prepare(Type::IssueCygwinCommandTypeBabelSvg);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(window->ButtonExecuteClick());
  EXPECT_EQ(dialogs.messages().back(),
            "ERROR: Multiple molecules or atom groups are not currently supported.");
  // The same two groups are present, yet this job is refused for the missing simulation cell.
  window->Prepare(Type::IssueCygwinCommandTypeGenion);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(window->ButtonExecuteClick());
  EXPECT_EQ(dialogs.messages().back(),
            "ERROR: Simulation cell was not set. Create simulation cell or solvate.");
  // The refusal has to come before the job's working folder is made.
  EXPECT_FALSE(work.exists("ethanol_genion_tmp"));
}

}  // namespace
}  // namespace mdtools
