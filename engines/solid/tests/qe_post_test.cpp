// The readers of the post-processing programs' files and the Grace files drawn from them,
// on small files written the way pp.x, projwfc.x, bands.x, dos.x and average.x write them.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "engines/solid/qe.h"
#include "engines/solid/qe_post.h"
#include "engines/solid/tests/solid_fixture.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/hooks.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace solid {
namespace {

using testing::SolidTest;
using testing::thrownBy;

// Splits at "\n" alone, so a carriage return stays at the end of its line and the tests can see
// which files are written with CRLF. A final newline adds no empty entry, which lets the tests
// compare exact line counts.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class QEPostTest : public SolidTest {
 protected:
  // Returns the full path, so that a file can be written inside the argument list of the reader
  // under test: arguments are evaluated before the call starts. The loops below reuse one name and
  // rely on each call replacing the previous text.
  std::string put(const std::string& name, const std::string& text) {
    writeFile(m_dir / name, text);
    return (m_dir / name).string();
  }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }
  std::vector<std::string> lines(const std::string& name) const {
    return linesOf(readFile(m_dir / name));
  }
};

// A cube of pp.x's layout: two atoms, counts nx ny nz, value i (0-based, z fastest) written
// as i + 0.5 in pp.x's E format.
std::string cubeText(int nx, int ny, int nz) {
  std::string text =
      " Cubefile created from PWScf calculation\n"
      "Contains the selected quantity on a FFT grid\n"
      "    2    0.000000    0.000000    0.000000\n";
  text += model::FormatDot("%5d", {nx}) + "   -0.213750    0.000000    0.213750\n";
  text += model::FormatDot("%5d", {ny}) + "    0.000000    0.213750    0.213750\n";
  text += model::FormatDot("%5d", {nz}) + "   -0.213750    0.213750    0.000000\n";
  text +=
      "   14   14.000000  -10.260000   10.260000   10.260000\n"
      "   14   14.000000   -2.565000    2.565000    2.565000\n";
  // A count may be negative, as in the (2, 3, -2) grid. The sign belongs to the header, and the
  // number of values is the product without it, here 12.
  const int n = std::abs(nx * ny * nz);
  for (int i = 0; i < n; ++i) {
    // The exponent is appended as text, so values from 10.5 on come out unnormalised, such as
    // "11.5E+00". A program that parsed and reprinted them would change this text.
    text += " " + model::printfGeneral(i + 0.5, 6) + "E+00";
    // Lines break after six values and after the last one, with no extra break where a run along z
    // ends.
    if (i % 6 == 5 || i == n - 1) text += "\n";
  }
  return text;
}

TEST_F(QEPostTest, CompletedCubeRepeatsTheFirstPlaneOnEachAxis) {
  // Each axis grows by one point in size and keeps its sign: 2, 3, -2 becomes 3, 4, -3.
  const std::string in = put("3drho.cube", cubeText(2, 3, -2));
  ASSERT_TRUE(CompleteCubeGridFile(in, path("comp.cube")));
  const std::vector<std::string> out = lines("comp.cube");
  EXPECT_EQ(out[2], "    2    0.000000    0.000000    0.000000");
  EXPECT_EQ(out[3], "    3" + std::string(3, ' ') + "-0.213750    0.000000    0.213750");
  EXPECT_EQ(out[4].substr(0, 5), "    4");
  EXPECT_EQ(out[5].substr(0, 5), "   -3");
  // The count keeps its five-column field, followed by the three untouched 12-column numbers: 5 +
  // 36 = 41.
  EXPECT_EQ(out[5].size(), 41u);
  EXPECT_EQ(out[7], "   14   14.000000   -2.565000    2.565000    2.565000");
  std::vector<std::string> values;
  // The values are cut by column, not by blanks, so the 13-character field width is checked too.
  // At most six fields fit a line.
  for (std::size_t i = 8; i < out.size(); ++i) {
    ASSERT_LE(out[i].size(), 6u * 13) << "six values a line";
    ASSERT_EQ(out[i].size() % 13, 0u);
    for (std::size_t at = 0; at < out[i].size(); at += 13)
      values.push_back(model::Trim(out[i].substr(at, 13)));
  }
  ASSERT_EQ(values.size(), 3u * 4 * 3);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 4; ++y)
      for (int z = 0; z < 3; ++z) {
        // The remainders fold each added last plane back onto plane 0. For x = 2, y = 3, z = 1
        // this gives (0 * 3 + 0) * 2 + 1 = 1, so value 34 of the new grid must equal value 1 of
        // the old one.
        const int old = ((x % 2) * 3 + y % 3) * 2 + z % 2;
        // The comparison is on text, so it also shows that each number is carried over as written:
        // old value 11 must still read "11.5E+00".
        EXPECT_EQ(values[(x * 4 + y) * 3 + z], model::printfGeneral(old + 0.5, 6) + "E+00");
      }
}

TEST_F(QEPostTest, DamagedCubesAreRefused) {
  const std::string good = cubeText(2, 2, 2);
  struct Case {
    const char* label;
    std::string text;
  };
  // Each case spoils one property of the same valid 2 x 2 x 2 cube. The last blank in the text
  // stands before the last value, so cutting there removes exactly that value and its newline.
  const Case cases[] = {
      {"a value too many", good + " 1.0\n"},
      {"a value missing", good.substr(0, good.rfind(' '))},
      {"a value that is no number", good.substr(0, good.rfind(' ')) + " x1.0\n"},
      {"a count that is no number",
       [&] {
         std::string t = good;
         // The search text takes in the start of "-0.213750" because the atom count line also
         // begins with "    2"; without it that line would be damaged instead of the first axis.
         // The replacement is five characters as well, so the columns after it do not move.
         t.replace(t.find("    2   -0.2"), 5, "   2a");
         return t;
       }()},
      {"the atom lines cut short", good.substr(0, good.find("   14   14.000000   -2.5"))},
      // 3750 points an axis claim 423 GB of values the file does not hold.
      {"counts past what the values fill",
       [&] {
         std::istringstream lines(good);
         std::string t, line;
         for (int n = 1; std::getline(lines, line); ++n) {
           // Here n counts from 1, so 4 to 6 are the axis lines. The leading blanks and the
           // one-digit count are replaced by a five-character field; completing the grid would
           // make each 3749 into 3750.
           if (n >= 4 && n <= 6) line.replace(0, line.find_first_not_of(' ') + 1, " 3749");
           t += line + "\n";
         }
         return t;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(CompleteCubeGridFile(put("bad.cube", c.text), path("bad_comp.cube")));
  }
  // A file that cannot be found is reported by the same false result as a damaged one, not by an
  // exception.
  EXPECT_FALSE(CompleteCubeGridFile(path("missing.cube"), path("x.cube")));
}

// The text starts with a newline, so its first line is empty. The species names are capitalised
// here but are looked up in lower case, as "si" and "o".
const char* const kPwoutSpecies = R"(
     number of atomic types    =            2
     atomic species   valence    mass     pseudopotential
        Si             4.00    28.08600     Si( 1.00)
        O              6.00    15.99900     O ( 1.00)

     number of k points=     1
)";

// The state lines tie atom numbers to species, and the charge lines use that link to find the
// valence. Atom 1 has two charge lines, one for s and one for p, which repeat the same total;
// adding them up would count its electrons twice.
const char* const kLowdinLog = R"(
     state #   1: atom   1 (Si ), wfc  1 (l=0 m= 1)
     state #   2: atom   2 (O  ), wfc  1 (l=0 m= 1)
 Lowdin Charges: 

     Atom #   1: total charge =   3.9822, s =  1.2456, 
     Atom #   1: total charge =   3.9822, p =  2.7366, pz=  0.9122, px=  0.9122, py=  0.9122, 
     Atom #   2: total charge =   6.4000, s =  1.8000, 
)";

TEST_F(QEPostTest, LowdinChargesAreTheValenceLessTheTotalCharge) {
  const QEValences valences = ReadValences(linesOf(kPwoutSpecies));
  EXPECT_EQ(valences.speciesCount, 2);
  EXPECT_EQ(valences.valence, (std::map<std::string, double>{{"si", 4.0}, {"o", 6.0}}));
  const std::vector<double> charges = ReadLowdinCharges(put("lowdin.log", kLowdinLog), valences, 2);
  // Silicon gives 4 - 3.9822 = 0.0178 and oxygen 6 - 6.4 = -0.4, so a positive charge means
  // electrons lost. The results are in atom order, starting at index 0.
  ASSERT_EQ(charges.size(), 2u);
  EXPECT_NEAR(charges[0], 0.0178, 1e-12);
  EXPECT_NEAR(charges[1], -0.4, 1e-12);
  // Without a species count in the output the result is -1, which differs from a count of zero.
  EXPECT_EQ(ReadValences(linesOf("no species here\n")).speciesCount, -1);
}

TEST_F(QEPostTest, DamagedLowdinLogsNameTheirLine) {
  const QEValences valences = ReadValences(linesOf(kPwoutSpecies));
  struct Case {
    const char* label;
    std::string text;
    int atoms;
    std::string expected;
  };
  const std::string log = kLowdinLog;
  const Case cases[] = {
      {"an atom beyond the model", log, 1, "lowdin.log:3: expected an atom number of 1 .. 1"},
      {"a species without valence",
       "     state #   1: atom   1 (Ge ), wfc  1 (l=0 m= 1)\n"
       "     Atom #   1: total charge =   3.9822, s =  1.2456, \n",
       2, "lowdin.log:2: no valence for the species \"ge\" of atom 1"},
      {"a charge that is no number",
       "     state #   1: atom   1 (Si ), wfc  1 (l=0 m= 1)\n"
       "     Atom #   1: total charge =   3.9x22, s =  1.2456, \n",
       2, "lowdin.log:2: expected a total charge, found \"3.9x22\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = put("lowdin.log", c.text);
    try {
      (void)ReadLowdinCharges(file, valences, c.atoms);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      // The message begins with the file's path, which depends on the test folder, so the expected
      // text is searched for within it.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(QEPostTest, KPointLabels) {
  struct Case {
    TVector3 k;
    bool half;
    const char* label;
  };
  // The flag and the label are decided separately: 1.5 counts as a half integer, yet it has no
  // text and leaves its place empty, as 0.25 does. Small deviations are tolerated, so 0.50004
  // reads as 1/2 and 1e-9 as 0.
  const Case cases[] = {
      {{0.5, 0.5, 0.5}, true, "(1/2,1/2,1/2)"},
      {{-0.5, 1, -1}, true, "(-1/2,1,-1)"},
      {{1.5, 0, 0}, true, "(,0,0)"},
      {{1e-9, 0, 0}, true, "(0,0,0)"},
      {{0.25, 0, 0}, false, "(,0,0)"},
      {{0.50004, 0, 0}, true, "(1/2,0,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(IsHalfIntegerKPoint(c.k), c.half);
    EXPECT_EQ(KPointLabel(c.k), c.label);
  }
}

// The header promises four k-points but three follow. The third is off the origin by 1e-9, which
// separates the test for exact zero from the rounding used in the labels.
const char* const kBands = R"( &plot nbnd=   2, nks=     4 /
            0.000000  0.000000  0.000000
   -1.000    2.000
            1.500000  0.000000  0.000000
   -0.500    3.000
            0.000000001  0.000000  0.000000
   -2.000    1.000
)";

TEST_F(QEPostTest, BandGraphHeaderTicksSetsAndData) {
  GraceBox box;
  ASSERT_NO_THROW(PlotBands(put("bands.dat", kBands), path("bands.xvg"), "", box, note(), "EN"));
  const std::vector<std::string> out = lines("bands.xvg");
  // The fourth k-point is missing: it stays at (0,0,0), x 1.5 + 0, zero energies.
  const std::vector<std::string> head(out.begin(), out.begin() + 32);
  // The energies run from -2 to 3 and the box leaves 1 eV on either side, giving -3 and 4. A step
  // along x is half the distance between neighbouring k-points, so 1.5 becomes 0.75. The Symbol G
  // label needs an exact zero: the third point, at 1e-9, is labelled "(0,0,0)" instead, while the
  // fourth gets the G.
  EXPECT_EQ(head, (std::vector<std::string>{
                      "#@ title \"\"",
                      "@with g0",
                      "@ world xmin 0",
                      "@ world ymin -3",
                      "@ world xmax 1.5",
                      "@ world ymax 4",
                      "@ default linewidth 2",
                      "@ frame linewidth 3",
                      "@ xaxis tick on",
                      "@ xaxis tick major 1",
                      "@ xaxis tick major color 1",
                      "@ xaxis tick major grid on",
                      "@ xaxis tick spec type both",
                      "@ xaxis ticklabel char size 1.5",
                      "@ yaxis ticklabel char size 1.5",
                      "@ xaxis tick spec 4",
                      "@ xaxis tick major 0, 0.00",
                      "@ xaxis ticklabel 0, \"\\f{Symbol}G\\f{}\" ",
                      "@ xaxis tick major 1, 0.75",
                      "@ xaxis ticklabel 1, \"(,0,0)\"",
                      "@ xaxis tick major 2, 1.50",
                      "@ xaxis ticklabel 2, \"(0,0,0)\"",
                      "@ xaxis tick major 3, 1.50",
                      "@ xaxis ticklabel 3, \"\\f{Symbol}G\\f{}\" ",
                      "@ yaxis tick major 10",
                      "@ xaxis label \"\"",
                      "@ xaxis label char size 1.5",
                      "@ yaxis label \"Energy [eV]\"",
                      "@ yaxis label char size 1.5",
                      "@TYPE xy",
                      "@ legend off",
                      "@ s0 line color 1",
                  }));
  // The box handed in is filled with the limits written to the graph, so the caller can read them
  // without parsing the file.
  EXPECT_EQ(box.xmin, 0);
  EXPECT_NEAR(box.xmax, 1.5, 1e-8);
  EXPECT_EQ(box.ymin, -3);
  EXPECT_EQ(box.ymax, 4);
  // The file has 33 header lines, 26 lines for each of the two bands and four data rows, so the
  // band settings start at 33 and 59 and the data at 85.
  ASSERT_EQ(out.size(), 33u + 2 * 26 + 4);
  EXPECT_EQ(out[33], "@ s1 hidden false");
  EXPECT_EQ(out[33 + 24], "@ s1 fill pattern 1");
  EXPECT_EQ(out[33 + 25], "@ map color 2 to (30,30,30), \"original2\"");
  EXPECT_EQ(out[33 + 26], "@ s2 hidden false");
  EXPECT_EQ(out[33 + 51], "@ map color 3 to (80,80,80), \"original3\"");
  // A row holds x, a constant 0.0 and then the energies of the bands. The constant column comes
  // first, which is why the bands are sets s1 and s2.
  EXPECT_EQ(out[85], "0 0.0  -1.00 2.00");
  EXPECT_EQ(out[86], "0.75 0.0  -0.50 3.00");
  EXPECT_EQ(out[87], "1.4999999995 0.0  -2.00 1.00");
  EXPECT_EQ(out[88], "1.5 0.0  0.00 0.00");

  // The Fermi energy of the output shifts every energy.
  put("run.pwout", "     the Fermi energy is     1.0000 ev\n");
  ASSERT_NO_THROW(
      PlotBands(path("bands.dat"), path("bands.xvg"), path("run.pwout"), box, note(), "EN"));
  // With the Fermi energy of 1 taken off, -1 and 2 become -2 and 1. The lowest energy falls to -3,
  // and the margin of 1 puts ymin at -4.
  EXPECT_EQ(lines("bands.xvg")[85], "0 0.0  -2.00 1.00");
  EXPECT_EQ(box.ymin, -4);
}

TEST_F(QEPostTest, DamagedBandFilesDrawNothing) {
  struct Case {
    const char* label;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"no nks", " &plot nbnd=   2, nks= x /\n", "bands.dat:1: ERROR: failed to read nks."},
      {"no nbnd", " &plot nbnd=   , nks=     4 /\n", "bands.dat:1: ERROR: failed to read nbnd."},
      {"a short k-point line", " &plot nbnd=   1, nks=     2 /\n 0.0 0.0 0.0\n 1.0\n 0.5 0.5\n",
       "bands.dat:4: expected a k-point of 3 numbers, found \"0.5 0.5\""},
      {"too many energies", " &plot nbnd=99999, nks= 99999 /\n", "bands.dat:1: more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts without a graph, so the check at the end of the loop speaks for this case
    // and not for an earlier one.
    std::filesystem::remove(m_dir / "bands.xvg");
    GraceBox box;
    const std::string thrown = thrownBy([&] {
      (void)PlotBands(put("bands.dat", c.text), path("bands.xvg"), "", box, note(), "EN");
    });
    EXPECT_NE(thrown.find(c.message), std::string::npos) << thrown;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "bands.xvg"));
  }
}

TEST_F(QEPostTest, DosGraphBoxAndLines) {
  const char* const dos =
      "#  E (eV)   dos(E)     Int dos(E) EFermi =    7.186 eV\n"
      "  -5.000  0.0000E+00  0.0000E+00\n"
      "  -4.000  0.5000E+00  0.1000E+00\n"
      "   2.000  2.0000E+00  0.3000E+00\n"
      "  10.000  0.0000E+00  0.4000E+00\n";
  GraceBox box;
  ASSERT_NO_THROW(PlotDos(put("dos.dat", dos), path("dos.xvg"), "", box, note(), "EN"));
  // The first row with a density is at -4, and the margin is 8 percent of the width up to 10: -4 -
  // 0.08 * 14 = -5.12. The right edge gets no margin.
  EXPECT_DOUBLE_EQ(box.xmin, -4 - 0.08 * 14) << "zero densities do not lower xmin";
  EXPECT_EQ(box.xmax, 10);
  EXPECT_EQ(box.ymin, 0);
  // The top is the highest density plus ten percent: 2.0 * 1.1 = 2.2.
  EXPECT_DOUBLE_EQ(box.ymax, 2.2);
  const std::vector<std::string> out = lines("dos.xvg");
  ASSERT_EQ(out.size(), 19u + 4);
  EXPECT_EQ(out[0], "#generated from Quorvalen");
  EXPECT_EQ(out[14], "@ yaxis label \"DOS [states/spin/eV]\"");
  EXPECT_EQ(out[16], "@ view 0.15 0.15 0.75 0.85");
  EXPECT_EQ(out[18], "@ s0");
  // Rows of zero density are left out of the search for xmin but are still written. The integrated
  // density in the third column is not drawn.
  EXPECT_EQ(std::vector<std::string>(out.begin() + 19, out.end()),
            (std::vector<std::string>{"-5.00 0.00", "-4.00 0.50", "2.00 2.00", "10.00 0.00"}));

  // A density that is everywhere zero keeps xmin at 0.
  ASSERT_NO_THROW(
      PlotDos(put("dos.dat", "# E\n 3.0 0.0\n"), path("dos.xvg"), "", box, note(), "EN"));
  // The width is then 3 - 0, which gives -0.24. The same box held -5.12 from the call before, so
  // the limits are set afresh and not merely widened.
  EXPECT_DOUBLE_EQ(box.xmin, -0.08 * 3);
}

TEST_F(QEPostTest, PotentialAndEsmGraphs) {
  GraceBox box;
  ASSERT_NO_THROW(
      PlotPotential(put("potential.dat", "  0.0 -0.5 -0.2\n  1.8897261635610907 0.1 0.3\n"),
                    path("potential.xvg"), "", box, note(), "EN"));
  EXPECT_EQ(box.xmin, 0);
  EXPECT_DOUBLE_EQ(box.xmax, 1);
  // Energies in the file are in Rydberg and are drawn in eV; the second position,
  // 1.8897261635610907 bohr, is exactly 1 Angstrom.
  const double lo = -0.5 * 13.60569, hi = 0.3 * 13.60569;
  EXPECT_DOUBLE_EQ(box.ymin, lo - 0.1 * (hi - lo));
  // The upper margin is taken from the range already widened below: ymin is about -7.891, so ymax
  // is 4.082 + 0.1 * 11.973, or about 5.279. Setting ymax before ymin would give a smaller value.
  EXPECT_DOUBLE_EQ(box.ymax, hi + 0.1 * (hi - box.ymin));
  std::vector<std::string> out = lines("potential.xvg");
  ASSERT_EQ(out.size(), 13u + 12 + 2);
  EXPECT_EQ(out[13], "@ xaxis label \"Position (z axis) [A]\"");
  EXPECT_EQ(out[14], "@ yaxis label \"Energy (V\\sH\\N + V\\sbare\\N) [eV]\"");
  EXPECT_EQ(out[21], "@ legend length 2");
  EXPECT_EQ(out[24], "@ s2 legend \"Fermi Energy\"");
  // The last column is the Fermi energy, drawn as set s2; it is zero because no output file was
  // named.
  EXPECT_EQ(out[25],
            "0.00000000000000E+000 -6.80284500000000E+000 -2.72113800000000E+000 "
            "0.00000000000000E+000");
  EXPECT_EQ(out[26],
            "1.00000000000000E+000 1.36056900000000E+000 4.08170700000000E+000 "
            "0.00000000000000E+000");

  // Both files list the same positions. They differ in the second and fifth columns, the two that
  // the difference graph uses.
  put("a.esm1", "# z rho\n 1.0 0.1 0 0 0.5\n 2.0 0.2 0 0 0.5\n");
  put("b.esm1", "# z rho\n 1.0 0.3 0 0 1.5\n 2.0 0.2 0 0 0.0\n");
  JoinESM1Files(path("a.esm1"), path("b.esm1"), path("esm1.dat"));
  // Rows are joined side by side, five columns from each file, with the comment lines dropped and
  // CRLF line ends. The graph below relies on these ten columns.
  EXPECT_EQ(readFile(m_dir / "esm1.dat"),
            " 1.0 0.1 0 0 0.5  1.0 0.3 0 0 1.5\r\n 2.0 0.2 0 0 0.5  2.0 0.2 0 0 0.0\r\n");
  ASSERT_NO_THROW(PlotESM1(path("esm1.dat"), path("esm1.xvg"), box));
  out = lines("esm1.xvg");
  EXPECT_EQ(out[9], "@ yaxis label char size 1.0");
  EXPECT_EQ(out[14],
            "@ yaxis label \"Difference Charge Density [0.1 e/A], Difference Potential Energy "
            "[eV]\"");
  ASSERT_EQ(out.size(), 13u + 11 + 2);
  EXPECT_EQ(out[22], "@ s0 legend \"Density\"");
  EXPECT_EQ(out[23], "@ s1 legend \"Energy\"");
  // The graph shows the second file minus the first. The density difference is scaled by 10 to
  // suit its 0.1 e/A unit, (0.3 - 0.1) * 10 = 2, while the energy is 1.5 - 0.5 = 1. The position
  // is taken over without conversion.
  EXPECT_EQ(out[24], "1.00000000000000E+000 2.00000000000000E+000 1.00000000000000E+000");
  EXPECT_EQ(out[25], "2.00000000000000E+000 0.00000000000000E+000 -5.00000000000000E-001");
  // Density and energy share one axis, so the range runs from the energy's -0.5 to the density's
  // 2, and ymin is -0.5 - 0.25 = -0.75.
  EXPECT_DOUBLE_EQ(box.ymin, -0.5 - 0.1 * 2.5);

  // One row here against two in a.esm1: the rows are paired by position in the file, so unequal
  // counts are an error rather than a shortened result.
  put("c.esm1", "# z rho\n 1.0 0.1 0 0 0.5\n");
  EXPECT_EQ(
      thrownBy([&] { JoinESM1Files(path("a.esm1"), path("c.esm1"), path("esm1.dat")); }),
      "ERROR: # of meshes in " + path("a.esm1") + " and " + path("c.esm1") + " must be the same.");
  EXPECT_EQ(thrownBy([&] {
              (void)PlotESM1(put("short.dat", "1 2 3 4 5 6 7 8 9\n"), path("short.xvg"), box);
            }),
            path("short.dat") + ":1: expected 10 columns, found 9");
}

TEST_F(QEPostTest, PotentialFileAndWorkFunction) {
  // average.x 6 leaves its log without data; its averages are in avg.dat.
  put("avepot.log", "     Reading data from file  3dpot.d\n   JOB DONE.\n");
  // The highest value of the third column, 0.5, stands in the middle row, so taking the first or
  // the last row would give a different work function.
  put("avg.dat",
      "    0.000000000   -0.546356326   -0.224312578\n"
      "    0.005038136   -0.547323579    0.5\n"
      "    0.010076272   -0.548268490   -0.226074996\n");
  MakePotentialFile(path("avepot.log"), path("avg.dat"), path("potential.dat"));
  EXPECT_EQ(lines("potential.dat").size(), 3u);
  // The carriage return comes from the CRLF line ends of the written file; the rest of the row is
  // copied as it stands.
  EXPECT_EQ(lines("potential.dat")[0], "    0.000000000   -0.546356326   -0.224312578\r");
  put("run.pwout", "     the Fermi energy is     4.0000 ev\n");
  // The work function is the highest averaged potential in eV less the Fermi energy: 0.5 *
  // 13.60569 - 4.0 = 2.80, right-aligned in seven characters.
  EXPECT_EQ(EstimateWorkFunction(path("run.pwout"), path("potential.dat"), note(), "EN"),
            "   2.80");
  // Without an output file the Fermi energy counts as zero, and the potential's 6.80 is returned
  // unshifted.
  EXPECT_EQ(EstimateWorkFunction("", path("potential.dat"), note(), "EN"), "   6.80");
  EXPECT_EQ(EstimateWorkFunction("", path("none.dat"), note(), "EN"), "N/A");
  // A log with data lines wins over avg.dat.
  put("avepot.log", " 1.0 2.0 3.0\n text\n");
  // The text line of the log is dropped, and the earlier three-row potential.dat is replaced, not
  // appended to.
  MakePotentialFile(path("avepot.log"), path("avg.dat"), path("potential.dat"));
  EXPECT_EQ(readFile(m_dir / "potential.dat"), " 1.0 2.0 3.0\r\n");
  // Emptied first so that the comparison below sees just the message of the next call. A damaged
  // file gives "N/A" and a note naming the line, not an exception.
  m_notes.clear();
  EXPECT_EQ(EstimateWorkFunction("", put("bad.dat", "1 2 3\n1 2\n"), note(), "EN"), "N/A");
  EXPECT_EQ(m_notes, std::vector<std::string>{path("bad.dat") + ":2: expected 3 columns, found 2"});
}

TEST_F(QEPostTest, DensityStopsBeforeWritingWhenRefusedOrDeclined) {
  writeFile(m_dir / "run" / "xj.save" / "data-file-schema.xml", "<qes/>");
  writeFile(m_dir / "run" / "3drho.cube", "old");
  writeFile(m_dir / "empty" / "note.txt", "");
  std::string folder;
  // The answer is read from the captured variable when the dialog would open, so assigning to
  // folder before each call picks what the user chooses.
  qePostHooks().chooseFolder = [&](const std::string&, const std::string&) {
    return std::optional<std::string>(folder);
  };
  std::vector<std::string> questions;
  // Records each file asked about and declines, which has to stop the run before its input file is
  // written.
  qePostHooks().confirmOverwrite = [&](const std::string& file) {
    questions.push_back(file);
    return false;
  };
  folder = path("empty");
  EXPECT_EQ(TQE::ElectronDensity(path("run.pwin"), note(), model::QEProgramPath), std::nullopt);
  // The size is asserted first because the next line reads the first note.
  ASSERT_EQ(m_notes.size(), 1u);
  EXPECT_NE(m_notes[0].find("data-file.xml was not found"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "empty" / "3drho.ppin"));

  folder = path("run");
  EXPECT_EQ(TQE::ElectronDensity(path("run.pwin"), note(), model::QEProgramPath), std::nullopt);
  // The list covers both calls: the folder without saved data was refused before any question was
  // asked. The question in the second call also shows that data-file-schema.xml is accepted as
  // saved data.
  EXPECT_EQ(questions, std::vector<std::string>{path("run/3drho.cube")});
  EXPECT_FALSE(std::filesystem::exists(m_dir / "run" / "3drho.ppin"));
  EXPECT_EQ(readFile(m_dir / "run" / "3drho.cube"), "old");
  // The hooks are shared by the whole process and refer to local variables of this test, so they
  // are put back before those variables go out of scope.
  qePostHooks() = QEPostHooks{};
}

}  // namespace
}  // namespace solid
