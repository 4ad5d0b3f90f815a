/*
 * Checks the text files handed to the plotting programs, line by line since their columns are
 * fixed. The contour tests share a fixture that puts for008, for009 and for010 into a temporary
 * folder and runs writeContourJob there; the isosurface, element and cubegen tests compare
 * returned text. The scene and scratch file tests look at what is left in the folder afterwards.
 */
#include "analysis/orbitals/mo_plot_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fileio/forms/process_tables.h"
#include "fileio/settings_file.h"
#include "model/element_table.h"
#include "model/tests/temp_dir.h"

namespace orbitals {
namespace {

using model::testing::TempDir;

// Accepts LF and CR LF alike, so comparisons through it do not prove the line ends. A final line
// end adds no empty element, which keeps the size checks equal to the number of lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (std::istringstream in(text); std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Ten lines: the second is the title that a plot kind may replace, and the two after 99 are the
// orientation and a last line that comes out as 01.
constexpr const char* kFor010 =
    "TITLE\r\nSUBTITLE\r\n010000 1.0\r\n00\r\n0 COMMENT GOES HERE\r\n"
    " 8          0.000000  0.000000  0.117300\r\n 1          0.000000  0.757200 -0.469200\r\n"
    "99\r\n  61.1000  132.1000    1.1000    0.8500\r\n02\r\n";

class ContourJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("for008", "BASIS\r\n  2\r\n  1  1       1.0\r\n  0.5\r\n");
    // The fourth line shows that for009b stops after three, the third being replaced by the iso
    // text.
    dir.write("for009", "CUBE\r\n01010001\r\n0.05\r\nextra\r\n");
    dir.write("for010", kFor010);
    job.caption = "Gaussian MO Plot";
    job.engineMode = true;
    job.orbitalText = "7";
    job.scaleText = "1.5";
    job.isoText = "0.03";
    job.kind = "MO";
    // Different X and Z angles reveal the order Z, X, Y in the orientation line.
    job.rotX = 30;
    job.rotY = 0;
    job.rotZ = 45;
  }
  std::vector<std::string> read(const char* name) { return lines(TempDir::read(dir.file(name))); }
  TempDir dir;
  ContourJob job;
};

TEST_F(ContourJobTest, WritesTheThreeJobFiles) {
  writeContourJob(dir.path().string(), job);
  const auto for008b = read("for008b");
  ASSERT_EQ(for008b.size(), 4u);
  // Widths 3, 3 and 10: two blanks and 7, twice, then 1.5 after seven blanks.
  EXPECT_EQ(for008b[2], "  7  7       1.5");
  EXPECT_EQ(for008b[3], "  0.5");
  EXPECT_EQ(read("for009b"), (std::vector<std::string>{"CUBE", "01010001", "0.03"}));
  const auto for010b = read("for010b");
  ASSERT_EQ(for010b.size(), 10u);
  EXPECT_EQ(for010b[1], "MO # 7");
  EXPECT_EQ(for010b[7], "99");
  EXPECT_EQ(for010b[8], "45.0000   30.0000   0.0000    1.0       ");
  EXPECT_EQ(for010b[9], "01");
}

TEST_F(ContourJobTest, CubePlotKeepsTheTitleAndWritesNoOrbitalFile) {
  job.caption = "Cube Plot";
  job.engineMode = false;
  writeContourJob(dir.path().string(), job);
  EXPECT_FALSE(std::filesystem::exists(dir.file("for008b")));
  // The kind is still MO here, so it is the caption that keeps the title.
  EXPECT_EQ(read("for010b")[1], "SUBTITLE");
}

TEST_F(ContourJobTest, TitlesFollowTheKind) {
  const struct {
    const char* kind;
    const char* title;
  } cases[] = {{"spin", "Spin"}, {"Density", "Density"}, {"ESP2", "ESP2"}, {"Alpha", "SUBTITLE"}};
  // Alpha comes last and still finds SUBTITLE, which shows that the earlier rounds left for010
  // itself unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    job.kind = c.kind;
    writeContourJob(dir.path().string(), job);
    EXPECT_EQ(read("for010b")[1], c.title);
  }
}

TEST_F(ContourJobTest, RefusesABadScaleAndAMissingSource) {
  job.scaleText = "big";
  EXPECT_THROW(writeContourJob(dir.path().string(), job), std::invalid_argument);
  // A valid scale again, so that the missing for009 is the only reason left to throw.
  job.scaleText = "1.5";
  std::filesystem::remove(dir.file("for009"));
  EXPECT_ANY_THROW(writeContourJob(dir.path().string(), job));
}

TEST(OstrunParametersTest, WritesAllLinesInTheirFormats) {
  IsosurfaceParameters p;
  p.boundary = true;
  p.zoom = 1.2;
  p.atomRadius = 1;
  p.stickWidth = 5;
  const auto all = lines(ostrunParameterText(p));
  ASSERT_EQ(all.size(), 26u);
  EXPECT_EQ(all[0], "0 0 1");
  EXPECT_EQ(all[1], "for017");
  EXPECT_EQ(all[2], "");
  EXPECT_EQ(all[3], "temp.wrl");
  // The zoom is multiplied by 0.7: 1.2 × 0.7 = 0.840.
  EXPECT_EQ(all[4], "     0.840");
  EXPECT_EQ(all[5], "     1.000       5.0");
  EXPECT_EQ(all[6], "   0.03000");
  EXPECT_EQ(all[7], "     0.400");
  EXPECT_EQ(all[8], "       0.7       0.7       0.7");
  EXPECT_EQ(all[11], "0");
  EXPECT_EQ(all[12], "      -999       999");
  EXPECT_EQ(all[13], "      1.00      0.00      0.00");
  EXPECT_EQ(all[25], "      0.00      0.00      1.00");

  // The first line holds the contour flag, the combine code and the boundary flag. A second cube
  // name of blanks turns map into code 0 and leaves the third line empty.
  const struct {
    const char* combine;
    const char* second;
    bool contour;
    const char* line1;
    const char* line3;
  } heads[] = {
      {"subtract", "b.cube", false, "0 -1 0", "for017.2"},
      {"map", "b.cube", true, "1 1 0", "for017.2"},
      {"sub 2", "b.cube", false, "0 -2 0", "for017.2"},
      {"add", "b.cube", false, "0 2 0", "for017.2"},
      {"", "b.cube", false, "0 0 0", "for017.2"},
      {"map", "  ", false, "0 0 0", ""},
      {"other", "b.cube", false, "0 0", "for017.2"},
  };
  for (const auto& h : heads) {
    SCOPED_TRACE(std::string(h.combine) + "/" + h.second);
    IsosurfaceParameters q;
    q.combine = h.combine;
    q.secondCube = h.second;
    q.contour = h.contour;
    const auto l = lines(ostrunParameterText(q));
    EXPECT_EQ(l[0], h.line1);
    EXPECT_EQ(l[2], h.line3);
  }
}

TEST(OstrunParametersTest, WritesTheElementColumnsOstrunReads) {
  model::ElementEntries.count = 3;
  model::ElementEntries.symbol[1] = "H";
  model::ElementEntries.radius[1] = 1.2;
  model::ElementEntries.rgb[1][1] = 255;
  model::ElementEntries.rgb[2][1] = 13;
  model::ElementEntries.rgb[3][1] = 0;
  model::ElementEntries.covRadius[1] = 0.37;
  const auto l = lines(ostrunElementText({0, 0, 0}, {200, 200, 200}));
  // One head line, three element lines for indices 0 to 2, and two colour lines; hydrogen at index
  // 1 is therefore the third line.
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0], "    0 3");
  EXPECT_EQ(l[2], "   1H    1.200  255013000            0.3700");
  EXPECT_EQ(l[2].substr(8, 6), " 1.200");
  // Colours are padded to three digits, so 13 becomes 013 and the fields touch without blanks.
  EXPECT_EQ(l[2].substr(16, 9), "255013000");
  EXPECT_EQ(l[2].substr(36, 7), " 0.3700");
  EXPECT_EQ(l[4], "000000000");
  EXPECT_EQ(l[5], "200200200");
}

TEST(SceneHeadTest, PutsTheDirectivesBeforeTheScene) {
  TempDir dir;
  dir.write("quorva_temp.gld", "w.cube\r\n3\r\n");
  SceneHead head{"w.cube", "MO #5", "0.03", true, "Solid", true};
  finishScene(dir.path().string(), head);
  EXPECT_EQ(lines(TempDir::read(dir.file("quorva_temp.gld"))),
            (std::vector<std::string>{"@com w.cube MO #5 isoval=0.03", "@bs 0.4 0.4", "@moflag 2",
                                      "@cubeedge  1", "w.cube", "3"}));
  EXPECT_FALSE(std::filesystem::exists(dir.file("quorva_temp2.gld")));
  head.contour = false;
  // A style other than the three known ones writes no @moflag line, and without contour @bs is
  // gone too.
  head.surfaceStyle = "Other";
  head.boundary = false;
  EXPECT_EQ(sceneHeadLines(head),
            (std::vector<std::string>{"@com w.cube MO #5 isoval=0.03", "@cubeedge  0"}));
}

TEST(PlotScratchFilesTest, RemovesOnlyTheListedNames) {
  TempDir dir;
  // for0099 begins with a listed name but is not one, so it must survive.
  for (const char* name : {"for008", "for017.2", "quorva_temp.cube", "w.log", "for0099",
                           "openCubegen_input.txt", "openCubegen_errors.txt"})
    dir.write(name, "x");
  removePlotScratchFiles(dir.path().string(), true);
  EXPECT_FALSE(std::filesystem::exists(dir.file("for008")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("openCubegen_input.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("openCubegen_errors.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("for017.2")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("quorva_temp.cube")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("w.log")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("for0099")));
  // The other listed names are already gone here, so this also shows that absent files are no
  // error.
  removePlotScratchFiles(dir.path().string(), false);
  EXPECT_FALSE(std::filesystem::exists(dir.file("quorva_temp.cube")));
}

TEST(CubegenTest, BuildsTheCommandLine) {
  const auto args = cubegenArguments("MO=52", "/d/a b.fch", "/d/a_12.cube", "50");
  // Both file names are quoted, even the one without a blank.
  EXPECT_EQ(cubegenCommandLine(args), "cubegen 0 MO=52 \"/d/a b.fch\" \"/d/a_12.cube\" 50 H");
}

}  // namespace
}  // namespace orbitals
