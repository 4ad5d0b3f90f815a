// Triazolobenzodiazepines through the built program: the higher-dimensional start of
// distance geometry leaves their fused rings tangled at this seed, and the three-dimensional
// retry must give every conformer asked for.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "conformer/model/tests/ring_shapes.h"
#include "platform/run_captured.h"
#include "platform/tests/sanitizer_build.h"

namespace fs = std::filesystem;

namespace {

TEST(VorluneFusedRingsTest, EmbedsAdinazolamWhereTheFourDimensionalStartTangles) {
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_fused_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "adinazolam.smi")
      << "CN(C)Cc1nnc2n1-c1ccc(Cl)cc1C(c1ccccc1)=NC2 Adinazolam\n";
  const auto r = platform::runCaptured(
      fs::path(QV_PROGRAM_DIR) / "vorlune",
      {"--noGA", "-c", "3", "-i", "300", "--randomSeed", "51277", "adinazolam.smi", "out.sdf"}, {},
      folder);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Could not generate initial geometry"), std::string::npos) << r.err;
  std::ifstream in(folder / "out.sdf");
  int records = 0;
  for (std::string line; std::getline(in, line);) records += line == "$$$$";
  EXPECT_EQ(records, 3);
  fs::remove_all(folder);
}

// A carbon torus of 240 atoms: 121 rings, two of them around the torus, and a ring system
// whose aromaticity leans on every ring. The run must end, with a conformer or with distance
// geometry's refusal, well inside the bound (about 5 s here; the bound allows a loaded
// machine); `timeout` stops a run that would not end.
TEST(VorluneFusedRingsTest, EndsOnACarbonTorus) {
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_torus_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "torus.smi")
      << conformer::model::testing::shapeSmiles(conformer::model::testing::carbonTorus(6, 20))
      << " torus240\n";
  const auto start = std::chrono::steady_clock::now();
  // The sanitizers' build takes about three minutes on a loaded machine.
  const int limit = platform::testing::kSanitizerBuild ? 700 : 300;
  const double bound = platform::testing::kSanitizerBuild ? 600.0 : 120.0;
  const auto r =
      platform::runCaptured("/usr/bin/timeout",
                            {std::to_string(limit), (fs::path(QV_PROGRAM_DIR) / "vorlune").string(),
                             "--noGA", "-c", "1", "torus.smi", "out.sdf"},
                            {}, folder);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_NE(r.exitCode, 124) << "vorlune did not end within " << limit << " s";
  EXPECT_LT(seconds, bound);
  if (r.exitCode == 0) {
    std::ifstream in(folder / "out.sdf");
    int records = 0;
    for (std::string line; std::getline(in, line);) records += line == "$$$$";
    EXPECT_EQ(records, 1);
  } else {
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Could not generate initial geometry for"), std::string::npos) << r.err;
  }
  fs::remove_all(folder);
}

// 10,000 cyclobutanes in a chain of spiro centres, 30,001 carbons: ring perception once took
// memory quadratic in them and the ring flips' set-up time cubic. Distance geometry refuses a
// molecule this size, and vorlune refuses it by its size before it is prepared; the run must
// say so, soon and in bounded memory.
TEST(VorluneFusedRingsTest, RefusesTenThousandSpiroRingsSoonAndInBoundedMemory) {
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_spiro_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "spiro.smi")
      << conformer::model::testing::shapeSmiles(conformer::model::testing::spiroChain(10000))
      << " spiro10000\n";
  const auto start = std::chrono::steady_clock::now();
  const auto r = platform::runCaptured("/usr/bin/timeout",
                                       {"300", (fs::path(QV_PROGRAM_DIR) / "vorlune").string(),
                                        "--noGA", "-c", "1", "spiro.smi", "out.sdf"},
                                       {}, folder);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_NE(r.exitCode, 124) << "vorlune did not end within 300 s";
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("spiro10000: The molecule has 70005 atoms, more than the 4000 vorlune "
                       "works on."),
            std::string::npos)
      << r.err;
  EXPECT_LT(seconds, 60.0);
  // The largest child this test program has waited for: this run or a smaller one.
  rusage usage{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 2L * 1024 * 1024) << "peak kilobytes";
  fs::remove_all(folder);
}

}  // namespace
