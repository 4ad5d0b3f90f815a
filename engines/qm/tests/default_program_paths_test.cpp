/*
 * Checks which paths DefaultProgramPaths picks from a PATH that holds one temporary folder of
 * empty executables. The environment is shared by the whole process, so guard objects record each
 * variable before the test changes it and put it back when the test's scope ends.
 */
#include "engines/qm/default_program_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "model/tests/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Restores an environment variable on leaving the scope.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : m_name(name) {
    const char* value = std::getenv(name);
    // An unset variable is told apart from one set to an empty text, so the destructor removes the
    // first and rewrites the second.
    m_had = value != nullptr;
    if (value) m_value = value;
  }
  ~SavedVariable() {
    if (m_had)
      ::setenv(m_name, m_value.c_str(), 1);
    else
      ::unsetenv(m_name);
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* m_name;
  bool m_had = false;
  std::string m_value;
};

// The defaults come from this computer's PATH and environment, into a record and nowhere else.
TEST(DefaultProgramPathsTest, TheFirstUsualCommandOnPathFillsEachEntry) {
  model::testing::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  for (const char* name : {"g09", "nwchem", "pw.x", "lmp_serial", "mpiexec", "mopac", "kate"}) {
    dir.write(std::string("bin/") + name, "");
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  // The guards must stand before the first setenv or unsetenv, or they would record the test's
  // values.
  const SavedVariable path("PATH"), visual("VISUAL"), editor("EDITOR"), amber("AMBERHOME");
  ::setenv("PATH", bin.c_str(), 1);
  ::unsetenv("VISUAL");
  ::unsetenv("EDITOR");
  ::setenv("AMBERHOME", "/opt/amber22", 1);
  const model::ProgramPaths p = DefaultProgramPaths();
  EXPECT_EQ(p.GaussianPath, (bin / "g09").string());
  EXPECT_EQ(p.NWChemPath, (bin / "nwchem").string());
  EXPECT_EQ(p.QEPath, (bin / "pw.x").string());
  EXPECT_EQ(p.LammpsPath, (bin / "lmp_serial").string());
  EXPECT_EQ(p.MpiexecPath, (bin / "mpiexec").string());
  EXPECT_EQ(p.MopacPath1, (bin / "mopac").string());
  EXPECT_EQ(p.MopacPath3, p.MopacPath1);
  EXPECT_EQ(p.EditorPath, (bin / "kate").string());
  EXPECT_EQ(p.AmberPath, "/opt/amber22");
  // The folder has no command for these entries, so they stay empty.
  EXPECT_EQ(p.GamessPath1, "");
  EXPECT_EQ(p.CygwinPath, "");
  // The user's own editor comes before any found on PATH.
  ::setenv("VISUAL", "emacs -nw", 1);
  EXPECT_EQ(DefaultProgramPaths().EditorPath, "emacs -nw");
}

}  // namespace
}  // namespace qm
