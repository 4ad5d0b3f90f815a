// The user folder and the working settings file the windows hand down, and the headless code
// that writes and reads there only.
#include "model/user_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "engines/md/lammps/lammps_settings.h"
#include "engines/qm/conformer/conflex_keywords.h"
#include "engines/qm/gamess/gamess_setup.h"
#include "engines/qm/gaussian/gaussian_setup.h"
#include "engines/qm/mopac/mopac_setup.h"
#include "engines/qm/nwchem/nwchem_setup.h"
#include "fileio/forms/program_settings.h"
#include "fileio/molecule_data.h"
#include "fileio/settings_file.h"
#include "mdtools/free_energy_staging.h"
#include "model/process_globals.h"
#include "model/store_symbols.h"
#include "model/tests/temp_dir.h"
#include "registry/registry.h"

namespace model {
namespace {

namespace fs = std::filesystem;

// Checks which folder user files and the working settings file resolve to, and that code handed a
// folder keeps to it. The first two tests change the process globals and put them back by hand.
// The last one runs on a fixture that points the program, user and current folders at separate
// empty places beside the given one. Its table pairs an action with the files it should leave; the
// loop runs each action on an emptied given folder, compares the listing and requires the other
// three to stay empty. A fallback to a global path or to a relative name therefore shows up as a
// stray file.
TEST(UserFolderTest, UserFilesAreTheProgramFoldersUntilAUserFolderIsSet) {
  const std::string savedApp = AppPath;
  const std::string savedUser = UserPath;
  AppPath = "/opt/quorvalen/";
  UserPath.clear();
  // The folder texts carry their trailing slash, and UserFolder() returns it too, so a name can be
  // appended directly.
  EXPECT_EQ(UserFile("dowmark_1.que"), "/opt/quorvalen/dowmark_1.que");
  EXPECT_EQ(UserFolder(), "/opt/quorvalen/");
  UserPath = "/home/u/.local/share/quorvalen/";
  EXPECT_EQ(UserFile("dowmark_1.que"), "/home/u/.local/share/quorvalen/dowmark_1.que");
  EXPECT_EQ(UserFolder(), "/home/u/.local/share/quorvalen/");
  // EXPECT failures do not leave the test, so the saved paths are put back even after one.
  AppPath = savedApp;
  UserPath = savedUser;
}

// A set path is returned whole and AppPath no longer counts. The first check relies on no earlier
// test having left a path set, which is why the tests here take theirs back.
TEST(UserFolderTest, TheWorkingFileIsTheProgramFoldersUntilOneIsSet) {
  const std::string savedApp = AppPath;
  AppPath = "/opt/quorvalen/";
  EXPECT_EQ(workingSettingsFile(), "/opt/quorvalen/atoms1.xjx");
  setWorkingSettingsFile("/home/u/.config/quorvalen/atoms1.xjx");
  EXPECT_EQ(workingSettingsFile(), "/home/u/.config/quorvalen/atoms1.xjx");
  setWorkingSettingsFile("");
  AppPath = savedApp;
}

// Every file found below `root`, relative to it.
std::vector<std::string> filesBelow(const fs::path& root) {
  std::vector<std::string> found;
  // With an error code, a root that cannot be opened gives the end iterator, hence an empty list
  // instead of an exception. Only regular files are listed, so a stray empty folder goes
  // unnoticed.
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec))
    if (it->is_regular_file()) found.push_back(fs::relative(it->path(), root).string());
  return found;
}

// The process globals point at folders of their own and the current folder is another: what the
// headless code is given must be where its files go.
class GivenUserFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The MOPAC setup tells a keyword text's engine through the table.
    registry::installRegistry();
    m_savedApp = AppPath;
    m_savedUser = UserPath;
    m_savedWork = fs::current_path();
    for (const char* folder : {"app", "user", "cwd", "given"})
      fs::create_directories(m_dir.file(folder));
    // The slash is part of the value: names are appended to AppPath and UserPath without one.
    AppPath = m_dir.file("app") + "/";
    UserPath = m_dir.file("user") + "/";
    // Only the path is set; no file is created, so the user folder still counts as empty.
    setWorkingSettingsFile(m_dir.file("user/atoms1.xjx"));
    fs::current_path(m_dir.file("cwd"));
  }
  void TearDown() override {
    // Runs before m_dir is destroyed, so the process no longer stands in a folder below it.
    fs::current_path(m_savedWork);
    setWorkingSettingsFile("");
    AppPath = m_savedApp;
    UserPath = m_savedUser;
  }
  // Without a name this gives the folder with its trailing slash, the form the cases append file
  // names to.
  std::string given(const std::string& name = "") const { return m_dir.file("given") + "/" + name; }

  testing::TempDir m_dir;
  std::string m_savedApp, m_savedUser;
  fs::path m_savedWork;
};

TEST_F(GivenUserFolderTest, HeadlessCodeWritesAndReadsOnlyInTheFolderItIsGiven) {
  const std::string folder = given();
  const struct {
    const char* kind;
    // What lands in the given folder (relative to it) once `run` has written and read there.
    std::vector<std::string> files;
    // The lambdas hold `folder` and the fixture by reference, so they may only be run inside this
    // test body.
    std::function<void()> run;
  } cases[] = {
      {"GAMESS setup defaults",
       {"gamess_default.xjx"},
       [&] {
         // The text is saved without a line end and comes back with \r\n added.
         qm::gamess::SaveGamessDefaults(" $CONTRL RUNTYP=ENERGY $END", folder);
         std::string title = "t";
         EXPECT_EQ(qm::gamess::LoadGamessDefaults(title, folder),
                   " $CONTRL RUNTYP=ENERGY $END\r\n");
       }},
      {"Gaussian setup defaults",
       {"gauss_default.xjx"},
       [&] {
         qm::gaussian::SaveGaussianDefault("# hf/sto-3g", folder);
         EXPECT_EQ(qm::gaussian::LoadGaussianDefault(folder), "# hf/sto-3g\r\n");
       }},
      {"a removed Gaussian default",
       {},
       [&] {
         // Saved first so that there is a file to remove; afterwards loading falls back to the
         // built-in keywords and the folder is empty again.
         qm::gaussian::SaveGaussianDefault("# hf/sto-3g", folder);
         qm::gaussian::ResetGaussianDefault(folder);
         EXPECT_EQ(qm::gaussian::LoadGaussianDefault(folder),
                   qm::gaussian::DefaultGaussianKeywords());
       }},
      {"NWChem's own default deck",
       {"nwchem_default.xjx"},
       [&] {
         EXPECT_FALSE(qm::nwchem::hasOwnNWChemDefault(folder));
         // The deck is written by the test itself, with \n ends that the loader turns into \r\n.
         m_dir.write("given/nwchem_default.xjx", "start\ntask scf\n");
         EXPECT_TRUE(qm::nwchem::hasOwnNWChemDefault(folder));
         EXPECT_EQ(qm::nwchem::LoadNWChemDefault("w", folder), "start\r\ntask scf\r\n");
       }},
      {"MOPAC's stored head",
       {"initdat.xjx"},
       [&] {
         // Success is nullopt. A failing ASSERT leaves only this lambda, so the folder checks in
         // the loop still run.
         ASSERT_EQ(WriteInitDat("PM7 XYZ\ntitle\n", folder), std::nullopt);
         EXPECT_EQ(ReadInitDatHeader(folder), "PM7 XYZ\r\ntitle\r\n");
         fileio::MoleculeData m;
         EXPECT_EQ(qm::mopac::prepareMopacSetup("", m, folder).head.rfind("PM7 XYZ", 0), 0u);
       }},
      {"LAMMPS default settings",
       {"lammps_default.lmp_set"},
       [&] {
         EXPECT_EQ(lammps::DefaultSettingFile(folder), folder + "lammps_default.lmp_set");
         lammps::LammpsSettings units;
         units.strUnits = "metal";
         lammps::SaveSettingFile(lammps::DefaultSettingFile(folder), units);
         lammps::LammpsKeywords k;
         // Written from LammpsSettings but read back into LammpsKeywords. The program folder is
         // passed too but holds no file, so the given folder's file is the one to count.
         lammps::LoadDefaultSettings(k, AppPath, folder, "");
         EXPECT_EQ(k.GetUnits(), "metal");
       }},
      {"CONFLEX keyword file named like a server profile",
       {},
       [&] {
         EXPECT_TRUE(
             qm::conformer::isReservedConflexName(folder + "quorva_server.ini", AppPath, folder));
         // The same name below the global UserPath is not reserved, which shows that the folder
         // argument decides.
         EXPECT_FALSE(
             qm::conformer::isReservedConflexName(UserPath + "quorva_server.ini", AppPath, folder));
         // A refused save returns a non-empty text and writes nothing, hence the empty file list
         // of this case.
         EXPECT_NE(
             qm::conformer::SaveConflexIni(folder + "obr1_server.ini", "EMM2", AppPath, folder),
             "");
       }},
      {"free-energy staging folder",
       {},
       [&] { EXPECT_EQ(mdtools::stagingFolder("gromacs_bar", folder), folder + "gromacs_bar"); }},
      {"GROMACS run script with a solvent of the library",
       {"run.sh"},
       [&] {
         gromacs::GromacsKeywords k;
         k.settings.bUseAcpype = false;
         // Goes with the empty MoleculeData passed below: the solvent in slot 0 is all there is to
         // set up.
         k.settings.bNoSolute = true;
         k.settings.bDistance = false;
         k.settings.strSolvent[0] = "DMSO";
         k.settings.strNmol[0] = "10";
         gromacs::TGromacs::MakeScript(fileio::MoleculeData{}, k, folder + "run.sh",
                                       folder + "in.gro", 0, folder, "");
         const std::string script = testing::TempDir::read(folder + "run.sh");
         // The script only names the solvent file, which need not exist here; run.sh stays the one
         // file in the folder.
         EXPECT_NE(script.find("cp -f " + folder + "gmx_solvent/DMSO.gro ."), std::string::npos)
             << script;
         // The folders are siblings, so the given path cannot contain either of these texts by
         // itself.
         EXPECT_EQ(script.find(AppPath), std::string::npos);
         EXPECT_EQ(script.find(UserPath), std::string::npos);
       }},
      {"the working settings file",
       {"atoms1.xjx", "atoms1.xjx.lock"},
       [&] {
         // Saving leaves a .lock file beside the settings, so the case lists both.
         fileio::saveWorkingSettings(folder + "atoms1.xjx");
         EXPECT_EQ(fileio::archiveLimitsPlace(folder + "atoms1.xjx"),
                   "fields 12 and 13 of line 1 of " + folder + "atoms1.xjx");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Emptied before each case, so no case sees files of the one before and their order does not
    // matter.
    fs::remove_all(m_dir.file("given"));
    fs::create_directories(m_dir.file("given"));
    c.run();
    std::vector<std::string> files = filesBelow(m_dir.file("given"));
    // Directory iteration has no fixed order, so the listing is sorted; a case's own list must be
    // in sorted order too.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
    // "cwd" catches files written by a bare relative name.
    for (const char* elsewhere : {"app", "user", "cwd"})
      EXPECT_EQ(filesBelow(m_dir.file(elsewhere)), std::vector<std::string>{}) << elsewhere;
  }
}

}  // namespace
}  // namespace model
