// Triazolobenzodiazepines through the built program: the higher-dimensional start of
// distance geometry leaves their fused rings tangled at this seed, and the three-dimensional
// retry must give every conformer asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/run_captured.h"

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

}  // namespace
