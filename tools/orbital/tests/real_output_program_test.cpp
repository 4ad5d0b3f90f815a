// The orbital extractors as the user runs them, on real engine outputs: every GAMESS listing of
// the corpus that prints its eigenvectors through elkotar, every Gaussian log that prints its
// orbital coefficients through hestrani, each installed program run from the read-only program
// folder, and its library run in a folder of its own on the same file. Both end with the same
// status, print the same text and leave the same matrix files, byte for byte; the orbitals of a
// closed shell read whole give an overlap matrix, so most of the corpus ends in success.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/installed_program.h"
#include "tools/grid/fortran_stop.h"
#include "tools/grid/fortran_unit.h"
#include "tools/grid/tests/tool_folder.h"
#include "tools/orbital/extractors.h"

namespace orbital {
namespace {

namespace fs = std::filesystem;

std::string bytesOfRealOutput(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> extractedFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = bytesOfRealOutput(entry);
  return files;
}

// The corpus of real engine outputs beside the source tree; a checkout elsewhere names it.
fs::path realOutputs() {
  const char* named = std::getenv("QUORVALEN_ENGINE_OUTPUTS");
  return named != nullptr && *named != '\0' ? fs::path(named)
                                            : fs::path(qvSourcePath("../shared/engine-outputs"));
}

struct ExtractorKind {
  const char* program;
  Extractor which;
  // Texts that all stand in an output the extractor reads.
  std::vector<std::string> markers;
};

class RealOutputExtractors : public grid::testing::ToolFolder {};

TEST_F(RealOutputExtractors, EachProgramLeavesWhatItsLibraryLeavesOnEveryRealOutput) {
  if (!fs::is_directory(realOutputs())) GTEST_SKIP() << realOutputs() << " is not here";
  const ExtractorKind kinds[] = {
      {"elkotar", Extractor::Elkotar, {"BASIS FUNCTIONS", "\n          EIGENVECTORS"}},
      {"hestrani", Extractor::Hestrani, {"primitive gaussians,", "Molecular Orbital Coeff"}},
  };
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(realOutputs()))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const ExtractorKind& kind : kinds) {
    int read = 0, done = 0;
    for (const fs::path& file : files) {
      const std::string text = bytesOfRealOutput(file);
      if (!std::all_of(kind.markers.begin(), kind.markers.end(),
                       [&](const std::string& m) { return text.find(m) != std::string::npos; }))
        continue;
      SCOPED_TRACE(std::string(kind.program) + " on " + file.string());
      ++read;
      const fs::path base = m_dir / (std::string(kind.program) + std::to_string(read));
      const fs::path ranFolder = base / "program", libraryFolder = base / "library";
      fs::create_directories(ranFolder);
      fs::create_directories(libraryFolder);
      const std::string name = "engine" + file.extension().string();
      fs::copy_file(file, ranFolder / name);
      fs::copy_file(file, libraryFolder / name);
      const platform::CapturedRun ran = platform::runCaptured(
          platform::testing::installedProgram(kind.program, ranFolder), {}, name + "\n", ranFolder);
      std::FILE* out = std::tmpfile();
      std::FILE* err = std::tmpfile();
      const int status = grid::runConsoleTool(
          [&] {
            grid::InputUnit answers = grid::InputUnit::fromText(name + "\n");
            return runExtractor(kind.which, libraryFolder, answers, out);
          },
          err);
      const auto streamText = [](std::FILE* f) {
        std::fflush(f);
        std::rewind(f);
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
        std::fclose(f);
        return s;
      };
      EXPECT_EQ(ran.exitCode, status);
      EXPECT_EQ(ran.out, streamText(out));
      EXPECT_EQ(ran.err, streamText(err));
      const auto ranFiles = extractedFiles(ranFolder);
      EXPECT_EQ(ranFiles, extractedFiles(libraryFolder));
      if (ran.exitCode == 0) {
        ++done;
        for (const char* matrix : {"pio.lca", "pio.egn", "pio.den", "pio.ovl"})
          EXPECT_EQ(ranFiles.count(matrix), 1u) << matrix;
      }
      fs::remove_all(base);
    }
    EXPECT_GT(read, 0) << kind.program << ": no output of the corpus holds its orbitals";
    EXPECT_GT(done, 0) << kind.program << ": no output of the corpus was extracted";
    std::cout << "[          ] " << kind.program << ": " << done << " of " << read
              << " real outputs extracted\n";
  }
}

}  // namespace
}  // namespace orbital
