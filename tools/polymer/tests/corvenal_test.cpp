/*
 * Runs the installed Corvenal as a child process in a fresh scratch folder and compares its exit
 * status, both output streams and the files it leaves. Status 1 stands for wrong usage or a fatal
 * error, 2 for input that cannot be read and 3 for output that cannot be written. Files placed in
 * the scratch folder before a run steer it, because the program uses that folder as its working
 * folder. The last test starts no process and calls the hydrogen retyping on a hand-built system.
 */
#include "tools/polymer/corvenal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/run_captured.h"
#include "platform/tests/full_disk_run.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

using testing::dataPath;
using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

// The program of the installed, read-only program folder, named relative to `folder`.
std::filesystem::path corvenalFrom(const ScratchFolder& folder) {
  return platform::testing::installedProgram("polymer/Corvenal", folder.path());
}

// The working folder is the scratch folder, so bare file names in the arguments and a parameter
// file placed there are found by the program.
platform::CapturedRun corvenal(const std::vector<std::string>& args, const ScratchFolder& folder) {
  return platform::runCaptured(corvenalFrom(folder), args, {}, folder.path());
}

TEST(CorvenalTest, UsageNeedsExactlyTwoFileNames) {
  ScratchFolder folder;
  // The usage line opens with the path the program was started by, so the expected text is built
  // from that path.
  const std::string usage = "Usage : " + corvenalFrom(folder).string() +
                            " [-hbond,-nohbond] InputMol2File OutputDataFile\n";
  // The last case has two arguments, but both are options, so it still counts as having no file
  // names.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"a.mol2"}, {"a.mol2", "b.data", "c"}, {"-hbond", "-rigid"}}) {
    const auto run = corvenal(args, folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, usage);
    EXPECT_EQ(run.out, "");
  }
}

// On a disk that takes no more, the data file is not written and the old one stays byte for
// byte; the run ends with the status its help gives for that, naming the file and the reason.
TEST(CorvenalTest, AFullDiskKeepsTheOldDataFile) {
  ScratchFolder folder;
  writeText(folder / "water.data", "old data\n");
  const auto run = platform::testing::runOnFullDisk(
      corvenalFrom(folder), {dataPath("water.mol2"), "water.data"}, folder.path(), {}, 0);
  EXPECT_EQ(run.exitCode, 3);
  // "File too large" is the system's text for EFBIG, the error of a write beyond the file size
  // limit, so that is the reason expected in the message.
  EXPECT_NE(run.err.find("Failed to write water.data.\nwater.data: File too large\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(readText(folder / "water.data"), "old data\n");
  // Besides keeping the old content, the failed run must remove any temporary file it made.
  EXPECT_EQ(platform::testing::leftoverTemporaries(folder.path()), std::vector<std::string>{});
}

TEST(CorvenalTest, ConvertsStructuresAndReportsFailures) {
  ScratchFolder folder;
  auto run = corvenal({dataPath("water.mol2"), "water.data"}, folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "Reading file " + dataPath("water.mol2") +
                         " ... \nNumber of Atoms : 3\nNumber of Bonds : 2\n\n"
                         "Writing file water.data ... \n");
  // The whole file is compared with a checked-in one, so any change of format, spacing or number
  // shows up here and needs that file to be renewed.
  EXPECT_EQ(readText(folder / "water.data"), readText(dataPath("water.data")));

  // The option may stand before or after the file names. Both runs must give identical files,
  // which also means that the output name is not part of the content.
  run = corvenal({"-rigid", dataPath("acrylate_box.mol2"), "before.data"}, folder);
  EXPECT_EQ(run.exitCode, 0);
  run = corvenal({dataPath("acrylate_box.mol2"), "after.data", "-rigid"}, folder);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readText(folder / "before.data"), readText(folder / "after.data"));
  // Without this check, two runs that both ignored -rigid would compare equal and pass.
  EXPECT_EQ(readText(folder / "after.data").find("Bonds"), std::string::npos);

  run = corvenal({"missing.mol2", "x.data"}, folder);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "Failed to open missing.mol2.\nError : Failed to Read Input File.\n");

  // A missing output folder is reported and not created, and the reason from the system follows
  // the name.
  run = corvenal({dataPath("water.mol2"), "no/such/x.data"}, folder);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err,
            "Failed to open output file.\nno/such/x.data: No such file or directory\n"
            "Error : Failed to Write Input File.\n");

  // Through a symbolic link the file it names is written and the link stays, as an editor's
  // save leaves it; a link that names nothing is refused by its name.
  std::filesystem::create_directories(folder / "kept");
  writeText(folder / "kept/water.data", "old\n");
  // The link target is relative, so it is resolved from the folder that holds the link and leads
  // to kept/water.data.
  std::filesystem::create_symlink("kept/water.data", folder / "linked.data");
  run = corvenal({dataPath("water.mol2"), "linked.data"}, folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Replacing the output by renaming a new file over the given name would turn the link into a
  // plain file, so the link itself is checked as well as its target.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "linked.data"));
  EXPECT_EQ(readText(folder / "kept/water.data"), readText(dataPath("water.data")));
  std::filesystem::create_symlink("gone/water.data", folder / "dangling.data");
  run = corvenal({dataPath("water.mol2"), "dangling.data"}, folder);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err,
            "Failed to open output file.\ndangling.data: the link names gone/water.data, which "
            "does not exist\nError : Failed to Write Input File.\n");
  // Refusing the dangling link must not create the folder it points into.
  EXPECT_FALSE(std::filesystem::exists(folder / "gone"));

  writeText(folder / "carboxylate.mol2",
            "@<TRIPOS>MOLECULE\nion\n2 1\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n"
            "1 C 0 0 0 C.2 1 ACE -0.2\n2 O 1.25 0 0 O.co2 1 ACE -0.8\n"
            "@<TRIPOS>BOND\n1 1 2 ar\n");
  // The file can be parsed, but O.co2 has no code in the atom type table. The run therefore ends
  // with the fatal status 1 and not with the read failure 2, and it names the atom by its number
  // in the file.
  run = corvenal({"carboxylate.mol2", "ion.data"}, folder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "Error : Atom 2 has the atom type O.co2, which is not one of the supported Tripos "
            "types.\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "ion.data"));
}

// Input that parses to nothing is a read failure with status 2, whether the file is empty, is not
// text or merely has an empty atom section. All three give the same message and no output file.
TEST(CorvenalTest, RefusesInputWithoutAtoms) {
  ScratchFolder folder;
  struct Case {
    const char* label;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"random bytes", std::string("\x8f\x00\xd3@<TR\x1b\xff\n\r\x7f\x02"
                                   "ATOM 9 9\n",
                                   22)},
      {"molecule without atom records",
       "@<TRIPOS>MOLECULE\nnone\n0 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n@<TRIPOS>BOND\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeText(folder / "in.mol2", c.text);
    const auto run = corvenal({"in.mol2", "out.data"}, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "Error : in.mol2 holds no atoms.\nError : Failed to Read Input File.\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.data"));
  }
}

TEST(CorvenalTest, MissingParameterEndsWithTheLibraryMessage) {
  ScratchFolder folder;
  // A parameter file in the working folder is taken before the shipped one.
  writeText(folder / "dreiding.lib.txt", "element\r\nmass H_ 1.008\r\n");
  // The local parameter file knows only H_, so the lookup for water's oxygen fails and names O_3.
  // With the shipped file the same command succeeds.
  const auto run = corvenal({dataPath("water.mol2"), "water.data"}, folder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Error : atom mass O_3 not found in dreiding.lib.txt .\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "water.data"));
}

TEST(CorvenalTest, KeepsMessageOrderInAMergedLog) {
  // quorvalen's LAMMPS front end appends both streams of Corvenal to one log.
  ScratchFolder folder;
  writeText(folder / "dreiding.lib.txt", "element\r\nmass H_ 1.008\r\n");
  // After sh -c, the first extra argument becomes $0 and the next ones $1 and $2, so paths reach
  // the shell without being quoted into the command text.
  const auto run =
      platform::runCaptured("/bin/sh",
                            {"-c", "\"$0\" \"$1\" \"$2\" >> convert.log 2>&1",
                             corvenalFrom(folder).string(), dataPath("water.mol2"), "water.data"},
                            {}, folder.path());
  EXPECT_EQ(run.exitCode, 1);
  // Standard output sent to a file is normally held in a buffer while standard error is not. The
  // progress lines come before the error only if they are flushed before the error is written.
  EXPECT_EQ(readText(folder / "convert.log"),
            "Reading file " + dataPath("water.mol2") +
                " ... \nNumber of Atoms : 3\nNumber of Bonds : 2\n\nWriting file water.data ... \n"
                "Error : atom mass O_3 not found in dreiding.lib.txt .\n");
}

// In each line the number after the style is the type of the hydrogen, and i or j tells which of
// the two types is the donor. A mixed pair such as 3 4 can therefore need two lines, while a pair
// of equal types needs one.
TEST(CorvenalTest, HydrogenBondMode) {
  ScratchFolder folder;
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string printed;  // after the writer's progress line
  } cases[] = {
      {"water",
       {"-hbond", dataPath("water.mol2"), "w.data"},
       "\n# pair_coeffs in input file\n"
       "pair_coeff      2 2 hbond/dreiding/lj 1 i 9.5 2.75 4 9.0 11.0 90.0\n"},
      {"methanol",
       {dataPath("methanol.mol2"), "-hbond", "m.data"},
       "\n# pair_coeffs in input file\n"
       "pair_coeff      3 3 hbond/dreiding/lj 2 i 9.5 2.75 4 9.0 11.0 90.0\n"
       "pair_coeff      3 4 hbond/dreiding/lj 2 i 9.5 2.75 4 9.0 11.0 90.0\n"
       "pair_coeff      3 4 hbond/dreiding/lj 2 j 9.5 2.75 4 9.0 11.0 90.0\n"
       "pair_coeff      4 4 hbond/dreiding/lj 2 i 9.5 2.75 4 9.0 11.0 90.0\n"},
      {"no donor hydrogens", {"-hbond", dataPath("styrene_dimer.mol2"), "s.data"}, ""},
      {"switched off again", {"-hbond", "-nohbond", dataPath("water.mol2"), "n.data"}, ""},
  };
  // The output name has to be the last argument of each case, because the expected progress line
  // is built from args.back().
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto run = corvenal(c.args, folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only the text from the writer's line on is compared, since the reading lines before it
    // differ in path and counts.
    const std::size_t writer = run.out.find("Writing file ");
    ASSERT_NE(writer, std::string::npos);
    // An exact match also proves that nothing is printed after the progress line when there are no
    // donor hydrogens or when a later -nohbond cancels -hbond.
    EXPECT_EQ(run.out.substr(writer), "Writing file " + c.args.back() + " ... \n" + c.printed);
  }
  const std::string water = readText(folder / "w.data");
  // With hydrogen bonds the coefficients are listed by type pair under another heading; the run
  // that was switched off again must fall back to the plain heading.
  EXPECT_NE(water.find("PairIJ Coeffs"), std::string::npos);
  EXPECT_NE(water.find("# H___A"), std::string::npos);
  EXPECT_NE(readText(folder / "n.data").find("Pair Coeffs"), std::string::npos);
}

TEST(CorvenalTest, RetypesOnlyHydrogensOnDonors) {
  TDLSystem system;
  // Code 0 and code 2 are both hydrogens here; 22, 19 and 33 act as donors, and 7 is an sp3
  // carbon.
  for (int type : {0, 22, 0, 7, 0, 19, 2, 33}) {
    system.atoms.emplace_back();
    system.atoms.back().type = type;
  }
  // Atoms 0 and 2 hang on the oxygen-type atom 1 and become 1, as does atom 6 on atom 7. Atom 4 is
  // bonded to carbon 3 as well as to atom 5 of type 19, and it keeps code 0.
  system.bonds = {{0, 1, 0}, {1, 2, 0}, {3, 4, 0}, {4, 5, 0}, {6, 7, 0}};
  SetHbondHydrogens(system);
  std::vector<int> types;
  for (const TDLAtom& atom : system.atoms) types.push_back(atom.type);
  EXPECT_EQ(types, (std::vector<int>{1, 22, 1, 7, 0, 19, 1, 33}));
}

}  // namespace
}  // namespace polymer
