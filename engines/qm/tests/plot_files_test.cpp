/*
 * Writes the orbital plot files into a temporary folder and compares their text with fixed
 * layouts, then reads some of them back. The first test runs the writer twice over one folder,
 * closed shell and then open shell, so the second run meets the files of the first. The second
 * test hands the readers small texts of its own: a missing orbital list, two list layouts, and
 * malformed files whose ParseError must name the file and line.
 */
#include "engines/qm/plot_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/parse_error.h"
#include "model/tests/temp_dir.h"

namespace qm {
namespace {

using model::testing::TempDir;

TEST(PlotFilesTest, WritesTheFixedLayouts) {
  TempDir dir;
  // 23 coefficients: lines of 8, 8 and 7.
  CoefficientTable table;
  table.resize(23, 1);
  // Apart from the first, a coefficient's digits give its row, 0.017 being row 17, so a lost or
  // swapped row shows in the text.
  for (int i = 1; i <= 23; ++i) table.at(i, 1) = i == 1 ? -0.5 : 0.001 * i;
  PlotFilesInput in;
  in.basisLabel = "";
  // Six decimals of this z need eleven characters, -123.456789, and the field has ten. The
  // expected text -123.45678 is cut rather than rounded, which would end in 79.
  in.atoms = {{8, 0, 0, -123.4567891}, {1, 0.75, 1.5, 0}};
  in.homo = 21;
  in.alpha = &table;
  in.alphaRows = 23;
  in.alphaOrbitals = 1;
  // An earlier open-shell listing left its beta orbitals behind.
  dir.write("for008beta", "stale\r\n");
  dir.write("for008alpha", "stale\r\n");
  writePlotFiles(dir.path(), in);
  EXPECT_EQ(TempDir::read(dir.file("mo_preplot1.txt")), "21,22\r\n");
  const std::string atoms =
      " 8          0.000000  0.000000-123.45678\r\n 1          0.750000  1.500000  0.000000\r\n";
  const std::string for008 = TempDir::read(dir.file("for008"));
  // The first 99 line closes the atoms; adding 4 steps over its two digits and the line end, so
  // the coefficients start right after it.
  EXPECT_EQ(for008.substr(0, for008.find("99\r\n") + 4),
            "\r\nAUTO0\r\n 01 01  1.0\r\n0     TITLE\r\n" + atoms + "99\r\n");
  const std::string coefficients = for008.substr(for008.find("99\r\n") + 4);
  EXPECT_EQ(coefficients.rfind(" -0.500000  0.002000", 0), 0u) << coefficients;
  // Ten characters a value and two for the line end: 82 + 82 + 72 = 236.
  ASSERT_EQ(coefficients.size(), 8 * 10 + 2 + 8 * 10 + 2 + 7 * 10 + 2u);
  // 164 is two full lines of 82, so this is the third line, rows 17 to 23.
  EXPECT_EQ(coefficients.substr(164),
            "  0.017000  0.018000  0.019000  0.020000  0.021000  0.022000"
            "  0.023000\r\n");
  // A closed-shell write has to remove both files, or the stale orbitals would pass for this
  // molecule's.
  EXPECT_FALSE(std::filesystem::exists(dir.file("for008beta")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("for008alpha")));
  EXPECT_EQ(TempDir::read(dir.file("for009")), "\r\n 1 1 0 1\r\n 0.075000\r\n");
  EXPECT_EQ(TempDir::read(dir.file("for010")),
            "TITLE\r\nSUBTITLE\r\n010000 1.0\r\n00\r\n0 COMMENT GOES HERE\r\n" + atoms +
                "99\r\n  61.1000  132.1000    1.1000    0.8500\r\n02\r\n");
  // The readers take back what the writer wrote.
  const std::vector<PlotAtom> back = readFor010Atoms(dir.path().string());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].element, 8);
  // What comes back is the cut text, not the -123.4567891 that went in.
  EXPECT_DOUBLE_EQ(back[0].z, -123.45678);
  EXPECT_DOUBLE_EQ(back[1].y, 1.5);
  EXPECT_EQ(readPreplot(dir.path().string()).homo, 21);
  EXPECT_EQ(readPreplot(dir.path().string()).lumo, 22);

  // Open shell: for008alpha is a copy of for008, for008beta holds the beta table.
  CoefficientTable beta;
  beta.resize(2, 1);
  // Row 2 stays unset and is expected as 0.000000.
  beta.at(1, 1) = 1;
  in.openShell = true;
  in.beta = &beta;
  in.betaRows = 2;
  in.betaOrbitals = 1;
  // The alpha table and atoms are still those of the first write; only the beta fields are new.
  writePlotFiles(dir.path(), in);
  EXPECT_EQ(TempDir::read(dir.file("for008alpha")), TempDir::read(dir.file("for008")));
  const std::string forBeta = TempDir::read(dir.file("for008beta"));
  EXPECT_EQ(forBeta.substr(forBeta.find("99\r\n") + 4), "  1.000000  0.000000\r\n");
}

TEST(PlotFilesTest, ReadsBothLayoutsOfTheOrbitalList) {
  TempDir dir;
  // None yet: the default is written and read.
  Preplot p = readPreplot(dir.path().string());
  EXPECT_EQ(p.homo, 1);
  EXPECT_EQ(p.lumo, 2);
  EXPECT_EQ(TempDir::read(dir.file("mo_preplot1.txt")), " 1, 2 \r\n");
  // The grid converter's layout: counts, then alpha and beta energies.
  dir.write("mo_preplot1.txt",
            "   5,   6,   3,   5,   4\n    1    -20.2500\n    2     -1.2500\n    3      0.5000\n"
            "    1    -20.0000\n    2     -1.0000\n    3      0.7000\n");
  p = readPreplot(dir.path().string());
  EXPECT_EQ(p.homo, 5);
  EXPECT_EQ(p.orbitalCount, 3);
  EXPECT_EQ(p.betaSum, 4);
  // Energies are indexed by orbital number, so three orbitals take four entries and entry 0
  // belongs to none.
  ASSERT_EQ(p.alphaEnergies.size(), 4u);
  ASSERT_EQ(p.betaEnergies.size(), 4u);
  EXPECT_DOUBLE_EQ(p.alphaEnergies[3], 0.5);
  EXPECT_DOUBLE_EQ(p.betaEnergies[1], -20.0);
  EXPECT_EQ(p.firstOrbital, 1);
  EXPECT_EQ(p.lastOrbital, 3);
  // Orbitals around the frontier only (29 to 31 of 66): each keeps its own number.
  dir.write("mo_preplot1.txt",
            "  30,  31,  66,  60,   0\n   29     -9.0656\n   30     -0.4407\n   31      0.3577\n");
  p = readPreplot(dir.path().string());
  EXPECT_EQ(p.firstOrbital, 29);
  EXPECT_EQ(p.lastOrbital, 31);
  // Sized by the last orbital listed, 31 + 1, not by the count of 66; numbers below 29 read as
  // 0.0.
  ASSERT_EQ(p.alphaEnergies.size(), 32u);
  EXPECT_DOUBLE_EQ(p.alphaEnergies[30], -0.4407);
  EXPECT_DOUBLE_EQ(p.alphaEnergies[28], 0.0);
  // With no beta energies listed, only the unused entry 0 is there.
  EXPECT_EQ(p.betaEnergies.size(), 1u);
  const struct {
    const char* label;
    const char* file;
    const char* text;
    const char* where;
  } bad[] = {
      {"letters for the HOMO", "mo_preplot1.txt", "a,b\n", "mo_preplot1.txt:1:"},
      {"one number", "mo_preplot1.txt", "5\n", "mo_preplot1.txt:1:"},
      {"energy line without energy", "mo_preplot1.txt", "5,6,2,5,5\n    1\n", "mo_preplot1.txt:2:"},
      {"orbital number beyond the count", "mo_preplot1.txt", "1,2,2,2,0\n    1 -1.0\n    3 1.0\n",
       "mo_preplot1.txt:3:"},
      {"an orbital count past any run's", "mo_preplot1.txt", "1,2,777777777,5,5\n",
       "mo_preplot1.txt:1:"},
      {"a negative HOMO", "mo_preplot1.txt", "-3,2\n", "mo_preplot1.txt:1:"},
      {"an element of -8", "for010",
       "T\nS\n0\n00\n0 C\n-8          0.000000  0.000000  0.000000\n99\n", "for010:6:"},
      {"atom line without z", "for010", "T\nS\n0\n00\n0 C\n 8          0.000000  0.000000\n99\n",
       "for010:6:"},
      {"no closing 99", "for010", "T\nS\n0\n00\n0 C\n", "for010:5:"},
  };
  // Each case overwrites its file in the same folder. A missing closing line is reported at the
  // last line present, 5 for five lines of text.
  for (const auto& c : bad) {
    SCOPED_TRACE(c.label);
    dir.write(c.file, c.text);
    try {
      if (std::string(c.file) == "for010")
        (void)readFor010Atoms(dir.path().string());
      else
        (void)readPreplot(dir.path().string());
      // Reached only if the reader returns; the failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace qm
