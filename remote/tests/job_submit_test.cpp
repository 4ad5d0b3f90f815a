// The submit lines of every entry and queue, run against recording stand-ins of the batch
// tools; the clean-up of the job folder run by sh; job ids in the answers; site settings.
#include "remote/job_submit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "model/parse_error.h"
#include "model/run_time_text.h"
#include "platform/process.h"
#include "platform/run_captured.h"
#include "remote/job_send.h"
#include "remote/remote_channel.h"
#include "remote/remote_commands.h"
#include "remote/shell_text.h"
#include "remote/site_settings.h"
#include "remote/tool_run.h"

namespace remote {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Gives the tests a request with fixed user, file and alternative tool, so that whole submit lines
// can be spelled out as expected text. The tag, subPath and np fields keep their defaults; a test
// that needs them sets them on the returned copy.
SubmitSpec spec(const std::string& entry, const std::string& queue, const std::string& method) {
  SubmitSpec s;
  s.entry = entry;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. An entry beginning with g09 gets the kind "g09", while "gromacs_bar" keeps its full name
  // as its kind.
  s.kind = entry.rfind("g09", 0) == 0 ? "g09" : entry;
  s.queue = queue;
  s.method = method;
  s.userNameAscii = "user01";
  s.base = "benzene_opt";
  s.name = entry == "gmsrun" ? "benzene_opt.inp" : "benzene_opt.gjf";
  s.t2subAltTool = "t2sub_a";
  return s;
}

// A scratch folder with stand-ins of the batch tools that write their name and arguments
// (one a line, in brackets) to record.txt.
class Scratch {
 public:
  Scratch() {
    // mkdtemp writes the unique name over the X's in this string, so the buffer has to be writable
    // and path is taken from it only after the call succeeds.
    std::string pattern = (fs::temp_directory_path() / "qv_submitXXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
    fs::create_directories(path / "bin");
    for (const char* tool : {"qsub", "bsub", "sbatch", "t2sub", "t2sub_a", "llsubmit"}) {
      const fs::path p = path / "bin" / tool;
      std::ofstream(p) << "#!/bin/sh\n{ basename \"$0\"; for a in \"$@\"; do printf '[%s]\\n' "
                          "\"$a\"; done; } >> record.txt\necho 'Your job 42 (\"x\") has been "
                          "submitted'\n";
      fs::permissions(p, fs::perms(0755));
    }
  }
  ~Scratch() {
    // The overload taking an error code does not throw when the folder can't be removed, which
    // matters inside a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // Runs the command in the folder with the stand-ins first on PATH.
  platform::CapturedRun sh(const std::string& command) const {
    return platform::runCaptured(
        "/bin/sh", {"-c", "PATH=" + (path / "bin").string() + ":$PATH; " + command}, {}, path);
  }
  // A missing file reads as an empty string, so a tool that never ran shows up as a failed
  // comparison and not as an exception.
  std::string read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Root of the scratch tree and working folder of each command started by sh. It is public
  // because tests place scripts and job folders in it directly.
  fs::path path;
};

struct SubmitRow {
  const char* label;
  SubmitSpec spec;
  // Compared character by character, spacing included: a request without options leaves two spaces
  // before the script name in most of the expected lines.
  std::string command;
  std::string recorded;  // what the stand-in received; empty: nothing runs
};

// A job name is made of the file's name, whatever bytes it holds, in the set every batch
// system takes.
TEST(JobSubmitTest, JobNamesKeepWhatEveryBatchSystemTakes) {
  // Each character outside letters, digits, dot, hyphen and underscore becomes one underscore,
  // with no merging: the space and dollar sign before the 1 give two, and the backquote, backslash
  // and exclamation mark after the x give three.
  EXPECT_EQ(BatchJobWord("my job's $1 `x`\\!.a-b_c"), "my_job_s__1__x___.a-b_c");
  EXPECT_EQ(JobName("g", "user01", "my h2o"), "guser01my_h2o");
  // The short form is cut to 15 characters: "guser01" takes 7, which leaves 8 for "a_very_l". The
  // long form on the next line joins user and name with a dot and has no prefix letter.
  EXPECT_EQ(JobName("g", "user01", "a very long name"), "guser01a_very_l");
  EXPECT_EQ(LongJobName("user01", "wow!"), "user01.wow_");
}

TEST(JobSubmitTest, SubmitLinesOfEveryEntryAndQueueReachTheToolAsWords) {
  SubmitSpec slurm = spec("g09", "SLURM", "");
  slurm.subPath = "/opt/slurm bin/";
  SubmitSpec bar = spec("gromacs_bar", "PBS", "");
  bar.tag = "3";
  // Holds a separator, quotes, a command substitution and backquotes. The expected line drops the
  // lone leading semicolon, takes the quotes off h_rt=1:00 and quotes each remaining word, so
  // "$(touch pwned2)" arrives as the two harmless words "$(touch" and "pwned2)".
  SubmitSpec hostile = spec("nwchem", "SGE", "; -l 'h_rt=1:00' ;touch pwned $(touch pwned2) `id`");
  // The first two words belong to gmsrun and not to the queue: the PBS line keeps just "-q big",
  // while the LSF row further down passes 00 and 4 on as well.
  SubmitSpec gmsrun = spec("gmsrun", "PBS", "00 $np -q big");
  gmsrun.np = 4;
  // "guser01benzene_opt" cut to 15 characters, in the single quotes the command carries. LSF and
  // SLURM rows use the uncut long name instead.
  const std::string jn = "'guser01benzene_'";
  // In the T2SUB rows a leading "_a" in the method selects t2subAltTool and is itself dropped. LSF
  // rows for g09 feed the script through standard input, so it is missing from the recorded
  // arguments. In the COSMO rows the first word of the method is the calculation and only the rest
  // are queue options. An empty command means that this entry and queue have no submit line here.
  const SubmitRow rows[] = {
      {"PBS", spec("g09", "PBS", "-q big"),
       "qsub  -o quorva.o -e quorva.e -N " + jn + " '-q' 'big' script.pbs",
       "qsub\n[-o]\n[quorva.o]\n[-e]\n[quorva.e]\n[-N]\n[guser01benzene_]\n[-q]\n[big]\n"
       "[script.pbs]\n"},
      {"T2SUB", spec("g09", "T2SUB", "-q S"),
       "chmod +x script.pbs; t2sub -o quorva.o -e quorva.e -N " + jn + " '-q' 'S' script.pbs",
       "t2sub\n[-o]\n[quorva.o]\n[-e]\n[quorva.e]\n[-N]\n[guser01benzene_]\n[-q]\n[S]\n"
       "[script.pbs]\n"},
      {"T2SUB _a", spec("g09", "T2SUB", "_a -q S"),
       "chmod +x script.pbs; 't2sub_a' -o quorva.o -e quorva.e -N " + jn + " '-q' 'S' script.pbs",
       "t2sub_a\n[-o]\n[quorva.o]\n[-e]\n[quorva.e]\n[-N]\n[guser01benzene_]\n[-q]\n[S]\n"
       "[script.pbs]\n"},
      {"SGE", spec("g09", "SGE", ""), "qsub -o quorva.o -e quorva.e -N " + jn + "  script.sge",
       "qsub\n[-o]\n[quorva.o]\n[-e]\n[quorva.e]\n[-N]\n[guser01benzene_]\n[script.sge]\n"},
      {"NQS", spec("g09", "NQS", "-q a"),
       "qsub -o quorva.o -e quorva.e -r " + jn + " '-q' 'a' script.sh",
       "qsub\n[-o]\n[quorva.o]\n[-e]\n[quorva.e]\n[-r]\n[guser01benzene_]\n[-q]\n[a]\n"
       "[script.sh]\n"},
      {"LSF", spec("g09", "LSF", "-q normal"),
       "bsub -o quorva.o -e quorva.e -J 'user01.benzene_opt' '-q' 'normal' < script.sh",
       "bsub\n[-o]\n[quorva.o]\n[-e]\n[quorva.e]\n[-J]\n[user01.benzene_opt]\n[-q]\n[normal]\n"},
      {"SLURM with subPath", slurm,
       "'/opt/slurm bin/sbatch' -o quorva.o -e quorva.e -J 'user01.benzene_opt'  script.sh", ""},
      {"llsubmit", spec("g09", "llsubmit", "#@ class = a"), "llsubmit script.sh",
       "llsubmit\n[script.sh]\n"},
      {"ST", spec("g09", "ST", "-a g09"), "", ""},
      {"GROMACS PBS merges errors", spec("gromacs", "PBS", ""),
       "qsub  -o quorva.o -j oe -N " + jn + "  script.pbs",
       "qsub\n[-o]\n[quorva.o]\n[-j]\n[oe]\n[-N]\n[guser01benzene_]\n[script.pbs]\n"},
      {"GROMACS SGE", spec("gromacs", "SGE", ""), "qsub -o quorva.o -j y -N " + jn + "  script.sge",
       ""},
      {"GROMACS NQS", spec("gromacs", "NQS", ""), "qsub -o quorva.o -eo -r " + jn + "  script.sh",
       ""},
      {"GROMACS SLURM", spec("gromacs", "SLURM", ""),
       "sbatch -o quorva.o -J 'user01.benzene_opt'  script.sh", ""},
      {"BAR job 3", bar, "qsub  -o quorva3.o -j oe -N " + jn + "  script3.pbs", ""},
      {"hostile options stay words", hostile,
       "qsub -o quorva.o -e quorva.e -N " + jn +
           " '-l' 'h_rt=1:00' ';touch' 'pwned' '$(touch' 'pwned2)' '`id`' script.sge",
       "qsub\n[-o]\n[quorva.o]\n[-e]\n[quorva.e]\n[-N]\n[guser01benzene_]\n[-l]\n[h_rt=1:00]\n"
       "[;touch]\n[pwned]\n[$(touch]\n[pwned2)]\n[`id`]\n[script.sge]\n"},
      {"gmsrun PBS", gmsrun,
       "qsub -o quorva.o -e quorva.e -N 'muser01benzene_' '-q' 'big' script.pbs", ""},
      {"gmsrun T2SUB", spec("gmsrun", "T2SUB", "00 4"),
       "chmod +x script.pbs; t2sub -o quorva.o -e quorva.e -N 'muser01benzene_'  script.pbs", ""},
      {"gmsrun LSF: one quoted job command", spec("gmsrun", "LSF", " 00 4 -q big "),
       "bsub -o quorva.lsf -J 'user01.benzene_opt' '00' '4' '-q' 'big' 'gmsrun "
       "'\\''benzene_opt.inp'\\'''",
       "bsub\n[-o]\n[quorva.lsf]\n[-J]\n[user01.benzene_opt]\n[00]\n[4]\n[-q]\n[big]\n"
       "[gmsrun 'benzene_opt.inp']\n"},
      {"gmsrun SLURM: none", spec("gmsrun", "SLURM", "00 4"), "", ""},
      {"COSMO PBS", spec("turbomole", "PBS", "BP-TZVP-COSMO -q big"),
       "qsub -o quorva.pbs -e quorva.pbe -N 'tuser01benzene_' '-q' 'big' script.pbs", ""},
      {"COSMO LSF: one quoted job command", spec("turbomole", "LSF", "AM1-COSMO -q big"),
       "bsub -o quorva.lsf -J 'user01.benzene_opt' '-q' 'big' "
       "'calculate -l list -f xyz -m AM1-COSMO'",
       "bsub\n[-o]\n[quorva.lsf]\n[-J]\n[user01.benzene_opt]\n[-q]\n[big]\n"
       "[calculate -l list -f xyz -m AM1-COSMO]\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string command = SubmitCommandFor(row.spec);
    EXPECT_EQ(command, row.command);
    // An empty record stands for rows whose text alone is checked, including those with no command
    // to run.
    if (row.recorded.empty()) continue;
    Scratch scratch;
    // The script has to exist for the LSF rows: if sh can't open the file after "<", it doesn't
    // start bsub at all.
    for (const char* script : {"script.sh", "script.pbs", "script.sge"})
      std::ofstream(scratch.path / script) << "#!/bin/sh\n";
    const auto ran = scratch.sh(CapturedSubmit("", command, SubmitOutputFile(row.spec.tag)));
    EXPECT_EQ(scratch.read("record.txt"), row.recorded) << ran.err;
    // The captured answer has to appear both on standard output and in the output file, with the
    // same bytes.
    EXPECT_EQ(ran.out, scratch.read(SubmitOutputFile(row.spec.tag)));
    EXPECT_EQ(JobIdInSubmitOutput({model::Trim(ran.out)}), "42") << ran.out;
    // The command runs in the scratch folder, so a touch that escaped its quoting would leave its
    // file here.
    EXPECT_FALSE(fs::exists(scratch.path / "pwned"));
    EXPECT_FALSE(fs::exists(scratch.path / "pwned2"));
  }
}

TEST(JobSubmitTest, ElevenBarJobsSubmitTheirOwnScriptsAndOutputs) {
  for (int i = 0; i <= 10; ++i) {
    SubmitSpec s = spec("gromacs_bar", "PBS", "");
    s.tag = std::to_string(i);
    const std::string command = SubmitCommandFor(s);
    // The leading space and the extension pin the whole number: " script1.pbs" can't be found in a
    // line that names script10.pbs.
    EXPECT_NE(command.find(" script" + std::to_string(i) + ".pbs"), std::string::npos) << command;
    EXPECT_EQ(SubmitOutputFile(s.tag), "quorva" + std::to_string(i) + ".x");
  }
}

TEST(JobSubmitTest, JobIdsInTheBatchSystemsAnswers) {
  struct Row {
    Lines lines;
    const char* id;
  };
  // An id may carry a server or host part, which is kept, while surrounding quotes, angle brackets
  // and sentence text are dropped. A warning line before the answer does no harm. Error messages
  // give an empty id even when they contain a quoted word, and so does "script.sh", although it
  // has a dot like "55.nqs".
  const Row rows[] = {
      {{"Submitted batch job 17"}, "17"},
      {{"Your job 7 (\"h2o\") has been submitted"}, "7"},
      {{"Job <3141> is submitted to queue <normal>."}, "3141"},
      {{"1234.pbs-server"}, "1234.pbs-server"},
      {{"Request 55.nqs submitted to queue: batch."}, "55.nqs"},
      {{"llsubmit: The job \"node1.123\" has been submitted."}, "node1.123"},
      {{"warning: x", "Submitted batch job 9"}, "9"},
      {{"sbatch: error: Batch job submission failed: Invalid partition name specified"}, ""},
      {{"Unable to run job: unknown resource \"h_vmem\"."}, ""},
      {{"script.sh"}, ""},
      {{}, ""},
  };
  for (const auto& row : rows) {
    // Calling back() on an empty vector is undefined, so the row without lines needs its own
    // label.
    SCOPED_TRACE(row.lines.empty() ? "(none)" : row.lines.back());
    EXPECT_EQ(JobIdInSubmitOutput(row.lines), row.id);
  }
}

TEST(JobSubmitTest, SiteClientSubmitLineAndStatus) {
  // For g09 the input file is given to both -f and -a and no program is named. Another entry is
  // named with -p, and its file follows the options as a plain argument.
  EXPECT_EQ(StSubmitCommand("g09", "-q short", "benzene.gjf"),
            "stsubmit -q short -f benzene.gjf -a benzene.gjf -t \"benzene.gjf Quorvalen\"");
  EXPECT_EQ(StSubmitCommand("dispat", "-n 4", "a.gjf"),
            "stsubmit -p dispat -n 4 a.gjf -f a.gjf -t \"a.gjf Quorvalen\"");
  // Options go into this line unquoted, so values like these are refused with an exception instead
  // of being escaped. The file name is held to the same rule below.
  for (const char* method : {"-q a&calc", "-q %PATH%", "-q \"x\"|y"})
    EXPECT_THROW((void)StSubmitCommand("g09", method, "a.gjf"), RefusedValue) << method;
  EXPECT_THROW((void)StSubmitCommand("g09", "", "a&b.gjf"), RefusedValue);
  EXPECT_EQ(StJobId("JobID=1234"), "1234");
  // Blanks around the equals sign and at the end are accepted. A different key, or an id followed
  // by other text as in "12;rm", gives an empty result and not the leading digits.
  EXPECT_EQ(StJobId("JobID = 77 "), "77");
  EXPECT_EQ(StJobId("Status=1234"), "");
  EXPECT_EQ(StJobId("JobID=12;rm"), "");
  EXPECT_EQ(StJobId(""), "");
}

TEST(JobSubmitTest, DirectRunLines) {
  EXPECT_EQ(RunGaussCommand("g09", "h2o.gjf", "h2o"), "'g09' < 'h2o.gjf' | tee 'h2o.log'");
  EXPECT_EQ(RunGamessCommand("h2o.inp", "h2o"), "rungms 'h2o.inp' 00 1 | tee 'h2o.out'");
  // Only the first two words of the method are used, so the x is dropped. They stand unquoted in
  // the line, which is why "00;id" is refused in the last check of this test.
  EXPECT_EQ(RunGmsrunCommand("gmsrun", "h2o", " 00 4 x"), "~/gmsrun 'h2o' 00 4");
  // The wildcard removal is tied to the marker file in the current folder, so running the line in
  // some other folder deletes nothing there.
  EXPECT_EQ(RunCosmoCommand("BP-TZVP-COSMO"),
            "if [ -f .quorvalen_job ]; then rm -fr -- Cos* Sol* Gas* Ene* Arc*; fi; calculate -l "
            "list -f xyz -m BP-TZVP-COSMO");
  EXPECT_THROW((void)RunGmsrunCommand("gmsrun", "h2o", "00;id 4"), RefusedValue);
}

// A terminal window hands its program neither our standard input nor our descriptors (the
// stand-in terminal closes them as gnome-terminal's server does): the password reaches plink
// through the private file that the console's sh opens and removes before plink starts.
TEST(JobSubmitTest, TheConsoleRunsPlinkWithTheHostKeyAndThePasswordFile) {
  LoginData login{"hpc", 2222, "alice", "secret", "", "", 0};
  const Endpoint endpoint = ChannelEndpoint(login);
  const std::string password = WritePrivatePasswordFile(login.password);
  // The file sits in a folder of its own, which the console script can remove with rmdir once the
  // file is gone. Both are open to the owner alone.
  const fs::path folder = fs::path(password).parent_path();
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(password).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  const auto args = ConsoleRunArguments(PlinkArguments(login, endpoint, "SHA256:abc"), "work dir",
                                        "quorva_run.txt", password);
  // After -c and the script text, "sh" fills $0, the input file $1 and the password path $2. The
  // shift by two leaves just plink's arguments in "$@". Descriptor 3 is opened before the file is
  // deleted, and an open descriptor stays readable after its name is gone, so plink can still read
  // /dev/fd/3. If the open fails, the script exits before plink starts.
  const Lines expected = {"-c",
                          "script=$1; pw=$2; shift 2; if [ -n \"$pw\" ]; then exec 3< \"$pw\" || "
                          "exit 1; rm -f -- \"$pw\"; rmdir -- \"${pw%/*}\"; fi; plink \"$@\" < "
                          "\"$script\"; echo; echo 'Press Enter to close'; read x",
                          "sh",
                          "quorva_run.txt",
                          password,
                          "-batch",
                          "-hostkey",
                          "SHA256:abc",
                          "-P",
                          "2222",
                          "-l",
                          "alice",
                          "-pwfile",
                          "/dev/fd/3",
                          "hpc",
                          RemoteCommandLine("work dir")};
  EXPECT_EQ(args, expected);
  // Arguments can be seen in process listings, so the password itself may not occur in any of
  // them; only the path of its file does.
  for (const auto& a : args) EXPECT_EQ(a.find("secret"), std::string::npos);

  Scratch scratch;
  const fs::path bin = scratch.path / "bin";
  std::ofstream(bin / "plink")
      << "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > args.got\n"
         "while [ $# -gt 1 ]; do [ \"$1\" = -pwfile ] && cat \"$2\" > "
         "pw.got; shift; done\ncat > stdin.part\nmv stdin.part stdin.got\n";
  // Drops an optional title and the -e switch, then becomes the command that follows, with its
  // standard input empty. The final "read x" of the console script therefore returns at once
  // instead of waiting for Enter.
  std::ofstream(bin / "terminal") << "#!/bin/sh\n[ \"$1\" = -T ] && shift 2\n[ \"$1\" = -e ] && "
                                     "shift\nexec \"$@\" < /dev/null 3<&- 4<&- 5<&-\n";
  for (const char* tool : {"plink", "terminal"}) fs::permissions(bin / tool, fs::perms(0755));
  std::ofstream(scratch.path / "quorva_run.txt") << "g09 < 'h2o.gjf'\n";
  // This setting outlives the call, so it is made before the start and emptied after the wait;
  // otherwise later tests in this process would be pointed at a program in a deleted folder.
  platform::setTerminalProgram((bin / "terminal").string());
  platform::startDetached(
      {"/bin/sh", args, scratch.path, {{"PATH", bin.string() + ":" + std::getenv("PATH")}}},
      platform::Console::Shown, "RunGauss");
  // Until plink has taken its input and the console has removed the password file and its
  // folder after it: up to two minutes, which only a failure uses up.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while ((!fs::exists(scratch.path / "stdin.got") || fs::exists(password) || fs::exists(folder)) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  platform::setTerminalProgram("");
  auto read = [&](const char* name) {
    std::ifstream in(scratch.path / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The line end comes from the password file, which holds the password as one complete line.
  EXPECT_EQ(read("pw.got"), "secret\n");
  EXPECT_EQ(read("stdin.got"), "g09 < 'h2o.gjf'\n");
  EXPECT_NE(read("args.got").find("[-hostkey]\n[SHA256:abc]\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(password));
  EXPECT_FALSE(fs::exists(folder));
  // A file the console never took is removed by the dialog; twice is harmless.
  const std::string left = WritePrivatePasswordFile("x");
  RemovePrivatePasswordFile(left);
  RemovePrivatePasswordFile(left);
  EXPECT_FALSE(fs::exists(fs::path(left).parent_path()));
}

// The clean-up runs in sh as the remote shell would, in a base folder of the scratch.
TEST(JobSendTest, CleanUpOnlyInAJobFolderThisProgramMade) {
  Scratch scratch;
  const Lines parts = {"base", "g09", "benzene"};
  // The command is started inside the base folder, so the first part is not entered again: the job
  // folder is g09/benzene below the starting point.
  const std::string command = CleanUpCommand(parts, "benzene", true);
  fs::create_directories(scratch.path / "base");
  const fs::path job = scratch.path / "base" / "g09" / "benzene";
  // The same command is used for the first upload and for later ones. Whether it only creates the
  // folder or also cleans it depends on the state it finds.
  auto runIt = [&] {
    return platform::runCaptured("/bin/sh", {"-c", command}, {}, scratch.path / "base");
  };
  // A first upload makes the folder with the marker.
  EXPECT_EQ(runIt().exitCode, 0);
  // An assertion that stops the test, since without the folder and its marker the later steps
  // would have nothing to work on.
  ASSERT_TRUE(fs::exists(job / kJobFolderMarker));
  const Lines removed = {"Gau-12",      "core.5",        "x.fchk",    "x.chk",
                         "benzene.log", "benzene-F.mol", "benzene-2", "quorva.x",
                         "script.pbs",  "fort.7",        "list2"};
  // "benzeneX.log" guards the edge of the base name's patterns: "benzene.log" and "benzene-2" go,
  // but a longer name that merely starts with the base stays.
  const Lines kept = {"input.dat", "other.log", "benzeneX.log"};
  for (const auto& n : removed) std::ofstream(job / n) << "x";
  // A nested folder shows that the removal of Cos* names is recursive.
  fs::create_directories(job / "Cosmo1" / "deep");
  for (const auto& n : kept) std::ofstream(job / n) << "x";
  EXPECT_EQ(runIt().exitCode, 0);
  for (const auto& n : removed) EXPECT_FALSE(fs::exists(job / n)) << n;
  EXPECT_FALSE(fs::exists(job / "Cosmo1"));
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(job / n)) << n;
  // The marker has to survive the cleaning, or the next upload would take the folder for a foreign
  // one and leave old results in place.
  EXPECT_TRUE(fs::exists(job / kJobFolderMarker));

  // A folder the program did not make keeps everything.
  const fs::path foreign = scratch.path / "base" / "mine";
  // Made by hand and so without a marker. The command still ends with 0, so a foreign folder is
  // passed over and not reported as an error.
  fs::create_directories(foreign);
  std::ofstream(foreign / "benzene.log") << "x";
  EXPECT_EQ(
      platform::runCaptured("/bin/sh", {"-c", CleanUpCommand({"base", "mine"}, "benzene", true)},
                            {}, scratch.path / "base")
          .exitCode,
      0);
  EXPECT_TRUE(fs::exists(foreign / "benzene.log"));
  // An ERmod or BAR send with no structure file open: the base name's patterns are left out.
  std::ofstream(job / "Gau-1") << "x";
  const std::string noBase = CleanUpCommand(parts, "", true);
  // An empty base in quotes would reduce its patterns to their bare wildcard part, so no empty
  // quoted word may occur anywhere in the command.
  EXPECT_EQ(noBase.find("''"), std::string::npos) << noBase;
  EXPECT_EQ(platform::runCaptured("/bin/sh", {"-c", noBase}, {}, scratch.path / "base").exitCode,
            0);
  EXPECT_FALSE(fs::exists(job / "Gau-1"));
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(job / n)) << n;
  // Nothing is cleaned in the base folder itself.
  EXPECT_EQ(CleanUpCommand({"base"}, "benzene", true), "");
  // A quote and "!" are only text in the quoted words; a line end is refused before anything
  // runs.
  const std::string quote = CleanUpCommand(parts, "it's!", false);
  // Exit code 0 shows that the apostrophe did not leave a quote open, which sh would report as a
  // syntax error.
  EXPECT_EQ(platform::runCaptured("/bin/sh", {"-c", quote}, {}, scratch.path / "base").exitCode, 0);
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(job / n)) << n;
  EXPECT_THROW((void)CleanUpCommand(parts, "it\ns", true), RefusedValue);
  EXPECT_THROW((void)CleanUpCommand({"base", "a\rb"}, "benzene", true), RefusedValue);
  // A base name with ; and $(…) is only text inside the quotes.
  const std::string odd = CleanUpCommand(parts, "x;touch pwned;$(touch pwned2)", false);
  EXPECT_EQ(platform::runCaptured("/bin/sh", {"-c", odd}, {}, scratch.path / "base").exitCode, 0);
  // Looked for in the job folder, which is where the clean-up works.
  EXPECT_FALSE(fs::exists(job / "pwned"));
  EXPECT_FALSE(fs::exists(job / "pwned2"));
  EXPECT_TRUE(fs::exists(job / "input.dat"));
}

TEST(SiteSettingsTest, DefaultsFileRoundTripAndErrors) {
  Scratch scratch;
  const std::string path = (scratch.path / kSiteSettingsFileName).string();
  // The file doesn't exist yet: reading then returns the built-in defaults and doesn't throw.
  const SiteSettings defaults = ReadSiteSettings(path);
  EXPECT_EQ(defaults.G09xRoot, "/usr/local/gaussian09b01");
  EXPECT_EQ(defaults.LindaOptions, "-opt \"Tsnet.Node.lindarsharg:ssh\"");
  EXPECT_EQ(defaults.LindaNodeOptions, "-mp 2");
  EXPECT_EQ(defaults.CosmoScratchBase, "/scr");
  SiteSettings changed;
  changed.T2subAltTool = "/usr/apps/bin/t2sub-alt";
  // The value holds an equals sign of its own. It has to come back whole, so a line is split at
  // its first equals sign only.
  changed.LindaNodeOptions = "-mp 4 = x";
  WriteSiteSettings(path, changed);
  const SiteSettings back = ReadSiteSettings(path);
  EXPECT_EQ(back.T2subAltTool, "/usr/apps/bin/t2sub-alt");
  EXPECT_EQ(back.LindaNodeOptions, "-mp 4 = x");
  // A field that was not changed comes back from the written file with its default.
  EXPECT_EQ(back.G09xScratch, "/scr");

  std::ofstream(path, std::ios::trunc) << "# site\n\nG09xRoot = /g\nLindaRoot /x\n";
  try {
    (void)ReadSiteSettings(path);
    // Reached only if nothing was thrown. The try block is used because the line number and
    // message of the error are checked as well.
    ADD_FAILURE() << "read";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(e.line(), 4);
    EXPECT_NE(std::string(e.what()).find("expected key = value"), std::string::npos);
  }
  // Differs from G09xRoot only in the case of one letter: keys are case-sensitive, and an unknown
  // key is an error instead of being ignored.
  std::ofstream(path, std::ios::trunc) << "G09xroot = /g\n";
  EXPECT_THROW((void)ReadSiteSettings(path), model::ParseError);
}

}  // namespace
}  // namespace remote
