/*
 * Runs the command-line converters mirtolk, jorumbek and welvish on small text inputs and compares
 * exit codes, console text and output files with values worked out by hand. The tools find their
 * files by fixed names in the fixture's folder, so an input has to be written before the run, and
 * what one run leaves is still there for the next run of the same test. Builder functions produce
 * a sound input, which the failure tests then damage in one spot. jorumbek turns the new orbital
 * layout into the old one that welvish reads, and one test chains the two by copying
 * quorva_old.mgf to for013.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/grid/mirtolk.h"
#include "tools/grid/tests/tool_folder.h"

namespace grid::testing {
namespace {

// Kept as a float because the tests compare converted coordinates by exact equality: the expected
// products have to be rounded in single precision, as the values stored in the grid file are.
constexpr float kBohr = 0.52917725f;

// Right-aligns the number in 13 columns, so 111 becomes eight blanks and "111.5". The text must
// not exceed 13 characters, or the unsigned subtraction wraps round and the string constructor
// throws. The half is exact in binary, which lets the tests compare values without a tolerance.
std::string field13(int value) {
  std::string s = std::to_string(value) + ".5";
  return std::string(13 - s.size(), ' ') + s;
}

// A 3 x 4 x 5 cube whose value at (i, j, k) is 100 i + 10 j + k + 0.5, so that any mix-up
// of the axes shows; the third axis runs fastest, five values to a line.
std::string cube(int atomCount, const std::string& orbitalList, int nx = 3, bool blankLine = true) {
  // The first title line is 48 characters long, more than the 40 that mirtolk keeps of it, so the
  // cut shows in the expected title.
  std::string s = std::string(4, 'A') + "BCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJKLMNO\nsecond\n";
  s += "   " + std::to_string(atomCount) + "   -1.000000    0.000000    2.000000  1\n";
  s += "    " + std::to_string(nx) + "    0.500000    0.000000    0.000000\n";
  s += "    4    0.000000    0.500000    0.000000\n";
  s += "    5    0.000000    0.000000    0.500000\n";
  // The second column differs from the atomic number in the next atom (100 against 0.0), so a
  // reader that took the element from the wrong column would be noticed.
  s += "    8    8.000000    0.000000    0.000000    1.000000\n";
  s += "  100    0.000000    1.000000   -1.000000    0.000000\n";
  s += orbitalList;
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= 4; ++j) {
      for (int k = 1; k <= 5; ++k) s += field13(100 * i + 10 * j + k);
      s += "\n";
      // One blank line after the first row of values checks that the reader goes by numbers and
      // not by lines. It must add nothing to the 60 values.
      if (blankLine && i == 1 && j == 1) s += "\n";
    }
  return s;
}

// Changes the first occurrence only. If the text sought is no longer in the input, find returns
// npos and replace throws, so a case cannot go on quietly with an undamaged file.
std::string replaced(std::string s, const std::string& what, const std::string& by) {
  return s.replace(s.find(what), what.size(), by);
}

class MirtolkTest : public ToolFolder {};

TEST_F(MirtolkTest, ConvertsCubeToPhiGridAndPlotInputs) {
  write("quorva_temp.cube", cube(2, ""));
  const auto run = this->run("mirtolk");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The substr(0, 0) adds nothing; the title is the 40 characters kept of the first line, a slash
  // and the second line. On standard output it is padded with blanks to 80 columns, while for010
  // holds it without padding.
  const std::string title =
      std::string("ABCDEFGHIJ").substr(0, 0) + "AAAABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFG/second";
  EXPECT_EQ(run.out, title + std::string(80 - title.size(), ' ') + "\n");
  EXPECT_EQ(read("for009"), crlf({"CUBE", "01010001", "0.05"}));
  // Element 100 does not fit the two-column field and comes out as two asterisks, as a Fortran
  // integer field does on overflow. The binary grid checked below still holds the full number.
  // Coordinates are converted from Bohr to Angstrom, 1.0 giving 0.529177.
  EXPECT_EQ(read("for010"),
            crlf({" ", title, "01", "00", " 0", " 8          0.000000  0.000000  0.529177",
                  "**          0.529177 -0.529177  0.000000", "99",
                  "0.0000    1.0000    1.0000    1.0       ", "01"}));

  const std::vector<std::string> records = framedRecords(read("for017"));
  ASSERT_EQ(records.size(), 8u);
  // The header starts with the largest of the three point counts, here 5, followed by the counts
  // along the three axes and the number of atoms.
  EXPECT_EQ(numbersOf<std::int32_t>(records[0]), (std::vector<std::int32_t>{5, 3, 4, 5, 2}));
  EXPECT_EQ(numbersOf<std::int32_t>(records[1]), (std::vector<std::int32_t>{8, 100}));
  EXPECT_EQ(numbersOf<float>(records[2]),
            (std::vector<float>{0.0f, 0.0f, kBohr, kBohr, -kBohr, 0.0f}));
  const std::vector<float> values = numbersOf<float>(records[3]);
  ASSERT_EQ(values.size(), 60u);
  // The cube runs fastest along its third axis, the grid file along its first, so the converter
  // has to reorder. Point (2, 3, 4) is expected at 1 + 3 x 2 + 12 x 3 = 43 with the value 234.5.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j)
      for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(values[(i - 1) + 3 * (j - 1) + 12 * (k - 1)], 100 * i + 10 * j + k + 0.5f);
  EXPECT_EQ(numbersOf<float>(records[4]), (std::vector<float>{-kBohr, 0.0f, 2.0f * kBohr}));
  EXPECT_EQ(numbersOf<float>(records[5]), (std::vector<float>{0.5f * kBohr, 0.0f, 0.0f}));
  EXPECT_EQ(numbersOf<float>(records[7]), (std::vector<float>{0.0f, 0.0f, 0.5f * kBohr}));
}

TEST_F(MirtolkTest, OrbitalCubeConvertsLikePlainCube) {
  write("quorva_temp.cube", cube(2, ""));
  ASSERT_EQ(run("mirtolk").exitCode, 0);
  // Has to be read before the second conversion, which writes a file of the same name.
  const std::string plain = read("for017");
  // Twelve orbital numbers after the count run onto a second line of the list.
  write("quorva_temp.cube",
        cube(-2, "   12    1    2    3    4    5    6    7    8    9\n   10   11   12\n"));
  // The negative atom count announces the orbital list. If its second line were not read as part
  // of the list, 10, 11 and 12 would be taken for grid values and shift the rest.
  ASSERT_EQ(run("mirtolk").exitCode, 0);
  EXPECT_EQ(read("for017"), plain);
}

// Too many points count as a stop with exit code 0 and a message on standard output; unusable
// input gives exit code 2 and a message on standard error. The cut at 600 characters leaves the
// 334 of the header and 20 of the 60 values. Atoms start at record 7, after two titles, the atom
// count and three axis lines.
TEST_F(MirtolkTest, StopsAndFailures) {
  struct Case {
    const char* label;
    std::string cube;
    int exitCode;
    const char* inOutput;  // on standard output for exit 0, standard error otherwise
  } cases[] = {
      {"more than 200 points", cube(2, "", 201, false), 0, " MAXPTS =  201  > 200\n"},
      {"no cube", "", 2, "quorva_temp.cube: file not found"},
      {"values cut short", cube(2, "").substr(0, 600), 2, "end of file"},
      {"value not a number", replaced(cube(2, ""), "111.5", "1x1.5"), 2, "is not a number"},
      {"negative point count", replaced(cube(2, ""), "    3    0.5", "   -3    0.5"), 2,
       "not supported"},
      {"an element of -8", replaced(cube(2, ""), "    8    8.0", "   -8    8.0"), 2,
       "quorva_temp.cube, record 7: atomic number out of range"},
      {"an element of 300", replaced(cube(2, ""), "  100    0.0", "  300    0.0"), 2,
       "quorva_temp.cube, record 8: atomic number out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one folder, so the cube of the case before has to go, or the "no cube" case
    // would convert it.
    fs::remove(m_dir / "quorva_temp.cube");
    if (!c.cube.empty()) write("quorva_temp.cube", c.cube);
    // Outputs of an earlier run, which a stop must not leave looking current.
    for (const char* name : {"for009", "for010", "for017"}) write(name, "earlier run");
    const auto run = this->run("mirtolk");
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (c.exitCode == 0) {
      EXPECT_NE(run.out.find(c.inOutput), std::string::npos) << run.out;
      for (const char* name : {"for009", "for010", "for017"}) EXPECT_FALSE(exists(name)) << name;
    } else {
      EXPECT_NE(run.err.find(c.inOutput), std::string::npos) << run.err;
      // Without an earlier run's outputs a failed run makes none: an empty for017 would pass
      // for a result in the plot window.
      for (const char* name : {"for009", "for010", "for017"}) fs::remove(m_dir / name);
      // The same input is run again in a folder without outputs: the first run shows what happens
      // to old files, this one that a failure creates no new ones.
      EXPECT_EQ(this->run("mirtolk").exitCode, c.exitCode);
      for (const char* name : {"for009", "for010", "for017"}) EXPECT_FALSE(exists(name)) << name;
    }
  }
}

// The plot window runs mirtolk hidden and sees only what it leaves; the reason it left nothing
// is told from the conversion repeated.
TEST_F(MirtolkTest, TellsWhyItLeftNoGrid) {
  write("quorva_temp.cube", cube(2, "", 201, false));
  // The refusal comes back as one line that names the input file, gives the reason and ends with
  // the MAXPTS text that the program itself prints when it stops.
  EXPECT_EQ(grid::mirtolkRefusal(m_dir),
            "quorva_temp.cube: more points along an axis than the contour plot takes (MAXPTS =  "
            "201  > 200)");
  EXPECT_FALSE(exists("for017"));
  write("quorva_temp.cube", replaced(cube(2, ""), "    8    8.0", "   -8    8.0"));
  EXPECT_NE(grid::mirtolkRefusal(m_dir).find("record 7: atomic number out of range"),
            std::string::npos);
  EXPECT_FALSE(exists("for017"));
  // A cube it converts has no refusal, and its grid is written now.
  write("quorva_temp.cube", cube(2, ""));
  EXPECT_EQ(grid::mirtolkRefusal(m_dir), "");
  EXPECT_TRUE(exists("for017"));
}

class JorumbekTest : public ToolFolder {};

// Builds the new layout: atoms, orbital blocks, inverse matrix, Keywords line and, for an open
// shell, a beta set with one orbital fewer than the first. Energies rise by one from -9.1234 and
// the first two orbitals of a set hold two electrons. Choosing n larger than the number of
// orbitals makes padding necessary. Trailing blanks and the extra text after the energy must not
// reach the output.
std::string newLayout(int orbitals, int n, bool openShell) {
  std::string s = "    1 MOPAC-Graphical data   \n   1    0.0000000   0.0000000   0.0000000   \n";
  s += "  1.2000000  0.0000000  0.0000000\n";
  auto orbitalBlock = [](int i, const char* label) {
    const std::string energy = std::to_string(-10 + i) + ".1234";
    return " ORBITAL " + std::string(i <= 2 ? "2" : "0") + " " + label + "    " +
           std::string(8 - energy.size(), ' ') + energy + "   extra columns beyond thirty\n" +
           " 0.10000000D+00-0.20000000D+00   \n";
  };
  for (int i = 1; i <= orbitals; ++i) s += orbitalBlock(i, "1a1");
  s += " INVERSE_MATRIX[" + std::to_string(n) + "x" + std::to_string(n) + "]=\n";
  s += " 0.10000000D+01\n";
  s += " Keywords: PM7 GRAPHF    \n";
  if (openShell)
    for (int i = 1; i <= orbitals - 1; ++i) s += orbitalBlock(i, "1b2");
  return s;
}

TEST_F(JorumbekTest, PadsOrbitalsToTheBasisSize) {
  write("quorva_new.mgf", newLayout(10, 12, false));
  const auto run = this->run("jorumbek");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "  Keywords: PM7 GRAPHF\n");
  const std::string zeros5 =
      " 0.00000000D+00 0.00000000D+00 0.00000000D+00 0.00000000D+00 0.00000000D+00";
  const std::string zeros2 = " 0.00000000D+00 0.00000000D+00";
  std::vector<std::string> expected = {"    1 MOPAC-Graphical data",
                                       "   1    0.0000000   0.0000000   0.0000000",
                                       "  1.2000000  0.0000000  0.0000000"};
  for (int i = 1; i <= 10; ++i) expected.push_back(" 0.10000000D+00-0.20000000D+00");
  // Ten orbitals against a matrix of size 12 leave two to fill in. Each is a vector of 12 zeros,
  // written five to a line, hence lines of 5, 5 and 2.
  for (int b = 0; b < 2; ++b) expected.insert(expected.end(), {zeros5, zeros5, zeros2});
  expected.push_back(" 0.10000000D+01");
  const char* energies[] = {" -9.1234 ", " -8.1234 ", " -7.1234 ", " -6.1234 ", " -5.1234 ",
                            " -4.1234 ", " -3.1234 ", " -2.1234 ", " -1.1234 ", "  0.1234 "};
  // The orbital number takes four columns, so from 10 on there is one blank fewer before it.
  for (int i = 1; i <= 10; ++i)
    expected.push_back(std::string(energies[i - 1]) + (i <= 2 ? " 2" : " 0") +
                       (i < 10 ? "   " : "  ") + std::to_string(i));
  // Filled-in orbitals repeat the energy of the last one read, 0.1234, with occupancy 0, and carry
  // on the numbering.
  expected.push_back("  0.1234  0  11");
  expected.push_back("  0.1234  0  12");
  expected.push_back(" Keywords: PM7 GRAPHF");
  expected.push_back(" M.O.SYMMETRY_LABELS[0012]=");
  std::string labels;
  // Labels are eight columns wide and go ten to a line, so the two XXX labels of the filled-in
  // orbitals start a second line. Unlike the copied lines, label lines keep their trailing blanks.
  for (int i = 0; i < 10; ++i) labels += " 1a1    ";
  expected.push_back(labels);
  expected.push_back(" XXX     XXX    ");
  EXPECT_EQ(read("quorva_old.mgf"), crlf(expected));
}

// A damaged file with a second Keywords line ahead of the beta orbitals, whose labels say one
// of them is left out below: the list for that set comes before any of its orbitals was read.
TEST_F(JorumbekTest, ASecondKeywordsLineBeforeTheBetaOrbitalsIsNoFault) {
  std::string text = newLayout(3, 3, false) + " Keywords: again\n";
  text += " ORBITAL 0 2b2       -1.0000   extra columns beyond thirty\n 0.10000000D+00\n";
  write("quorva_new.mgf", text);
  const auto run = this->run("jorumbek");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(read("quorva_old.mgf").find("BETA_M.O.SYMMETRY_LABELS["), std::string::npos);
}

TEST_F(JorumbekTest, KeepsBetaOrbitalsOfAnOpenShellFile) {
  write("quorva_new.mgf", newLayout(3, 3, true));
  ASSERT_EQ(run("jorumbek").exitCode, 0);
  const std::string old = read("quorva_old.mgf");
  // Only the part from the Keywords line on is compared. The two beta orbitals are padded to three
  // with zeros and the last energy, -8.1234, at occupancy 0. The beta labels come before the alpha
  // ones.
  const std::string tail = crlf(
      {" Keywords: PM7 GRAPHF", " 0.10000000D+00-0.20000000D+00", " 0.10000000D+00-0.20000000D+00",
       " 0.00000000D+00 0.00000000D+00 0.00000000D+00", " -9.1234  2   1", " -8.1234  2   2",
       " -8.1234  0   3", " BETA_M.O.SYMMETRY_LABELS[0003]=", " 1b2     1b2     XXX    ",
       " ALPHA_M.O.SYMMETRY_LABELS[0003]=", " 1a1     1a1     1a1    "});
  // Guards the subtraction below: with a shorter file it would wrap round and substr would throw
  // instead of the test failing plainly.
  ASSERT_GE(old.size(), tail.size());
  EXPECT_EQ(old.substr(old.size() - tail.size()), tail);
}

TEST_F(JorumbekTest, OrbitalsAroundTheFrontierKeepTheirOwnNumbers) {
  // Two of five orbitals, the third a1 and the second b1 (as MOPAC writes those around the
  // frontier of a large molecule): three lie below, occupied, and go first.
  write("quorva_new.mgf",
        "    1 MOPAC-Graphical data\n   1    0.0000000   0.0000000   0.0000000\n"
        "  1.2000000  0.0000000  0.0000000\n"
        " ORBITAL 2 3a1     -9.1234\n 0.1D+00 0.2D+00 0.3D+00 0.4D+00 0.5D+00\n"
        " ORBITAL 0 2b1      1.5000\n 0.5D+00 0.4D+00 0.3D+00 0.2D+00 0.1D+00\n"
        " INVERSE_MATRIX[5x5]=\n 0.10000000D+01\n Keywords: PM7 GRAPHF\n");
  ASSERT_EQ(run("jorumbek").exitCode, 0);
  const std::string zeros =
      " 0.00000000D+00 0.00000000D+00 0.00000000D+00 0.00000000D+00 0.00000000D+00";
  // Label 3a1 implies two a1 orbitals below and 2b1 one b1, so three are missing. They are put
  // first as zero vectors with the energy of the first orbital read, occupancy 2 and the label
  // XXX, and the two real ones become numbers 4 and 5. That fills the matrix size of 5, so nothing
  // is added at the top.
  EXPECT_EQ(
      read("quorva_old.mgf"),
      crlf({"    1 MOPAC-Graphical data", "   1    0.0000000   0.0000000   0.0000000",
            "  1.2000000  0.0000000  0.0000000", zeros, zeros, zeros,
            " 0.1D+00 0.2D+00 0.3D+00 0.4D+00 0.5D+00", " 0.5D+00 0.4D+00 0.3D+00 0.2D+00 0.1D+00",
            " 0.10000000D+01", " -9.1234  2   1", " -9.1234  2   2", " -9.1234  2   3",
            " -9.1234  2   4", "  1.5000  0   5", " Keywords: PM7 GRAPHF",
            " M.O.SYMMETRY_LABELS[0005]=", " XXX     XXX     XXX     3a1     2b1    "}));
}

TEST_F(JorumbekTest, MissingInputFailsAndLeavesAnExistingResultAlone) {
  // The order matters: the pass without an earlier result has to come first, because the second
  // one leaves quorva_old.mgf in the folder.
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "a file of that name already there" : "no such file");
    if (earlier) write("quorva_old.mgf", "the user's own file\r\n");
    const auto run = this->run("jorumbek");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "error: unit 10, file quorva_new.mgf: file not found\n");
    EXPECT_EQ(exists("quorva_old.mgf"), earlier);
    if (earlier) {
      EXPECT_EQ(read("quorva_old.mgf"), "the user's own file\r\n");
    }
    // Trying to open the missing input must not create an empty file of that name.
    EXPECT_FALSE(exists("quorva_new.mgf"));
  }
}

TEST_F(JorumbekTest, CopiesFilesWithoutOrbitals) {
  // Covers trailing blanks, which are dropped, an empty line and leading blanks, which are kept,
  // and a line that already ends in CR LF, which must not gain a second CR.
  write("quorva_new.mgf", "a line   \n\n  b\r\n");
  // Longer than the new result, so bytes left over from it would show in the comparison.
  write("quorva_old.mgf", "a much longer file of an earlier run\r\n");
  ASSERT_EQ(run("jorumbek").exitCode, 0);
  EXPECT_EQ(read("quorva_old.mgf"), crlf({"a line", "", "  b"}));
  write("quorva_new.mgf", " INVERSE_MATRIX[NNx6]=\n");
  const auto bad = run("jorumbek");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("quorva_new.mgf"), std::string::npos) << bad.err;
}

class WelvishTest : public ToolFolder {};

TEST_F(WelvishTest, ReadsWhatJorumbekMakesOfARealOrbitalFile) {
  const fs::path fixture = dataFile("water_pm7.mgf");
  ASSERT_TRUE(fs::exists(fixture)) << fixture;
  fs::copy_file(fixture, m_dir / "quorva_new.mgf");
  ASSERT_EQ(run("jorumbek").exitCode, 0);
  fs::copy_file(m_dir / "quorva_old.mgf", m_dir / "for013");
  const auto run = this->run("welvish");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The first line gives the highest occupied orbital, the lowest empty one, the number of
  // orbitals and the electron count: eight electrons fill four of six orbitals. The energies
  // follow by orbital number.
  EXPECT_EQ(read("mo_preplot1.txt"),
            crlf({"   4,   5,   6,   8,   0", "    1     -29.5543", "    2     -17.7391",
                  "    3     -14.2484", "    4     -12.0845", "    5       4.0288",
                  "    6       6.2912"}));
  EXPECT_EQ(read("for010").substr(0, 15), crlf({" ", "MO #   1  "}));
  // The first transformed coefficient: row 1 of the inverse block times orbital 1.
  const double expected = 1.0129220 * 0.85232405 + 0.013138949 * 0.14279716 +
                          0.017022120 * 0.18470765 + 0.80393703e-15 * -0.86303079e-16 -
                          0.062908066 * 0.33074513 - 0.063029026 * 0.33112449;
  // Takes the first ten-column field after the 99 that ends the atom list. It has six decimals, so
  // rounding alone accounts for up to 5e-7 of the tolerance.
  const std::string first = read("for008").substr(read("for008").find("99\r\n") + 4, 10);
  EXPECT_NEAR(std::stod(first), expected, 1e-6);
}

// An old-layout file with two hydrogen atoms and N = 2: coefficients C, inverse H, and
// the orbital list with the given occupancies.
std::string oldLayout(const char* occupancies, bool openShell) {
  std::string s = "    2 MOPAC-Graphical data\n";
  s += "   1    0.0000000   0.0000000   0.3700000  0.0\n";
  s += "   1    0.0000000   0.0000000  -0.3700000  0.0\n";
  s += "  1.2000000  0.0000000  0.0000000\n  1.2000000  0.0000000  0.0000000\n";
  s += " 0.50000000D+00 0.25000000D+00\n-0.10000000D+01 0.20000000D+01\n";
  // The inverse matrix is given as its lower triangle, one row to a line: 2, then 0.5 and 1. The
  // reader has to supply the upper half by symmetry.
  s += " 0.20000000D+01\n 0.50000000D+00 0.10000000D+01\n";
  // The occupancies string must hold four characters, two for each orbital: " 2 0" gives 2 and 0.
  // The empty line after the first entry checks that the reader skips it.
  s += std::string("  -9.5000") + occupancies[0] + occupancies[1] + "   1\n\n";
  s += std::string("   3.2500") + occupancies[2] + occupancies[3] + "   2\n";
  s += " Keywords: PM7 GRAPHF\n";
  if (openShell) {
    s += " 0.10000000D+01 0.00000000D+00\n 0.00000000D+00 0.10000000D+01\n";
    s += "  -8.0000 1   1\n   4.0000 0   2\n";
  }
  s += " M.O.SYMMETRY_LABELS[0002]=\n 1a1     2a1    \n";
  return s;
}

TEST_F(WelvishTest, TransformsOrbitalsByTheInverseMatrix) {
  write("for013", oldLayout(" 2 0", false));
  write("for008beta", "left by an open-shell file");
  const auto run = this->run("welvish");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(" nelecs 2\n"), std::string::npos) << run.out;
  // P = H C with H = [[2, 0.5], [0.5, 1]], C columns (0.5, 0.25) and (-1, 2).
  EXPECT_EQ(read("for008"),
            crlf({"SEMI", "AUTO0", "  1  1 1.40", " 0", " 1          0.000000  0.000000  0.370000",
                  " 1          0.000000  0.000000 -0.370000", "99",
                  "  1.125000  0.500000 -1.000000  1.500000", "  1.200000  0.000000  0.000000",
                  "  1.200000  0.000000  0.000000"}));
  EXPECT_EQ(read("for009"), crlf({"SEMI", "01010001", "0.075"}));
  EXPECT_EQ(read("for010"),
            crlf({" ", "HOMO      ", "01", "00", " 0", " 1          0.000000  0.000000  0.370000",
                  " 1          0.000000  0.000000 -0.370000", "99",
                  " 10.000000 10.000000 10.000000  0.700000", "02"}));
  EXPECT_EQ(read("mo_preplot1.txt"),
            crlf({"   1,   2,   2,   2,   0", "    1      -9.5000", "    2       3.2500"}));
  // A closed-shell run has to remove the beta file of an earlier one, or it would seem to belong
  // to this molecule.
  EXPECT_FALSE(exists("for008beta"));
}

TEST_F(WelvishTest, NamesThePlotLabelAfterTheFrontierOrbital) {
  struct Case {
    const char* occupancies;
    const char* label;
    const char* charge;
  } cases[] = {{" 2 0", "HOMO      ", " 0"},
               {" 6 0", "HOMO-2    ", "-4"},
               {" 8 0", "MO #   1  ", "-6"},
               {" 0 0", "LUMO      ", " 2"}};
  // The label describes orbital 1 relative to the highest occupied one, which is half the electron
  // count: 6 electrons make it orbital 3, so orbital 1 is HOMO-2. At 8 electrons the distance is
  // three and the plain number is used. The charge is that of the two hydrogen nuclei less the
  // electrons, 2 - 6 = -4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.occupancies);
    write("for013", oldLayout(c.occupancies, false));
    ASSERT_EQ(run("welvish").exitCode, 0);
    const std::string for010 = read("for010");
    // Offset 3 skips the first line, a blank with CR LF. The charge starts at 23, after the
    // ten-character label, the lines "01" and "00" and their line ends.
    EXPECT_EQ(for010.substr(3, 10), c.label);
    EXPECT_EQ(for010.substr(23, 2), c.charge);
  }
}

TEST_F(WelvishTest, WritesBetaOrbitalsOfAnOpenShellFile) {
  write("for013", oldLayout(" 1 0", true));
  const auto run = this->run("welvish");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(" nbeta 1\n ibeta 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" ibeta 2\n"), std::string::npos) << run.out;
  // The identity as beta coefficients gives the inverse matrix itself.
  EXPECT_NE(read("for008beta").find("  2.000000  0.500000  0.500000  1.000000"), std::string::npos);
  // The beta energies follow the alpha ones and are numbered from 1 again.
  EXPECT_EQ(read("mo_preplot1.txt"),
            crlf({"   1,   2,   2,   1,   1", "    1      -9.5000", "    2       3.2500",
                  "    1      -8.0000", "    2       4.0000"}));
}

TEST_F(WelvishTest, StopsWithoutKeywordsAndFailsOnBadFiles) {
  for (const char* name : {"for008", "for009", "for010", "mo_preplot1.txt"})
    write(name, "earlier run");
  write("for013", "    2 no orbitals here\n");
  const auto stop = run("welvish");
  // Input that can be read but holds no orbitals ends with exit code 1, while a missing or damaged
  // file ends with 2. In the first case the outputs of an earlier run have to go as well.
  EXPECT_EQ(stop.exitCode, 1);
  EXPECT_NE(stop.err.find("for013 holds no Keywords: line"), std::string::npos) << stop.err;
  for (const char* name : {"for008", "for009", "for010", "mo_preplot1.txt"})
    EXPECT_FALSE(exists(name)) << name;

  fs::remove(m_dir / "for013");
  const auto missing = run("welvish");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("unit 13, file for013"), std::string::npos) << missing.err;
  EXPECT_FALSE(exists("for013"));

  std::string bad = oldLayout(" 2 0", false);
  // Swaps five characters for five, so the columns after the damaged number stay where they were.
  bad.replace(bad.find("0.25000000D+00"), 5, "0.2x0");
  write("for013", bad);
  EXPECT_EQ(run("welvish").exitCode, 2);

  // An atom count far beyond the file: a run-time error at its records, not memory run out.
  std::string many = oldLayout(" 2 0", false);
  many.replace(0, 5, "999999999999");
  write("for013", many);
  const auto tooMany = run("welvish");
  EXPECT_EQ(tooMany.exitCode, 2);
  EXPECT_NE(tooMany.err.find("unit 13, file for013"), std::string::npos) << tooMany.err;
}

}  // namespace
}  // namespace grid::testing
