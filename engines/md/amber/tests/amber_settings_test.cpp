/*
 * Checks the text builders that turn Amber settings into program input: the mdin for sander, the
 * leapin for tLEaP, and the disulfide search that feeds bonds to the latter. Nothing is run; each
 * test fills a settings struct, calls a builder and compares the text exactly, blank lines
 * included. The last test covers the time step between trajectory frames, computed from two of the
 * same settings.
 */
#include "engines/md/amber/amber_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace amber {
namespace {

// The namelist made from default settings, left without its closing slash because extra keywords
// or the QM/MM line come in between; each test adds its own ending.
const char* const kCntrl =
    "Amber Run from Quorvalen\n&cntrl\nIMIN     = 0,\nMAXCYC   = 200,\nNCYC     = 100,\n"
    "NTB      = 0,\nIGB      = 0,\nNTPR     = 10,\nNTWX     = 10,\nNTT      = 3,\n"
    "GAMMA_LN = 1.0,\nTEMPI    = 300.0,\nTEMP0    = 300.0,\nNSTLIM   = 1000,\n"
    "DT       = 0.001,\nCUT      = 12.0,\n";

TEST(AmberSettingsTest, MdinWithoutQmmmEndsWithTheControlNamelist) {
  EXPECT_EQ(GetSettingMDIN({}), std::string(kCntrl) + "\n/\n");
  TAmberSanderSettings s;
  // Carriage returns are dropped and a line end is added after the last keyword. With no extra
  // text, as above, that line end remains as an empty line before the slash.
  s.strOtherSander = "ntx = 1,\r\nirest = 0,";
  EXPECT_EQ(GetSettingMDIN(s), std::string(kCntrl) + "ntx = 1,\nirest = 0,\n/\n");
}

TEST(AmberSettingsTest, MdinWithQmmmCutsTheMaskIntoLinesOf40) {
  TAmberSanderSettings s;
  s.bUseqmmm = true;
  s.strQmtheory = "AM1";
  s.strQmcharge = "-1";
  // The mask is 95 characters long, so it splits into pieces of 40, 40 and 15, and the closing
  // quote follows the short last piece directly.
  s.strQmmask = "@" + std::string(94, '1');
  const std::string mask =
      s.strQmmask.substr(0, 40) + "\n" + s.strQmmask.substr(40, 40) + "\n" + s.strQmmask.substr(80);
  EXPECT_EQ(GetSettingMDIN(s), std::string(kCntrl) +
                                   "IFQNT      = 1,\n\n/\n&qmmm\nQM_THEORY= 'AM1',\n"
                                   "QMSHAKE  = 1,\nQM_EWALD = 1,\nQM_PME   = 1,\n"
                                   "QMCHARGE = -1,\nQMMASK   = '" +
                                   mask + "',\n/\n");
}

TEST(AmberSettingsTest, LeapinIonsAndSolvation) {
  const std::string tail =
      "\ncharge model\nsaveAmberParm model prmtop inpcrd\n"
      "savePDB model new.pdb\nquit\n";
  // Box and octahedron are set as opposites, so one shape is chosen even when bSolvate is off. The
  // rows without solvent rely on this to show that the shape alone adds no line.
  const auto with = [](bool na, bool cl, bool solvate, bool octahedron) {
    TAmberLeapSettings s;
    s.bAddNa = na;
    s.bAddCl = cl;
    s.strAddNa = "2";
    s.strAddCl = "3";
    s.bSolvate = solvate;
    s.bSolvateBox = !octahedron;
    s.bSolvateOct = octahedron;
    return s;
  };
  const struct {
    const char* label;
    TAmberLeapSettings settings;
    std::string middle;
  } cases[] = {
      {"both ions, box", with(true, true, true, false),
       "addions model Na+ 2 Cl- 3\nsolvatebox model TIP3PBOX 8.0\n"},
      {"Na only, octahedron", with(true, false, true, true),
       "addions model Na+ 2\nsolvateoct model TIP3PBOX 8.0\n"},
      {"Cl only, no solvent", with(false, true, false, true), "addions model Cl- 3\n"},
      {"nothing", with(false, false, false, false), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(GetSettingLEaP(c.settings, "/data/x.pdb"),
              "source leaprc.ff03.r1\nmodel = loadPdb /data/x.pdb\n" + c.middle + tail);
  }
}

// Two chains a disulfide joins (1TII's CYS A 185 – CYS C 197): tLEaP is given both cysteines
// as CYX and the bond between their sulfurs, the residues counted through both chains; a
// structure without one goes as it is.
TEST(AmberSettingsTest, DisulfidesBecomeCyxAndABondAfterLoading) {
  // Binary mode keeps the line ends as stored, so the size comparison below counts the same bytes
  // on each platform.
  std::ifstream in(qvSourcePath("engines/md/gromacs/tests/data/disulfide_chains.pdb"),
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const LeapDisulfides d = FindLeapDisulfides(text.str());
  EXPECT_EQ(d.bonds, std::vector<std::string>{"bond model.3.SG model.8.SG"});
  std::istringstream lines(d.pdb);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("ATOM", 0) == 0) {
      EXPECT_EQ(line.find("CYS"), std::string::npos) << line;
    }
  EXPECT_NE(d.pdb.find(" SG  CYX A 185 "), std::string::npos);
  EXPECT_NE(d.pdb.find(" N   CYX C 197 "), std::string::npos);
  // CYS and CYX have equal length, so renaming in place keeps the fixed PDB columns and the total
  // size.
  EXPECT_EQ(d.pdb.size(), text.str().size());
  // The match must begin right where the first line ends, which proves that loading follows the
  // source line and the bond follows loading, since a bond can't name atoms of a model not yet
  // loaded.
  EXPECT_EQ(GetSettingLEaP({}, "leap_input.pdb", d.bonds)
                .find("model = loadPdb leap_input.pdb\nbond model.3.SG model.8.SG\n"),
            std::string("source leaprc.ff03.r1\n").size());

  std::string apart = text.str();
  const std::size_t sulfur = apart.find(" SG  CYS C 197    ");
  // The search text is 18 characters long and ends just before the x coordinate, an 8-character
  // column. Writing 99.000 there moves one sulfur far from its partner while the line keeps its
  // width.
  apart.replace(sulfur + 18, 8, "  99.000");
  const LeapDisulfides none = FindLeapDisulfides(apart);
  EXPECT_TRUE(none.bonds.empty());
  EXPECT_EQ(none.pdb, apart);
}

TEST(AmberSettingsTest, TrajectoryDtIsDtTimesNtwx) {
  // By default 0.001 times 10 steps gives 0.01. A step that isn't a number gives 0 instead of an
  // exception.
  EXPECT_DOUBLE_EQ(GetTrajectoryDt({}), 0.01);
  TAmberSanderSettings s;
  s.strDt = "x";
  EXPECT_EQ(GetTrajectoryDt(s), 0);
}

}  // namespace
}  // namespace amber
