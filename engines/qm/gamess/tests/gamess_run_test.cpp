#include "engines/qm/gamess/gamess_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/qm/engine_inputs.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/tests/golden.h"
#include "model/user_folder.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::gamess {
namespace {

using model::testing::TempDir;

// bz.inp gives the base name bz and the work folder bz.inp_temp. Only the last ending is cut, and
// a name without a dot stays whole.
RunNames names(const std::string& folder, const std::string& file) {
  RunNames n;
  n.folder = folder;
  n.fileName = file;
  n.baseName = file.substr(0, file.rfind('.'));
  n.workFolder = file + "_temp";
  return n;
}

// Describes an install by hand, so the batch tests need no program on disk; the date and the two
// helper flags steer the choice of layout.
GamessInstall install(const std::string& exe, platform::LocalTime date, bool ddikick, bool rungms) {
  GamessInstall g;
  g.executable = exe;
  g.date = date;
  g.ddikick = ddikick;
  g.rungms = rungms;
  return g;
}

// Matches none of the dated builds used below: 2003/12/24, 2004/7/7 and 2004/10/23.
constexpr platform::LocalTime kOther{2010, 5, 1};

class GamessBatchTest : public ::testing::Test {
 protected:
  // The lines are made from the values given: the process's globals are not read.
  void SetUp() override {
    // Ends in a backslash because the helper names are joined straight on, as in C:\qv\dos2unix.
    m_host.appPath = "C:\\qv\\";
    m_host.queueFolder = model::UserFolder();
    m_host.computerName = "LABPC";
    m_host.platformId = 2;
  }
  // Reads m_parallel and m_host at the call, so a test sets them first. The time stamp is fixed so
  // that a line holding it, such as the csh line, can be compared word for word.
  std::string batch(const GamessInstall& g, const RunNames& n = names("D:\\w", "bz.inp")) const {
    return model::testing::linesText(gamessBatchLines(g, n, n.folder + "\\" + n.fileName,
                                                      "2026/12/17-10:00:00", m_parallel, m_host));
  }
  GamessRunSettings m_parallel;
  RunHost m_host;
};

const char* const kOpening =
    "rem ---GAMESS---\necho off\necho ***************************************\n"
    "echo ***         GAMESS START            ***\necho ***************************************\n";
// Not the last lines in the direct layout, which clears its work files after them.
const char* const kClosing =
    "echo off\necho ***************************************\n"
    "echo ***         GAMESS END              ***\necho ***************************************\n";

TEST_F(GamessBatchTest, DirectLayoutOfASingleExecutable) {
  // Old results go first, so a listing found afterwards comes from this run. The program reads
  // input and writes punch in the work folder, so the batch changes there; D: has its own line
  // because a plain cd does not change the drive. Where dos2unix is absent, the plain copy
  // supplies input instead.
  EXPECT_EQ(batch(install("C:\\FF\\firefly.exe", kOther, false, false)),
            std::string(kOpening) +
                "if exist \"D:\\w\\bz.out\" del \"D:\\w\\bz.out\"\n"
                "if exist \"D:\\w\\bz.pun\" del \"D:\\w\\bz.pun\"\n"
                "if not exist \"D:\\w\\bz.inp_temp\" mkdir \"D:\\w\\bz.inp_temp\"\n"
                "D:\n"
                "cd \"\\w\\bz.inp_temp\"\n"
                "if exist punch del punch\nif exist input del input\nif exist aoints del aoints\n"
                "if exist dictnry* del dictnry*\nif exist dftgrid del dftgrid\n"
                "if exist basis.lib del basis.lib\n"
                "\"C:\\qv\\dos2unix\" < \"D:\\w\\bz.inp\" > input\n"
                "if not exist \"C:\\qv\\dos2unix.exe\" copy \"D:\\w\\bz.inp\"  input\n"
                "echo on\n"
                "set path=C:\\FF;%PATH%\n"
                "\"C:\\FF\\firefly.exe\" > \"D:\\w\\bz.out\"\n"
                "copy punch \"D:\\w\\bz.pun\" /Y\n" +
                kClosing +
                "if exist dictnry* del dictnry*\nif exist aoints* del aoints*\n"
                "if exist punch del punch\nif exist dftgrid del dftgrid\n"
                "if exist basis.lib del basis.lib\n"
                "D:\n"
                "cd \"D:\\w\"\n");
}

TEST_F(GamessBatchTest, RungmsAndRunscriptLayouts) {
  // With both helpers present, rungms wins over ddikick. gamess.00.exe gives the version word 00,
  // and the 1 is the processor count. The punch appears as scr\bz.dat, so an old one is deleted
  // first and the new one is copied back as bz.pun.
  EXPECT_EQ(batch(install("C:\\GAMESS\\gamess.00.exe", kOther, true, true)),
            std::string(kOpening) +
                "C:\ncd \"\\GAMESS\\scr\"\nif exist bz.dat del bz.dat\n"
                "C:\ncd \"\\GAMESS\"\n"
                "copy \"D:\\w\\bz.inp\" \"bz.inp\"\n"
                "call rungms bz.inp 00 1 > \"D:\\w\\bz.out\"\n"
                "copy scr\\bz.dat \"D:\\w\\bz.pun\"\n"
                "D:\ncd \"D:\\w\"\nrem -----------\n" +
                kClosing);
  // With ddikick alone the C shell runs runscript.csh, and the input is handed over as
  // scratch\bz.F05. The punch may lie in temp or scratch: both are tried, and if both hold one,
  // the scratch copy, fetched last, stays.
  EXPECT_EQ(batch(install("C:\\GAMESS\\gamess.00.exe", kOther, true, false)),
            std::string(kOpening) +
                "C:\n"
                "if not exist \"\\GAMESS\\scratch\" mkdir \"\\GAMESS\\scratch\"\n"
                "if not exist \"\\GAMESS\\temp\" mkdir \"\\GAMESS\\temp\"\n"
                "cd \"\\GAMESS\\temp\"\nif exist bz.* del bz.*\n"
                "cd \"\\GAMESS\\scratch\"\nif exist bz.* del bz.*\n"
                "C:\ncd \"\\GAMESS\"\n"
                "\"C:\\qv\\dos2unix\" < \"D:\\w\\bz.inp\" > \"C:\\GAMESS\\scratch\\bz.F05\"\n"
                "if not exist \"C:\\qv\\dos2unix.exe\" copy \"D:\\w\\bz.inp\" "
                "\"C:\\GAMESS\\scratch\\bz.F05\"\n"
                "csh -f runscript.csh bz 00 1 C:\\GAMESS LABPC 2026/12/17-10:00:00 > "
                "\"D:\\w\\bz.out\"\n"
                "if exist \"C:\\GAMESS\\temp\\bz.dat\" \"C:\\qv\\unix2dos\" "
                "\"C:\\GAMESS\\temp\\bz.dat\" \"D:\\w\\bz.pun\"\n"
                "if exist \"C:\\GAMESS\\scratch\\bz.dat\" \"C:\\qv\\unix2dos\" "
                "\"C:\\GAMESS\\scratch\\bz.dat\" \"D:\\w\\bz.pun\"\n"
                "\"C:\\qv\\unix2dos\" \"D:\\w\\bz.out\"\n"
                "D:\ncd \"D:\\w\"\nrem -----------\n" +
                kClosing);
}

TEST_F(GamessBatchTest, DatesHelpersAndProcessorsPickTheLines) {
  const struct {
    const char* label;
    GamessInstall g;
    int cpus;
    // Commas and blanks both part the folders, so the text of the three-node cases gives three.
    // The run then works in the first, with a work folder in each node folder instead of one
    // beside the input.
    const char* nodes;
    int platformId;
    // A text over several lines also proves their order and that nothing stands between them: in
    // the older Windows case echo on follows the last permitted set line directly.
    const char* present;
    const char* absent;
  } cases[] = {
      {"2003/12/24 set lines", install("C:\\G\\gamess.exe", {2003, 12, 24}, false, false), 1, "", 2,
       "set  extbas=\nset   input=input\nset   punch=punch\n", ""},
      {"NT family gets every set line", install("C:\\G\\gamess.exe", {2003, 12, 24}, false, false),
       1, "", 2, "set  work16=work16\nset csfsave=csfsave\n", ""},
      {"older Windows only the first twelve",
       install("C:\\G\\gamess.exe", {2003, 12, 24}, false, false), 1, "", 1,
       "set  work16=work16\necho on\n", "csfsave"},
      {"other dates have none", install("C:\\G\\gamess.exe", kOther, false, false), 1, "", 2, "",
       "set  extbas"},
      {"2004/07/07 job name", install("C:\\G\\gamess.00.exe", {2004, 7, 7}, true, true), 1, "", 2,
       "C:\\G\\ddikick.exe Quorvalen2GAMESS C:\\G gamess.00 \"D:\\w\\bz.inp_temp\" 1 LABPC > "
       "\"D:\\w\\bz.out\"\n",
       "rungms"},
      {"2004/10/23 -ddi", install("C:\\G\\gamess.00.exe", {2004, 10, 23}, true, false), 1, "", 2,
       "C:\\G\\ddikick.exe C:\\G\\gamess.00 bz -ddi 1 1 LABPC -scr \"D:\\w\\bz.inp_temp\" > "
       "\"D:\\w\\bz.out\"\n",
       "runscript"},
      {"no version word", install("C:\\G\\gamess.exe", kOther, false, true), 1, "", 2,
       "call rungms bz.inp  1 > ", ""},
      {"Firefly on three nodes", install("C:\\FF\\firefly.exe", kOther, false, false), 3,
       "E:\\n1,E:\\n2 E:\\n3", 2,
       "if not exist \"E:\\n3\\bz.inp_temp\" mkdir \"E:\\n3\\bz.inp_temp\"\nE:\n"
       "cd \"\\n1\\bz.inp_temp\"\n",
       "D:\\w\\bz.inp_temp"},
      {"Firefly start line", install("C:\\FF\\firefly.exe", kOther, false, false), 3,
       "E:\\n1,E:\\n2 E:\\n3", 2,
       "\"C:\\FF\\firefly.exe\" > \"D:\\w\\bz.out\" E:\\n1\\bz.inp_temp E:\\n2\\bz.inp_temp "
       "E:\\n3\\bz.inp_temp -np 3\n",
       ""},
      {"nodes removed at the end", install("C:\\FF\\firefly.exe", kOther, false, false), 2,
       "E:\\n1 E:\\n2", 2,
       "cd \"D:\\w\"\nrmdir /s /q \"E:\\n1\\bz.inp_temp\"\nrmdir /s /q \"E:\\n2\\bz.inp_temp\"\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_parallel = {c.cpus, c.nodes};
    m_host.platformId = c.platformId;
    const std::string text = batch(c.g);
    EXPECT_NE(text.find(c.present), std::string::npos) << text;
    // An empty text is found at position 0 of any string, so the check for absence has to skip it.
    if (*c.absent) {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
  }
}

TEST_F(GamessBatchTest, PathsWithoutDriveKeepWholeAndUnsafeNamesAreRefused) {
  const std::string text =
      batch(install("/opt/gamess/gamess.00.x", kOther, true, true), names("/home/u/w", "bz.inp"));
  EXPECT_NE(text.find("\ncd \"/opt/gamess\\scr\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ncd \"/opt/gamess\"\n"), std::string::npos);
  // Cutting two characters off as a drive would leave the lines /o from /opt and /h from /home.
  EXPECT_EQ(text.find("\n/o\n"), std::string::npos);
  EXPECT_EQ(text.find("\n/h\n"), std::string::npos);

  // Names the command interpreter would not take literally: * and ? match other files in a del,
  // percent signs expand a variable, & starts a second command, and a blank splits the ddikick
  // line, where the program's path stands unquoted.
  const struct {
    const char* label;
    const char* exe;
    const char* folder;
    const char* file;
    const char* nodes;
    int cpus;
  } unsafe[] = {
      {"wildcard in the base name", "C:\\G\\gamess.exe", "D:\\w", "b*.inp", "", 1},
      {"question mark in the base name", "C:\\G\\gamess.exe", "D:\\w", "b?.inp", "", 1},
      {"percent in the folder", "C:\\G\\gamess.exe", "D:\\%TEMP%", "bz.inp", "", 1},
      {"ampersand in the base name", "C:\\G\\gamess.exe", "D:\\w", "a&b.inp", "", 1},
      {"ampersand in a node folder", "C:\\FF\\firefly.exe", "D:\\w", "bz.inp", "E:\\a&b,E:\\c", 2},
      {"blank in the ddikick folder", "C:\\My G\\gamess.00.exe", "D:\\w", "bz.inp", "", 1},
  };
  for (const auto& c : unsafe) {
    SCOPED_TRACE(c.label);
    m_parallel = {c.cpus, c.nodes};
    // The label sets the flag, so rewording the label of the last case would change what it tests.
    const bool ddikick = std::string(c.label).find("ddikick") != std::string::npos;
    EXPECT_THROW(
        (void)batch(install(c.exe, {2004, 10, 23}, ddikick, false), names(c.folder, c.file)),
        platform::UnsafeBatchNameError);
  }
  // Too few node folders, and more than twenty, stop the run with a message.
  m_parallel = {3, "E:\\n1,E:\\n2"};
  try {
    (void)batch(install("C:\\FF\\firefly.exe", kOther, false, false));
    ADD_FAILURE() << "no refusal";
  } catch (const GamessRunRefused& e) {
    EXPECT_STREQ(e.what(), "Set Nodes(Firefly)");
  }
  std::string many;
  // Gives n1 to n21, one more than the limit of twenty.
  for (int i = 1; i <= 21; ++i) many += " n" + std::to_string(i);
  EXPECT_THROW((void)gamessNodeFolders(many), GamessRunRefused);
  // A comma with a blank after it parts once, and blanks at the ends add no empty folder: a, b and
  // c remain.
  EXPECT_EQ(gamessNodeFolders(" a, b c ").size(), 3u);
}

class GamessInstallTest : public fileio::testing::FileioTest {
 protected:
  TempDir m_dir;
};

TEST_F(GamessInstallTest, LayoutFromHelperFilesAndFileDate) {
  namespace fs = std::filesystem;
  // rungms wins over ddikick, but for the 2004/7/7 build ddikick makes the layout direct even with
  // rungms beside it; 2004/10/23 with ddikick is direct too.
  const struct {
    const char* label;
    platform::LocalTime date;
    bool ddikick, rungms;
    GamessLayout layout;
  } cases[] = {
      {"nothing beside it", {2010, 1, 1, 12}, false, false, GamessLayout::Direct},
      {"rungms before ddikick", {2010, 1, 1, 12}, true, true, GamessLayout::Rungms},
      {"ddikick alone", {2010, 1, 1, 12}, true, false, GamessLayout::Runscript},
      {"dated build with ddikick", {2004, 7, 7, 12}, true, true, GamessLayout::Direct},
      {"the other dated build", {2004, 10, 23, 12}, true, false, GamessLayout::Direct},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The label names the case's own folder, so helper files of one case are not found by the
    // next. Labels must therefore differ and be usable as folder names.
    const fs::path folder = m_dir.path() / c.label;
    fs::create_directories(folder);
    const fs::path exe = folder / "gamess.00.x";
    m_dir.write((fs::path(c.label) / "gamess.00.x").string(), "");
    if (c.ddikick) {
      m_dir.write((fs::path(c.label) / "ddikick").string(), "#!/bin/sh\n");
      fs::permissions(folder / "ddikick", fs::perms::owner_all);
    }
    if (c.rungms) m_dir.write((fs::path(c.label) / "rungms.bat").string(), "rem\r\n");
    // Has to follow the writing of the program, which sets the time to now; inspectGamess takes
    // the date from it.
    ASSERT_TRUE(platform::setFileWriteTime(exe, platform::fromLocalTime(c.date)));
    const GamessInstall g = inspectGamess(exe.string(), m_dir.path().string() + "/");
    // Month and day are not compared, but the dated rows reach Direct only if they came through;
    // otherwise their helpers would give Rungms or Runscript.
    EXPECT_EQ(g.date.year, c.date.year);
    EXPECT_EQ(g.ddikick, c.ddikick);
    EXPECT_EQ(g.rungms, c.rungms);
    EXPECT_EQ(chooseGamessLayout(g), c.layout);
  }
}

// The stand-ins note their arguments and folder in args.txt beside themselves and print a
// listing; each leaves the punch where its layout fetches it.
class GamessRunTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // The job queue keeps its files in the program folder.
    m_savedApp = model::AppPath;
    // Process-wide like the interpreter below, so TearDown puts both back. The slash at the end is
    // needed because file names are joined straight on.
    model::AppPath = m_dir.path().string() + "/";
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    std::filesystem::create_directories(m_dir.path() / "jobs");
    m_dir.write(
        "jobs/w.inp",
        " $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nw\r\nC1\r\nH 1.0 0 0 0\r\nH 1.0 0.74 0 0\r\n"
        " $END\r\n");
    m_input = m_dir.file("jobs/w.inp");
    model::Store().MoleculeChanged = 0;
  }
  void TearDown() override {
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    FileioTest::TearDown();
  }
  std::string program(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((m_dir.path() / relative).parent_path());
    const std::string path = m_dir.write(relative, text);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  // Waits for a file to hold the text (the batch runs on its own).
  static bool waitFor(const std::string& path, const std::string& text) {
    // At most 4800 waits of 25 ms, two minutes. It looks for the text and not just the file, which
    // can exist before anything is written to it.
    for (int i = 0; i < 4800; ++i) {
      if (std::filesystem::exists(path) && TempDir::read(path).find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  // The run's host: the program folder is the stand-ins' folder, the keyword text a GAMESS head.
  static RunHost runHost() {
    RunHost host;
    host.keywordText = " $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nw\r\nC1";
    host.appPath = model::AppPath;
    host.queueFolder = model::UserFolder();
    return host;
  }
  std::string m_savedApp;
  std::string m_input;
};

TEST_F(GamessRunTest, EachLayoutRunsThroughTheBatchInterpreter) {
  namespace fs = std::filesystem;
  const std::string pwdLine = "pwd >> \"$(dirname \"$0\")/args.txt\"\n";
  // Direct: the program reads "input" in the work folder and leaves "punch" there.
  const std::string firefly =
      program("ff/firefly", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n" + pwdLine +
                                "test -f input && echo ' GAMESS VERSION = direct'\n"
                                "echo ' $VEC direct' > punch\n");
  // Rungms: rungms.bat hands over to a shell stand-in, which leaves scr/<B>.dat.
  fs::create_directories(m_dir.path() / "gms" / "scr");
  // Left empty: in this layout the batch calls rungms, and only the program's name and folder
  // count.
  program("gms/gamess.00.x", "");
  m_dir.write("gms/rungms.bat", "sh rungms.sh %1 %2 %3\r\n");
  // The listing line is printed only if the batch has copied the input into the program folder.
  // ${1%.inp} turns w.inp into w, so the punch is scr/w.dat, where the batch fetches it.
  m_dir.write("gms/rungms.sh",
              "echo \"$@\" > args.txt\npwd >> args.txt\ntest -f \"$1\" && echo ' GAMESS VERSION "
              "= rungms'\necho ' $VEC rungms' > \"scr/${1%.inp}.dat\"\n");
  // Run script: ddikick beside the program, the C shell runs runscript.csh, whose punch the
  // program folder's unix2dos copies back.
  program("rs/gamess.00.x", "");
  // It need only stand beside the program: ddikick without rungms picks the run script layout.
  program("rs/ddikick", "#!/bin/sh\n");
  // The listing line needs scratch/w.F05, the name under which the batch hands over the input; the
  // punch goes to temp, one of the two places the batch looks.
  m_dir.write("rs/runscript.csh",
              "echo $argv > args.txt\npwd >> args.txt\nif (-e scratch/$1.F05) echo ' GAMESS "
              "VERSION = runscript'\necho ' $VEC runscript' > temp/$1.dat\n");
  // The batch calls it with two names for the punch, which it copies, and with one for the
  // listing, which it leaves as it is; both calls succeed.
  program("unix2dos", "#!/bin/sh\ntest $# -eq 2 && cp \"$1\" \"$2\"\nexit 0\n");
  // Resolved, because pwd may print the real path where the temporary folder is reached through a
  // link.
  const fs::path jobs = fs::canonical(m_dir.path() / "jobs");
  const struct {
    const char* label;
    std::string executable;
    const char* argsFile;
    // The direct text starts with a newline so that the folder must be a whole line. The run
    // script's text stops before the computer name and the time, which vary.
    std::string args;
  } cases[] = {
      {"direct", firefly, "ff/args.txt", "\n" + (jobs / "w.inp_temp").string() + "\n"},
      {"rungms", m_dir.file("gms/gamess.00.x"), "gms/args.txt",
       "w.inp 00 1\n" + fs::canonical(m_dir.path() / "gms").string() + "\n"},
      {"runscript", m_dir.file("rs/gamess.00.x"), "rs/args.txt",
       "w 00 1 " + m_dir.file("rs") + " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one input, so the results of the case before must be gone.
    for (const char* ext : {".out", ".pun"}) fs::remove(jobs / (std::string("w") + ext));
    const RunStart start = StartGamess(m_input, c.executable, {}, runHost(), {});
    ASSERT_EQ(start.outcome, RunOutcome::Started) << start.failure;
    EXPECT_EQ(start.failure, "");
    ASSERT_TRUE(waitFor((jobs / "w.pun").string(), std::string("$VEC ") + c.label))
        << TempDir::read((jobs / "w.inp.bat").string());
    EXPECT_TRUE(waitFor((jobs / "w.out").string(), std::string("GAMESS VERSION = ") + c.label));
    const std::string args = TempDir::read(m_dir.file(c.argsFile));
    EXPECT_NE(args.find(c.args), std::string::npos) << args;
  }
}

TEST_F(GamessRunTest, QueuedWithTheProcessorCountAndStoppedByItsChecks) {
  const std::string exe = program("ff/firefly", "#!/bin/sh\n");
  const std::string nodes = m_dir.file("n1") + " " + m_dir.file("n2");
  RunHost host = runHost();
  host.runWithJM = true;
  EXPECT_EQ(StartGamess(m_input, exe, {2, nodes}, host, {}).outcome, RunOutcome::Queued);
  const std::string queued = TempDir::read(m_dir.file("dowmark_1.que"));
  // The second number is the processor count, here the 2 given to StartGamess.
  EXPECT_EQ(queued.rfind("5 2 ", 0), 0u) << queued;
  EXPECT_NE(queued.find(m_dir.file("jobs/w.inp.bat")), std::string::npos);
  // Queuing wrote this batch; it is removed so that the check at the end shows whether a stopped
  // run wrote one.
  std::filesystem::remove(m_dir.file("jobs/w.inp.bat"));

  const struct {
    const char* label;
    int cpus;
    const char* input;
    RunOutcome outcome;
    const char* message;
  } cases[] = {
      {"too few nodes", 3, "jobs/w.inp", RunOutcome::Stopped, "Set Nodes(Firefly)"},
      {"wildcard in the name", 1, "jobs/w*.inp", RunOutcome::Stopped, "wildcard"},
      {"input missing", 1, "jobs/gone.inp", RunOutcome::Stopped, "GAMESS File not found"},
      // A batch line would read it as the folder "a" and the file "b.inp".
      {"backslash in the name", 1, "jobs/a\\b.inp", RunOutcome::Stopped, "folder separator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_messages.clear();
    // These two files are made, so the run stops for the name and not for a missing file. On POSIX
    // a backslash is an ordinary character, so a\b.inp is one file name.
    if (std::string(c.input) == "jobs/w*.inp" || std::string(c.input) == "jobs/a\\b.inp")
      m_dir.write(c.input, TempDir::read(m_input));
    const RunStart start = StartGamess(m_dir.file(c.input), exe, {c.cpus, nodes}, runHost(), {});
    EXPECT_EQ(start.outcome, c.outcome);
    EXPECT_NE(start.failure.find(c.message), std::string::npos) << start.failure;
    // The refusal is the window's to show.
    EXPECT_TRUE(m_messages.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("jobs/w.inp.bat")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("jobs/a\\b.inp.bat")));
}

}  // namespace
}  // namespace qm::gamess
