// Every program of the program folder, as the build's one list of programs and the folder
// itself name them, has a test that runs it as installed (from the read-only copy of the
// folder, platform/tests/installed_program.h) on real inputs, or a named reason why it has none
// yet. A program added to the suite fails here until one of the two is given; a row whose test
// file no longer runs the installed program, or names a program that is gone, fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "apps/tests/listed_programs.h"

namespace fs = std::filesystem;

namespace {

struct RealRun {
  const char* program;  // by its place in the program folder: "polymer/Tandrel"
  // The test file that runs it as installed on real inputs, from the source tree's root;
  // empty while it has none.
  const char* test;
  // The real inputs it is run on, or why it has no such run yet.
  const char* inputs;
};

const RealRun kRealRuns[] = {
    {"elkotar", "tools/orbital/tests/real_output_program_test.cpp",
     "every GAMESS listing of the engine-output corpus that prints its eigenvectors"},
    {"hestrani", "tools/orbital/tests/real_output_program_test.cpp",
     "every Gaussian log of the engine-output corpus that prints its orbital coefficients"},
    {"mirtolk", "tools/grid/tests/program_library_test.cpp", "an orbital and a density cube"},
    {"jorumbek", "tools/grid/tests/program_library_test.cpp", "a MOPAC PM7 orbital file of water"},
    {"welvish", "tools/grid/tests/program_library_test.cpp", "what jorumbek made of it"},
    {"phicon", "analysis/cubegen/tests/contour_map_test.cpp", "mirtolk's grid of a cube"},
    {"phi2", "analysis/cubegen/tests/contour_map_test.cpp", "phicon's section of it"},
    {"dastrel", "tools/pointgroup/tests/dastrel_test.cpp",
     "the point-group window's inputs of its table's molecules"},
    {"lommerin", "tools/text/tests/lommerin_test.cpp", "text on standard input"},
    {"lunebrin", "tools/text/tests/lunebrin_test.cpp", "CR LF byte streams"},
    {"vorlune", "conformer/search/tests/vorlune_program_test.cpp", "SD files of small molecules"},
    {"quorvalen", "apps/tests/command_line_peer_test.cpp", "the batch modes on engine inputs"},
    {"polymer/Corvenal", "tools/polymer/tests/corvenal_test.cpp",
     "a water MOL2 and a packed acrylate box"},
    {"polymer/Kestrovan", "tools/polymer/tests/kestrovan_test.cpp",
     "the ethylene and propylene monomer files on a two-particle model"},
    {"polymer/Pallomir", "tools/polymer/tests/travenick_peer_test.cpp",
     "chains Tandrel built, packed for LAMMPS"},
    {"polymer/Tandrel", "tools/polymer/tests/travenick_peer_test.cpp", "the monomer files"},
    {"polymer/Travenick", "tools/polymer/tests/travenick_peer_test.cpp",
     "the packed cell, relaxed by Debian's LAMMPS"},
    {"qvbatch", "apps/tests/batch_program_test.cpp",
     "the run batch of each real Gaussian input of the corpus that came with its log"},
    {"ostrun", "analysis/cubegen/tests/ostrun_program_test.cpp",
     "mirtolk's grids of a real checkpoint's HOMO and density, with the plot window's files"},
    {"openCubegen", "analysis/cubegen/tests/ostrun_program_test.cpp",
     "every formatted checkpoint of the engine-output corpus"},
    // Programs without such a run yet, and why.
    {"garvenol", "", "the PIO chain runs on NumPy-made fragment outputs (pio_chain): the corpus "
                     "holds no fragment and composite runs of one system"},
    {"ilvomark", "", "as garvenol, on the Gaussian twins of the NumPy-made outputs"},
    {"ravik", "", "as garvenol: it reads the pio.inp and matrices of fragments and composite"},
    {"kalvestro", "", "needs a Gaussian log with its punch file (fort.7), which the corpus lacks"},
    {"bresling", "", "writes a composite's checkpoint with the PIO orbitals: runs on pio_chain's"},
    {"cavomir", "", "writes a composite's log with the PIO orbitals: runs on pio_chain's"},
    {"dunsabel", "", "writes a composite's listing with the PIO orbitals: runs on pio_chain's"},
    {"fosmundi", "", "writes a composite's punch file with the PIO orbitals: runs on pio_chain's"},
    {"dowmark", "", "its runs start a writable copy and wait by polling (jobmanager/tests)"},
    {"sentrel", "", "the viewer is run only for --help, --version and wrong calls"},
};

// The programs the folder holds: its executable files, by their place in it.
std::vector<std::string> programsOfTheFolder() {
  std::vector<std::string> programs;
  for (const auto& entry : fs::recursive_directory_iterator(QV_PROGRAM_DIR))
    if (entry.is_regular_file() &&
        (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none &&
        entry.path().extension().empty())
      programs.push_back(fs::relative(entry.path(), QV_PROGRAM_DIR).string());
  std::sort(programs.begin(), programs.end());
  return programs;
}

std::string sourceText(const std::string& relative) {
  std::ifstream in(qvSourcePath(relative.c_str()), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RealInputRuns, EveryInstalledProgramHasARealInputRunOrAReasonWhyNot) {
  const std::vector<std::string> listed = listedPrograms();
  ASSERT_FALSE(listed.empty());
  std::set<std::string> programs(listed.begin(), listed.end());
  for (const std::string& program : programsOfTheFolder()) programs.insert(program);
  std::set<std::string> rows;
  for (const RealRun& row : kRealRuns) {
    SCOPED_TRACE(row.program);
    EXPECT_TRUE(rows.insert(row.program).second) << "named twice";
    EXPECT_EQ(programs.count(row.program), 1u) << "no such program in the program folder";
    EXPECT_NE(std::string(row.inputs), "");
    if (!*row.test) {
      std::cout << "[ NO RUN   ] " << row.program << ": " << row.inputs << "\n";
      continue;
    }
    // The test file runs the program as installed, by its name.
    const std::string text = sourceText(row.test);
    ASSERT_FALSE(text.empty()) << row.test << " is not in the source tree";
    const std::string name = fs::path(row.program).filename().string();
    EXPECT_NE(text.find(name + "\""), std::string::npos)
        << row.test << " does not name " << name;
    EXPECT_TRUE(text.find("installedProgram(") != std::string::npos ||
                text.find("tests/tool_folder.h\"") != std::string::npos ||
                text.find("tests/test_support.h\"") != std::string::npos)
        << row.test << " does not run the installed program";
  }
  for (const std::string& program : programs)
    EXPECT_EQ(rows.count(program), 1u)
        << program << " has no real-input run of its installed program and no reason why not";
}

}  // namespace
