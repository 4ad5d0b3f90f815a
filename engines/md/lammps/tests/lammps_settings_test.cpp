/*
 * Pins the script text generated from a LammpsSettings and the rules around it. GenerateInContents
 * turns the settings into lines, compared in full for the defaults and by selected lines for other
 * choices. The remaining tests cover unit conversion, the lists that depend on units and atom
 * style, the setting file written and read back, and the search for commands that reach outside
 * LAMMPS.
 */
#include "engines/md/lammps/lammps_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lammps {
namespace {

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Searching from position 0 can match only at the start, so "run" finds "run             1000" but
// not a line with that word further in.
bool hasPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The whole list is compared, so order counts as well as text: read_data follows the style lines,
// and minimize comes before the run. Keywords are padded to 16 columns, "units" with 11 blanks.
TEST(LammpsSettingsTest, DefaultTemplate) {
  const std::vector<std::string> expected = {
      "units           real",
      "atom_style      full",
      "boundary        p p p",
      "box             tilt large",
      "pair_style      lj/cut/coul/cut 10.0",
      "bond_style      harmonic",
      "angle_style     harmonic",
      "dihedral_style  charmm",
      "improper_style  umbrella",
      "read_data       %DATAFILE%",
      "neigh_modify    delay 0",
      "dump            1 all custom 100 %DUMPFILE% id type xs ys zs ix iy iz",
      "thermo_style    custom step time temp epair emol etotal press vol density",
      "thermo          10",
      "minimize        1e-4 1e-6 1000 10000",
      "reset_timestep  0",
      "velocity        all create 300.0 12345",
      "fix             1 all nvt temp 300.0 300.0 100.0",
      "timestep        2.0",
      "run             1000",
      "write_restart   %RESTFILE%",
  };
  EXPECT_EQ(GenerateInContents(LammpsSettings{}), expected);
}

TEST(LammpsSettingsTest, TemplateLinesOfTheChoices) {
  struct Case {
    const char* label;
    void (*set)(LammpsSettings&);
    std::vector<std::string> present;
    std::vector<std::string> absentPrefixes;
  };
  const Case cases[] = {
      {"minimize",
       [](LammpsSettings& s) { s.strEnsemble = "minimize"; },
       {"minimize        1e-4 1e-6 100000 1000000"},
       {"velocity", "fix", "timestep", "run"}},
      {"nve",
       [](LammpsSettings& s) { s.strEnsemble = "nve"; },
       {"fix             1 all nve", "minimize        1e-4 1e-6 1000 10000"},
       {}},
      {"rigid npt",
       [](LammpsSettings& s) {
         // Rigid molecules keep their internal geometry, so bond_style and minimize drop out and
         // the exclusion removes pair forces within a molecule.
         s.strEnsemble = "npt";
         s.bRigid = true;
       },
       {"fix             1 all rigid/npt/small molecule temp 300.0 300.0 100.0 iso 1.0 1.0 100.0",
        "neigh_modify    exclude molecule all"},
       {"bond_style", "minimize"}},
      {"eam/alloy",
       [](LammpsSettings& s) {
         // The damping time follows the units: 100.0 femtoseconds in real units becomes 0.1
         // picoseconds in metal, while the temperature stays 300.0.
         s.strUnits = "metal";
         s.strAtomStyle = "atomic";
         s.strPairStyle = "eam/alloy";
         s.strPotentialFile = "Al99.eam.alloy";
       },
       {"pair_coeff      * * Al99.eam.alloy %ATOMTYPES%", "read_data       %DATAFILE%",
        "fix             1 all nvt temp 300.0 300.0 0.1"},
       {"bond_style", "minimize"}},
      {"eam",
       [](LammpsSettings& s) {
         // Unlike eam/alloy, plain eam gets no %ATOMTYPES% after the file name; the whole-line
         // match would fail if it did.
         s.strUnits = "metal";
         s.strPairStyle = "eam";
         s.strPotentialFile = "Cu_u3.eam";
       },
       {"pair_coeff      * * Cu_u3.eam"},
       {}},
      {"dpd with a named data file and dump only",
       [](LammpsSettings& s) {
         s.strUnits = "lj";
         s.strPairStyle = "dpd";
         s.strTemperature = "1";
         s.bSpecifyData = true;
         s.strDataFile = "/tmp/cell.data";
         s.strDumpFormat = "dump";
       },
       {"pair_style      dpd 1 1 1234", "read_data       \"/tmp/cell.data\"",
        "neigh_modify    delay 0 cluster yes"},
       {"dump            2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LammpsSettings s;
    c.set(s);
    const auto lines = GenerateInContents(s);
    for (const auto& line : c.present) EXPECT_TRUE(has(lines, line)) << line;
    for (const auto& prefix : c.absentPrefixes) EXPECT_FALSE(hasPrefix(lines, prefix)) << prefix;
    // The restart line closes the template in every case, even for minimize, which has no run
    // line.
    EXPECT_EQ(lines.back(), "write_restart   %RESTFILE%");
  }
}

TEST(LammpsSettingsTest, UnitsConversion) {
  const struct {
    const char* from;
    const char* to;
    const char* temperature;
    const char* timeStep;
    const char* pressure;
  } cases[] = {
      {"real", "metal", "300.0", "0.002", "1.0133"},
      {"real", "lj", "1", "0.04", "1.0"},
      {"metal", "real", "300.0", "2000", "0.9869"},
      {"real", "real", "300.0", "2.0", "1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    LammpsSettings s;
    ConvertUnits(s, c.from, c.to);
    EXPECT_EQ(s.strTemperature, c.temperature);
    EXPECT_EQ(s.strTimeStep, c.timeStep);
    EXPECT_EQ(s.strPressure, c.pressure);
  }
  LammpsSettings unreadable;
  unreadable.strTimeStep = "abc";
  ConvertUnits(unreadable, "real", "metal");
  EXPECT_EQ(unreadable.strTimeStep, "abc");
  EXPECT_EQ(UnitsOfTimeStepLabel(TimeStepLabel("metal")), "metal");
  EXPECT_EQ(PressureLabel("metal"), "Pressure [bar]");
}

TEST(LammpsSettingsTest, ListsFollowUnitsAndAtomStyle) {
  EXPECT_EQ(AtomStyleList("metal"), (std::vector<std::string>{"atomic", "charge"}));
  const auto atomic = PairStyleList("metal", "atomic");
  EXPECT_FALSE(has(atomic, "comb"));
  const auto charge = PairStyleList("metal", "charge");
  const auto bop = std::find(charge.begin(), charge.end(), "bop");
  // ASSERT ends the test when bop is missing, so the reads below do not start from end().
  ASSERT_NE(bop, charge.end());
  EXPECT_EQ(*(bop + 1), "comb");
  EXPECT_EQ(*(bop + 2), "comb3");
  EXPECT_EQ(*(bop + 3), "coul/streitz");
}

const PotentialLister kLister = {[](const std::string& units, const std::string& pair) {
  if (units == "metal" && pair == "eam") return std::vector<std::string>{"Cu_u3.eam", "Ni_u3.eam"};
  return std::vector<std::string>{};
}};

TEST(LammpsSettingsTest, SettingFileRoundTrip) {
  LammpsSettings s;
  s.strUnits = "metal";
  s.strAtomStyle = "atomic";
  s.strPairStyle = "eam";
  // Second in kLister's list, so a reader that fell back to the first name would fail the final
  // comparison.
  s.strPotentialFile = "Ni_u3.eam";
  s.strBoundaryZ = "f";
  s.bRigid = true;
  s.bVelocity = false;
  s.strProcs = "4";
  // These lines are not what the settings would generate, so equality at the end shows they were
  // read from the block and not rebuilt.
  s.strsInContests = {"units metal", "run 5"};
  const std::string text = SettingFileText(s);
  // The key is padded to 16 columns; "= metal" adds 7 and the line end 2, which makes the 25
  // characters.
  EXPECT_EQ(text.substr(0, 25), "#UNITS          = metal\r\n");
  EXPECT_NE(text.find("\r\n#IN_CONTENTS_BEGIN\r\nunits metal\r\nrun 5\r\n#IN_CONTENTS_END\r\n"),
            std::string::npos);
  LammpsSettings back;
  const SettingFileRead read = ReadSettingText(text, back, kLister);
  EXPECT_TRUE(read.hadTemplate);
  EXPECT_EQ(back, s);
}

// Without a pair style in the text, metal gives adp. A line lacking the equals sign is passed
// over, so real stays. Unknown units empty both choices, yet the MPI key after them is still read.
TEST(LammpsSettingsTest, SettingFileKeys) {
  const struct {
    const char* label;
    const char* text;
    const char* units;
    const char* pairStyle;
    bool mpi;
  } cases[] = {
      {"lower-case key", "#units = metal\n", "metal", "adp", false},
      {"no equals sign", "#UNITS metal\n", "real", "lj/cut/coul/cut", false},
      {"unknown units select nothing, and nothing depends on them", "#UNITS = gauss\n#MPI = 1\n",
       "", "", true},
      {"pair style kept through the atom style",
       "#UNITS = metal\n#ATOM_STYLE = charge\n"
       "#PAIR_STYLE = comb3\n#MPI = yes\n",
       "metal", "comb3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LammpsSettings s;
    const SettingFileRead read = ReadSettingText(c.text, s, kLister);
    EXPECT_FALSE(read.hadTemplate);
    EXPECT_EQ(s.strUnits, c.units);
    EXPECT_EQ(s.strPairStyle, c.pairStyle);
    EXPECT_EQ(s.bMPI, c.mpi);
    // With no contents block in the text, the lines must be those generated from the settings as
    // finally read.
    EXPECT_EQ(s.strsInContests, GenerateInContents(s));
  }
}

// Commands count as words, so shellfish passes, and text after # is ignored. A shell command
// quoted inside an if is found, as is a fix whose style begins with python.
TEST(LammpsSettingsTest, OutsideCommandLines) {
  const std::vector<std::string> lines = {
      "units real",
      "shell rm -rf /tmp/x",
      "if \"${a} > 1\" then \"shell touch y\"",
      "python hello invoke",
      "fix 3 all python/invoke 10 end_of_step f",
      "# shell in a comment",
      "run 100 # python",
      "variable shellfish equal 1",
  };
  EXPECT_EQ(OutsideCommandLines(lines),
            (std::vector<std::string>{lines[1], lines[2], lines[3], lines[4]}));
}

}  // namespace
}  // namespace lammps
