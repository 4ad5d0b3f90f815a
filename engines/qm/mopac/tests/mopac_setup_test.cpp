/*
 * Checks the way from a MOPAC keyword text to the fields of a MopacSetup and back.
 * ParseMopacKeywords fills the fields, setup_C writes them out again, and most tests compare the
 * rebuilt text with an expected one. splitMopacHead and prepareMopacSetup come before the parser:
 * one separates comment lines from the head, the other chooses the text the dialog opens on.
 * GeometryOptionConflict looks at filled fields only. Tests that read a stored default first point
 * the global model::AppPath at a temporary folder.
 */
#include "engines/qm/mopac/mopac_setup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <variant>
#include <vector>

#include "fileio/tests/fileio_fixture.h"
#include "model/process_globals.h"
#include "model/tests/molecule_values.h"

namespace qm::mopac {
namespace {

// Without a line end, find gives npos and the whole text is returned.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find("\r\n"));
}

// The fields are checked one by one as well as the rebuilt text, because a keyword parsed into the
// wrong field could still be written back correctly.
TEST(MopacSetupTest, DefaultHeadRoundTrip) {
  MopacSetup d;
  ParseMopacKeywords(DefaultMopacHead(), "", d);
  EXPECT_EQ(d.hamiltoBox, "AM1");
  EXPECT_EQ(d.methodBox, "EF");
  EXPECT_TRUE(d.precise);
  EXPECT_EQ(d.Gnorm, "0.05");
  EXPECT_TRUE(d.nointer);
  EXPECT_EQ(d.GRAPH, "GRAPHF");
  EXPECT_EQ(d.Line2, "");
  EXPECT_EQ(d.Line3, "Quorvalen");
  EXPECT_EQ(setup_C(d), DefaultMopacHead());
}

TEST(MopacSetupTest, KeywordsTakeTheirControls) {
  // The order written back is setup_C's own, not the user's, and lower case becomes upper case. In
  // the first case "charge=1 uhf doublet xyz" comes back as "UHF XYZ DOUBLET CHARGE=1"; in the
  // fourth NOSYM is typed first after AM1 and written last.
  const struct {
    const char* label;
    const char* keywords;
    const char* built;  // the keyword line setup_C writes back
  } cases[] = {
      {"charged doublet", "pm6 charge=1 uhf doublet xyz t=1d", "PM6 UHF XYZ DOUBLET CHARGE=1 T=1D"},
      {"open shell", "AM1 OPEN(2,2) 1SCF", "AM1 1SCF OPEN(2,2)"},
      {"irc and steps", "MNDO IRC=-1* STEP=0.1 POINT=20 STEP2=1.0 POINT2=5",
       "MNDO IRC=-1* STEP=0.1 POINT=20 STEP2=1.0 POINT2=5"},
      {"unknown words last", "AM1 NOSYM MMOK EXTERNAL=RM1.RM1 LARGE=5 GEO-OK",
       "AM1 EXTERNAL=RM1.RM1 LARGE=5 GEO-OK MMOK NOSYM"},
      {"charge without value writes none", "PM3 CHARGE GRAPH", "PM3 GRAPH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MopacSetup d;
    ParseMopacKeywords(std::string(c.keywords) + "\r\n\r\ntitle", "", d);
    EXPECT_EQ(firstLine(setup_C(d)), c.built);
  }
  MopacSetup d;
  ParseMopacKeywords("PM6 CHARGE=1 UHF DOUBLET XYZ T=1D\r\n\r\nt", "", d);
  EXPECT_EQ(d.hamiltoBox, "PM6");
  EXPECT_EQ(d.chargeBox, "1");
  EXPECT_EQ(d.Multiplicity, "DOUBLET");
  EXPECT_TRUE(d.UHF);
  EXPECT_TRUE(d.XYZ);
  EXPECT_EQ(d.TIME, "1D");
  ParseMopacKeywords("AM1 OPEN(2,2)\r\n\r\nt", "", d);
  EXPECT_EQ(d.OPEN1, "2");
  EXPECT_EQ(d.OPEN2, "2");
  // OPEN needs both of its numbers; with one of them empty the whole keyword is left out, not
  // written half filled.
  d.OPEN2.clear();
  EXPECT_EQ(firstLine(setup_C(d)), "AM1");
  // Every control is cleared before a text is read.
  ParseMopacKeywords("AM1 MOZYME\r\n\r\nt", "", d);
  EXPECT_TRUE(d.MOZYME);
  ParseMopacKeywords("AM1\r\n\r\nt", "", d);
  EXPECT_FALSE(d.MOZYME);
}

TEST(MopacSetupTest, ContinuationLinesAndWrapping) {
  // Two keyword lines joined; "Set" writes one line when it fits.
  MopacHead split = splitMopacHead("* c1\r\nPM6 XYZ&\r\n1scf\r\n* c2\r\nonly title\r\n");
  // Comment lines are collected from anywhere in the text, here from before and after the
  // keywords, and keep their order and line ends.
  EXPECT_EQ(split.comment, "* c1\r\n* c2\r\n");
  // The keyword lines are upper-cased and set between blanks, so "XYZ&" becomes "XYZ &" and the
  // mark cannot stick to the keyword. The title keeps its case.
  EXPECT_EQ(split.head, " PM6 XYZ &\r\n 1SCF \r\nonly title");
  MopacSetup d;
  ParseMopacKeywords(split.head, split.comment, d);
  EXPECT_EQ(d.methodBox, "1SCF");
  EXPECT_TRUE(d.XYZ);
  // With a single line after the continued keywords, that line is the title in Line3 and Line2
  // stays empty. setup_C then writes Line2 as a blank line.
  EXPECT_EQ(d.Line2, "");
  EXPECT_EQ(d.Line3, "only title");
  EXPECT_EQ(setup_C(d), "* c1\r\n* c2\r\nPM6 1SCF XYZ\r\n\r\nonly title");

  // The keyword that crosses 60 characters stays on line 1, which then ends in "&", and the
  // rest replaces title line 1.
  ParseMopacKeywords(
      "PM7 EF PRECISE GNORM=0.01 NOINTER GRAPHF XYZ VECTORS BONDS ENPART POLAR CHARGE=-2 "
      "SINGLET\r\nold title\r\nlast",
      "", d);
  // The line is 58 characters long up to BONDS, and ENPART takes it to 65, so the break comes
  // after ENPART. "old title" is lost to the second keyword line, while "last" survives.
  EXPECT_EQ(setup_C(d),
            "PM7 EF PRECISE GNORM=0.01 NOINTER GRAPHF XYZ VECTORS BONDS ENPART &\r\n"
            "POLAR SINGLET CHARGE=-2\r\nlast");
  // Crossing 60 with the very last keyword leaves no continuation and no "&".
  ParseMopacKeywords("PM7 EF PRECISE GNORM=0.01 NOINTER GRAPHF XYZ VECTORS BONDS ENPART\r\na\r\nb",
                     "", d);
  EXPECT_EQ(setup_C(d),
            "PM7 EF PRECISE GNORM=0.01 NOINTER GRAPHF XYZ VECTORS BONDS ENPART\r\na\r\nb");
}

// Checked against MOPAC 22: these pairs stop the job before any calculation, the others run.
TEST(MopacSetupTest, GeometryOptionsThatMopacRefusesToCombine) {
  // The method box and the free keywords are judged together, in either case of letters, and an
  // empty message means no conflict. THERMO beside FORCE is no clash, and EF given in both places
  // counts once. With three options the message names them all.
  const struct {
    const char* method;
    const char* others;
    const char* message;
  } cases[] = {
      {"EF", "FORCE", "EF and FORCE cannot be combined: MOPAC runs one geometry option at a time."},
      {"TS", "bfgs thermo",
       "TS and BFGS cannot be combined: MOPAC runs one geometry option at a time."},
      {"", "EF SIGMA FORCE",
       "EF, SIGMA and FORCE cannot be combined: MOPAC runs one geometry option at a time."},
      {"FORCE", "THERMO ROT=2", ""},
      {"IRC=1", "FORCE", ""},
      {"1SCF", "FORCE", ""},
      {"EF", "EF", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " / " + c.others);
    MopacSetup d;
    d.methodBox = c.method;
    d.others = c.others;
    EXPECT_EQ(GeometryOptionConflict(d), c.message);
  }
}

TEST(MopacSetupTest, KeywordsPastThirtyAreDroppedWithWarning) {
  std::string line;
  // None of these made-up words has a control of its own, so the kept ones all land in others.
  for (int i = 1; i <= 35; ++i) line += "K" + std::to_string(i) + " ";
  MopacSetup d;
  std::vector<std::string> warnings;
  ParseMopacKeywords(line + "\r\n\r\nt", "", d,
                     [&warnings](const std::string& w) { warnings.push_back(w); });
  // The five dropped words are reported in one call, not one call each.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "WARNING: MOPAC keywords past the 30th dropped: K31 K32 K33 K34 K35");
  EXPECT_NE(d.others.find("K30 "), std::string::npos);
  EXPECT_EQ(d.others.find("K31"), std::string::npos);
  const std::string built = setup_C(d);
  EXPECT_NE(built.find("K30"), std::string::npos);
  EXPECT_EQ(built.find("K31"), std::string::npos);
}

// Points model::AppPath at the fixture's own folder, so that a stored default is found only if the
// test wrote it. The path ends in a slash because file names are appended to it directly. It is a
// process-wide global, hence the restore in TearDown; otherwise later tests would look in this
// folder.
class MopacDefaultTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    model::AppPath = m_dir.path().string() + "/";
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    FileioTest::TearDown();
  }
  std::string m_savedApp;
};

TEST_F(MopacDefaultTest, OtherEnginesTextOpensOnTheStoredDefault) {
  fileio::MoleculeData m;
  // Without a stored default the built-in head is shown.
  MopacHead h = prepareMopacSetup("# hf/sto-3g\r\n\r\ntitle\r\n\r\n0 1", m, model::AppPath);
  EXPECT_EQ(h.head, DefaultMopacHead());
  EXPECT_EQ(h.comment, "");
  EXPECT_EQ(h.title, "Quorvalen");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // prepareMopacSetup reads it.
  std::ofstream(model::AppPath + "initdat.xjx") << "PM6 XYZ\r\nline two\r\nthird\r\n";
  m.title = "benzene";
  h = prepareMopacSetup("# hf/sto-3g\r\n\r\ntitle\r\n\r\n0 1", m, model::AppPath);
  // The molecule's title takes the place of the stored third line, "third". In the call above the
  // molecule had no title, and the built-in third line stayed.
  EXPECT_EQ(h.head, "PM6 XYZ\r\nline two\r\nbenzene");
  EXPECT_EQ(h.title, "benzene");
  // "Reset" keeps the comment lines.
  MopacSetup d;
  ParseMopacKeywords(h.head, "* mine\r\n", d);
  // A comment argument of "-" leaves the comment field as the call before set it, while the
  // keyword fields are cleared and read anew.
  ParseMopacKeywords(DefaultMopacHead(), "-", d);
  EXPECT_EQ(d.comment, "* mine\r\n");
  EXPECT_EQ(d.hamiltoBox, "AM1");
}

// The default keywords are for no molecule in particular: the dialog opens on them with the
// molecule's own charge and multiplicity.
TEST_F(MopacDefaultTest, DefaultKeywordsTakeTheMoleculesChargeAndMultiplicity) {
  fileio::MoleculeData m = model::testing::moleculeOf({{"O", 8, 0, 0, 0}, {"O", 8, 1.21, 0, 0}});
  m.title = "dioxygen";
  // No default is stored here, so the keywords start from the built-in head. Only what differs
  // from MOPAC's own assumption is added: two oxygens with charge -1 have 17 electrons, an odd
  // count, so the doublet goes unnamed, whereas the triplet of 16 electrons must be spelled out.
  const struct {
    const char* label;
    int charge, multiplicity;
    const char* keywords;
  } cases[] = {
      {"triplet", 0, 3, "AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF TRIPLET"},
      {"superoxide, a doublet as MOPAC takes it", -1, 2,
       "AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF CHARGE=-1"},
      {"singlet", 0, 1, "AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m.charge = c.charge;
    m.multiplicity = c.multiplicity;
    EXPECT_EQ(prepareMopacSetup("# hf/sto-3g\r\n\r\ntitle\r\n\r\n0 1", m, model::AppPath).head,
              std::string(c.keywords) + "\r\n\r\ndioxygen");
  }
  // A MOPAC text of the user's own is shown as it stands, and leaves the title alone.
  const MopacHead own = prepareMopacSetup("PM7 1SCF\r\nt\r\n", m, model::AppPath);
  // The keyword line gains a blank on each side but no charge, multiplicity or molecule title.
  EXPECT_EQ(own.head, " PM7 1SCF \r\nt\r\n");
  EXPECT_EQ(own.title, "");
}

// MOPAC reads 30 keywords of a line at most, so the table's keywords go in two halves.
TEST(MopacSetupTest, EveryKeywordOfTheTableIsWrittenAndReadBack) {
  for (const int half : {0, 1}) {
    SCOPED_TRACE(half);
    MopacSetup d;
    int n = 0;
    for (const SetupField& f : SetupFields()) {
      // Dialog rows stop at the first test and do not advance n, so n counts keyword rows only:
      // half 0 takes the 1st, 3rd, 5th and so on, half 1 the others. By the time a text field is
      // filled n has moved on, so the first row would get "1" and each text field a different
      // number.
      if (f.role == SetupRole::Dialog || n++ % 2 != half) continue;
      // std::get throws if a row's member type does not match its role, so a wrongly typed table
      // row fails here. A choice takes an entry from its own list, which must have at least two.
      if (f.role == SetupRole::Flag)
        d.*std::get<bool MopacSetup::*>(f.member) = true;
      else
        d.*std::get<std::string MopacSetup::*>(f.member) =
            f.role == SetupRole::Choice ? f.items[1] : std::to_string(n);
    }
    std::vector<std::string> warnings;
    // Writing and reading report into the same list, so a keyword dropped in either direction
    // shows up.
    const std::string head = setup_C(d, [&](const std::string& w) { warnings.push_back(w); });
    MopacSetup back;
    ParseMopacKeywords(head, "", back, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_TRUE(warnings.empty()) << head;
    // Fields of the other half are compared too: they were left at their defaults, so a keyword
    // read into a wrong field is caught.
    for (const SetupField& f : SetupFields()) {
      if (f.role == SetupRole::Dialog) continue;
      SCOPED_TRACE(f.control);
      std::visit([&](auto member) { EXPECT_EQ(back.*member, d.*member) << head; }, f.member);
    }
    // Anything left here would be a table keyword that setup_C writes but the parser does not
    // recognise.
    EXPECT_EQ(back.others, "");
  }
}

}  // namespace
}  // namespace qm::mopac
