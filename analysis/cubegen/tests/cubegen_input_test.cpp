/*
 * Round-trips openCubegen's input through a file and checks how bad input is reported. One test
 * writes a filled CubegenInput as text and compares the fields read back; the other feeds faulty
 * texts and inspects the ParseError. Both go through the fixture's single temporary file, so text
 * has to be written before it is read.
 */
#include "analysis/cubegen/cubegen_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/parse_error.h"

namespace cubegen::testing {
namespace {

namespace fs = std::filesystem;

class CubegenInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the path, so the two tests don't overwrite each other's
    // file when run at the same time.
    m_path = (fs::temp_directory_path() /
              ("qv_cubegen_input_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                 .string();
  }
  void TearDown() override { fs::remove(m_path); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a read;
  // each call replaces the earlier content.
  void write(const std::string& text) const { std::ofstream(m_path, std::ios::binary) << text; }
  std::string m_path;
};

TEST_F(CubegenInputTest, ReadsWhatItWrites) {
  CubegenInput in;
  in.engine = "GAMESS";
  in.coefficients = "for008alpha";
  in.betaCoefficients = "for008 beta";
  in.functions = 58;
  in.kind = "Spin";
  in.densityType = "MP2";
  in.orbital = 12;
  in.beta = true;
  in.alphaOccupied = 19;
  in.betaOccupied = 18;
  // 0.1 + 0.2 is 0.30000000000000004 as a double, so text cut to fewer than 17 significant digits
  // would read back as a different spacing.
  in.grid = {{-3.25, 0.1, 1e-3}, {0.3, 0.35, 0.1 + 0.2}, {11, 7, 30}};
  in.output = "my cube.cube";
  write(cubegenInputText(in));
  const CubegenInput back = readCubegenInput(m_path);
  EXPECT_EQ(back.engine, in.engine);
  EXPECT_EQ(back.coefficients, in.coefficients);
  EXPECT_EQ(back.betaCoefficients, in.betaCoefficients);
  EXPECT_EQ(back.functions, 58);
  EXPECT_EQ(back.kind, "Spin");
  EXPECT_EQ(back.densityType, "MP2");
  EXPECT_EQ(back.orbital, 12);
  EXPECT_TRUE(back.beta);
  EXPECT_EQ(back.alphaOccupied, 19);
  EXPECT_EQ(back.betaOccupied, 18);
  for (int a = 0; a < 3; ++a) {
    // Written to the last digit, so NWChem and openCubegen see exactly one grid.
    EXPECT_EQ(back.grid.origin[a], in.grid.origin[a]);
    EXPECT_EQ(back.grid.spacing[a], in.grid.spacing[a]);
    EXPECT_EQ(back.grid.count[a], in.grid.count[a]);
  }
  EXPECT_EQ(back.output, "my cube.cube");
}

TEST_F(CubegenInputTest, NamesTheLineOfABadEntry) {
  const struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"engine NWChem\n# a note\ncolour red\npoints 1 1 1\n", 3,
       "a keyword of openCubegen's input"},
      {"orbital five\npoints 1 1 1\n", 1, "an orbital number"},
      {"points 3 0 3\n", 1, "a point count from 1 to 2000"},
      {"spin up\npoints 1 1 1\n", 1, "alpha or beta"},
      {"origin 1 2\npoints 1 1 1\n", 1, "three numbers"},
      {"kind MO\n", 1, "a \"points\" line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    try {
      (void)readCubegenInput(m_path);
      // Non-fatal, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(std::string(e.what()).find(m_path + ":"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace cubegen::testing
