// The readers behind the format table report bad input by their error, naming the file and the
// line, and show nothing: with the core's messages joined to the dialogs as the program joins
// them, no dialog is reached, and the molecule in the store stays. The same text read from
// memory under a name and from a file of that name gives the same answer.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/read_input.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace mainwindow {
namespace {

struct BadInput {
  const char* name;  // the file name: its extension chooses the reader
  const char* text;
  int line;          // the line the error names
  const char* what;  // part of the reader's own words
};

// One of each reader that reads text alone, each cut or broken where its format's rules
// bite: the atom table ends early, a number is no number, a section is missing.
const std::vector<BadInput> kBadInputs = {
    {"cut.xyz", "3\nwater\nO 0 0 0\nH 0.96 0 0\n", 4, "expected an atom line"},
    {"word.xyz", "1\nx\nO 0 zero 0\n", 3, "a y coordinate"},
    {"none.mol2", "# only a comment\n", 1, "@<TRIPOS>MOLECULE"},
    {"cut.sdf",
     "w\n  test\n\n  3  0  0  0  0  0  0  0  0  0999 V2000\n"
     "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n",
     5, "expected"},
    {"short.pdb",
     "ATOM      1  O   HOH A   1       0.000   zero    0.000  1.00  0.00           O\n", 1,
     "coordinate"},
    {"cut.mop", "PM6\r\nwater\r\n\r\n O 0 1 zero 1 0 1\r\n", 4, "expected"},
    {"cut.gjf", "#p hf/sto-3g\n\ntitle\n\n", 4, "expected"},
    {"cut.inp", " $contrl runtyp=energy $end\n $data\nw\nC1\nO 8.0 0 0 zero\n $end\n", 5,
     "expected"},
    {"one.xjy", "\r\nparts\r\n\r\n C 0 1 0 1 0 1\r\n", 4, "a group of at least two atoms"},
};

class ReaderReportTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // A message from a reader would go to the user's dialogs; with no window they only count.
    m_toDialogs =
        model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
    m_app.setDialogs(&m_dialogs);
    storeWater();
  }
  void TearDown() override {
    m_app.setDialogs(nullptr);
    model::messageHandlers().remove(m_toDialogs);
    FileioTest::TearDown();
  }

  ui::Application m_app;
  std::vector<std::string> m_said;
  ui::WindowlessDialogs m_dialogs{[this](const std::string& text) { m_said.push_back(text); }};
  int m_toDialogs = 0;
};

TEST_F(ReaderReportTest, BadInputIsTheReadersErrorWithFileAndLineAndNothingShown) {
  const model::testing::TempDir dir;
  for (const BadInput& bad : kBadInputs) {
    SCOPED_TRACE(bad.name);
    const std::string path = dir.file(bad.name);
    std::ofstream(path, std::ios::binary) << bad.text;
    std::string fromMemory, fromFile;
    const int asked = m_dialogs.asked();
    for (const model::ReadInput& input :
         {model::ReadInput::ofText(path, bad.text), model::ReadInput(path)}) {
      try {
        (void)fileio::readMolecule(input);
        ADD_FAILURE() << (input.inMemory() ? "memory" : "file") << ": read as a molecule";
      } catch (const model::ParseError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.line(), bad.line) << e.what();
        EXPECT_NE(std::string(e.what()).find(bad.what), std::string::npos) << e.what();
        (input.inMemory() ? fromMemory : fromFile) = e.what();
      }
      EXPECT_EQ(model::Store().AtomCount, 3) << "the molecule shown stays";
      EXPECT_EQ(model::Store().MolTitle, "water");
    }
    EXPECT_EQ(m_dialogs.asked(), asked) << "a reader reached a dialog";
    EXPECT_EQ(fromMemory, fromFile);
    // The callers that go on with a bool show the reader's words as they stand.
    EXPECT_FALSE(fileio::readFile(path));
    ASSERT_FALSE(m_said.empty());
    EXPECT_EQ(m_said.front().substr(0, fromFile.size()), fromFile);
    m_said.clear();
    m_messages.clear();
  }
}

TEST_F(ReaderReportTest, ReadingFromMemoryNeverShowsADialog) {
  for (const BadInput& bad : kBadInputs)
    EXPECT_THROW((void)fileio::readMolecule(model::ReadInput::ofText(bad.name, bad.text)),
                 model::ParseError)
        << bad.name;
  EXPECT_EQ(m_dialogs.asked(), 0);
  EXPECT_TRUE(m_said.empty());
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ReaderReportTest, TextInMemoryReadsAsItsFileWould) {
  ASSERT_TRUE(fileio::readMolecule(model::ReadInput::ofText(
      "memory.xyz", "3\nmethanol part\nC 0 0 0\nO 1.43 0 0\nH -0.5 0.9 0\n")));
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().AtomElement[2], 8);
  EXPECT_GT(model::Store().BondCount, 0) << "bonds built from the distances, as for the file";
  EXPECT_EQ(m_dialogs.asked(), 0);
}

// What the table cannot read from memory is refused by name, never read from a file of that
// name that happens to lie about.
TEST_F(ReaderReportTest, FormatsReadOnlyFromFilesRefuseText) {
  const struct {
    const char* name;
    const char* what;
  } cases[] = {{"x.cub", "read only from a file"}, {"x.unknownext", "cannot be opened"}};
  for (const auto& c : cases) {
    try {
      (void)fileio::readMolecule(model::ReadInput::ofText(c.name, "anything\n"));
      ADD_FAILURE() << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.name, 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(m_dialogs.asked(), 0);
}

}  // namespace
}  // namespace mainwindow
