/*
 * Checks the batch lines made for an NWChem run and the engine row handed to the run code, as
 * plain values and without starting a program. names() supplies the file names, and the expected
 * lines are spelled out in full, so a change of wording or order shows up here. The row test ties
 * the two together by comparing the row's batchLines with a direct call of nwchemBatchLines.
 */
#include "engines/qm/nwchem/nwchem_run.h"

#include <gtest/gtest.h>

#include "platform/batch_name.h"

namespace qm::nwchem {
namespace {

// The work folder is the full file name with "_temp" added: "h2o.nw" gives "h2o.nw_temp", the
// folder the expected rmdir, mkdir and cd lines name.
RunNames names(const std::string& file, const std::string& base) {
  RunNames n;
  n.fileName = file;
  n.baseName = base;
  n.workFolder = file + "_temp";
  return n;
}

TEST(NWChemBatchTest, LinesWithAndWithoutTheTee) {
  const std::vector<std::string> head = {
      "@echo off",
      "echo ********************",
      "echo ** NWChem Start  **",
      "echo ********************",
      "@echo on",
      "rmdir /s /q \"h2o.nw_temp\"",
      "mkdir       \"h2o.nw_temp\"",
      "cd          \"h2o.nw_temp\"",
      "copy \"..\\h2o.nw\" .",
      "if not defined NWCHEM_BASIS_LIBRARY set NWCHEM_BASIS_LIBRARY=/usr/bin/libraries/"};
  // The move comes before "cd ..": the vectors lie in the work folder, and ".." is the input's
  // folder just as long as the batch stands there.
  const std::vector<std::string> tail = {"move /y \"h2o.movecs\" ..",
                                         "cd ..",
                                         "@echo off",
                                         "echo ********************",
                                         "echo **  NWChem END    **",
                                         "echo ********************"};
  const struct {
    const char* label;
    bool tee;
    const char* engine;
  } cases[] = {
      {"tee", true, "\"/usr/bin/nwchem\" \"h2o.nw\" | \"/opt/qv/lommerin\" \"..\\h2o.out\""},
      {"no tee", false, "\"/usr/bin/nwchem\" \"h2o.nw\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> expected = head;
    expected.push_back(c.engine);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(nwchemBatchLines("/usr/bin/nwchem", "/opt/qv/", names("h2o.nw", "h2o"), c.tee),
              expected);
  }
  // Backslashes turn to slashes, and the program's file name gives way to "libraries/".
  EXPECT_EQ(basisLibraryFolder("C:\\nwchem\\bin\\nwchem.exe"), "C:/nwchem/bin/libraries/");
}

TEST(NWChemBatchTest, NamesThatWouldChangeTheLineAreRefused) {
  // In the last two rows the input name is ordinary and the program's folder is refused: it goes
  // unquoted into the set line, where an ampersand would end the command.
  const struct {
    const char* label;
    const char* program;
    const char* file;
  } cases[] = {
      {"percent in the input", "/usr/bin/nwchem", "a%PATH%.nw"},
      {"quote in the input", "/usr/bin/nwchem", "a\".nw"},
      {"ampersand in the library folder", "/opt/a&b/nwchem", "h2o.nw"},
      {"blank in the library folder", "/opt/my nwchem/nwchem", "h2o.nw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW((void)nwchemBatchLines(c.program, "/opt/qv/", names(c.file, "h2o"), true),
                 platform::UnsafeBatchNameError);
  }
}

TEST(NWChemBatchTest, EngineRowOfTheRunPattern) {
  // Counts the openings of the dialog: building the row must not open it, and one call of
  // keywordDialog opens it once.
  int dialogs = 0;
  const EngineRun run = nwchemEngineRun(
      [&] {
        ++dialogs;
        return KeywordDialogResult{"", "title w"};
      },
      "/usr/bin/nwchem");
  EXPECT_EQ(run.name, "NWChem");
  EXPECT_EQ(run.inputType, "nwchem");
  EXPECT_EQ(run.extensions, std::vector<std::string>{"nw"});
  EXPECT_EQ(run.inputMissing, "NWChem File(*.nw) not found");
  EXPECT_EQ(run.programPath, "/usr/bin/nwchem");
  EXPECT_EQ(run.cores(), 1);
  EXPECT_FALSE(run.precheck);
  EXPECT_EQ(run.keywordDialog().keywords, "title w");
  EXPECT_EQ(dialogs, 1);
  // The batch runs the program the row was handed.
  RunNames n;
  n.fileName = "w.nw";
  n.baseName = "w";
  n.workFolder = "w.nw_temp";
  RunHost host;
  host.appPath = "/opt/qv/";
  const EngineRun other = nwchemEngineRun({}, "/opt/nwchem-7/bin/nwchem");
  EXPECT_EQ(other.programPath, "/opt/nwchem-7/bin/nwchem");
  EXPECT_EQ(other.batchLines(n, host),
            nwchemBatchLines("/opt/nwchem-7/bin/nwchem", host.appPath, n, false));
}

}  // namespace
}  // namespace qm::nwchem
