#include "fileio/settings_file.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/recent_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "model/element_table.h"
#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/tests/temp_dir.h"

namespace fileio {
namespace {

using model::testing::TempDir;

const std::string kShipped = std::string(QV_PROGRAM_DIR) + "/atoms.xjx";

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::AppPath = m_dir.path().string() + "/";
    m_saved = settingsFileText();
  }
  void TearDown() override {
    // Puts the table and paths back for the other tests of the process.
    const std::string p = m_dir.write("restore.xjx", m_saved);
    loadParam(p, LoadAll);
  }
  std::vector<std::string> recentFiles() const {
    std::vector<std::string> names;
    for (int i = 1; i <= model::kRecentFileCount; ++i)
      if (!model::RecentFiles[i].empty()) names.push_back(model::RecentFiles[i]);
    return names;
  }
  TempDir m_dir;
  std::string m_saved;
};

TEST_F(SettingsFileTest, ShippedFileHoldsTheElementTableAndRoundTrips) {
  loadParam(kShipped, LoadAll);
  EXPECT_EQ(model::nelatoms, 113);
  EXPECT_EQ(model::ElementSymbol[1], "H");
  EXPECT_EQ(model::ElementSymbol[6], "C");
  EXPECT_EQ(model::ElementSymbol[108], "Hs");
  EXPECT_NEAR(model::ElementMass[6], 12.011, 1e-9);
  EXPECT_GT(model::ElementCovRadius[6], 0.6);
  EXPECT_LT(model::ElementCovRadius[6], 0.8);
  EXPECT_EQ(model::ElementRGB[1][1], 255);
  // No editor is shipped: files open with the desktop's opener or the user's $VISUAL/$EDITOR.
  EXPECT_TRUE(model::EditorPath.empty()) << model::EditorPath;
  // The other programs are those of the computer the file was made on: full paths or empty.
  for (const auto& entry : model::ProgramPathTable()) {
    if (!fileio::programPathInUse(entry).empty()) {
      EXPECT_EQ(fileio::programPathInUse(entry).front(), '/')
          << entry.name << " " << fileio::programPathInUse(entry);
    }
  }
  // Debian's engines, where its packages put them (scripts/install-deps.sh installs them).
  EXPECT_EQ(model::MopacPath1, "/usr/bin/mopac");
  EXPECT_EQ(model::NWChemPath, "/usr/bin/nwchem");
  EXPECT_EQ(model::QEPath, "/usr/bin/pw.x");
  EXPECT_EQ(model::LammpsPath, "/usr/bin/lmp");
  EXPECT_EQ(MonomerFolder, model::AppPath + "xjo");
  EXPECT_EQ(PolymerFolder, model::AppPath + "zpq");
  const std::string copy = m_dir.file("atoms1.xjx");
  saveParam(copy);
  EXPECT_EQ(TempDir::read(copy), TempDir::read(kShipped));
}

// The file as a record: read and written with the program folder given, the program's tables,
// paths and folders untouched, and the text the same bytes as the program's own save.
TEST_F(SettingsFileTest, TheFileReadsIntoARecordAndWritesFromOneWithoutTheProgram) {
  loadParam(kShipped, LoadAll);
  const std::string programText = settingsFileText();
  const std::string symbol = model::ElementSymbol[6];
  const std::string monomers = MonomerFolder, mopac = model::MopacPath1;
  const std::string elsewhere = "/opt/elsewhere/";
  Settings base = currentSettings();
  base.elements.clear();
  const std::optional<Settings> read = readSettingsFile(kShipped, LoadAll, base, elsewhere);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->elements.size(), 113u);
  EXPECT_EQ(read->elements[6].symbol, "C");
  // The defaults of the folders the file leaves empty are the given program folder's.
  EXPECT_EQ(read->monomerFolder, elsewhere + "xjo");
  EXPECT_EQ(read->polymerFolder, elsewhere + "zpq");
  EXPECT_EQ(model::ElementSymbol[6], symbol);
  EXPECT_EQ(MonomerFolder, monomers);
  EXPECT_EQ(model::MopacPath1, mopac);
  // Those defaults go out as empty lines again: the record's text is the program's save.
  EXPECT_EQ(settingsText(*read, elsewhere), programText);
  EXPECT_EQ(settingsFileText(), programText);
  EXPECT_FALSE(readSettingsFile(m_dir.file("missing.xjx"), LoadAll, base, elsewhere));
}

// The default monomer and polymer folders are the user's, beside the user's other files: the
// program folder may be read-only and is everybody's. They are still saved as empty lines.
TEST_F(SettingsFileTest, DefaultMonomerAndPolymerFoldersAreTheUsersOwn) {
  const std::string savedUser = model::UserPath;
  model::UserPath = m_dir.path().string() + "/user/";
  loadParam(kShipped, LoadAll);
  EXPECT_EQ(MonomerFolder, model::UserPath + "xjo");
  EXPECT_EQ(PolymerFolder, model::UserPath + "zpq");
  const std::string copy = m_dir.file("atoms1.xjx");
  saveParam(copy);
  EXPECT_EQ(TempDir::read(copy), TempDir::read(kShipped));
  // Folders the user chose stay as chosen.
  MonomerFolder = "/data/monomers";
  saveParam(copy);
  MonomerFolder.clear();
  loadParam(copy, LoadAll);
  EXPECT_EQ(MonomerFolder, "/data/monomers");
  EXPECT_EQ(PolymerFolder, model::UserPath + "zpq");
  model::UserPath = savedUser;
}

TEST_F(SettingsFileTest, EveryLineRoundTripsByteForByte) {
  const std::string text =
      "4000 3 0 1 0 1 20 5 90 1 0 8192 2500\r\n"
      "0 Du 0.5 018128178 0 0\r\n"
      "1 H 1.2 255255255 1.00794 0.31 hydrogen\r\n"
      "2 C 1.7 144144144 12.011 0.76\r\n"
      "100150200000026064\r\n"
      "010020030\r\n"
      "001002003\r\n"
      "/opt/gamess/rungms,4,node1,node2\r\n"
      "/usr/bin/nano\r\n/usr/bin/mopac\r\n\r\n/opt/m2\r\n/opt/m3\r\n/opt/gamess 2/pcgamess\r\n"
      "/opt/g16/g16\r\n/usr/bin/nwchem\r\n/usr/bin/pw.x\r\n\r\n\r\n/usr/bin/mpiexec\r\n"
      "/usr/bin/jmol\r\n/usr/bin/povray\r\n\r\n/opt/amber22\r\n\r\n/usr/bin/lmp\r\n"
      "/usr/bin/openscad\r\n"
      "/home/u/monomers\r\n/home/u/polymers\r\n"
      "/home/u/benzene.mol2\r\n/home/u/water.pdb\r\n";
  const std::string file = m_dir.write("atoms1.xjx", text);
  loadParam(file, LoadAll);
  EXPECT_EQ(model::nelatoms, 3);
  EXPECT_EQ(model::ElementTypeName[1], "hydrogen");
  EXPECT_EQ(Back3DColor, (model::TRGB{0, 26, 64}));
  EXPECT_EQ(BackColor, (model::TRGB{100, 150, 200}));
  EXPECT_EQ(model::GamessPath1, "/opt/gamess/rungms");
  EXPECT_EQ(model::GamessNCpus, 4);
  EXPECT_EQ(model::GamessNodes, "node1,node2");
  EXPECT_EQ(model::GamessPath2, "/opt/gamess 2/pcgamess");
  EXPECT_EQ(model::AmberHome, "/opt/amber22");
  EXPECT_EQ(model::OpenSCADPath, "/usr/bin/openscad");
  EXPECT_EQ(PolymerFolder, "/home/u/polymers");
  EXPECT_EQ(model::RecentFiles[2], "/home/u/water.pdb");
  EXPECT_EQ(DisplayCheckStates[8], 0);
  EXPECT_EQ(DisplayCheckStates[7], 1);
  EXPECT_EQ(ArchiveLimitMiB, 8192u);
  EXPECT_EQ(ArchiveEntryLimit, 2500u);
  const std::string copy = m_dir.file("copy.xjx");
  saveParam(copy);
  EXPECT_EQ(TempDir::read(copy), text);
}

TEST_F(SettingsFileTest, PartsReadLessAndShortFilesKeepDefaults) {
  loadParam(kShipped, LoadAll);
  model::RecentFiles[1] = "/kept.mol2";
  model::LammpsPath = "/kept/lmp";
  const std::string file =
      m_dir.write("short.xjx",
                  "5000 250 1 1 0 0 25 10 100 0 1\r\n0 Bq 0.5 000000000 0 0.3\r\n"
                  "1 H 1.2 255255255 1.008 0.31\r\n050050050\r\n");
  loadParam(file, LoadElementTable);
  // A count above 200 is an old file's 101, and the file may end before it.
  EXPECT_EQ(model::nelatoms, 2);
  EXPECT_EQ(model::ElementSymbol[0], "Bq");
  EXPECT_EQ(BackColor, (model::TRGB{200, 255, 255}));
  ArchiveLimitMiB = 1;
  loadParam(file, LoadAllButRecentFiles);
  // The archive limits came later than this file: it gets their defaults.
  EXPECT_EQ(ArchiveLimitMiB, kDefaultArchiveLimitMiB);
  EXPECT_EQ(ArchiveEntryLimit, kDefaultArchiveEntryLimit);
  EXPECT_EQ(BackColor, (model::TRGB{50, 50, 50}));
  EXPECT_EQ(Back3DColor, (model::TRGB{0, 26, 64}));
  EXPECT_EQ(BondColor, (model::TRGB{200, 200, 200}));
  EXPECT_EQ(model::LammpsPath, "/kept/lmp");
  EXPECT_EQ(model::RecentFiles[1], "/kept.mol2");
  loadParam(m_dir.file("absent.xjx"), LoadAll);
  EXPECT_EQ(model::nelatoms, 2);
}

// The Language items' choice rides at the end of the settings line; a file from before it,
// the shipped one or a profile, leaves the choice as it is and is written back without it.
TEST_F(SettingsFileTest, TheLanguageChoiceIsKeptAndAFileWithoutItLeavesIt) {
  const std::string head = "5000 0 1 1 0 0 25 10 100 0 1 4096 100";
  const std::string without = m_dir.write("without.xjx", head + "\r\n");
  loadParam(without, LoadAll);
  EXPECT_EQ(savedLanguage(), std::nullopt);
  saveParam(m_dir.file("none.xjx"));
  EXPECT_EQ(TempDir::read(m_dir.file("none.xjx")).substr(0, head.size() + 2), head + "\r\n");
  for (int langNo : {0, 1, 2}) {
    SCOPED_TRACE(langNo);
    const std::string with = m_dir.write("with.xjx", head + " " + std::to_string(langNo) + "\r\n");
    loadParam(with, LoadAll);
    EXPECT_EQ(savedLanguage(), langNo);
    loadParam(without, LoadAll);
    EXPECT_EQ(savedLanguage(), langNo);
    saveParam(m_dir.file("copy.xjx"));
    EXPECT_EQ(TempDir::read(m_dir.file("copy.xjx")).substr(0, head.size() + 4),
              head + " " + std::to_string(langNo) + "\r\n");
  }
  // Chosen in this instance, it wins over the file another instance left since.
  const std::string path = m_dir.file("config/quorvalen/atoms1.xjx");
  chooseLanguage(std::nullopt);
  saveWorkingSettings(path);
  noteSettingsBase();
  chooseLanguage(2);
  saveWorkingSettings(path);
  chooseLanguage(std::nullopt);
  loadParam(path, LoadAll);
  EXPECT_EQ(savedLanguage(), 2);
  chooseLanguage(std::nullopt);
}

TEST_F(SettingsFileTest, MalformedLinesNameFileAndLineAndChangeNothing) {
  loadParam(kShipped, LoadAll);
  const struct {
    const char* label;
    const char* text;
    int line;
  } cases[] = {
      {"no count", "5000\r\n", 1},
      {"count not a number", "5000 many\r\n", 1},
      {"short element line", "5000 2\r\n0 Du 0.5 000000000 0 0\r\n1 H 1.2\r\n", 3},
      {"colour of eight digits", "5000 1\r\n0 Du 0.5 00000000 0 0\r\n", 2},
      {"channel above 255", "5000 1\r\n0 Du 0.5 256000000 0 0\r\n", 2},
      {"mass not a number", "5000 1\r\n0 Du 0.5 000000000 heavy 0\r\n", 2},
      {"bad colour line", "5000 1\r\n0 Du 0.5 000000000 0 0\r\nwhite\r\n", 3},
      {"archive limit of 0", "5000 0 1 1 0 0 25 10 100 0 1 0 100\r\n", 1},
      {"archive entry limit not a number", "5000 0 1 1 0 0 25 10 100 0 1 4096 many\r\n", 1},
      {"language not a number", "5000 0 1 1 0 0 25 10 100 0 1 4096 100 en\r\n", 1},
      {"language beyond English", "5000 0 1 1 0 0 25 10 100 0 1 4096 100 3\r\n", 1},
      {"bad CPU count", "5000 0\r\n000000000\r\n000000000\r\n000000000\r\n/x,four,\r\n", 5},
      // What a full disk or a crash during a save leaves: read as they stand they would put
      // empty program paths in place of the user's.
      {"empty file", "", 1},
      {"cut in the element table",
       "5000 3\r\n0 Du 0.5 000000000 0 0\r\n1 H 1.2 255255255 1.008 0.31\r\n", 4},
      {"cut within a line", "5000 1\r\n0 Du 0.5 000000000 0 0\r\n000000", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = m_dir.write("bad.xjx", c.text);
    try {
      loadParam(file, LoadAll);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.xjx:" + std::to_string(c.line) + ":"),
                std::string::npos);
    }
    EXPECT_EQ(model::nelatoms, 113);
    EXPECT_EQ(model::ElementSymbol[6], "C");
  }
}

TEST_F(SettingsFileTest, SavingKeepsWhatAnotherInstanceChangedMeanwhile) {
  loadParam(kShipped, LoadAll);
  const std::string path = m_dir.file("config/quorvalen/atoms1.xjx");
  model::ClearRecentFiles();
  model::AddRecentFile("/data/old.xyz");
  saveWorkingSettings(path);  // makes the folder
  noteSettingsBase();
  const std::string ours = m_dir.write("ours.xjx", settingsFileText());
  // Another instance opens a file and sets its MOPAC program, then saves.
  model::AddRecentFile("/b/theirs.xyz");
  model::MopacPath1 = "/opt/b/mopac";
  saveParam(path);
  // This instance, still as it was, opens a file and sets its Gaussian program.
  loadParam(ours, LoadAll);
  model::AddRecentFile("/a/ours.xyz");
  model::GaussianPath = "/opt/a/g16";
  saveWorkingSettings(path);
  // The merge is this instance's now, and it is what the file holds.
  for (const char* where : {"memory", "file"}) {
    SCOPED_TRACE(where);
    EXPECT_EQ(recentFiles(),
              (std::vector<std::string>{"/a/ours.xyz", "/b/theirs.xyz", "/data/old.xyz"}));
    EXPECT_EQ(model::MopacPath1, "/opt/b/mopac");
    EXPECT_EQ(model::GaussianPath, "/opt/a/g16");
    model::ClearRecentFiles();
    model::MopacPath1.clear();
    loadParam(path, LoadAll);
  }
}

TEST_F(SettingsFileTest, TwoInstancesSavingAtOnceLoseNoRecentFile) {
  loadParam(kShipped, LoadAll);
  model::ClearRecentFiles();
  const std::string path = m_dir.file("atoms1.xjx");
  saveWorkingSettings(path);
  std::vector<pid_t> children;
  for (const std::string who : {"a", "b"}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      try {
        loadParam(path, LoadAll);
        noteSettingsBase();
        for (int k = 0; k < 7; ++k) {
          model::AddRecentFile("/" + who + std::to_string(k) + ".xyz");
          saveWorkingSettings(path);
        }
      } catch (const std::exception&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  loadParam(path, LoadAll);
  const std::vector<std::string> names = recentFiles();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 14u);
  EXPECT_EQ(names.size(), 14u) << ::testing::PrintToString(names);
}

TEST_F(SettingsFileTest, ANameWithALineEndIsNeverARecentFile) {
  loadParam(kShipped, LoadAll);
  model::ClearRecentFiles();
  model::AddRecentFile("/data/one.xyz");
  model::AddRecentFile("/data/two\nlines.xyz");
  model::AddRecentFile("/data/cr\rname.xyz");
  EXPECT_EQ(recentFiles(), std::vector<std::string>{"/data/one.xyz"});
  // Nor is one set directly written as two lines.
  model::RecentFiles[2] = "/data/three\nlines.xyz";
  const std::string path = m_dir.file("atoms1.xjx");
  saveParam(path);
  model::ClearRecentFiles();
  loadParam(path, LoadAll);
  EXPECT_EQ(recentFiles(), std::vector<std::string>{"/data/one.xyz"});
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  loadParam(kShipped, LoadAll);
  EXPECT_THROW(saveParam(m_dir.file("missing/atoms1.xjx")), model::FileError);
  // A folder in the way of the rename: the save fails and the folder stays untouched.
  std::filesystem::create_directory(m_dir.file("atoms1.xjx"));
  m_dir.write("atoms1.xjx/keep", "x");
  EXPECT_THROW(saveParam(m_dir.file("atoms1.xjx")), model::FileError);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.path()))
    ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(TempDir::read(m_dir.file("atoms1.xjx/keep")), "x");
}

TEST(RecentFilesTest, NewestFirstWithoutDuplicates) {
  model::ClearRecentFiles();
  for (int i = 1; i <= 16; ++i) model::AddRecentFile("/m/" + std::to_string(i) + ".mol");
  EXPECT_EQ(model::RecentFiles[1], "/m/16.mol");
  EXPECT_EQ(model::RecentFiles[15], "/m/2.mol");
  model::AddRecentFile("/m/10.mol");
  EXPECT_EQ(model::RecentFiles[1], "/m/10.mol");
  EXPECT_EQ(model::RecentFiles[2], "/m/16.mol");
  EXPECT_EQ(model::RecentFiles[15], "/m/2.mol");
  int count = 0;
  for (int i = 1; i <= 15; ++i) count += model::RecentFiles[i] == "/m/10.mol";
  EXPECT_EQ(count, 1);
  model::ClearRecentFiles();
  EXPECT_TRUE(model::RecentFiles[1].empty());
}

}  // namespace
}  // namespace fileio
