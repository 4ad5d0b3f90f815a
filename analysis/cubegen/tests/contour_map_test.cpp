// phicon and phi2 as the plot window runs them: a grid of two Gaussian blobs of opposite sign
// on two atoms gives blue lines around the one and red around the other, where the main view
// draws those atoms.
#include "analysis/cubegen/contour_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/run_captured.h"
#include "platform/tests/installed_program.h"
#include "tools/grid/fortran_unit.h"
#include "tools/grid/phi_grid_file.h"

namespace cubegen::testing {
namespace {

namespace fs = std::filesystem;

class ContourMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("qv_contour_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    // The installed tools write their results where they are run, never beside themselves.
    EXPECT_EQ(platform::testing::installedFolderChanges(), std::vector<std::string>{});
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(m_dir / name, std::ios::binary) << text;
  }
  fs::path m_dir;
};

// exp(-|p - A|^2) - exp(-|p - B|^2) with A = (2, 0, 0) and B = (-2, 0, 0), Å.
void writeTwoBlobs(const fs::path& file) {
  grid::PhiGrid g;
  const int n[3] = {61, 41, 41};
  g.header = {61, n[0], n[1], n[2], 2};
  g.atomicNumbers = {6, 8};
  g.coordinates = {2, 0, 0, -2, 0, 0};
  g.origin = {-6, -4, -4};
  g.steps = {{{0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.2f}}};
  for (int k = 0; k < n[2]; ++k)
    for (int j = 0; j < n[1]; ++j)
      for (int i = 0; i < n[0]; ++i) {
        const double x = -6 + 0.2 * i, y = -4 + 0.2 * j, z = -4 + 0.2 * k;
        const double a = (x - 2) * (x - 2) + y * y + z * z, b = (x + 2) * (x + 2) + y * y + z * z;
        g.values.push_back(static_cast<float>(std::exp(-a) - std::exp(-b)));
      }
  grid::OutputUnit unit(17, file);
  grid::writePhiGrid(unit, g);
}

const char* const kFor010b =
    "TITLE\r\nMO # 3\r\n010000 1.0\r\n00\r\n0 COMMENT GOES HERE\r\n"
    " 6          2.000000  0.000000  0.000000\r\n"
    " 8         -2.000000  0.000000  0.000000\r\n"
    "99\r\n0.0000    0.0000    0.0000    1.0       \r\n01\r\n";

TEST_F(ContourMapTest, DrawsEachSignAroundItsAtom) {
  writeTwoBlobs(m_dir / "for017");
  write("for010b", kFor010b);
  write("for009b", "\r\n 1 1 0 1\r\n0.5\r\n");
  // A scale of 10 leaves one level of each sign below the largest value.
  write("for008b", "\r\nAUTO0\r\n  3  3      10.0\r\n");
  for (const char* program : {"phicon", "phi2"}) {
    const platform::CapturedRun run =
        platform::runCaptured(platform::testing::installedProgram(program, m_dir), {}, {}, m_dir);
    ASSERT_EQ(run.exitCode, 0) << program << ": " << run.err;
  }
  std::ifstream f(m_dir / "calcomp.txt");
  std::string line;
  int pen = 0, points[4] = {0, 0, 0, 0}, symbols = 0;
  ASSERT_TRUE(std::getline(f, line));
  EXPECT_EQ(line, "\"plots\"\r");
  const double radius = std::sqrt(std::log(2.0));
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string args;
    if (line == "\"newpen\"" || line == "\"plot\"" || line == "\"symbol\"") std::getline(f, args);
    if (!args.empty() && args.back() == '\r') args.pop_back();
    std::replace(args.begin(), args.end(), ',', ' ');
    std::istringstream in(args);
    if (line == "\"newpen\"") in >> pen;
    if (line == "\"symbol\"") ++symbols;
    if (line != "\"plot\"") continue;
    double u, v;
    int ipen;
    in >> u >> v >> ipen;
    // Back to the main view's Å, where the atoms' centre is the origin.
    const double x = kPlotUnit * (u - kPlotCentreX), y = kPlotUnit * (v - kPlotCentreY);
    const double centre = pen == 2 ? 2.0 : -2.0;
    EXPECT_NEAR(std::hypot(x - centre, y), radius, 0.03)
        << "pen " << pen << " at " << x << ", " << y;
    ++points[pen];
  }
  EXPECT_GT(points[2], 20);
  EXPECT_GT(points[3], 20);
  EXPECT_EQ(symbols, 3);  // two atoms and the title
  EXPECT_FALSE(fs::exists(m_dir / "phicon_section.txt"));
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> folderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// phicon and phi2 as installed, run from the read-only program folder, end with the status,
// print the text and leave the files, byte for byte, that their library's runs give in a
// folder of their own on the same inputs.
TEST_F(ContourMapTest, TheInstalledProgramsLeaveWhatTheirLibraryLeaves) {
  const fs::path ran = m_dir / "program", library = m_dir / "library";
  for (const fs::path& folder : {ran, library}) {
    fs::create_directories(folder);
    writeTwoBlobs(folder / "for017");
    std::ofstream(folder / "for010b", std::ios::binary) << kFor010b;
    std::ofstream(folder / "for009b", std::ios::binary) << "\r\n 1 1 0 1\r\n0.5\r\n";
    std::ofstream(folder / "for008b", std::ios::binary) << "\r\nAUTO0\r\n  3  3      10.0\r\n";
  }
  const struct {
    const char* program;
    int (*library)(const fs::path&, std::FILE*);
  } steps[] = {{"phicon", runPhicon}, {"phi2", runPhi2}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.program);
    const platform::CapturedRun run =
        platform::runCaptured(platform::testing::installedProgram(step.program, ran), {}, {}, ran);
    std::FILE* out = std::tmpfile();
    const int status = step.library(library, out);
    std::fflush(out);
    std::rewind(out);
    std::string printed;
    for (int c; (c = std::fgetc(out)) != EOF;) printed += static_cast<char>(c);
    std::fclose(out);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.exitCode, status);
    EXPECT_EQ(run.out, printed);
    EXPECT_EQ(folderFiles(ran), folderFiles(library));
  }
  EXPECT_TRUE(fs::exists(ran / "calcomp.txt"));
}

// z exp(-|p|^2), a pi orbital of a molecule in the view's plane: zero in that plane, so the
// map is cut where the orbital is strongest, 1/sqrt(2) Å before it (0.8 on this grid of 0.2 Å
// steps, between whose points the values are interpolated), and its title says so.
TEST_F(ContourMapTest, AnOrbitalWhoseNodeIsTheViewPlaneIsCutBeforeIt) {
  grid::PhiGrid g;
  const int n[3] = {41, 41, 41};
  g.header = {61, n[0], n[1], n[2], 2};
  g.atomicNumbers = {6, 6};
  g.coordinates = {0.7f, 0, 0, -0.7f, 0, 0};
  g.origin = {-4, -4, -4};
  g.steps = {{{0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.2f}}};
  for (int k = 0; k < n[2]; ++k)
    for (int j = 0; j < n[1]; ++j)
      for (int i = 0; i < n[0]; ++i) {
        const double x = -4 + 0.2 * i, y = -4 + 0.2 * j, z = -4 + 0.2 * k;
        g.values.push_back(static_cast<float>(z * std::exp(-(x * x + y * y + z * z))));
      }
  {
    grid::OutputUnit unit(17, m_dir / "for017");
    grid::writePhiGrid(unit, g);
  }
  write("for010b",
        "TITLE\r\nMO # 21\r\n010000 1.0\r\n00\r\n0 COMMENT GOES HERE\r\n"
        " 6          0.700000  0.000000  0.000000\r\n"
        " 6         -0.700000  0.000000  0.000000\r\n"
        "99\r\n0.0000    0.0000    0.0000    1.0       \r\n01\r\n");
  write("for009b", "\r\n 1 1 0 1\r\n0.1\r\n");
  for (const char* program : {"phicon", "phi2"}) {
    const platform::CapturedRun run =
        platform::runCaptured(platform::testing::installedProgram(program, m_dir), {}, {}, m_dir);
    ASSERT_EQ(run.exitCode, 0) << program << ": " << run.err;
  }
  std::ifstream f(m_dir / "calcomp.txt");
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"plot\""), std::string::npos) << "no line drawn";
  EXPECT_NE(text.find("\"MO # 21  level 0.1  plane +0.8 A\""), std::string::npos);
}

TEST_F(ContourMapTest, NamesTheFileThatIsMissing) {
  write("for010b", kFor010b);
  const platform::CapturedRun run =
      platform::runCaptured(platform::testing::installedProgram("phicon", m_dir), {}, {}, m_dir);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("for017"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(m_dir / "calcomp.txt"));
}

// Every damaged level, scale, atomic number and grid frame of the plot window's job files, as
// phicon and phi2 run on them: refused at the file and line (the grid file's record) with the
// console tools' status for a bad input, and neither the section nor the map written.
TEST_F(ContourMapTest, RefusesADamagedNumberAtItsLineAndWritesNothing) {
  const struct {
    const char* label;
    const char* program;
    const char* file;  // replaced whole
    std::string text;
    const char* named;  // the file and line (or record) the refusal names
  } cases[] = {
      {"a level of nan", "phi2", "for009b", "\r\n 1 1 0 1\r\nnan\r\n", "for009b:3: "},
      {"a level of 0", "phi2", "for009b", "\r\n 1 1 0 1\r\n0\r\n", "for009b:3: "},
      {"a negative level", "phi2", "for009b", "\r\n 1 1 0 1\r\n-0.05\r\n", "for009b:3: "},
      {"a level that is no number", "phi2", "for009b", "\r\n 1 1 0 1\r\nhigh\r\n", "for009b:3: "},
      {"no level line", "phi2", "for009b", "\r\n 1 1 0 1\r\n", "for009b:2: "},
      {"a scale of nan", "phi2", "for008b", "\r\nAUTO0\r\n  3  3       nan\r\n", "for008b:3: "},
      {"a scale of 0", "phi2", "for008b", "\r\nAUTO0\r\n  3  3       0.0\r\n", "for008b:3: "},
      {"an element of -8", "phi2", "for010b",
       std::string(kFor010b).replace(std::string(kFor010b).find(" 6   "), 5, "-8   "),
       "for010b:6: "},
      {"an element of 300", "phicon", "for010b",
       std::string(kFor010b).replace(std::string(kFor010b).find(" 6   "), 5, "300  "),
       "for010b:6: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    writeTwoBlobs(m_dir / "for017");
    write("for010b", kFor010b);
    write("for009b", "\r\n 1 1 0 1\r\n0.5\r\n");
    write("for008b", "\r\nAUTO0\r\n  3  3      10.0\r\n");
    // phi2 reads the section phicon leaves.
    if (std::string(c.program) == "phi2") {
      ASSERT_EQ(
          platform::runCaptured(platform::testing::installedProgram("phicon", m_dir), {}, {}, m_dir)
              .exitCode,
          0);
    }
    write(c.file, c.text);
    const platform::CapturedRun run =
        platform::runCaptured(platform::testing::installedProgram(c.program, m_dir), {}, {}, m_dir);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(m_dir / "calcomp.txt"));
    EXPECT_EQ(fs::exists(m_dir / "phicon_section.txt"), std::string(c.program) == "phi2");
  }
}

// A grid file whose frame is no number, or whose frame multiplied out passes what a double
// holds: no bounds test holds against NaN, so phicon refuses it at its record.
TEST_F(ContourMapTest, RefusesAGridFrameThatIsNoNumber) {
  const struct {
    const char* label;
    std::array<float, 3> origin, step;
    const char* says;
  } cases[] = {
      {"a NaN step", {0, 0, 0}, {std::nanf(""), 0, 0}, "not a finite number"},
      {"a box beyond any plot", {-3e38f, 0, 0}, {3e38f, 0, 0}, "a box beyond any plot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    grid::PhiGrid g;
    g.header = {3, 3, 3, 3, 0};
    g.values.assign(27, 1.0f);
    g.origin = c.origin;
    g.steps = {{c.step, {0, 0.2f, 0}, {0, 0, 0.2f}}};
    {
      grid::OutputUnit unit(17, m_dir / "for017");
      grid::writePhiGrid(unit, g);
    }
    write("for010b", kFor010b);
    const platform::CapturedRun run =
        platform::runCaptured(platform::testing::installedProgram("phicon", m_dir), {}, {}, m_dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("file for017"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(m_dir / "phicon_section.txt"));
  }
}

}  // namespace
}  // namespace cubegen::testing
