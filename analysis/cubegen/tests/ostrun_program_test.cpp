// ostrun as installed, on what the orbital plot window hands it: mirtolk's grid of the cube of
// a real checkpoint's HOMO or density (as openCubegen makes it), the element table the window
// writes from the shipped settings file and the window's parameters (a solid surface, a contour,
// the absolute value). Run from the read-only program folder and by its library in a folder of its
// own on the same files, it ends with the same status, prints the same text and leaves the same
// scene, byte for byte. openCubegen likewise, on every real checkpoint of the corpus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/cube_writer.h"
#include "analysis/cubegen/cubegen_input.h"
#include "analysis/cubegen/fchk_wavefunction.h"
#include "analysis/cubegen/open_cubegen.h"
#include "analysis/orbitals/mo_plot_files.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "platform/run_captured.h"
#include "platform/tests/installed_program.h"
#include "tools/grid/mirtolk.h"
#include "tools/grid/ostrun.h"

namespace cubegen::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> sceneFolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// Runs a library step on the folder, with what it prints.
int runStep(int (*step)(const fs::path&, std::FILE*), const fs::path& folder,
            std::string& printed) {
  std::FILE* out = std::tmpfile();
  const int status = step(folder, out);
  std::fflush(out);
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) printed += static_cast<char>(c);
  std::fclose(out);
  return status;
}

// The text without its last line, the time the run took: the one thing two runs differ in.
std::string withoutRunTime(const std::string& text) {
  const std::size_t at = text.rfind(" cputime ");
  EXPECT_NE(at, std::string::npos) << text;
  return at == std::string::npos ? text : text.substr(0, at);
}

// openCubegen's input for the HOMO of a checkpoint (read as openCubegen reads one it is
// given), on a grid `margin` Å beyond the atoms at `spacing` bohr.
CubegenInput checkpointInput(const fs::path& file, const FchkWavefunction& f, double margin,
                             double spacing) {
  CubegenInput in;
  in.engine = "fchk";
  in.coefficients = file.filename().string();
  const AtomBox box = atomBox(f.atoms, margin);
  for (int k = 0; k < 3; ++k) {
    in.grid.origin[k] = box.low[k];
    in.grid.spacing[k] = spacing;
    in.grid.count[k] = static_cast<int>(std::ceil(box.size[k] / spacing)) + 1;
  }
  in.alphaOccupied = f.alphaElectrons;
  in.betaOccupied = f.betaElectrons;
  in.orbital = f.alphaElectrons;
  return in;
}

// The cube of a real checkpoint's orbital or density, on a grid 3 Å beyond its atoms.
std::string cubeOfCheckpoint(const fs::path& file, const std::string& kind) {
  const FchkWavefunction f = readFchkWavefunction(file.string());
  CubegenInput in = checkpointInput(file, f, 3.0, 0.3);
  const Wavefunction w = readWavefunction(in, file.parent_path().string(), basisLibraryFolder());
  in.kind = kind;
  return cubeText(file.stem().string(), kind, w.atoms, in.grid, gridValues(in, w));
}

TEST(OstrunProgram, LeavesTheSceneItsLibraryLeavesOnTheGridsOfRealCubes) {
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadAll);
  const std::string elements =
      orbitals::ostrunElementText(model::TRGB{0, 0, 0}, model::TRGB{200, 200, 200});
  orbitals::IsosurfaceParameters contour;
  contour.contour = true;
  orbitals::IsosurfaceParameters absolute;
  absolute.absolute = true;
  absolute.iso = 0.1;
  const fs::path water = fs::path(qvSourcePath("../shared/engine-outputs")) / "FChk" /
                         "basicGaussian09" / "water_mp2.fchk";
  if (!fs::exists(water)) GTEST_SKIP() << water << " is not here";
  const std::string homo = cubeOfCheckpoint(water, "MO");
  const std::string density = cubeOfCheckpoint(water, "Density");
  const struct {
    const std::string& cube;
    orbitals::IsosurfaceParameters parameters;
  } cases[] = {{homo, {}}, {homo, contour}, {density, absolute}};
  const fs::path root =
      fs::temp_directory_path() / ("qv_ostrun_program_" + std::to_string(::getpid()));
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("case " + std::to_string(++n));
    const fs::path ran = root / std::to_string(n) / "program";
    const fs::path library = root / std::to_string(n) / "library";
    for (const fs::path& folder : {ran, library}) {
      fs::create_directories(folder);
      std::ofstream(folder / "quorva_temp.cube", std::ios::binary) << c.cube;
      std::string ignored;
      ASSERT_EQ(runStep(grid::runMirtolk, folder, ignored), 0);
      std::ofstream(folder / "atoms1.vrm", std::ios::binary) << elements;
      std::ofstream(folder / "ostrun_prm.txt", std::ios::binary)
          << orbitals::ostrunParameterText(c.parameters);
    }
    const platform::CapturedRun run =
        platform::runCaptured(platform::testing::installedProgram("ostrun", ran), {}, {}, ran);
    std::string printed;
    const int status = runStep(grid::runOstrun, library, printed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.exitCode, status);
    EXPECT_EQ(withoutRunTime(run.out), withoutRunTime(printed));
    auto ranFiles = sceneFolderFiles(ran), libraryFiles = sceneFolderFiles(library);
    for (auto* files : {&ranFiles, &libraryFiles})
      (*files)["ostrun_templog.txt"] = withoutRunTime((*files)["ostrun_templog.txt"]);
    EXPECT_EQ(ranFiles, libraryFiles);
    EXPECT_EQ(ranFiles.count("quorva_temp.gld"), 1u);
  }
  fs::remove_all(root);
  EXPECT_EQ(platform::testing::installedFolderChanges(), std::vector<std::string>{});
}

// openCubegen as installed, on every real checkpoint of the corpus: the HOMO's cube on a
// coarse grid, run from the read-only program folder and by its library in a folder of its own,
// ends alike and leaves the same cube, byte for byte.
TEST(OpenCubegenProgram, MakesTheCubeItsLibraryMakesOfEveryRealCheckpoint) {
  const fs::path corpus = fs::path(qvSourcePath("../shared/engine-outputs")) / "FChk";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << corpus << " is not here";
  std::vector<fs::path> checkpoints;
  for (const auto& entry : fs::recursive_directory_iterator(corpus))
    if (entry.path().extension() == ".fchk") checkpoints.push_back(entry.path());
  std::sort(checkpoints.begin(), checkpoints.end());
  ASSERT_FALSE(checkpoints.empty());
  const fs::path root =
      fs::temp_directory_path() / ("qv_open_cubegen_program_" + std::to_string(::getpid()));
  int made = 0;
  for (const fs::path& checkpoint : checkpoints) {
    SCOPED_TRACE(checkpoint.string());
    const FchkWavefunction f = readFchkWavefunction(checkpoint.string());
    const CubegenInput in = checkpointInput(checkpoint, f, 2.0, 0.6);
    const fs::path ran = root / checkpoint.stem() / "program";
    const fs::path library = root / checkpoint.stem() / "library";
    for (const fs::path& folder : {ran, library}) {
      fs::create_directories(folder);
      fs::copy_file(checkpoint, folder / checkpoint.filename());
      std::ofstream(folder / kCubegenInputName, std::ios::binary) << cubegenInputText(in);
    }
    const platform::CapturedRun run =
        platform::runCaptured(platform::testing::installedProgram("openCubegen", ran), {}, {}, ran);
    int status = 0;
    try {
      runOpenCubegen(library.string(), basisLibraryFolder(), nullptr);
    } catch (const std::exception& e) {
      status = 1;
      EXPECT_NE(run.err.find(e.what()), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.exitCode, status) << run.err;
    const auto ranFiles = sceneFolderFiles(ran);
    EXPECT_EQ(ranFiles, sceneFolderFiles(library));
    if (run.exitCode == 0) {
      EXPECT_EQ(ranFiles.count(in.output), 1u);
      ++made;
    }
  }
  fs::remove_all(root);
  EXPECT_GT(made, 0);
  std::cout << "[          ] " << made << " of " << checkpoints.size()
            << " checkpoints made cubes\n";
  EXPECT_EQ(platform::testing::installedFolderChanges(), std::vector<std::string>{});
}

}  // namespace
}  // namespace cubegen::testing
