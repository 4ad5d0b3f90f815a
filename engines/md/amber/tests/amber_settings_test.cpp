#include "engines/md/amber/amber_settings.h"

#include <gtest/gtest.h>

namespace amber {
namespace {

const char* const kCntrl =
    "Amber Run from Quorvalen\n&cntrl\nIMIN     = 0,\nMAXCYC   = 200,\nNCYC     = 100,\n"
    "NTB      = 0,\nIGB      = 0,\nNTPR     = 10,\nNTWX     = 10,\nNTT      = 3,\n"
    "GAMMA_LN = 1.0,\nTEMPI    = 300.0,\nTEMP0    = 300.0,\nNSTLIM   = 1000,\n"
    "DT       = 0.001,\nCUT      = 12.0,\n";

TEST(AmberSettingsTest, MdinWithoutQmmmEndsWithTheControlNamelist) {
  EXPECT_EQ(GetSettingMDIN({}), std::string(kCntrl) + "\n/\n");
  TAmberSanderSettings s;
  s.strOtherSander = "ntx = 1,\r\nirest = 0,";
  EXPECT_EQ(GetSettingMDIN(s), std::string(kCntrl) + "ntx = 1,\nirest = 0,\n/\n");
}

TEST(AmberSettingsTest, MdinWithQmmmCutsTheMaskIntoLinesOf40) {
  TAmberSanderSettings s;
  s.bUseqmmm = true;
  s.strQmtheory = "AM1";
  s.strQmcharge = "-1";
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

TEST(AmberSettingsTest, TrajectoryDtIsDtTimesNtwx) {
  EXPECT_DOUBLE_EQ(GetTrajectoryDt({}), 0.01);
  TAmberSanderSettings s;
  s.strDt = "x";
  EXPECT_EQ(GetTrajectoryDt(s), 0);
}

}  // namespace
}  // namespace amber
