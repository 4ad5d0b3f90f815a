// The BAR set-up without windows: path editing, the reference-run search, the state scripts
// (goldens in tests/data/bar), barinfo.txt and the remote job's psftp lines.
#include "mdtools/bar_setup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/tests/golden.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Each test gets a temporary folder of its own, deleted with its contents at the end. mkdtemp
// writes the final name over the six X characters in place, which is why the pattern is a
// modifiable string and is read back into dir afterwards. CygwinPath is state outside the fixture,
// so it is emptied here and a value left by an earlier test cannot reach this one.
class BarSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv_bar_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    model::CygwinPath.clear();
  }
  void TearDown() override { fs::remove_all(dir); }
  // With valid set to false the folder exists but has neither mdout.mdp nor gmx_tmp.top, which the
  // search must not accept as a run. The full path comes back in the form findReferenceRuns
  // reports it.
  std::string runFolder(const std::string& name, bool valid = true) const {
    fs::create_directories(dir / name);
    if (valid) {
      std::ofstream(dir / name / "mdout.mdp") << "integrator = md\n";
      std::ofstream(dir / name / "gmx_tmp.top") << "[ system ]\n";
    }
    return (dir / name).string();
  }
  fs::path dir;
};

// The 17 states first raise LJ from 0 to 1 in 13 states with Coulomb at 0, then raise Coulomb in
// four more with LJ held at 1. Both strings have one value per state, so they stay aligned, and
// each value is followed by a blank, the last one too.
TEST_F(BarSetupTest, DefaultPathGivesTheLambdaLines) {
  const BarPath path = defaultBarPath();
  ASSERT_EQ(path.size(), 17u);
  EXPECT_EQ(GetLjLambdas(path), "0 0.05 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 0.95 1 1 1 1 1 ");
  EXPECT_EQ(GetCoulLambdas(path), "0 0 0 0 0 0 0 0 0 0 0 0 0 0.25 0.5 0.75 1 ");
  EXPECT_EQ(debugBarPath(), (BarPath{{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}}));
}

// A new state must fit between two neighbours without either lambda turning back. For 0.97 the
// neighbours are 0.95 at index 11 and 1 at index 12, so it takes index 12 and pushes the rest up.
// The point 0.5, 0.5 fits nowhere, because Coulomb is still 0 wherever LJ is below 1.
TEST_F(BarSetupTest, InsertionFollowsThePathOrder) {
  struct Case {
    const char* label;
    double lj, cl;
    std::string message;
    // Cases with -1 and an empty message are duplicates: the point is already on the path, exactly
    // or within the tolerance, and is passed over without an error.
    int index;  // where it went; -1 when the path is unchanged
  };
  const Case cases[] = {
      {"between 0.95 and 1", 0.97, 0, "", 12},
      {"in the Coulomb part", 1, 0.1, "", 13},
      {"crossing both", 0.5, 0.5, "ERROR: Delete conflicting states before insertion.", -1},
      {"existing end", 1, 1, "", -1},
      {"within 1e-4", 0.05, 0.00005, "", -1},
      {"above 1", 1.2, 0, "ERROR: Out of range [0,1].", -1},
      {"below 0", 0, -0.1, "ERROR: Out of range [0,1].", -1},
      {"not a number", std::nan(""), 0, "ERROR: Out of range [0,1].", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BarPath path = defaultBarPath();
    // The starting value of -1 has to survive every call that inserts nothing, so a caller can
    // tell from it whether a state was added.
    int featured = -1;
    EXPECT_EQ(InsertLambdaPoint(path, c.lj, c.cl, featured), c.message);
    EXPECT_EQ(featured, c.index);
    if (c.index < 0) {
      EXPECT_EQ(path, defaultBarPath());
    } else {
      ASSERT_EQ(path.size(), 18u);
      EXPECT_EQ(path[c.index], (TBarPath{c.lj, c.cl}));
    }
  }
  // One state alone has no neighbour on the other side, so even a point in range is refused with
  // the conflict message instead of being appended.
  BarPath single = {{0, 0}};
  int featured = -1;
  EXPECT_EQ(InsertLambdaPoint(single, 0.5, 0, featured),
            "ERROR: Delete conflicting states before insertion.");
}

TEST_F(BarSetupTest, DeletionKeepsBothEnds) {
  BarPath path = debugBarPath();
  // Indexes 0 and 4 are the two ends of the five states and -1 and 5 lie outside the path. All
  // four calls must leave it as it was, without an error.
  for (int i : {-1, 0, 4, 5}) DeleteLambdaPoint(path, i);
  EXPECT_EQ(path, debugBarPath());
  DeleteLambdaPoint(path, 2);
  EXPECT_EQ(path, (BarPath{{0, 0}, {0.5, 0}, {1, 0.5}, {1, 1}}));
}

TEST_F(BarSetupTest, PathGraphDataAndCommand) {
  const std::vector<std::string> lines = pathGraphLines(debugBarPath());
  // Thirteen header lines, 0 to 12, come before one data line for each of the five states. A data
  // line holds the state index, LJ and Coulomb, so state 3 is at 13 + 3 = 16.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[2], R"(@ xaxis label "  \n\+\+\+\n i ")");
  EXPECT_EQ(lines[3], R"(@ yaxis label "\+\+\+\x l \si\n\n  ")");
  EXPECT_EQ(lines[12], R"(@ s1 legend "\+\+\+Coulomb")");
  EXPECT_EQ(lines[13], "0 0 0");
  EXPECT_EQ(lines[16], "3 1 0.5");
  // The x axis ends at 16 because 17 states are numbered from 0. The old picture is removed first,
  // so a failed gracebat run cannot leave a stale one in place.
  EXPECT_EQ(pathGraphCommand(17, 300, 200),
            "rm -f FreeEnergy/xj_bar_path.png;gracebat -nxy FreeEnergy/xj_bar_path.xvg -hdevice "
            "PNG -printfile FreeEnergy/xj_bar_path.png -world 0 0 16 1 -fixed 300 200");
}

// Short names are padded with blanks and a name of exactly 20 characters is left alone. The 25
// characters of ethanol_in_water_gmx_tmp1 become the first 7, three dots and the last 10, which
// keeps the run number visible. A trailing slash must not produce an empty name.
TEST_F(BarSetupTest, DisplayNamesAreTwentyCharacters) {
  struct Case {
    std::string folder, shown;
  };
  const Case cases[] = {
      {"/runs/x_gmx_tmp", "x_gmx_tmp           "},
      {"/runs/x_gmx_tmp/", "x_gmx_tmp           "},
      {"/runs/abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
      {"/runs/ethanol_in_water_gmx_tmp1", "ethanol...r_gmx_tmp1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(runDisplayName(c.folder), c.shown);
  }
}

TEST_F(BarSetupTest, ReferenceRunsNumberedFirstThenTheNewest) {
  runFolder("x_gmx_tmp");
  const std::string one = runFolder("x_gmx_tmp1");
  const std::string three = runFolder("x_gmx_tmp3");
  runFolder("x_gmx_tmp4", false);  // counts for the largest number, but is no run
  runFolder("y_gmx_tmp7");
  std::ofstream(dir / "x_gmx_tmp9") << "a file, not a folder";
  // Numbered runs come in rising order and the folder without a number closes the list. The gap at
  // 2 does not end the search, and the folder with prefix y and the plain file are left out.
  EXPECT_EQ(findReferenceRuns(dir.string(), "x"),
            (std::vector<std::string>{one, three, (dir / "x_gmx_tmp").string()}));
  EXPECT_TRUE(findReferenceRuns(dir.string(), "z").empty());
  // A parent folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(findReferenceRuns((dir / "none").string(), "x").empty());
}

// A run whose files say nothing comes back as the error line with every missing value named,
// in the order the window shows them.
TEST_F(BarSetupTest, AnUnreadableRunBringsBackItsMessages) {
  // The mdout.mdp written by runFolder has only an integrator line, so the first message is about
  // the absent tcoupl entry and the summaries that follow fail as well.
  const std::string run = runFolder("x_gmx_tmp");
  const RunSummary summary = GetReferenceRunSummary(run);
  EXPECT_EQ(summary.line, "#### ERROR ####");
  EXPECT_EQ(summary.messages,
            (std::vector<std::string>{"ERROR: failed to obtain data of GROMACS folder.\r\n" + run +
                                          "/mdout.mdp: no \"tcoupl\"",
                                      "ERROR: (temp)    cannot obtain summary from " + run,
                                      "ERROR: (press)   cannot obtain summary from " + run,
                                      "ERROR: (simtime) cannot obtain summary from " + run,
                                      "ERROR: (species) cannot obtain summary from " + run,
                                      "ERROR: cannot obtain summary from " + run}));
}

TEST_F(BarSetupTest, StateScriptsInEveryMode) {
  // The blank in both paths makes the goldens cover how the scripts write paths that need quoting.
  const std::vector<std::string> runs = {"/data/my runs/x_gmx_tmp1", "/data/my runs/x_gmx_tmp"};
  struct Case {
    const char* golden;
    int mode;
    bool debug;
  };
  const Case cases[] = {{"bar/barsetup3_mode0.sh", 0, false},
                        {"bar/barsetup3_mode0_debug.sh", 0, true},
                        {"bar/barsetup3_mode1.sh", 1, false},
                        {"bar/barsetup3_mode2.sh", 2, false},
                        {"bar/barsetup3_mode3_debug.sh", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    BarScriptOptions options;
    options.mode = c.mode;
    options.procs = 2;
    options.threads = 4;
    options.debug = c.debug;
    options.optMdrun = "-v";
    // A fixed folder keeps the script text the same on every machine, as the comparison with a
    // golden file requires.
    options.freeEnergyDir = "/opt/quorvalen/FreeEnergy";
    model::testing::expectGolden(
        model::testing::linesText(barScriptLines(3, defaultBarPath(), runs, options)), c.golden);
  }
}

TEST_F(BarSetupTest, BarInfoHasTwoDecimals) {
  EXPECT_EQ(model::testing::linesText(barInfoLines(debugBarPath())),
            "number of calculations: 5\nIdx, LJ, Coulomb\n0: 0.00 0.00\n1: 0.50 0.00\n"
            "2: 1.00 0.00\n3: 1.00 0.50\n4: 1.00 1.00\n");
}

// A missing label or an empty file counts as 0 calculations, while a label followed by a damaged
// number is an error. The blank after the colon is optional.
TEST_F(BarSetupTest, BarInfoCountIsReadFromTheFirstLine) {
  const std::string file = (dir / "barinfo.txt").string();
  struct Case {
    const char* text;
    int count;
  };
  const Case cases[] = {{"number of calculations: 17\r\nIdx, LJ, Coulomb\r\n", 17},
                        {"number of calculations:5", 5},
                        {"no count here\r\n", 0},
                        {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Binary mode keeps the line ends exactly as given, so the \r\n cases are the same on every
    // platform.
    std::ofstream(file, std::ios::binary) << c.text;
    EXPECT_EQ(readBarInfoCount(file), c.count);
  }
  // The text starts with a digit, but reading it as 1 would silently hide the damage, so the whole
  // word has to be a number.
  std::ofstream(file, std::ios::binary) << "number of calculations: 1x7\r\n";
  try {
    (void)readBarInfoCount(file);
    ADD_FAILURE() << "a damaged count was read";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(e.path(), file);
    EXPECT_EQ(e.line(), 1);
  }
}

TEST_F(BarSetupTest, PsftpLinesQuoteEveryPath) {
  const std::vector<std::string> runs = {"/w/a_gmx_tmp1", "/w/b c/a_gmx_tmp2",
                                         "/w/q\"uote/a_gmx_tmp"};
  const std::vector<std::string> put = barSftpPutLines("/opt/q v/FreeEnergy", runs);
  // Two shared scripts come first, then seven lines per run: mkdir, cd, four puts and the cd back
  // up. The second run therefore starts at 2 + 7 = 9 and the third at 16.
  ASSERT_EQ(put.size(), 2u + 3u * 7u);
  EXPECT_EQ(put[0], "put \"/opt/q v/FreeEnergy/rsutil.py\"");
  EXPECT_EQ(put[1], "put \"/opt/q v/FreeEnergy/editmdp.py\"");
  EXPECT_EQ(
      std::vector<std::string>(put.begin() + 9, put.begin() + 16),
      (std::vector<std::string>{
          "mkdir \"a_gmx_tmp2\"", "cd \"a_gmx_tmp2\"", "put \"/w/b c/a_gmx_tmp2/gmx_tmp.itp\"",
          "put \"/w/b c/a_gmx_tmp2/gmx_tmp.top\"", "put \"/w/b c/a_gmx_tmp2/gmx_tmp.mdp\"",
          "put \"/w/b c/a_gmx_tmp2/gmx_tmp_grompp.gro\"", "cd .."}));
  // Offset 3 in the third run's block is its gmx_tmp.top line. A quote inside a path is written
  // twice, so that it does not end the quoted name.
  EXPECT_EQ(put[19], "put \"/w/q\"\"uote/a_gmx_tmp/gmx_tmp.top\"");
  EXPECT_EQ(barSftpGetLines("/opt/q v/job 1"),
            (std::vector<std::string>{"lcd \"/opt/q v/job 1\"", "mget dhdl_*.xvg"}));
}

// Rows of the table get atom numbers from 1. Atoms 1 and 2 are 5 apart, the widest pair of heavy
// ligand atoms, and atom 3 lies 3 off the line between them against 0.5 for atom 4. Atom 9 is
// nearer to atom 1 than atom 8 is, 2 against 4, but its backbone value of 0 rules it out.
TEST_F(BarSetupTest, RestraintAtomsSpanTheLigandAndMeetTheBackbone) {
  // The store is shared by the whole process, so it is emptied before the atoms are added, which
  // also makes their numbers start at 1, and again at the end for later tests.
  model::ResetStore();
  model::MoleculeStore& s = model::Store();
  struct Atom {
    int element;
    double x, y;
    int backbone;
    const char* residue;
  };
  const Atom atoms[] = {
      {6, 0, 0, 9, "LIG"},   {6, 5, 0, 9, "LIG"},  {8, 2, 3, 9, "LIG"},
      {6, 1, 0.5, 9, "LIG"}, {1, 30, 0, 9, "LIG"},  // hydrogen: not a candidate
      {8, 40, 0, 9, "SOL"},                         // water: not a candidate
      {7, 0, 9, 1, "ALA"},   {6, 0, 4, 2, "ALA"},  {6, 0, 2, 0, "ALA"},  // side chain: no anchor
  };
  for (const Atom& a : atoms) {
    // addAtom gets only the drawing position here. The space coordinates are set separately in
    // AtomCoord, whose first index is the axis from 1 to 3.
    const int i = model::addAtom("X", a.element, a.x, a.y, 0);
    s.AtomCoord[1][i] = a.x;
    s.AtomCoord[2][i] = a.y;
    s.AtomCoord[3][i] = 0;
    s.AtomBackbone[i] = a.backbone;
    s.AtomFlagText[2][i] = a.residue;
  }
  const auto picked = pickRestraintAtoms(s);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->a1, 1);
  EXPECT_EQ(picked->a2, 2);
  EXPECT_EQ(picked->a3, 3);
  EXPECT_EQ(picked->p, 8);
  s.AtomElement[4] = 1;  // two heavy ligand atoms left
  s.AtomElement[3] = 1;
  // The result needs three different ligand atoms, so with only two heavy ones left it is empty
  // instead of repeating an atom.
  EXPECT_FALSE(pickRestraintAtoms(s));
  model::ResetStore();
}

}  // namespace
}  // namespace mdtools
