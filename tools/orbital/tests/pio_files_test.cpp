/*
 * Pins the text of the orbital tools' matrix, capture, input and print formats, down to blanks and
 * CRLF line ends where whole files are compared. The file tests work in m_dir: they write through
 * a grid::OutputUnit or a raw stream, then read back as text or through a grid::InputUnit. Output
 * units sit in inner blocks so that they are destroyed before their files are read.
 */
#include "tools/orbital/pio_files.h"

#include <gtest/gtest.h>

#include "tools/grid/tests/tool_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace orbital {
namespace {

namespace fs = std::filesystem;

class PioFilesTest : public grid::testing::ToolFolder {};

TEST_F(PioFilesTest, WritesMatrixFilesAsOneStreamAndReadsThemBack) {
  const std::vector<double> energies = {-20.5, -1.25, -0.5, -0.375, -0.125, 0.5, 0.75};
  std::vector<double> p(49);
  // Stored by columns and symmetric, since 1 / (1 + i + j) stays the same when i and j swap; the
  // last element is 1 / 13.
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 7; ++i) p[i + 7 * j] = 1.0 / (1 + i + j);
  {
    grid::OutputUnit egn(11, m_dir / "pio.egn"), den(12, m_dir / "pio.den");
    writeMatrixFile(egn, energies);
    writeMatrixFile(den, lowerTriangleByRows(p, 7));
  }
  EXPECT_EQ(read("pio.egn"),
            "  -20.5000000000   -1.2500000000   -0.5000000000   -0.3750000000   -0.1250000000\r\n"
            "    0.5000000000    0.7500000000\r\n");
  const std::string den = read("pio.den");
  // The triangle has 7 * 8 / 2 = 28 values, five to a line: five full lines and one of three.
  // Starting a new line for each row would give nine.
  EXPECT_EQ(std::count(den.begin(), den.end(), '\n'), 6);
  EXPECT_EQ(den.substr(0, 48),
            "    1.0000000000    0.5000000000    0.3333333333");  // P(1,1), P(2,1), P(2,2)
  grid::InputUnit in(12, m_dir / "pio.den", true);
  const std::vector<double> back = readMatrixFile(in, 28);
  // The file keeps ten decimals, so a value read back can be off by up to 5e-11.
  EXPECT_NEAR(back[27], 1.0 / 13, 1e-10);
  // A fresh unit starts at the top of the file again; 29 is one value more than it holds.
  grid::InputUnit again(12, m_dir / "pio.den", true);
  EXPECT_THROW(readMatrixFile(again, 29), grid::UnitError);
  // A count past the memory of a run is refused before a value is read or an item made, by
  // the file's name, whatever the file holds.
  grid::InputUnit huge(12, m_dir / "pio.den", true);
  try {
    (void)readMatrixFile(huge, std::size_t{1} << 40);
    ADD_FAILURE() << "2^40 values read";
  } catch (const grid::TooLarge& e) {
    const std::string said = e.what();
    EXPECT_NE(said.find("file pio.den"), std::string::npos) << said;
    EXPECT_NE(said.find("1099511627776 matrix values"), std::string::npos) << said;
    EXPECT_NE(said.find("more than the 4000000000"), std::string::npos) << said;
  }
}

TEST_F(PioFilesTest, WritesAndParsesCaptures) {
  EXPECT_EQ(captureLine({13, 5}, CaptureStyle::Columns),
            " NDET =          13 ;   NOCC =           5");
  EXPECT_EQ(captureLine({13, 5}, CaptureStyle::Compact), " NDET = 13;   NOCC = 5");
  for (CaptureStyle style : {CaptureStyle::Columns, CaptureStyle::Compact}) {
    const Capture c = parseCaptureLine(captureLine({120, 37}, style));
    EXPECT_EQ(c.ndet, 120);
    EXPECT_EQ(c.nocc, 37);
  }
  EXPECT_THROW(parseCaptureLine(" Gaussian Log File Name ?"), grid::FormatError);
}

TEST_F(PioFilesTest, ReadsPioInput) {
  // The counts 4 and 3 set how many centres are read: A's list takes 1 1 1 and goes on to the next
  // record for its 2, and B's starts on the record after.
  std::ofstream(m_dir / "pio.inp", std::ios::binary)
      << "PIO Analysis\r\n  0   0   2   1\r\n  4   3\r\n  2   1\r\n 1 1 1\r\n 2\r\n 1 1 1\r\n";
  grid::InputUnit in(5, m_dir / "pio.inp", true);
  const PioInput p = readPioInput(in);
  EXPECT_EQ(p.title, "PIO Analysis" + std::string(60, ' '));
  EXPECT_EQ(p.ispc, 2);
  EXPECT_EQ(p.printSwitch, 1);
  EXPECT_EQ(p.na, 4);
  EXPECT_EQ(p.noccb, 1);
  EXPECT_EQ(p.centresA, (std::vector<long long>{1, 1, 1, 2}));
  EXPECT_EQ(p.centresB, (std::vector<long long>{1, 1, 1}));

  // A has three occupied orbitals against two functions here, and the file ends before the centre
  // lists.
  std::ofstream(m_dir / "bad.inp", std::ios::binary)
      << "t\r\n  0   0   0   1\r\n  2   2\r\n  3   1\r\n";
  grid::InputUnit bad(5, m_dir / "bad.inp", true);
  EXPECT_THROW(readPioInput(bad), grid::UnitError);
}

TEST_F(PioFilesTest, PrintsMatrixBlocks) {
  {
    grid::OutputUnit out(6, m_dir / "pio.out");
    // The callback gets indices from 1, so 2.11 in the output is row 2, column 11. Ten columns
    // fill a block; the eleventh opens a second one with its own heading and energy line.
    printLabelled(
        out, 2, 11, [](int i, int j) { return i + j / 100.0; }, "    MO ENERGY ",
        std::vector<double>(11, -0.5));
    printTriangle(out, 3, [](int i, int j) { return i * 10 + j; });
  }
  const std::string c10 =
      "          1          2          3          4          5          6          7          8"
      "          9         10";
  std::string expected = "           ";
  expected += c10;
  expected +=
      "\r\n"

      "     MO ENERGY   -0.500000  -0.500000  -0.500000  -0.500000  "
      "-0.500000  -0.500000  -0.500000  -0.500000"
      "  -0.500000  -0.500000\r\n"
      "             1    1.010000   1.020000   1.030000   1.040000   "
      "1.050000   1.060000   1.070000   1.080000"
      "   1.090000   1.100000\r\n"
      "             2    2.010000   2.020000   2.030000   2.040000   "
      "2.050000   2.060000   2.070000   2.080000"
      "   2.090000   2.100000\r\n"
      "                    11\r\n"
      "     MO ENERGY   -0.500000\r\n"
      "             1    1.110000\r\n"
      "             2    2.110000\r\n"
      "                     1          2          3\r\n"
      "             1   11.000000\r\n"
      "             2   21.000000  22.000000\r\n"
      "             3   31.000000  32.000000  33.000000\r\n";
  EXPECT_EQ(read("pio.out"), expected);
}

}  // namespace
}  // namespace orbital
