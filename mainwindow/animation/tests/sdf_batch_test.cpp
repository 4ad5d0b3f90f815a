/*
 * Checks the steps that turn SDF records into a batch run of MOPAC. A record's label gives the
 * file stem, the molecule is checked for close contacts and reduced to its largest part, and batch
 * text is then built around the stem and the chosen program. The molecule checks work on the
 * shared store and pass their findings to a callback. The batch text is compared character by
 * character, since the command interpreter will read it.
 */
#include "mainwindow/animation/sdf_batch.h"

#include <gtest/gtest.h>

#include "fileio/forms/program_paths_in_use.h"
#include "fileio/tests/fileio_fixture.h"
#include "platform/batch_name.h"

namespace animation {
namespace {

class SdfBatchTest : public fileio::testing::FileioTest {
 protected:
  std::vector<std::string> report;
  // The callback appends to this fixture's report, so it may be used only while the fixture
  // exists; tests clear the report between runs.
  CheckReport collect() {
    return [this](const std::string& line) { report.push_back(line); };
  }
};

// The stem is the record number, a hyphen and the value of whichever comes first, <idnumber> or
// <no>. Other items such as <mw> are ignored, which leaves just "3-". Letters, digits, dots and
// hyphens stay, and each other character becomes one underscore, so "a/b" turns into "a_b".
TEST_F(SdfBatchTest, StemTakesTheFirstDataItemAndOnlySafeCharacters) {
  const struct {
    const char* label;
    const char* stem;
  } cases[] = {
      {"3 aspirin comment  <idnumber>;12345  <mw>;180.2", "3-12345"},
      {"3 aspirin comment  <no>;A-7  <idnumber>;1", "3-A-7"},
      {"3 aspirin comment  <mw>;180.2", "3-"},
      {"12 x  <idnumber>;a/b\\c:d e", "12-a_b_c_d_e"},
      {"1 x  <idnumber>;x&del *.*|calc", "1-x_del__.__calc"},
      {"1 x  <no>;%COMSPEC% ^ \"q\"", "1-_COMSPEC_____q_"},
      {"1 x  <no>;../../etc", "1-.._.._etc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string stem = SdfRecordStem(c.label);
    EXPECT_EQ(stem, c.stem);
    // Each stem must also be accepted as an unquoted batch name, because it is later placed in the
    // call line without quotes.
    EXPECT_NO_THROW((void)platform::batchName(stem, platform::BatchQuoting::Unquoted));
  }
}

TEST_F(SdfBatchTest, CloseContactsCountOnlyBeforeTheFirstHydrogen) {
  const struct {
    const char* label;
    std::vector<const char*> symbols;
    int contacts;
  } cases[] = {
      {"pair before the hydrogens", {"C", "C", "H"}, 1},
      {"pair after a hydrogen", {"H", "C", "C"}, 0},
      {"bonded pair", {"C", "C", "H"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The store is shared, so each case starts from an empty one, and the arrays must be allocated
    // before atoms are added.
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    report.clear();
    // The same positions serve all cases: the first two atoms are 1.2 apart and the last two 1.8,
    // so only symbols and bonds change the result.
    const double x[] = {0.0, 1.2, 3.0};
    for (int i = 0; i < 3; ++i) (void)model::addAtom(c.symbols[i], 0, x[i], 0, 0);
    // The label doubles as the switch for the bond; renaming the case without changing this text
    // would drop it.
    if (std::string(c.label) == "bonded pair") (void)model::addBond(2, 1, 1);
    EXPECT_EQ(CountCloseContacts(collect()), c.contacts);
    // Must stop the test on a mismatch, because report[0] is read next.
    ASSERT_EQ(report.size(), static_cast<std::size_t>(c.contacts));
    if (c.contacts == 1) {
      EXPECT_EQ(report[0], "*** C1-C2 1.2");
    }
  }
}

// Water with three atoms wins over the bonded Na-Cl pair, whose bond goes too, so two of three
// bonds remain. A second call finds a single molecule and reports nothing.
TEST_F(SdfBatchTest, KeepsTheLargerOfTwoMolecules) {
  storeWater();
  (void)model::addAtom("Na", 11, 5, 0, 0);
  (void)model::addAtom("Cl", 17, 7.4, 0, 0);
  (void)model::addBond(4, 5, 1);
  EXPECT_EQ(KeepLargestMolecule(collect()).atoms, 3);
  EXPECT_EQ(report, std::vector<std::string>{"2 molecules"});
  EXPECT_EQ(model::Store().AtomSymbol[1], "O");
  EXPECT_EQ(model::Store().BondCount, 2);
  report.clear();
  EXPECT_EQ(KeepLargestMolecule(collect()).atoms, 3);
  EXPECT_TRUE(report.empty());
}

TEST_F(SdfBatchTest, BatchLinesNameTheChosenProgramAndTheRecord) {
  model::MopacPath1 = "/opt/mopac1";
  model::MopacPath2 = "/usr/bin/mopac";
  // The quotes become part of the variable's value, so a path with spaces still reaches the batch
  // file as one argument through %prog%.
  EXPECT_EQ(CallMopacHead("2"), "set prog=\"/usr/bin/mopac\"");
  EXPECT_EQ(CallMopacHead("1"), "set prog=\"/opt/mopac1\"");
  // A choice other than "1" or "2" gives an empty program path and no error.
  EXPECT_EQ(CallMopacHead("x"), "set prog=\"\"");
  EXPECT_EQ(CallMopacLine("3-12345"), "call xj_mopac.bat %prog% 3-12345");
  // Here an unsuitable name is refused, not rewritten; the replacing of characters belongs to
  // SdfRecordStem.
  EXPECT_THROW((void)CallMopacLine("a&b"), platform::UnsafeBatchNameError);
  // A quote or % would change the line; a backslash would be read as a separator.
  for (const char* program : {"/tmp/%x%/mopac", "/opt/mo\\pac/mopac"}) {
    SCOPED_TRACE(program);
    model::MopacPath2 = program;
    EXPECT_THROW((void)CallMopacHead("2"), platform::UnsafeBatchNameError);
  }
  EXPECT_THROW((void)XjMopacBat("/opt/my\\qv/"), platform::UnsafeBatchNameError);
  // The program paths are shared settings, so they are emptied again for later tests.
  model::MopacPath1.clear();
  model::MopacPath2.clear();
  // In this script %1 is the program and %2 the stem. It works in the subfolder xj_mopac and
  // deletes old output before the run, so that earlier results are not taken for new ones. Results
  // are then brought back to the parent folder, whether the program wrote them under fixed names
  // such as for012 or under the stem.
  const char* const expected[] = {
      R"(rem ---MOPAC---)",
      R"(echo off)",
      R"(echo ***************************************)",
      R"(echo ***         MOPAC START             ***)",
      R"(echo ***************************************)",
      R"(if not exist xj_mopac mkdir xj_mopac)",
      R"(cd xj_mopac)",
      R"(if exist for* del for*)",
      R"(if exist mopac*.tmp del mopac*.tmp)",
      R"(if exist tmp.* del tmp.*)",
      R"(if exist geolog.dat del geolog.dat)",
      R"(if exist Shutdown del Shutdown)",
      R"(if exist ump del ump)",
      R"(if exist *.ump del *.ump)",
      R"(if exist *.aux del *.aux)",
      R"(if exist %2.* del %2.*)",
      R"(copy ..\%2.dat for005)",
      R"(copy ..\%2.dat %2.dat)",
      R"(copy "/opt/quorvalen/rm1_0.rm1" rm1.rm1 /Y)",
      R"(if exist ..\%2.arc del ..\%2.arc)",
      R"(if exist ..\%2.out del ..\%2.out)",
      R"(%1 %2)",
      R"(if exist for012 copy for012 ..\%2.arc /Y)",
      R"(if exist for006 copy for006 ..\%2.out /Y)",
      R"(if exist for013 copy for013 ..\%2.gpt /Y)",
      R"(if exist for023 copy for023 ..\%2.mgf /Y)",
      R"(if exist for023 del ..\%2.gpt)",
      R"(if exist for021 copy for021 ..\%2.esp /Y)",
      R"(if exist fort.13 copy fort.13 ..\%2.gpt /Y)",
      R"(if exist for098 copy for098 ..\%2.wrl /Y)",
      R"(if exist for099 copy for099 ..\%2.avs /Y)",
      R"(if exist %2.arc move %2.arc ..\%2.arc)",
      R"(if exist %2.out move %2.out ..\%2.out)",
      R"(if exist %2.gpt move %2.gpt ..\%2.gpt)",
      R"(if exist %2.mgf move %2.mgf ..\%2.mgf)",
      R"(if exist %2.esp move %2.esp ..\%2.esp)",
      R"(if exist %2.syb move %2.syb ..\%2.syb)",
      R"(if exist %2.brz move %2.brz ..\%2.brz)",
      R"(if exist ump move ump ..\%2.ump)",
      R"(if exist %2.ump move %2.ump ..\%2.ump)",
      R"(if exist %2.aux move %2.aux ..\%2.aux)",
      R"(cd ..)",
  };
  std::string text;
  // Each line, the last included, ends in the carriage return and line feed of Windows batch
  // files.
  for (const char* line : expected) text += std::string(line) + "\r\n";
  EXPECT_EQ(XjMopacBat("/opt/quorvalen/"), text);
}

}  // namespace
}  // namespace animation
