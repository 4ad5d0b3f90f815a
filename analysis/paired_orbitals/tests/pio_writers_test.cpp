/*
 * Checks the text files and batch files written for a run of the orbital analysis: atom lines and
 * input files, the batches that start the programs, sign-reversed fragment files and the fragment
 * description file. Most writers return a list of lines, which is compared directly or joined with
 * CRLF and compared with a stored file. The writers that create files work in a temporary folder,
 * and the result is read back. Line indexes and counts are part of the expectations, so adding a
 * batch line shifts several of them.
 */
#include "analysis/paired_orbitals/pio_writers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/forms/process_tables.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/tests/temp_dir.h"
#include "platform/batch_name.h"

namespace pio {
namespace {

using Lines = std::vector<std::string>;
using model::testing::TempDir;

std::string data(const std::string& name) {
  return model::ReadFileBytes(std::string(QV_TEST_DATA_DIR) + "/" + name);
}
// The last line gets its CRLF too, so an expected list matches only a file whose final line is
// ended.
std::string crlf(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST(PioAtomLineTest, FixedColumnsCutAndPadded) {
  const struct {
    const char* symbol;
    int element;
    double x, y, z;
    const char* gaussian;
    const char* gamess;
  } cases[] = {
      {"C", 6, 1.5, -0.25, 0, "C  1.500000  -0.250000 0.000000 ",
       "C    6.0    1.500000   -0.250000    0.000000"},
      // More than 9 characters lose their last ones; a long symbol is cut to 2.
      {" Cl1 ", 17, -12.345678, 123.4567891, -0.0000004, "Cl -12.34567 123.45678 0.000000 ",
       "Cl  17.0  -12.345678  123.456789    0.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(GaussianAtomLine(c.symbol, c.x, c.y, c.z), c.gaussian);
    EXPECT_EQ(GamessAtomLine(c.symbol, c.element, c.x, c.y, c.z), c.gamess);
  }
  // A decimal-comma locale still gives dots.
  model::ProgramNumberFormat.decimal = ',';
  EXPECT_EQ(GaussianAtomLine("H", 0.5, 0, 0), "H  0.500000  0.000000  0.000000 ");
  // The number format is shared by the whole process; left at a comma, it would change the numbers
  // of the tests that run afterwards.
  model::ProgramNumberFormat.decimal = '.';
}

// Within each fragment the atoms keep the order given, so atoms 2 and 4 come first and then 1 and
// 3. The digits in h2, h4, o1 and n3 are those positions.
TEST(PioInputTest, AAtomsFirstEachFileEnded) {
  // B, A, B, A in the order given.
  std::vector<PioAtom> atoms = {{"O", 8, 0, 0, 0, true},
                                {"H", 1, 1.5, 0, 0, false},
                                {"N", 7, -12.345678, 1, 2, true},
                                {"H", 1, 0, 1.5, 0, false}};
  TempDir dir;
  const std::string folder = dir.path().string();
  const std::string header = "%chk=ab\r\n#p rhf/sto-3g\r\n\r\nPIO\r\n\r\n0 1\r\n";
  WritePIOInputs(Engine::Gaussian, folder, header, atoms);
  const Lines head = {"%chk=ab", "#p rhf/sto-3g", "", "PIO", "", "0 1"};
  const std::string h2 = "H  1.500000  0.000000  0.000000 ",
                    h4 = "H  0.000000  1.500000  0.000000 ",
                    o1 = "O  0.000000  0.000000  0.000000 ",
                    n3 = "N  -12.34567 1.000000  2.000000 ";
  // Builds the expected file: the header lines, the atom lines, then one closing line. An empty
  // `end` gives the empty line that ends a Gaussian molecule block.
  auto with = [&](Lines lines, const std::string& end) {
    Lines l = head;
    l.insert(l.end(), lines.begin(), lines.end());
    l.push_back(end);
    return crlf(l);
  };
  EXPECT_EQ(TempDir::read(dir.file("ab.com")), with({h2, h4, o1, n3}, ""));
  EXPECT_EQ(TempDir::read(dir.file("a.com")), with({h2, h4}, ""));
  EXPECT_EQ(TempDir::read(dir.file("b.com")), with({o1, n3}, ""));
  // This header has no line end after C1, unlike the Gaussian one. The writer must add it, or the
  // first atom would land on the C1 line.
  WritePIOInputs(Engine::Gamess, folder, " $CONTRL ICHARG=0 $END\r\n $DATA\r\nQuorvalen\r\nC1",
                 atoms);
  EXPECT_EQ(TempDir::read(dir.file("a.inp")),
            crlf({" $CONTRL ICHARG=0 $END", " $DATA", "Quorvalen", "C1",
                  "H    1.0    1.500000    0.000000    0.000000",
                  "H    1.0    0.000000    1.500000    0.000000", " $END"}));
  // Every atom in B: a.com holds the header and the empty line alone.
  atoms[1].inB = atoms[3].inB = true;
  // Written into the same folder again, so the a.com with two atoms from above has to be replaced,
  // not kept or appended to.
  WritePIOInputs(Engine::Gaussian, folder, header, atoms);
  EXPECT_EQ(TempDir::read(dir.file("a.com")), with({}, ""));
}

TEST(PioBatchTest, GaussianChainBatches) {
  const std::string P = "/opt/qv/";
  // The split drops both the backslash before the name and the .exe ending.
  const ProgramParts g = SplitProgram("c:\\g03w\\g03.exe");
  EXPECT_EQ(g.folder, "c:\\g03w");
  EXPECT_EQ(g.name, "g03");
  const Lines com = GaussianComLines(P, g);
  ASSERT_EQ(com.size(), 48u);
  EXPECT_EQ(crlf(com), data("pio_com_gaussian.bat"));
  for (std::size_t i : {8u, 9u, 17u, 18u}) EXPECT_EQ(com[i].size(), 25u) << com[i];
  const Lines log = GaussianLogLines(P);
  ASSERT_EQ(log.size(), 17u);
  EXPECT_EQ(log[6], "echo a.log | \"/opt/qv/hestrani.exe\" > pio_na.txt");
  EXPECT_EQ(log[10], "rename pio.ovl pio.ovla");
  EXPECT_EQ(log[16], "echo ab.log | \"/opt/qv/hestrani.exe\" > pio_nab.txt");
  const Lines fort7 = GaussianFort7LogLines(P);
  ASSERT_EQ(fort7.size(), 20u);
  // The old result files are erased before anything is made. Then fort.7a is copied to fort.7, and
  // only after that does the program run, so each run finds its own system's data under the common
  // name.
  EXPECT_EQ(Lines(fort7.begin(), fort7.begin() + 8),
            (Lines{"echo off", "erase ab.chk", "erase pio.egn*", "erase pio.lca*", "erase pio.den*",
                   "erase pio.ovl*", "copy fort.7a fort.7",
                   "\"/opt/qv/kalvestro.exe\" < pio_a.txt > pio_na.txt"}));
  EXPECT_EQ(fort7[17], "rename pio.ovl pio.ovlb");
  EXPECT_EQ(fort7[18], "copy fort.7ab fort.7");
  EXPECT_EQ(fort7[19], "\"/opt/qv/kalvestro.exe\" < pio_ab.txt > pio_nab.txt");
  // The ISPC number is piped to the program as its input. The pio.inp it leaves is copied to a
  // numbered name, because the next number uses pio.inp again.
  EXPECT_EQ(InpBatchLines(Engine::Gaussian, P, 2),
            (Lines{"echo 2 | \"/opt/qv/ilvomark.exe\"", "copy pio.inp 2pio.inp"}));
  EXPECT_EQ(InpBatchLines(Engine::Gamess, P, 0),
            (Lines{"echo 0 | \"/opt/qv/garvenol.exe\"", "copy pio.inp 0pio.inp"}));
  // The reverse way round: the numbered input is copied to pio.inp before the program starts, and
  // its results get the number afterwards.
  EXPECT_EQ(ExeBatchLines(P, 3),
            (Lines{"copy 3pio.inp pio.inp", "\"/opt/qv/ravik.exe\"", "copy pio.fraga 3pio.fraga",
                   "copy pio.fragb 3pio.fragb", "copy pio.out 3pio.out"}));
  const Lines all = AllBatchLines();
  ASSERT_EQ(all.size(), 11u);
  // Without "call", a batch file that starts another one does not come back to its own next line.
  EXPECT_EQ(all[3], "call 0pio_inp.bat");
  EXPECT_EQ(all[10], "call 3pio_exe.bat");
  EXPECT_EQ(DeleteBatchLines(0), Lines{"del quorva_temp.gld"});
  EXPECT_EQ(MoBatchLines(Engine::Gaussian, P, false),
            Lines{"\"/opt/qv/cavomir.exe\" < pio_ablog.txt"});
  EXPECT_EQ(
      MoBatchLines(Engine::Gamess, P, true),
      (Lines{"\"/opt/qv/dunsabel.exe\"<pio_about.txt", "\"/opt/qv/fosmundi.exe\"<pio_abpun.txt"}));
  const Lines gamessLog = GamessLogLines(P);
  ASSERT_EQ(gamessLog.size(), 16u);
  EXPECT_EQ(gamessLog[5], "echo a.out | \"/opt/qv/elkotar.exe\" > pio_na.txt");
  EXPECT_EQ(gamessLog[15], "echo ab.out | \"/opt/qv/elkotar.exe\" > pio_nab.txt");
}

TEST(PioBatchTest, DeleteBatchNamesOnlyTheChainsOwnFiles) {
  const Lines del = DeleteBatchLines(1);
  EXPECT_EQ(del[0], "echo off");
  for (std::size_t i = 1; i < del.size(); ++i) {
    // No wildcard: a user's pio_notes.txt or mypio.out is never taken.
    EXPECT_EQ(del[i].find_first_of("*?"), std::string::npos) << del[i];
    // rfind with position 0 can match only at the start of the line, so this tests a prefix. The
    // "if exist" keeps del from complaining about a file that was not made.
    EXPECT_EQ(del[i].rfind("if exist ", 0), 0u) << del[i];
  }
  const std::string text = crlf(del);
  for (const char* name : {"ab.fch", "pio.dena", "2pio.fragb", "3pio.out", "pio.log-ab",
                           "pio_nab.txt", "pio_abpun.txt", "fort.7"})
    EXPECT_NE(text.find(std::string("if exist ") + name + " del " + name + "\r\n"),
              std::string::npos)
        << name;
  // The composite's outputs stay: the next run overwrites them.
  for (const char* kept : {" ab.log", " ab.out", "dorrick.pio"})
    EXPECT_EQ(text.find(kept), std::string::npos) << kept;
}

// These characters have a meaning in a batch line: % expands a variable, & starts another command,
// and a quote ends a quoted path. The writers must throw instead of returning lines, whether the
// text comes from a folder, a program name or the computer name.
TEST(PioBatchTest, OutsideNamesThatWouldChangeABatchLineAreRefused) {
  const struct {
    const char* label;
    // Each call is wrapped in a function so that it runs inside EXPECT_THROW and not while the
    // table is being built.
    std::function<void()> write;
  } cases[] = {
      {"program folder with a blank",
       [] { (void)GaussianComLines("/opt/", SplitProgram("/opt/my g09/g09")); }},
      {"program name with &", [] { (void)GaussianComLines("/opt/", SplitProgram("/opt/g&x")); }},
      {"program folder with %", [] { (void)GaussianLogLines("/opt/%TEMP%/"); }},
      {"GAMESS folder with a quote",
       [] {
         GamessRun r{"/opt/ga\"mess/gamess.exe", 1, "host", "2026/12/17 10:00:00", "/w"};
         (void)GamessComLines("/opt/", r, GamessLayout::WorkingFolder);
       }},
      {"computer name with %",
       [] {
         GamessRun r{"C:\\G\\gamess.exe", 1, "h%x%", "t", "C:\\w"};
         (void)GamessComLines("/opt/", r, GamessLayout::RunScript);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(c.write(), platform::UnsafeBatchNameError);
  }
}

TEST(PioBatchTest, GamessLayoutsAndVersion) {
  const struct {
    const char* program;
    const char* version;
  } versions[] = {{"C:\\WinGAMESS\\gamess.13.exe", "13"},
                  {"C:\\G\\gamess.exe", ""},
                  {"/opt/firefly/firefly", ""},
                  {"/opt/g/gamess.2024.R1.x", "2024.R1"}};
  for (const auto& v : versions) EXPECT_EQ(GamessVersion(v.program), v.version) << v.program;
  GamessRun run{"C:\\WinGAMESS\\gamess.13.exe", 2, "LABPC", "2026/12/17 10:00:00", "D:\\work\\pio"};
  const struct {
    GamessLayout layout;
    const char* golden;
    std::size_t perJob;
  } layouts[] = {{GamessLayout::RunScript, "pio_com_gamess1.bat", 26},
                 {GamessLayout::RunGms, "pio_com_gamess2.bat", 22},
                 {GamessLayout::WorkingFolder, "pio_com_gamess3.bat", 32}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.golden);
    const Lines lines = GamessComLines("C:\\quorvalen\\", run, l.layout);
    // Five common lines and three equal blocks, one per job: the RunScript layout gives 5 + 3 * 26
    // = 83 lines.
    EXPECT_EQ(lines.size(), 5 + 3 * l.perJob);
    EXPECT_EQ(crlf(lines), data(l.golden));
  }
  const Lines one = GamessComLines("C:\\quorvalen\\", run, GamessLayout::RunScript);
  EXPECT_EQ(one[20].rfind("csh -f runscript.csh a 13 ", 0), 0u) << one[20];
  // One dot: the version is empty and leaves two blanks in a row.
  run.program = "C:\\WinGAMESS\\gamess.exe";
  // The 2 after the blanks is the run's second field. With version 13 the same place reads "a 13
  // ".
  EXPECT_EQ(GamessComLines("C:\\q\\", run, GamessLayout::RunScript)[20].rfind(
                "csh -f runscript.csh a  2 C:\\WinGAMESS \"LABPC\" \"2026/12/17 10:00:00\" > ", 0),
            0u);
  EXPECT_NE(GamessComLines("C:\\q\\", run, GamessLayout::RunGms)[18].find("call rungms a.inp  2 >"),
            std::string::npos);
  // A path of this system has no drive lines.
  run = {"/opt/ff/firefly", 1, "h", "t", "/home/u/w"};
  const Lines here = GamessComLines("/opt/qv/", run, GamessLayout::WorkingFolder);
  // Two lines fewer per job than the 32 of the same layout with Windows paths.
  EXPECT_EQ(here.size(), 5 + 3 * 30u);
  EXPECT_EQ(here[12], "if not exist \"/home/u/w\\a.inp_temp\" mkdir \"/home/u/w\\a.inp_temp\"");
  // The folder is made on the line before, since cd into a missing folder would fail and leave the
  // job where it was.
  EXPECT_EQ(here[13], "cd \"/home/u/w\\a.inp_temp\"");
}

TEST(PioBatchTest, LayoutFollowsTheFilesBesideTheProgram) {
  TempDir dir;
  const std::string program = dir.file("gamess.13.exe");
  // The program file itself is never created here, so the layout can depend only on its
  // neighbours. With neither of them present, WorkingFolder is the fallback.
  EXPECT_EQ(GamessLayoutOf(program), GamessLayout::WorkingFolder);
  dir.write("rungms.bat", "rem\r\n");
  EXPECT_EQ(GamessLayoutOf(program), GamessLayout::RunGms);
  dir.write("ddikick.exe", "");
  // rungms.bat is still in the folder, so this also fixes the precedence: ddikick.exe wins when
  // both are there.
  EXPECT_EQ(GamessLayoutOf(program), GamessLayout::RunScript);
}

TEST(PioBatchTest, ProgramEntriesFromTheStartCaptions) {
  EXPECT_EQ(GamessProgramEntry("(1) Start GAMESS"), "(1)");
  EXPECT_EQ(GamessProgramEntry("(2) Start GAMESS"), "(2)");
  // A caption without a number in brackets gives the program's name, cut at the comma.
  EXPECT_EQ(GamessProgramEntry("Start Firefly,fast"), "Firefly");
}

TEST(PioReverseTest, SignsReversedInSixteenColumnsUpToTheFirstEmptyLine) {
  const Lines source = {"    0.1234567890   -1.0000000000  12345.5", "0.5,-0.25 0", "   ",
                        "   9.0"};
  // Sixteen columns is a least width, not a limit: -12345.5000000000 has 17 characters and is
  // written whole, directly against the number before it. Commas separate numbers as blanks do, a
  // zero gets no minus sign, and the 9.0 after the blank line is not reached.
  EXPECT_EQ(ReversedLines(source, "x"),
            (Lines{"   -0.1234567890    1.0000000000-12345.5000000000",
                   "   -0.5000000000    0.2500000000    0.0000000000"}));
  // Caught by hand instead of with EXPECT_THROW because the message is checked too: it must give
  // the file name and the line, counted from 1.
  try {
    (void)ReversedLines({"1.0 2.0", "1.0 abc"}, "0pio.fraga");
    ADD_FAILURE() << "no error";
  } catch (const model::ConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("0pio.fraga, line 2"), std::string::npos) << e.what();
  }
  TempDir dir;
  // The source ends its line with a bare LF, but the reversed file is expected with CRLF.
  dir.write("1pio.fraga", "    0.1000000000   -0.2000000000\n");
  fragReverse(dir.file("1pio.fraga"), dir.file("pio.fraga"));
  EXPECT_EQ(TempDir::read(dir.file("pio.fraga")), "   -0.1000000000    0.2000000000\r\n");
}

// Each bond is listed under its lower atom number, with partners in the order given: {3, 1} and
// {1, 2} make "1 3 2". Coordinates are rounded to three decimals, 0.9266 to 0.927. The sodium ion
// has no bonds, yet its connection heading stays. The Ti and Cl parameter lines appear although
// neither element is in a fragment.
TEST(PioFragmentFileTest, DorrickFileListsBothFragmentsWithTheirConnections) {
  // Water with its bonds given twice over and out of order, and a sodium ion alone.
  const PioFragment a{
      {{"O", 0, 0, 0}, {"H", 0.9572, 0, 0}, {"H", -0.24, 0.9266, 0}}, {{3, 1}, {1, 2}}, "-1"};
  const PioFragment b{{{"Na", 5, 0, 0}}, {}, "0"};
  TempDir dir;
  WritePIOFragmentFile(dir.path().string(), "water dimer", a, b);
  EXPECT_EQ(TempDir::read(dir.file("dorrick.pio")),
            crlf({"//title",
                  "water dimer",
                  "//molecule A",
                  "///title A",
                  "///charge -1",
                  "///coordinate",
                  "O    0.000    0.000    0.000",
                  "H    0.957    0.000    0.000",
                  "H   -0.240    0.927    0.000",
                  "///connection",
                  "1 3 2",
                  "//molecule B",
                  "///title B",
                  "///charge 0",
                  "///coordinate",
                  "Na   5.000    0.000    0.000",
                  "///connection",
                  "//option weighted Hij",
                  "//parameter",
                  "Ti 4 4 1.075 -8.970 4 0.675 -5.440 3 4.553 -10.81 0.42061 1.400 0.78391",
                  "Cl 7 3 2.033 -30.00 3 2.033 -15.00"}));
}

TEST(PioFragmentFileTest, ConnectionLinesListEachPairOnceAtMostThirtyALine) {
  PioFragment star;
  star.atoms.resize(33);
  // Atom 1 bonded to 2 .. 33: its line stops at 30 partners; the others have no higher partner.
  for (int j = 2; j <= 33; ++j) star.bonds.push_back({1, j});
  // Atom 3's partner 1 is lower: listed on 1's line alone.
  star.bonds.push_back({4, 3});
  const Lines lines = FragmentConnectionLines(star);
  ASSERT_EQ(lines.size(), 2u);
  // Partners 2 to 31 are the thirty that fit on the line.
  std::string first = "1";
  for (int j = 2; j <= 31; ++j) first += " " + std::to_string(j);
  EXPECT_EQ(lines[0], first);
  // The bond was given as {4, 3}, so the writer has to put the lower number first itself.
  EXPECT_EQ(lines[1], "3 4");
  EXPECT_TRUE(FragmentConnectionLines(PioFragment{}).empty());
}

}  // namespace
}  // namespace pio
