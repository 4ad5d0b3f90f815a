#include "engines/qm/conformer/conflex_keywords.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/tests/fileio_fixture.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "platform/batch_name.h"

namespace qm::conformer {
namespace {

namespace fs = std::filesystem;

TEST(ConflexKeywordsTest, ControlsFollowTheLine) {
  const struct {
    const char* line;
    const char* calctype;
    const char* forcefield;
    const char* time;
    const char* unit;
    const char* elstat;
  } cases[] = {
      {"CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H", "Conformation Search", "EMM2", "4", "Hours",
       "BOND_DIPOLE"},
      {"mmff94s allmode", "Geometry Optimization", "MMFF94S", "3", "Days", "BCI"},
      {" CONFLEX TIME=30M MMFF94", "Conformation Search", "MMFF94", "30", "Minutes", "BCI"},
      {"CONFLEXX TIME=10X", "Geometry Optimization", "MMFF94", "10", "Minutes", "BCI"},
  };
  ConflexKeywords k;
  // Rows run on one set of controls: a line without a force field or with an unknown unit
  // letter leaves those as the row before set them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ParseConflexKeywords(k, c.line);
    EXPECT_EQ(k.calctype, c.calctype);
    EXPECT_EQ(k.forcefield, c.forcefield);
    EXPECT_EQ(k.timeConmo, c.time);
    EXPECT_EQ(k.unitCombo, c.unit);
    EXPECT_EQ(k.elstat, c.elstat);
  }
}

TEST(ConflexKeywordsTest, EditingStepsRewriteTheLine) {
  using Step = void (*)(ConflexKeywords&);
  const struct {
    const char* label;
    const char* line;
    ConflexKeywords controls;
    Step step;
    const char* result;
  } cases[] = {
      {"3 Days drops TIME",
       "CONFLEX TIME=4H MMFF94S",
       {.timeConmo = "3", .unitCombo = "Days"},
       timeConmoChange,
       "CONFLEX  MMFF94S"},
      {"10 Hours appended",
       "MMFF94S",
       {.timeConmo = "10", .unitCombo = "Hours"},
       timeConmoChange,
       "MMFF94S TIME=10H"},
      {"EMM2 brings its electrostatics",
       "MMFF94S",
       {.forcefield = "EMM2"},
       forcefieldChange,
       "EMM2 ELECSTAT=BOND_DIPOLE"},
      {"MMFF94S again drops them",
       "EMM2 ELECSTAT=BOND_DIPOLE",
       {.forcefield = "MMFF94S"},
       forcefieldChange,
       "MMFF94S"},
      {"NQEQ replaces the word",
       "EMM2 ELECSTAT=BOND_DIPOLE",
       {.elstat = "NQEQ"},
       elstatChange,
       "EMM2 ELECSTAT=NQEQ"},
      {"search keeps force field and time",
       "MMFF94S ALLMODE TIME=4H",
       {.calctype = "Conformation Search", .timeConmo = "4", .unitCombo = "Hours"},
       calctypeChange,
       "CONFLEX MMFF94S TIME=4H"},
      {"optimisation drops CONFLEX",
       "CONFLEX MMFF94 TIME=4H",
       {.calctype = "Geometry Optimization", .forcefield = "MMFF94"},
       calctypeChange,
       "MMFF94"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ConflexKeywords k = c.controls;
    k.iniCB = c.line;
    c.step(k);
    EXPECT_EQ(k.iniCB, c.result);
  }
}

class ConflexFilesTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    fs::create_directories(m_dir.path() / "prog");
    model::AppPath = m_dir.file("prog") + "/";
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    FileioTest::TearDown();
  }
  std::string m_savedApp;
};

TEST_F(ConflexFilesTest, ReservedNamesAreRefusedHoweverSpelled) {
  const std::string profile = m_dir.write("prog/quorva_server.ini", "secret profile\r\n");
  fs::create_directories(m_dir.path() / "work");
  fs::create_symlink(m_dir.path() / "prog", m_dir.path() / "work/link");
  const struct {
    const char* label;
    std::string path;
    bool reserved;
  } cases[] = {
      {"as written", model::AppPath + "quorva_server.ini", true},
      {"through ./", model::AppPath + "./default_server.ini", true},
      {"through ..", m_dir.file("work/../prog/obr1_server.ini"), true},
      {"through a link", m_dir.file("work/link/quorva_server.ini"), true},
      {"a molecule in the program folder", model::AppPath + "ethanol.ini", false},
      {"the same name elsewhere", m_dir.file("work/quorva_server.ini"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(isReservedConflexName(c.path, model::AppPath, model::AppPath), c.reserved);
    EXPECT_EQ(SaveConflexIni(c.path, "EMM2", model::AppPath, model::AppPath),
              c.reserved ? c.path + "\r\nis reserved name. Please rename." : "");
  }
  EXPECT_EQ(m_dir.read(profile), "secret profile\r\n");
  EXPECT_EQ(m_dir.read(model::AppPath + "ethanol.ini"), "EMM2\r\n\r\n");
}

TEST_F(ConflexFilesTest, IniLineIsTheFirstLineOrTheDefault) {
  EXPECT_EQ(readConflexIni(m_dir.file("none.ini")), "MMFF94S");
  EXPECT_EQ(readConflexIni(m_dir.write("a.ini", "CONFLEX EMM2\r\n\r\n")), "CONFLEX EMM2");
  EXPECT_EQ(readConflexIni(m_dir.write("b.ini", "")), "");
  const std::string bad = m_dir.write("c.ini", std::string("MMFF\0x", 6));
  try {
    (void)readConflexIni(bad);
    ADD_FAILURE() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(bad + ":1: expected a CONFLEX keyword line", 0), 0u);
  }
}

TEST(ConflexFoldersTest, EngineAndRootFromTheConfiguredProgram) {
  const struct {
    const char* path;
    const char* root;
    const char* engine;
    const char* interface;
  } cases[] = {
      {"/opt/conflex/CONFLEX.exe", "/opt/conflex", "/opt/conflex/bin/flex7b3_win_x64.exe",
       "/opt/conflex/CONFLEX.exe"},
      {"/opt/conflex/conflex.EXE", "/opt/conflex", "/opt/conflex/bin/flex7b3_win_x64.exe",
       "/opt/conflex/conflex.EXE"},
      {"/opt/conflex/bin/flex7b3_win_x64.exe", "/opt/conflex",
       "/opt/conflex/bin/flex7b3_win_x64.exe", "/opt/conflex/CONFLEX.exe"},
      {"/opt/conflex/Bin/flex", "/opt/conflex", "/opt/conflex/Bin/flex", "/opt/conflex/Bin/flex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ConflexFolders f = conflexFolders(c.path);
    EXPECT_EQ(f.root, c.root);
    EXPECT_EQ(f.engine, c.engine);
    EXPECT_EQ(conflexInterfacePath(c.path), c.interface);
  }
  EXPECT_EQ(conflexBatchLine(conflexFolders("/opt/conflex/CONFLEX.exe"), "ethanol"),
            "/opt/conflex/bin/flex7b3_win_x64.exe -par /opt/conflex\\par ethanol");
  for (const char* base : {"my mol", "a&b", "x%PATH%"})
    EXPECT_THROW((void)conflexBatchLine(conflexFolders("/opt/c/CONFLEX.exe"), base),
                 platform::UnsafeBatchNameError)
        << base;
  EXPECT_THROW((void)conflexBatchLine(conflexFolders("/opt/my conflex/CONFLEX.exe"), "a"),
               platform::UnsafeBatchNameError);
}

}  // namespace
}  // namespace qm::conformer
