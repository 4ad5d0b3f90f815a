// The ERmod set-up's scripts, checks and parameter-file edits, without a window.
#include "mdtools/ermod_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/callback_list.h"
#include "model/messages.h"
#include "model/process_globals.h"
#include "model/tests/golden.h"
#include "registry/registry.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR LF pair as it is on disk, which the rewrite tests compare. A file that
// can't be opened reads as an empty string, so absence has to be checked with fs::exists.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test its own temporary folder in work and collects shown messages in said. The
// program folder and the message handlers are process-wide, so TearDown has to undo what SetUp
// changed there, or later tests would inherit it.
class ErmodSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry::installRegistry();
    savedApp = model::AppPath;
    model::AppPath = "/opt/quorvalen/";
    // The handler captures this, so it must be removed before the fixture goes away; the returned
    // number is what TearDown removes it by.
    messages = model::messageHandlers().add([this](const std::string& m) { said.push_back(m); });
    std::string pattern = (fs::temp_directory_path() / "qv_ermod_XXXXXX").string();
    // mkdtemp replaces the six X's in the string's own buffer, so pattern holds the real folder
    // name afterwards. If it fails, the test body is skipped but TearDown still runs, with work
    // still empty.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    work = pattern;
  }
  void TearDown() override {
    model::messageHandlers().remove(messages);
    model::AppPath = savedApp;
    // The error_code form keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  // The temporary stream is closed at the end of its statement, so the text is on disk before the
  // code under test reads it.
  void write(const std::string& name, const std::string& text) {
    fs::create_directories((work / name).parent_path());
    std::ofstream(work / name, std::ios::binary) << text;
  }

  std::string savedApp;
  int messages = 0;
  std::vector<std::string> said;
  fs::path work;
};

// The three systems of a GROMACS and of a LAMMPS job, with a blank and a "$" in the folder
// names: every path must reach bash as one word.
const ErmodSystems kGromacs{md::MDSolverGromacs, "/runs/etoh aq_gmx_tmp", "/runs/h2o_gmx_tmp",
                            "/runs/etoh$1/etoh.gro"};
// The folder sln.in carries the same suffix as the run file, so a path made from this one may
// change the last suffix alone.
const ErmodSystems kLammps{md::MDSolverLammps, "/runs/sln.in/etoh aq.in", "/runs/h2o.in",
                           "/runs/etoh.xtc"};

TEST_F(ErmodSetupTest, ScriptsMatchTheirGoldens) {
  TERmodOption options;
  options.NMPI = 8;
  options.NOMP = 4;
  options.soluteName = "ETOH";
  struct Case {
    const char* golden;
    std::vector<std::string> lines;
  };
  // The last two cases differ just in the remote flag, so a difference between their goldens comes
  // from that flag.
  const Case cases[] = {
      {"ermod/ermodtools_gromacs.sh", ermodToolsScript(kGromacs, options, "")},
      {"ermod/ermodtools_lammps.sh", ermodToolsScript(kLammps, options, "")},
      {"ermod/ermod_local.sh", ermodRunScript(kGromacs, options, false, "/opt/quorvalen/", "")},
      {"ermod/ermod_remote.sh", ermodRunScript(kGromacs, options, true, "/opt/quorvalen/", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    model::testing::expectGolden(model::testing::linesText(c.lines), c.golden);
  }
}

TEST_F(ErmodSetupTest, ErmodFolderFollowsTheCygwinFolder) {
  EXPECT_EQ(ermodFolder(""), "/usr/local/ermod");
  EXPECT_EQ(ermodFolder("/scratch/my cyg"), "/scratch/my cyg/usr/local/ermod");
  // The system's bash is not rooted in the Cygwin folder: the script names the whole path.
  const auto lines = ermodToolsScript(kGromacs, TERmodOption{}, "/scratch/my cyg");
  // In the script the blank is escaped with one backslash, which keeps the path one bash word. The
  // index 5 ties this check to the order of the script's opening lines.
  EXPECT_EQ(lines[5], "export DIR_ERMOD=/scratch/my\\ cyg/usr/local/ermod");
  EXPECT_FALSE(ErmodProgramsPresent("/scratch/my cyg"));
}

TEST_F(ErmodSetupTest, ToolsLogIsFlaggedOnlyByTheExactLine) {
  struct Case {
    const char* label;
    const char* text;  // nullptr: no log
    ToolsLog want;
  };
  // The flag counts when it is the whole line, with or without a trailing CR. An echoed command
  // that merely contains it leaves the log clean, and a log that can't be read has a state of its
  // own, so it isn't mistaken for success.
  const Case cases[] = {
      {"clean", "gen_structure done\n", ToolsLog::Clean},
      {"flag", "x\n[ERMOD INTERFACE ERROR FLAG]\n", ToolsLog::Flagged},
      {"flag with CR LF", "[ERMOD INTERFACE ERROR FLAG]\r\n", ToolsLog::Flagged},
      {"flag inside a line", "echo [ERMOD INTERFACE ERROR FLAG]\n", ToolsLog::Clean},
      {"unreadable", nullptr, ToolsLog::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this the "unreadable" case, which writes no log, would read the one left by the case
    // before it.
    fs::remove(work / "ermodtools.log");
    if (c.text) write("ermodtools.log", c.text);
    EXPECT_EQ(ermodToolsLogState((work / "ermodtools.log").string()), c.want);
  }
}

// The order matters: new settings go in right after the first line, and the engdiv line, sixth
// here, is replaced where it stands.
const std::vector<std::string> kParameters = {"&ermod_param",
                                              "slttype = 1,",
                                              "boxshp = 1,",
                                              "estype = 2,",
                                              "ljformat = 1,",
                                              "engdiv = 99,",
                                              "/"};

TEST_F(ErmodSetupTest, ParametersErGetsTheOptions) {
  // The numbers after the lines are engdiv, maxins and skpcnf, in that order; the last argument
  // adds the iseed line ahead of the other inserted ones.
  EXPECT_EQ(rewrittenParametersEr(kParameters, 10, 1000, 1, false),
            (std::vector<std::string>{
                "&ermod_param", "        skpcnf = 1,", "        maxins = 1000,", "slttype = 1,",
                "boxshp = 1,", "estype = 2,", "ljformat = 1,", "        engdiv = 10,", "/"}));
  EXPECT_EQ(
      rewrittenParametersEr(kParameters, 5, 200, 3, true),
      (std::vector<std::string>{"&ermod_param", "        iseed = 67324816,", "        skpcnf = 3,",
                                "        maxins = 200,", "slttype = 1,", "boxshp = 1,",
                                "estype = 2,", "ljformat = 1,", "        engdiv = 5,", "/"}));
  // Five lines end before the sixth, where engdiv stands in a full file, so the rewrite throws
  // instead of returning a file without it.
  EXPECT_THROW(rewrittenParametersEr({"a", "b", "c", "d", "e"}, 1, 1, 1, false),
               std::invalid_argument);
}

TEST_F(ErmodSetupTest, RewriteKeepsTheFirstVersionsAndWritesCrLf) {
  std::string text;
  for (const std::string& line : kParameters) text += line + "\n";
  write("soln/parameters_er", text);
  write("refs/parameters_er", text);
  TERmodOption options;
  options.DebugMode = true;
  ASSERT_EQ(RewriteParametersEr(work.string(), options), std::nullopt);
  // The kept copy still has its LF line ends, byte for byte as written above, while the rewritten
  // file has CR LF throughout.
  EXPECT_EQ(slurp(work / "soln/parameters_er.ori"), text);
  EXPECT_EQ(slurp(work / "soln/parameters_er"),
            "&ermod_param\r\n        skpcnf = 1,\r\n        maxins = 1000,\r\nslttype = 1,\r\n"
            "boxshp = 1,\r\nestype = 2,\r\nljformat = 1,\r\n        engdiv = 10,\r\n/\r\n");
  // The two folders get different settings from the same options: refs has the fixed seed and
  // engdiv 5, soln has no seed line and engdiv 10.
  EXPECT_NE(slurp(work / "refs/parameters_er").find("        iseed = 67324816,\r\n"),
            std::string::npos);
  EXPECT_NE(slurp(work / "refs/parameters_er").find("        engdiv = 5,\r\n"), std::string::npos);
  EXPECT_TRUE(said.empty());
}

// A file too short to rewrite stays where ermod looks for it, and the rewrite says it failed.
TEST_F(ErmodSetupTest, AFailedRewriteLeavesTheFileInPlace) {
  write("soln/parameters_er", "1\n2\n3\n4\n5\n6\n");
  // Five lines are one too few for the rewrite, so this file must come through unchanged and
  // without an .ori beside it.
  write("refs/parameters_er", "1\n2\n3\n4\n5\n");
  EXPECT_EQ(RewriteParametersEr(work.string(), TERmodOption{}),
            "ERROR: failed to rewrite parameters_er");
  EXPECT_EQ(slurp(work / "refs/parameters_er"), "1\n2\n3\n4\n5\n");
  EXPECT_FALSE(fs::exists(work / "refs/parameters_er.ori"));
  // A folder that is gone altogether gives the same returned text as a short file, not an
  // exception.
  fs::remove_all(work / "soln");
  EXPECT_EQ(RewriteParametersEr(work.string(), TERmodOption{}),
            "ERROR: failed to rewrite parameters_er");
}

TEST_F(ErmodSetupTest, DebugMDinfoCountsTenFrames) {
  // A first line of exactly two fields has its first field replaced by 10. With one field or
  // three, 10 is put in front of the whole line, so "5000" becomes "10 5000". Lines after the
  // third are dropped.
  EXPECT_EQ(shortenedMDinfo({"5000 1", "FRAMES", "1.0", "more"}),
            (std::vector<std::string>{"10 1", "FRAMES", "1.0"}));
  EXPECT_EQ(shortenedMDinfo({"5000"}), std::vector<std::string>{"10 5000"});
  EXPECT_EQ(shortenedMDinfo({"5000 1 2"}), std::vector<std::string>{"10 5000 1 2"});

  write("soln/MDinfo", "2001 1\n2\n3\n4\n");
  write("refs/MDinfo", "4001 2\n2\n3\n");
  // An .ori from an earlier run must give way to the current MDinfo; otherwise the unshortened
  // frame count of 2001 would be lost.
  write("soln/MDinfo.ori", "stale\n");
  EXPECT_EQ(ShortenMDinfoForDebug(work.string()), std::nullopt);
  EXPECT_EQ(slurp(work / "soln/MDinfo.debug"), "10 1\n2\n3\n");
  EXPECT_EQ(slurp(work / "soln/MDinfo"), "10 1\n2\n3\n");
  EXPECT_EQ(slurp(work / "soln/MDinfo.ori"), "2001 1\n2\n3\n4\n");
  EXPECT_EQ(slurp(work / "refs/MDinfo"), "10 2\n2\n3\n");

  fs::remove(work / "soln/MDinfo");
  // The message names the system folder that failed, here soln, though refs still has its MDinfo.
  EXPECT_EQ(ShortenMDinfoForDebug(work.string()), "ERROR: failed to update MDinfo for soln");
}

TEST_F(ErmodSetupTest, SoluteFilesAndTheirTypes) {
  struct Case {
    const char* file;
    bool accepted;
    const char* gromacsType;
    const char* lammpsType;
  };
  // The suffix is compared by case, so GRO is refused, and a bare "gro" counts as one. A GROMACS
  // solute is rigid as gro or pdb, a LAMMPS one as data. Acceptance doesn't depend on the solver:
  // data is refused although it has a LAMMPS type.
  const Case cases[] = {
      {"/a/etoh.gro", true, "rigid", "flexible"},
      {"/a/etoh.pdb", true, "rigid", "flexible"},
      {"/a/etoh.xtc", true, "flexible", "flexible"},
      {"/a/etoh.GRO", false, "flexible", "flexible"},
      {"gro", true, "rigid", "flexible"},
      {"/a/etoh.data", false, "flexible", "rigid"},
      {"/a.b/etoh", false, "flexible", "flexible"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(IsSoluteFile(c.file), c.accepted);
    EXPECT_EQ(GetSoluteType(md::MDSolverGromacs, c.file), c.gromacsType);
    EXPECT_EQ(GetSoluteType(md::MDSolverLammps, c.file), c.lammpsType);
  }
  EXPECT_EQ(GetSoluteSummary(md::MDSolverGromacs, "/a/etoh.xtc"),
            "File type: xtc\r\nSolute type: flexible");
  EXPECT_EQ(GetSoluteSummary(md::MDSolverGromacs, ""), "");
  // Only the final .in changes; the same text in the folder name stays.
  EXPECT_EQ(lammpsRunFile("/runs/sln.in/etoh.in", ".data"), "/runs/sln.in/etoh.data");
}

TEST_F(ErmodSetupTest, SolventCountsOfSolutionAndSolvent) {
  struct Case {
    const char* solution;
    const char* solvent;
    bool match;
  };
  // The second field of the solution line is compared with the first field of the solvent line.
  // Repeated blanks count as one separator, and a field that is no number counts as 0, so "abc"
  // matches "0". A missing field is a mismatch, which is why "500" against "500" fails.
  const Case cases[] = {
      {"1 500", "500", true}, {"1  500", "500 3", true}, {"1 499", "500", false},
      {"500", "500", false},  {"1 abc", "0", true},      {"1 500", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.solution) + " / " + c.solvent);
    EXPECT_EQ(solventCountsMatch(c.solution, c.solvent), c.match);
  }
}

// The progress monitor beside ermod, as the run script starts it: an ermod that ended (and was
// reaped) before the monitor was up has ended, not failed to run; one seen running is followed
// to its end; the last lines ermod wrote to progress.tt are shown either way. The stand-in
// ermod of the second case ends only once the monitor has reported it, so nothing depends
// on which of the two is quicker.
TEST_F(ErmodSetupTest, ProgressMonitorReportsEveryEnd) {
  const std::string monitor = std::string(QV_PROGRAM_DIR) + "/FreeEnergy/progress_ermod.py";
  // The -s keeps grep quiet while the log doesn't exist yet. The path is relative to soln, where
  // run.sh changes to first.
  const std::string seen = "grep -qs 'ermod runs in soln ' ../monitor.log";
  struct Case {
    const char* name;
    std::string start;  // bash lines that start the stand-in and set ERMOD_PID
    const char* expected;
    const char* unexpected;
  };
  // In the first case wait reaps the process, so its number is already dead when the monitor
  // looks. In the second the loop polls for at most 1200 times 0.1 seconds, about two minutes, and
  // writes step only if the monitor has reported the run. The third has no process number at all.
  const Case cases[] = {
      {"ended before the monitor",
       "(echo step > progress.tt) &\nexport ERMOD_PID=$!\nwait $ERMOD_PID\n",
       "[progress] ermod ended in soln after ", "ermod is not running"},
      {"followed to its end",
       "(for i in $(seq 1200); do " + seen + " && break; sleep 0.1; done\n" + seen +
           " && echo step > progress.tt) &\nexport ERMOD_PID=$!\n",
       "[progress] ermod runs in soln (process ", "ermod is not running"},
      {"never started", "unset ERMOD_PID\necho step > progress.tt\n",
       "[progress] ermod is not running in soln\n", "ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A progress.tt or monitor.log from the previous case could satisfy this case's checks, or end
    // its polling loop at once.
    fs::remove_all(work / "soln");
    fs::remove(work / "monitor.log");
    write("soln/run.sh", "cd \"$(dirname \"$0\")\"\n" + c.start + "python3 -u '" + monitor +
                             "' > ../monitor.log 2>&1\n");
    // The monitor is the last command of run.sh, so this is its exit status, which must be 0 even
    // when no ermod was started.
    ASSERT_EQ(std::system(("bash '" + (work / "soln/run.sh").string() + "'").c_str()), 0);
    const std::string log = slurp(work / "monitor.log");
    EXPECT_NE(log.find(c.expected), std::string::npos) << log;
    EXPECT_EQ(log.find(c.unexpected), std::string::npos) << log;
    // Without a process there is nothing to follow, so neither the last step nor an end line is
    // asked for.
    if (std::string(c.name) != "never started") {
      EXPECT_NE(log.find("[progress] step\n"), std::string::npos) << log;
      EXPECT_NE(log.find("[progress] ermod ended in soln after "), std::string::npos) << log;
    }
  }
}

}  // namespace
}  // namespace mdtools
