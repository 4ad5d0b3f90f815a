// The grid tools as the user runs them equal their library: each installed program, run from
// the read-only program folder on real files, ends with the status, prints the text and leaves
// the files, byte for byte, that its library's run gives in a folder of its own on the same
// files. The steps are the orbital plot's chain: a cube into the phi grid and plot inputs, a
// MOPAC orbital file of the new layout into the old, and the old layout's orbitals into the
// plot inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/full_disk_run.h"
#include "platform/tests/installed_program.h"
#include "tools/grid/jorumbek.h"
#include "tools/grid/mirtolk.h"
#include "tools/grid/tests/tool_folder.h"
#include "tools/grid/welvish.h"

namespace grid {
namespace {

namespace fs = std::filesystem;
using testing::dataFile;

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in), {}};
    }
  return files;
}

// What the library's run prints on its stream.
struct LibraryRun {
  int status = 0;
  std::string out;
};

LibraryRun runLibrary(const std::function<int(const fs::path&, std::FILE*)>& run,
                      const fs::path& folder) {
  std::FILE* out = std::tmpfile();
  LibraryRun r;
  r.status = run(folder, out);
  std::fflush(out);
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) r.out += static_cast<char>(c);
  std::fclose(out);
  return r;
}

struct Step {
  const char* program;
  std::function<int(const fs::path&, std::FILE*)> library;
  // The step's inputs: the name each is given in the folder, and where it comes from (a real
  // file, or what an earlier step of the same name left).
  std::vector<std::pair<std::string, fs::path>> inputs;
};

class ProgramLibraryTest : public testing::ToolFolder {};

TEST_F(ProgramLibraryTest, EveryGridToolLeavesWhatItsLibraryLeaves) {
  const fs::path orbitals = qvSourcePath("tools/grid/fuzz/seeds/orbitals.cube");
  const fs::path density = qvSourcePath("tools/grid/fuzz/seeds/density.cube");
  const fs::path mopac = dataFile("water_pm7.mgf");
  const fs::path earlier = m_dir / "jorumbek" / "library" / "quorva_old.mgf";
  const std::vector<Step> steps = {
      {"mirtolk", runMirtolk, {{"quorva_temp.cube", orbitals}}},
      {"mirtolk", runMirtolk, {{"quorva_temp.cube", density}}},
      {"jorumbek", runJorumbek, {{"quorva_new.mgf", mopac}}},
      {"welvish", runWelvish, {{"for013", earlier}}},
  };
  int number = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.program) + " on " + step.inputs.front().second.string());
    // A second step of one program gets folders of its own.
    const fs::path own = m_dir / step.program;
    const fs::path base = fs::exists(own) ? m_dir / (step.program + std::to_string(++number)) : own;
    const fs::path ranFolder = base / "program", libraryFolder = base / "library";
    fs::create_directories(ranFolder);
    fs::create_directories(libraryFolder);
    for (const auto& [name, from] : step.inputs) {
      ASSERT_TRUE(fs::exists(from)) << from;
      fs::copy_file(from, ranFolder / name);
      fs::copy_file(from, libraryFolder / name);
    }
    const platform::CapturedRun ran = platform::runCaptured(
        platform::testing::installedProgram(step.program, ranFolder), {}, {}, ranFolder);
    const LibraryRun lib = runLibrary(step.library, libraryFolder);
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_EQ(ran.exitCode, lib.status);
    EXPECT_EQ(ran.out, lib.out);
    EXPECT_EQ(ran.err, "");
    const auto ranFiles = filesOf(ranFolder), libraryFiles = filesOf(libraryFolder);
    EXPECT_GT(ranFiles.size(), step.inputs.size()) << "the program wrote nothing";
    EXPECT_EQ(ranFiles, libraryFiles);
  }
}

// On a disk that takes no more, each grid tool as installed fails with the status its help
// gives for a file not written (2), names the file and the reason, and leaves every old output
// of the run byte for byte: its outputs are replaced together, only once all are whole.
TEST_F(ProgramLibraryTest, EveryGridToolOnAFullDiskKeepsItsOldOutputs) {
  const fs::path orbitals = qvSourcePath("tools/grid/fuzz/seeds/orbitals.cube");
  const fs::path mopac = dataFile("water_pm7.mgf");
  const fs::path earlier = m_dir / "jorumbek" / "whole" / "quorva_old.mgf";
  const std::vector<Step> steps = {
      {"mirtolk", runMirtolk, {{"quorva_temp.cube", orbitals}}},
      {"jorumbek", runJorumbek, {{"quorva_new.mgf", mopac}}},
      {"welvish", runWelvish, {{"for013", earlier}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.program);
    const fs::path whole = m_dir / step.program / "whole", full = m_dir / step.program / "full";
    fs::create_directories(whole);
    fs::create_directories(full);
    for (const auto& [name, from] : step.inputs) {
      fs::copy_file(from, whole / name);
      fs::copy_file(from, full / name);
    }
    // A run with room tells the outputs; an old file of each name stands in the full folder.
    ASSERT_EQ(platform::runCaptured(platform::testing::installedProgram(step.program, whole), {},
                                    {}, whole)
                  .exitCode,
              0);
    std::vector<std::string> outputs;
    for (const auto& [name, bytes] : filesOf(whole)) {
      if (fs::exists(full / name)) continue;
      outputs.push_back(name);
      std::ofstream(full / name, std::ios::binary) << "old " << name << "\r\n";
    }
    ASSERT_FALSE(outputs.empty());
    const auto before = filesOf(full);
    const platform::CapturedRun ran = platform::testing::runOnFullDisk(
        platform::testing::installedProgram(step.program, full), {}, full, {}, 0);
    EXPECT_EQ(ran.exitCode, 2) << ran.err;
    EXPECT_NE(ran.err.find(": cannot write: File too large"), std::string::npos) << ran.err;
    bool named = false;
    for (const std::string& name : outputs)
      named = named || ran.err.find(name) != std::string::npos;
    EXPECT_TRUE(named) << ran.err;
    // Compared without printing: a grid is binary.
    EXPECT_TRUE(filesOf(full) == before);
    EXPECT_EQ(platform::testing::leftoverTemporaries(full), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace grid
