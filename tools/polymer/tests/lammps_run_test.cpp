/*
 * Tests the two text ends of a LAMMPS run without starting LAMMPS: WriteRunInput, which fills a
 * template with box and run commands, and ReadDump, which takes positions and cell back from a
 * trajectory. cube() builds systems that have a cell but no atoms, and fill() passes one through a
 * template and returns the script. The dump tests write their frames by hand. Failed calls are
 * also checked for what they leave untouched.
 */
#include "tools/polymer/lammps_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tools/polymer/tests/test_support.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

using testing::CapturedConsole;
using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

// The boundary list holds one code per axis, 2 for periodic and 1 for fixed. A 0 is used further
// down as a value that cannot be run.
TDLSystem cube(double edge, TDLVector origin, std::vector<int32_t> boundary) {
  TDLSystem system;
  system.origin = origin;
  system.boundary = boundary;
  system.SetCell({edge, 0, 0}, {0, edge, 0}, {0, 0, edge});
  return system;
}

class LammpsRunTest : public ::testing::Test {
 protected:
  // With the default template the returned script holds just the expanded deform and run commands,
  // which lets a test compare it whole.
  std::string fill(const TDLSystem& system, const InputSettings& settings,
                   const std::string& templateText = "%DEFORM_RUN%\n") {
    writeText(m_folder / "template.in", templateText);
    EXPECT_TRUE(WriteRunInput("reposition.data", system, m_folder / "run.in",
                              m_folder / "template.in", settings, m_log.console));
    return readText(m_folder / "run.in");
  }
  ScratchFolder m_folder;
  CapturedConsole m_log;
};

TEST_F(LammpsRunTest, PeriodicBoxShrinksInOneRun) {
  InputSettings settings;
  settings.shrink = {2, 2, 2};
  // Dividing by the shrink factor of 2 takes the 40 edge to 20. With three periodic axes this is a
  // single deform over the full default nrun of 100000 steps.
  EXPECT_EQ(fill(cube(40, {}, {2, 2, 2}), settings),
            "fix             1 all deform 1 x final 0.000000 20.000000 y final 0.000000 20.000000 "
            "z final 0.000000 20.000000 units box\r\n"
            "fix             3 all nvt temp 300.0 300.0 100.0\r\nrun             100000\r\n");
  settings.shrink = {1, 1, 1};
  // The bounds follow the origin: -5 plus an edge of 40 ends at 35.
  EXPECT_NE(fill(cube(40, {-5, 0, 0}, {2, 2, 2}), settings).find("x final -5.000000 35.000000 "),
            std::string::npos);
  // A placeholder is replaced wherever it occurs, twice on one line here, and the template's plain
  // newlines become CRLF.
  EXPECT_EQ(fill(cube(40, {}, {2, 2, 1}), settings, "boundary %BOUNDARY%\n%DATAFILE% %DATAFILE%\n"),
            "boundary p p f \r\nreposition.data reposition.data\r\n");
}

TEST_F(LammpsRunTest, FixedAxisEasesTheRunBoxIntoTheCell) {
  InputSettings settings;
  settings.ndeform = 4;
  const std::string text = fill(cube(40, {0, 0, 10}, {2, 2, 1}), settings);
  std::vector<std::string> deforms;
  // Collects the deform commands in script order, from "fix 1" to the end of its line. Searching
  // on from at + 1 keeps the loop from finding the same one again.
  for (std::size_t at = text.find("fix             1"); at != std::string::npos;
       at = text.find("fix             1", at + 1))
    deforms.push_back(text.substr(at, text.find("\r\n", at) - at));
  ASSERT_EQ(deforms.size(), 4u);
  // From the run box, z from -10 to 90, down to the cell, z from 10 to 50.
  const double factor = std::pow(0.5, 0.25);
  // The run box is 80 long, from -10 to 70, and four equal ratios of about 0.841 bring it to 40.
  // After the first step it is about 67.27 long and still centred on the cell, from -3.64 to
  // 63.64.
  const double first = 80 * factor;
  EXPECT_NE(deforms[0].find(FormatString("z final %f %f ", 10 - 0.5 * (first - 40),
                                         10 - 0.5 * (first - 40) + first)),
            std::string::npos)
      << deforms[0];
  EXPECT_NE(deforms[0].find("x final 0.000000 40.000000 "), std::string::npos);
  EXPECT_NE(deforms[3].find("z final 10.000000 50.000000 "), std::string::npos);
  // One step runs before the reflecting walls are set up, and the main run then gets 100000 / 4 =
  // 25000 steps.
  EXPECT_NE(text.find("run             1\r\nfix             2 all wall/reflect zlo EDGE zhi EDGE "
                      "units box\r\nfix             3 all nvt temp 300.0 300.0 100.0\r\n"
                      "run             25000\r\n"),
            std::string::npos);
  // The share per deform step is an integer division, so 3 steps over 4 deforms come out as 0.
  settings.nrun = 3;
  EXPECT_NE(fill(cube(40, {}, {1, 2, 2}), settings).find("run             0\r\n"),
            std::string::npos);
}

TEST_F(LammpsRunTest, RefusesWhatCannotRun) {
  InputSettings settings;
  CapturedConsole log;
  // This system also has an unusable y boundary, yet the template is what gets reported, so
  // opening it comes first.
  EXPECT_FALSE(WriteRunInput("d", cube(40, {}, {2, 0, 2}), m_folder / "run.in",
                             m_folder / "none.in", settings, log.console));
  EXPECT_EQ(log.err.str(), "Failed to open template file.\n");
  writeText(m_folder / "template.in", "x\n");
  EXPECT_FALSE(WriteRunInput("d", cube(40, {}, {2, 0, 2}), m_folder / "run.in",
                             m_folder / "template.in", settings, log.console));
  // A search instead of an equality, because this log still holds the message from the call
  // before.
  EXPECT_NE(log.err.str().find("no fixed or periodic boundary along y"), std::string::npos);
  // A refused box must not leave a half-made script behind.
  EXPECT_FALSE(std::filesystem::exists(m_folder / "run.in"));
}

TEST_F(LammpsRunTest, ReadsTheLastFrameWithImages) {
  TDLSystem system;
  system.atoms.resize(5);
  const std::string frame =
      "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n5\nITEM: BOX BOUNDS xy xz yz pp pp ff\n"
      "0 40 0\n0 40 0\n-5 35 0\nITEM: ATOMS id type x y z ix iy iz\n";
  std::string atoms;
  for (int id = 1; id <= 4; ++id) atoms += std::to_string(id) + " 1 0 0 0 0 0 0\n";
  // Atom 5 differs between the two frames, so the expected position can come from the last one
  // alone.
  writeText(m_folder / "run.dump",
            frame + atoms + "5 1 9 9 9 0 0 0\n" + frame + atoms + "5 1 1 2 3 1 0 -1\n");
  ASSERT_TRUE(ReadDump(m_folder / "run.dump", system, m_log.console));
  // Image counts 1, 0 and -1 move the atom by whole cell edges: 1 + 40 = 41, 2 stays, 3 - 40 =
  // -37.
  EXPECT_EQ(system.atoms[4].pos, (TDLVector{41, 2, -37}));
  EXPECT_EQ(system.origin, (TDLVector{0, 0, -5}));
  EXPECT_EQ(system.cell[2], (TDLVector{0, 0, 40}));

  // A tilted box: bounds of the tilted cell and the tilt factors, as LAMMPS writes them.
  writeText(m_folder / "tilt.dump",
            "ITEM: BOX BOUNDS xy xz yz pp pp pp\n0 12 2\n0 10 0\n0 10 0\n"
            "ITEM: ATOMS id type x y z ix iy iz\n1 1 0 0 0 0 1 0\n");
  TDLSystem one;
  one.atoms.resize(1);
  ASSERT_TRUE(ReadDump(m_folder / "tilt.dump", one, m_log.console));
  // The upper x bound of 12 includes the tilt of 2, so the true edge is 10. The second edge then
  // leans by that tilt, (2, 10, 0), and one image along y adds exactly that vector.
  EXPECT_EQ(one.cell[0], (TDLVector{10, 0, 0}));
  EXPECT_EQ(one.cell[1], (TDLVector{2, 10, 0}));
  EXPECT_EQ(one.atoms[0].pos, (TDLVector{2, 10, 0}));

  // An id beyond the single atom, a row with too few columns, and a header with no rows.
  for (const char* bad :
       {"ITEM: ATOMS id\n9 1 0 0 0 0 0 0\n", "ITEM: ATOMS id\n1 1 0 0\n", "ITEM: ATOMS id\n"}) {
    SCOPED_TRACE(bad);
    CapturedConsole log;
    writeText(m_folder / "bad.dump", bad);
    // A marker position: it must still be there afterwards, as a failed read may not change the
    // system.
    one.atoms[0].pos = {7, 7, 7};
    EXPECT_FALSE(ReadDump(m_folder / "bad.dump", one, log.console));
    EXPECT_NE(log.err.str().find("bad.dump:"), std::string::npos);
    EXPECT_EQ(one.atoms[0].pos, (TDLVector{7, 7, 7}));
  }
  EXPECT_FALSE(ReadDump(m_folder / "none.dump", one, m_log.console));
}

}  // namespace
}  // namespace polymer
