/*
 * Writes small batch files into a temporary folder, runs them through platform::runBatchFile and
 * compares the exit code, both outputs and the files left behind. The fixture's run() does the
 * writing, the capture and the clearing away of the captured output, so one test can run several
 * batches in the same folder. What a batch leaves there is still present for the next one, and
 * some tests build on that. The programs the batches start are common shell tools, the built
 * lommerin, or scripts that the tests write to stand in for an engine.
 */
#include "platform/batch_interpreter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/batch_name.h"
#include "platform/process.h"
#include "platform/tests/temp_folder.h"

namespace {

// What one run leaves behind: the value runBatchFile returned and the text sent to each of its two
// output descriptors.
struct BatchRun {
  int code;
  std::string out;
  std::string err;
};

// Batch files as the suite writes them: lines joined with CR LF.
std::string crlf(std::initializer_list<std::string> lines) {
  std::string text;
  // The last line gets its CR LF too, so no batch file built here ends in the middle of a line.
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// GoogleTest builds a new fixture, and so a new folder, for each TEST_F. Loops inside one test
// share a single folder and have to clear what would disturb their next turn.
class BatchInterpreterTest : public ::testing::Test {
 protected:
  // Writes `text` as the file `name`, runs it with the fixture's folder as work folder and returns
  // what it produced. A name other than job.bat matters to batches that start themselves by name.
  BatchRun run(const std::string& text, const std::vector<std::string>& args = {},
               const std::string& name = "job.bat") {
    dir.write(name, text);
    // Files take any amount of output, whereas a pipe that nobody reads until runBatchFile returns
    // would fill up and block the batch.
    const int out = open((dir.path() / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((dir.path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    platform::BatchOptions options;
    // Most tests never create this folder. Those that do put programs there which a batch can name
    // without setting PATH.
    options.programFolder = dir.path() / "programs";
    options.workDir = dir.path();
    options.out = out;
    options.err = err;
    const int code = platform::runBatchFile(dir.path() / name, args, options);
    close(out);
    close(err);
    BatchRun result{code, dir.read("stdout.txt"), dir.read("stderr.txt")};
    // Removed only after both have been read into the result, so that later batches and checks in
    // this folder do not meet the captured output of an earlier run.
    std::filesystem::remove(dir.path() / "stdout.txt");
    std::filesystem::remove(dir.path() / "stderr.txt");
    return result;
  }

  TempFolder dir;
};

// The batch file of a Gaussian run (the program word g03, a checkpoint named in the input),
// with the engine's output sent through lommerin into a log as the other engines do.
TEST_F(BatchInterpreterTest, RunsAGaussianStyleBatchWithCheckpointAndTee) {
  // The engine lies outside options.programFolder, so `g03.exe` in the batch is found by way of
  // its `set PATH` line, and as the script g03, without the .exe.
  const auto gaussian = dir.path() / "g03";
  std::filesystem::create_directories(gaussian);
  // The stand-in engine: runs in the work folder, reads the input and the carried-in
  // checkpoint, writes the log and extends the checkpoint.
  dir.writeScript("g03/g03",
                  "test \"$(basename \"$PWD\")\" = water.gjf_temp || exit 3\n"
                  "test \"$GAUSS_EXEDIR\" = \"$(dirname \"$0\")\" || exit 4\n"
                  "cat \"$1\" > /dev/null || exit 5\n"
                  "echo \"stand-in g03 $1 $2\"\n"
                  "echo ' Normal termination of Gaussian' > \"$2\"\n"
                  "echo updated >> water.chk\n");
  dir.write("water.gjf", "%chk=water.chk\r\n# HF/STO-3G\r\n\r\nwater\r\n\r\n0 1\r\nO\r\n\r\n");
  dir.write("water.chk", "old checkpoint\n");
  const std::string lommerin = std::string(QV_PROGRAM_DIR) + "/lommerin";
  const std::string G = gaussian.string();
  const auto result = run(crlf({
      "echo off",
      "echo ********************",
      "echo ** Gaussian Start **",
      "echo ********************",
      "set PATH=" + G + ";%PATH%",
      "set GAUSS_EXEDIR=" + G,
      "if not exist water.gjf_temp mkdir water.gjf_temp",
      "if exist water.gjf_temp\\water.chk del water.gjf_temp\\water.chk",
      "if exist water.chk copy water.chk water.gjf_temp\\water.chk",
      "cd water.gjf_temp",
      "echo on",
      "g03.exe ..\\water.gjf ..\\water.log | \"" + lommerin + "\" \"..\\water.txt\"",
      "echo off",
      "echo ********************",
      "echo **  Gaussian END  **",
      "echo ********************",
      "cd ..",
      "if exist water.gjf_temp\\water.chk copy water.gjf_temp\\water.chk water.chk",
  }));
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "water.gjf_temp"));
  EXPECT_EQ(dir.read("water.log"), " Normal termination of Gaussian\n");
  // The old line was carried into the work folder, the engine appended its own line there, and the
  // last line of the batch copied the file back.
  EXPECT_EQ(dir.read("water.chk"), "old checkpoint\nupdated\n");
  // The batch wrote `..\water.gjf`; the engine reports `../water.gjf`, because program arguments
  // have their backslashes turned into slashes.
  EXPECT_EQ(dir.read("water.txt"), "stand-in g03 ../water.gjf ../water.log\n");
  // The console shows the banners, the echoed command and, through the tee, the engine.
  EXPECT_NE(result.out.find("** Gaussian Start **\n"), std::string::npos) << result.out;
  // The echoed command keeps the backslashes as written; only the arguments handed to the program
  // are changed. The prompt before it ends in the folder that `cd` entered.
  EXPECT_NE(result.out.find("water.gjf_temp>g03.exe ..\\water.gjf"), std::string::npos);
  EXPECT_NE(result.out.find("stand-in g03 ../water.gjf ../water.log\n"), std::string::npos);
  EXPECT_NE(result.out.find("**  Gaussian END  **\n"), std::string::npos);

  // A second run reuses the work folder.
  EXPECT_EQ(run(dir.read("job.bat")).code, 0);
  // On the second run the stale work copy is deleted, the checkpoint that already holds one
  // `updated` is copied in, and the engine adds another. A batch that started again from the first
  // checkpoint would show only one.
  EXPECT_EQ(dir.read("water.chk"), "old checkpoint\nupdated\nupdated\n");
}

// The NWChem layout: quoted names, a fresh work folder, a move back and a tee into ..\B.out.
TEST_F(BatchInterpreterTest, RunsAnNWChemStyleBatch) {
  // This is options.programFolder, so the quoted "nwchem.exe" is found here although the batch
  // never touches PATH.
  std::filesystem::create_directories(dir.path() / "programs");
  dir.writeScript("programs/nwchem",
                  "echo \"basis from $NWCHEM_BASIS_LIBRARY\"\n"
                  "echo \"input $1\"\n"
                  "echo vectors > h2o.movecs\n");
  dir.write("h2o.nw", "geometry\nend\n");
  const std::string A = std::string(QV_PROGRAM_DIR) + "/";
  const auto result = run(crlf({
      "@echo off",
      "@echo on",
      "rmdir /s /q \"h2o.nw_temp\"",
      "mkdir       \"h2o.nw_temp\"",
      "cd          \"h2o.nw_temp\"",
      "copy \"..\\h2o.nw\" .",
      "if not defined NWCHEM_BASIS_LIBRARY set NWCHEM_BASIS_LIBRARY=/opt/nwchem/libraries/",
      "\"nwchem.exe\" \"h2o.nw\" | \"" + A + "lommerin\" \"..\\h2o.out\"",
      "move /y \"h2o.movecs\" ..",
      "cd ..",
      "@echo off",
  }));
  EXPECT_EQ(result.code, 0) << result.err;
  // The first line shows that a variable set inside the batch reaches the environment of the
  // programs it starts.
  EXPECT_EQ(dir.read("h2o.out"), "basis from /opt/nwchem/libraries/\ninput h2o.nw\n");
  EXPECT_EQ(dir.read("h2o.movecs"), "vectors\n");
  // The input was copied into the work folder and stays there, while the vectors file was moved
  // and must be gone from it.
  EXPECT_TRUE(dir.exists("h2o.nw_temp/h2o.nw"));
  EXPECT_FALSE(dir.exists("h2o.nw_temp/h2o.movecs"));
  // rmdir of the missing folder complained but did not stop the batch.
  EXPECT_NE(result.err.find("cannot find"), std::string::npos);
}

// The cube job copies its result back only when the engine wrote something into it.
TEST_F(BatchInterpreterTest, ForOverALiteralListSeesEachFilesSize) {
  const struct {
    const char* label;
    const char* cube;  // nullptr: no cube written
    bool copied;
  } cases[] = {
      {"a cube with values", "cube values\n", true},
      {"an empty cube", "", false},
      {"no cube at all", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The first case leaves a copied cube behind, which would make the next two look copied as
    // well, so the work folder and the result are both cleared before each case.
    std::filesystem::remove_all(dir.path() / "work");
    std::filesystem::remove(dir.path() / "quorva_temp.cube");
    std::filesystem::create_directories(dir.path() / "work");
    // An empty string still writes a file of size 0; only nullptr leaves the file out.
    if (c.cube) dir.write("work/quorva_temp.cube", c.cube);
    const auto result = run(crlf({
        "cd work",
        "FOR %%F IN ( quorva_temp.cube ) DO IF not %%~zF==0 copy /y quorva_temp.cube ..",
        "cd ..",
    }));
    // `%%~zF` becomes the size in bytes: 12 for "cube values" with its line end, so `not 12==0`
    // holds and the copy runs; 0 for the empty cube, so it does not. With no file there is nothing
    // to copy.
    EXPECT_EQ(dir.exists("quorva_temp.cube"), c.copied) << result.err;
    if (c.copied) {
      EXPECT_EQ(dir.read("quorva_temp.cube"), c.cube);
    }
  }
  // Each item of the list in turn, with its name and size.
  dir.write("a.txt", "abc");
  const auto result = run(crlf({"@echo off", "for %%X in (a.txt, none.txt) do echo %%X:%%~zX"}));
  // A name without wildcards is passed to the loop even when no such file exists; its size is then
  // empty rather than 0.
  EXPECT_EQ(result.out, "a.txt:3\nnone.txt:\n");
  // Without the word `in` the loop is a syntax error, reported on standard error.
  EXPECT_EQ(run(crlf({"@echo off", "for %%X (a.txt) do echo %%X"})).err,
            "The syntax of the command is incorrect.\n");
}

// All rows run in order in one folder, so a row sees the files of those before it. The wildcard
// row expects no *.dat file, for instance, which holds because c.dat is first made by the row
// after it. A new row has to fit between its neighbours.
TEST_F(BatchInterpreterTest, RunsBuiltInCommands) {
  std::filesystem::create_directories(dir.path() / "programs");
  dir.writeScript("programs/tool", "exit 0\n");
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    std::string out;
  };
  // Some rows turn on single characters. In `printf %%s^| a\b "c\d e"` the doubled % gives one,
  // the caret keeps | from starting a pipe, and the arguments get slashes: the format `%s|` then
  // prints `a/b|c/d e|`. In `echo two >> f.txt` the blank before >> is not part of the text. The
  // row with 20000 lines sends far more through the pipe than it can hold at once, so both of its
  // ends must run together.
  const Case cases[] = {
      {"echo and variables",
       {"@echo off", "set NAME=world", "echo hello %NAME%!", "echo %UNDEFINED%x", "echo 100%%"},
       "hello world!\nx\n100%\n"},
      {"echo. and echo state", {"@echo off", "echo.", "echo"}, "\nECHO is off.\n"},
      {"set PATH joins with colons",
       {"@echo off", "set PATH=C:\\a;/b", "set PATH"},
       "PATH=C:/a:/b\n"},
      {"redirection and type",
       {"@echo off", "echo one> f.txt", "echo two >> f.txt", "type f.txt"},
       "one\ntwo\n"},
      {"input redirection into a program",
       {"@echo off", "echo abc> in.txt", "cat < in.txt"},
       "abc\n"},
      {"echo into a pipe", {"@echo off", "echo 3 | cat"}, "3\n"},
      {"2>&1 into a pipe", {"@echo off", "sh -c \"echo err >&2\" 2>&1 | cat"}, "err\n"},
      {"if exist and if not exist with wildcards",
       {"@echo off", "echo x> a1.log", "if exist *.log echo yes", "if not exist *.dat echo no",
        "if exist A1.LOG echo case"},
       "yes\nno\ncase\n"},
      {"del with wildcards keeps other files",
       {"@echo off", "echo x> a.log", "echo x> b.log", "echo x> c.dat", "del *.log",
        "if exist a.log echo bad", "if exist c.dat echo kept"},
       "kept\n"},
      {"erase a folder's files",
       {"@echo off", "mkdir sub\\deep", "echo x> sub\\f.txt", "erase sub",
        "if not exist sub\\f.txt if exist sub\\deep echo ok"},
       "ok\n"},
      {"copy and move",
       {"@echo off", "mkdir d", "echo x> a.txt", "copy a.txt d > nul", "move d\\a.txt b.txt > nul",
        "if exist b.txt if exist a.txt if not exist d\\a.txt echo ok"},
       "ok\n"},
      {"absolute paths are operands, not switches",
       {"@echo off", "mkdir @D@/abs", "echo x> @D@/abs/a.txt",
        "copy @D@/abs/a.txt @D@/abs/b.txt /Y > nul", "del /q @D@/abs/a.txt",
        "type @D@\\abs\\b.txt"},
       "x\n"},
      {"if exist X.exe finds the program X",
       {"@echo off", "if exist @D@/programs/tool.exe echo program",
        "if not exist @D@/programs/none.exe echo none"},
       "program\nnone\n"},
      {"a shell gets its text with backslashes and quotes as written",
       {"@echo off", "bash -c \"echo \\\"x  y\\\" > q\\ r.txt\"", "type \"q r.txt\""},
       "x  y\n"},
      {"program arguments get slashes",
       {"@echo off", "printf %%s^| a\\b \"c\\d e\""},
       "a/b|c/d e|"},
      {"a batch file in a pipe with much output",
       {"@echo off", "echo @echo off> many.bat", "echo type big.txt>> many.bat",
        "sh -c \"yes 0123456789 | head -n 20000 > big.txt\"", "call many.bat | wc -l",
        "many.bat | wc -l", "echo not reached: a batch started without call does not return"},
       "20000\n20000\n"},
      {"call of a program in a pipe", {"@echo off", "call echo abc | cat"}, "abc\n"},
      {"programs in the current folder",
       {"@echo off", "mkdir gms", "echo #!/bin/sh> gms\\rungms",
        "echo echo rungms $1>> gms\\rungms", "cd gms", "chmod +x rungms",
        "call rungms x.inp | cat"},
       "rungms x.inp\n"},
      {"rename", {"@echo off", "echo x> a.txt", "ren a.txt b.txt", "type b.txt"}, "x\n"},
      {"if string comparison and defined",
       {"@echo off", "set A=1", "if \"%A%\"==\"1\" echo eq", "if not %A%==2 echo ne",
        "if defined A echo def", "if /i abc==ABC echo nocase"},
       "eq\nne\ndef\nnocase\n"},
      {"errorlevel and conditional operators",
       {"@echo off", "sh -c \"exit 3\"", "echo %ERRORLEVEL%", "if errorlevel 2 echo two",
        "sh -c \"exit 1\" || echo failed", "true && echo fine"},
       "3\ntwo\nfailed\nfine\n"},
      {"goto and labels", {"@echo off", "goto skip", "echo no", ":skip", "echo yes"}, "yes\n"},
      {"pauses without waiting long",
       {"@echo off", "ping -n 1 localhost > nul", "timeout /t 0 /nobreak > nul", "echo done"},
       "done\n"},
      {"rem and drive lines do nothing",
       {"@echo off", "rem echo no | exit 4", "C:", "echo yes"},
       "yes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text;
    for (auto line : c.lines) {
      // @D@ stands for the test folder, whose path is known only at run time. The search starts
      // over after each replacement, so a line such as `copy @D@/abs/a.txt @D@/abs/b.txt` has both
      // places filled; it works on a copy because the table is const.
      for (auto at = line.find("@D@"); at != std::string::npos; at = line.find("@D@"))
        line.replace(at, 3, dir.path().string());
      text += line + "\r\n";
    }
    const auto result = run(text);
    // Only standard output decides here; standard error is shown to explain a mismatch.
    EXPECT_EQ(result.out, c.out) << result.err;
  }
}

// Echo is on at the start, so a command without `@` is preceded by an empty line and shown after
// the work folder and `>`, followed by its own output.
TEST_F(BatchInterpreterTest, EchoesCommandsWhileEchoIsOn) {
  const auto result = run(crlf({"echo hi"}));
  EXPECT_EQ(result.out, "\n" + std::filesystem::absolute(dir.path()).string() + ">echo hi\nhi\n");
}

// `exit /b 5` ends only the called file: the caller goes on, sees 5 in ERRORLEVEL and can read
// FROM_SUB. `%~2` drops the quotes around "b c".
TEST_F(BatchInterpreterTest, CallsBatchFilesWithArgumentsAndSharesTheirVariables) {
  dir.write("sub.bat", crlf({"@echo off", "echo %1 %~2 %0", "set FROM_SUB=yes", "exit /b 5"}));
  const auto result = run(crlf(
      {"@echo off", "call sub.bat a \"b c\"", "echo %ERRORLEVEL% %FROM_SUB%", "call sub a b"}));
  // %0 is the full path of the file that was found, even when the call says just `sub`.
  const std::string sub = (dir.path() / "sub.bat").string();
  EXPECT_EQ(result.out, "a b c " + sub + "\n5 yes\na b " + sub + "\n");
  // The second call is the last command, so its 5 becomes the code of the whole batch.
  EXPECT_EQ(result.code, 5);
}

// Path parts of an argument that was not given are empty, as the argument itself is.
TEST_F(BatchInterpreterTest, PathPartsOfAMissingArgumentAreEmpty) {
  const auto result = run(crlf({"@echo off", "echo [%~dp5] [%~nx3] [%~f1]", "echo [%~n0]"}));
  EXPECT_EQ(result.out, "[] [] []\n[job]\n");
  EXPECT_EQ(result.code, 0);
}

TEST_F(BatchInterpreterTest, ExitEndsTheBatchWithItsCode) {
  const auto result = run(crlf({"@echo off", "exit 7", "echo not reached"}));
  EXPECT_EQ(result.code, 7);
  EXPECT_EQ(result.out, "");
}

// A batch file that starts itself, directly or through another name, stops at the nesting
// limit with a message and a failure instead of running out of stack.
TEST_F(BatchInterpreterTest, StopsBatchFilesThatStartThemselves) {
  struct Case {
    const char* label;
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"call", "self.bat", crlf({"@echo off", "call self.bat", "echo after"})},
      {"without call", "self.bat", crlf({"@echo off", "self.bat"})},
      {"by its name without extension", "again.bat", crlf({"@echo off", "again"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The file must carry the name that its own text calls, or the batch would not find itself.
    const auto result = run(c.text, {}, c.name);
    EXPECT_EQ(result.code, 1);
    // Empty output shows that reaching the limit stops the whole chain: if only the innermost call
    // failed, the outer levels would go on to `echo after`.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Batch files are nested more than 256 deep"), std::string::npos)
        << result.err;
  }
}

// 9009 is the code cmd.exe gives for a command it cannot find; the echo after it shows that the
// batch went on.
TEST_F(BatchInterpreterTest, ReportsUnknownCommandsAndGoesOn) {
  const auto result = run(crlf({"@echo off", "no-such-program.exe x", "echo %ERRORLEVEL%"}));
  EXPECT_EQ(result.out, "9009\n");
  EXPECT_NE(result.err.find("'no-such-program.exe' is not recognized"), std::string::npos);
}

TEST_F(BatchInterpreterTest, StartsProgramsWithoutWaiting) {
  // The started program waits for a file that the test makes after the batch has ended.
  dir.writeScript("wait.sh",
                  "i=0; while [ ! -f go ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i+1)); done\n"
                  "echo > started\n");
  const auto result = run(crlf({"@echo off", "start \"title\" /b wait.sh"}));
  EXPECT_EQ(result.code, 0) << result.err;
  // The script gives up after 2400 turns of 0.05 s, about two minutes, and then writes `started`
  // anyway. Had `start` waited for it, this check would fail instead of the test hanging.
  EXPECT_FALSE(dir.exists("started"));
  dir.write("go", "");
  EXPECT_TRUE(dir.waitFor("started"));
}

// Text from arguments and variables is never read as operators, so a name that slipped
// through cannot add a command; and the one routine that writes names refuses them anyway.
TEST_F(BatchInterpreterTest, NamesCannotRunOtherCommands) {
  const std::string names[] = {"a&touch hacked",   "a|touch hacked", "a;touch hacked",
                               "a$(touch hacked)", "%HACK%",         "a\"&touch hacked&\"",
                               "a^&touch hacked",  "a>hacked"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_THROW(platform::batchName(name, platform::BatchQuoting::Unquoted),
                 platform::UnsafeBatchNameError);
    // The name arrives as an argument, not as part of the batch text, and is then used bare in
    // echo, copy and if. The quotes in the `set` line keep its & inside the value of HACK.
    const auto result = run(crlf({"@echo off", "set \"HACK=x&touch hacked\"", "echo %~1",
                                  "copy %1 out.txt", "echo %HACK%", "if exist %1 echo %1"}),
                            {name});
    // Each name carries a `touch hacked` or `>hacked`, or refers to HACK, whose value does. If any
    // of that text were read as an operator, this file would appear.
    EXPECT_FALSE(dir.exists("hacked")) << result.out << result.err;
    // The name is echoed as it is: its % signs are not expanded again.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), name);
  }
}

}  // namespace
