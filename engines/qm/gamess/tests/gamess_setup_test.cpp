/*
 * Checks GAMESS keyword text in both directions: ParseGamessKeywords turns it into a GamessSetup
 * and setup_C builds it again, with basis naming, presets, the defaults file and input import
 * working on the same struct and text. Cases start from literal text or a struct filled by hand,
 * then compare fields and fragments of the result. The fixture points the process-wide
 * model::AppPath at its own temporary directory, which is where the defaults test saves and
 * resets. Keyword text separates its lines with CR LF, whereas the import cases write bare LF
 * files and expect CR LF back.
 */
#include "engines/qm/gamess/gamess_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engines/qm/engine_inputs.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace qm::gamess {
namespace {

using model::testing::TempDir;

class GamessSetupTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    model::AppPath = m_dir.path().string() + "/";
  }
  // AppPath is a process global, so without this step later tests in the same binary would go on
  // using this test's directory.
  void TearDown() override {
    model::AppPath = m_savedApp;
    FileioTest::TearDown();
  }
  // Each call parses into a fresh GamessSetup, so nothing carries over from an earlier parse. A
  // test that needs fields set beforehand, such as moleculeAtoms, has to call ParseGamessKeywords
  // itself.
  static GamessSetup parsed(const std::string& text) {
    GamessSetup d;
    ParseGamessKeywords(text, d);
    return d;
  }
  TempDir m_dir;
  std::string m_savedApp;
};

// The title goes in empty and the call fills it; the same name then stands under $DATA. A title
// that is already set is kept, as the preset and defaults tests show.
TEST_F(GamessSetupTest, DefaultTextRoundTripsWithItsDataLines) {
  std::string title;
  const std::string text = DefaultGamessKeywords(title);
  EXPECT_EQ(title, "Quorvalen");
  GamessSetup d = parsed(text);
  EXPECT_EQ(d.RUNTYP, "OPTIMIZE");
  EXPECT_EQ(d.COORD, "ZMTMPC");
  EXPECT_EQ(d.NZVAR, "0");
  EXPECT_TRUE(d.DIRSCF);
  EXPECT_TRUE(d.DAMP);
  // NPUNCH has no field of its own, so it is held as a loose word of its group and written after
  // the group's known words.
  EXPECT_EQ(d.SCF_others, "NPUNCH=0");
  // The $DATA lines are kept verbatim with their line ends; setup_C puts them last and drops the
  // final CR LF.
  EXPECT_EQ(d.Others, " $DATA\r\nQuorvalen\r\nC1\r\n");
  EXPECT_EQ(GamessBasisName(d), "STO-3G");
  // The break after COORD=ZMTMPC comes from the 55-column limit: the line is 48 characters long
  // there, and " MAXIT=200" would make it 58.
  EXPECT_EQ(setup_C(d),
            " $CONTRL SCFTYP=RHF RUNTYP=OPTIMIZE COORD=ZMTMPC\r\n"
            "  MAXIT=200 NZVAR=0 $END\r\n"
            " $SYSTEM TIMLIM=600000 MWORDS=10 $END\r\n"
            " $STATPT NSTEP=100 OPTTOL=0.0001 $END\r\n"
            " $SCF DIRSCF=.T. DAMP=.T. NPUNCH=0 $END\r\n"
            " $BASIS GBASIS=STO NGAUSS=3 $END\r\n"
            " $GUESS GUESS=HUCKEL $END\r\n"
            " $DATA\r\nQuorvalen\r\nC1");
  // Every control empty: the $CONTRL group alone stays, with nothing in it.
  EXPECT_EQ(setup_C(GamessSetup{}), " $CONTRL $END");
}

TEST_F(GamessSetupTest, GroupsWrapAt55ColumnsAndKeepEveryWord) {
  GamessSetup d;
  std::string many;
  // W1 to W9 take 5 characters each and W10 to W40 take 6, 231 in all, so the group needs at least
  // five lines.
  for (int i = 1; i <= 40; ++i) many += " W" + std::to_string(i) + "=1";
  d.SYSTEM_others = many;
  const std::string text = setup_C(d);
  for (const std::string& line : keywordTextLines(text)) {
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 55u);
    // Lines that open a group carry its $ name after one blank; the others are continuations and
    // must start with two blanks, which is how the table test below tells them apart.
    if (line.find("$CONTRL") == std::string::npos && line.find("$SYSTEM") == std::string::npos) {
      EXPECT_EQ(line.rfind("  ", 0), 0u);
    }
  }
  EXPECT_NE(text.find("W40=1 $END"), std::string::npos);
  // Read back, the long group loses no word and its $END is no word of its own.
  const GamessSetup back = parsed(text);
  // The list was built with a leading blank, hence the Trim. Equality also proves that the order
  // is kept and that the continuation indents shrink back to single blanks.
  EXPECT_EQ(back.SYSTEM_others, model::Trim(many));
}

// One mixed input covers the routing rules: comments before the first group are kept and those
// between groups dropped, keywords and values are upper-cased, and a group may run over two lines.
// Words without a field go to the group's _others text, while the $DATA lines keep their case.
TEST_F(GamessSetupTest, ParserRoutesLinesAndWords) {
  const std::string text =
      "! made by hand\r\n"
      " $contrl scftyp=uhf mult=2 icharg=-1 ispher=1 units=bohr $end\r\n"
      "! dropped once inside the groups\r\n"
      " $SCF DIRSCF=.T. DAMP=.F. NPUNCH=0 $END\r\n"
      " $TDDFT NSTATE=10 NRAD=96\r\n"
      "   NLEB=302 $END\r\n"
      " $PCM SOLVNT=WATER $END\r\n"
      " $DFT LC=.T. MU=0.33 $END\r\n"
      "\r\n"
      " $DATA\r\nwater\r\nC1\r\n";
  const GamessSetup d = parsed(text);
  EXPECT_EQ(d.Comment, "! made by hand\r\n");
  EXPECT_EQ(d.SCFTYP, "UHF");
  EXPECT_EQ(d.MULT, "2");
  EXPECT_EQ(d.ICHARG, "-1");
  EXPECT_EQ(d.CONTRL_others, "UNITS=BOHR");
  EXPECT_TRUE(d.DIRSCF);
  EXPECT_FALSE(d.DAMP);
  EXPECT_EQ(d.NSTATE, "10");
  EXPECT_EQ(d.TDDFT_others, "NLEB=302");
  EXPECT_TRUE(d.LC);
  EXPECT_EQ(d.Others, " $DATA\r\nwater\r\nC1\r\n");
  const std::string back = setup_C(d);
  EXPECT_NE(back.find(" $TDDFT NSTATE=10 NRAD=96 NLEB=302 $END"), std::string::npos) << back;
  // The words come out in the builder's own order, not in the order of the input, which had SCFTYP
  // first.
  EXPECT_NE(back.find(" $CONTRL ICHARG=-1 MULT=2 SCFTYP=UHF ISPHER=1"), std::string::npos);
  EXPECT_EQ(back.find("dropped"), std::string::npos);
  // A group with no words is left out entirely; $CONTRL is the exception, as the empty setup in
  // the first test shows.
  EXPECT_EQ(back.find("$SYSTEM"), std::string::npos);

  GamessSetup solvent;
  // The item carries an explanation after the solvent's name; only the first word may reach the
  // input.
  solvent.SOLVNT = "BENZENE (or C6H6)";
  EXPECT_NE(setup_C(solvent).find(" $PCM SOLVNT=BENZENE $END"), std::string::npos);
}

// Driven by SetupFields(), so a new table row is covered without touching the test. It fills every
// keyword field, writes the text once, then looks for each word in its group and compares the
// fields marked readBack after a second parse.
TEST_F(GamessSetupTest, EveryKeywordOfTheTableIsWrittenInItsGroupAndReadBack) {
  GamessSetup d;
  std::set<std::string> controls;
  int n = 0;
  for (const SetupField& f : SetupFields()) {
    EXPECT_TRUE(controls.insert(f.control).second) << f.control << " bound twice";
    if (f.role != SetupRole::Keyword) continue;
    // The member is a variant of pointers to string or bool fields. Text fields get the running
    // numbers 1, 2, 3 and so on, so a value that lands in the wrong field shows up.
    if (auto* text = std::get_if<std::string GamessSetup::*>(&f.member))
      d.*(*text) = std::to_string(++n);
    else
      d.*std::get<bool GamessSetup::*>(f.member) = true;
  }
  const std::string text = setup_C(d);
  // One entry per group: a line begun by two blanks continues the one before.
  std::vector<std::string> lines;
  // Dropping one of the two leading blanks leaves exactly one between the joined words, which the
  // search below relies on.
  for (const std::string& l : keywordTextLines(text))
    if (l.rfind("  ", 0) == 0 && !lines.empty())
      lines.back() += l.substr(1);
    else
      lines.push_back(l);
  const GamessSetup back = parsed(text);
  for (const SetupField& f : SetupFields()) {
    if (f.role != SetupRole::Keyword) continue;
    SCOPED_TRACE(f.control);
    const auto* member = std::get_if<std::string GamessSetup::*>(&f.member);
    const std::string word = std::string(f.control) + "=" + (member ? d.*(*member) : ".T.");
    // Padding both sides with blanks matches whole words only; otherwise a value of 1 would also
    // be found in 12.
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return (" " + l + " ").find(" " + word + " ") != std::string::npos;
    });
    // This has to be an ASSERT, because the next check dereferences the iterator.
    ASSERT_NE(line, lines.end()) << text;
    EXPECT_EQ(line->rfind(std::string(" ") + f.group + " ", 0), 0u) << *line;
    if (!f.readBack) continue;
    if (member)
      EXPECT_EQ(back.*(*member), d.*(*member));
    else
      EXPECT_TRUE(back.*std::get<bool GamessSetup::*>(f.member));
  }
}

// For 12 atoms the middle choice is 30, which equals 3 * 12 - 6, the internal coordinates of a
// nonlinear molecule. The text asks for NZVAR=0, but with the DLC line present the parse selects
// 5000; leaving OPTIMIZE through RUNTYPC undoes both.
TEST_F(GamessSetupTest, ZmatLineAndNzvarFollowTheAtomCount) {
  const std::string text =
      " $ZMAT DLC=.T. AUTO=.T. $END\r\n $CONTRL RUNTYP=OPTIMIZE NZVAR=0 $END\r\n";
  GamessSetup d;
  d.moleculeAtoms = 12;
  ParseGamessKeywords(text, d);
  EXPECT_TRUE(d.ZMATDLC);
  EXPECT_EQ(d.NZVAR, "5000");
  EXPECT_EQ(d.nzvarItems, (std::vector<std::string>{"0", "30", "5000"}));
  EXPECT_NE(setup_C(d).find("\r\n $ZMAT DLC=.T. AUTO=.T. $END"), std::string::npos);
  d.RUNTYP = "ENERGY";
  RUNTYPC(d);
  EXPECT_FALSE(d.ZMATDLC);
  EXPECT_EQ(d.NZVAR, "0");
  // A small molecule leaves the check as it was.
  model::Store().AtomCount = 5;
  d = parsed(text);
  EXPECT_FALSE(d.ZMATDLC);
  EXPECT_EQ(d.NZVAR, "0");
}

TEST_F(GamessSetupTest, EveryNamedBasisSetRoundTrips) {
  for (std::size_t i = 1; i < kBasisItems.size(); ++i) {
    const std::string name = kBasisItems[i];
    SCOPED_TRACE(name);
    GamessSetup d;
    d.Basis = name;
    BasisClick(d);
    // With the chosen name cleared, GamessBasisName has to work it out from the fields BasisClick
    // has set.
    d.Basis.clear();
    EXPECT_EQ(GamessBasisName(d), name);
  }
  // An empty name means that the combination matches no named set: DIFFS without DIFFSP, an f
  // function on N31, or a p function on N21.
  const struct {
    const char* label;
    const char* group;
    const char* name;
  } cases[] = {
      {"6-31+G**", " $BASIS GBASIS=N31 NGAUSS=6 NDFUNC=1 NPFUNC=1 DIFFSP=.T. $END", "6-31+G**"},
      {"DIFFS alone", " $BASIS GBASIS=N31 NGAUSS=6 DIFFS=.T. $END", ""},
      {"no polarisation, diffuse", " $BASIS GBASIS=N311 NGAUSS=6 DIFFSP=.T. $END", "6-311+G"},
      {"f functions", " $BASIS GBASIS=N31 NGAUSS=6 NDFUNC=1 NFFUNC=1 $END", ""},
      {"3-21G with p", " $BASIS GBASIS=N21 NGAUSS=3 NDFUNC=1 NPFUNC=1 $END", ""},
      {"CCD sets ISPHER", " $BASIS GBASIS=CCD $END", "CC-PVDZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    GamessSetup d = parsed(c.group);
    EXPECT_EQ(GamessBasisName(d), c.name);
  }
  GamessSetup d;
  d.Basis = "6-31+G**";
  BasisClick(d);
  EXPECT_EQ(d.GBASIS, "N31");
  EXPECT_EQ(d.NGAUSS, "6");
  EXPECT_EQ(d.NDFUNC, "1");
  EXPECT_EQ(d.NPFUNC, "1");
  EXPECT_TRUE(d.DIFFSP);
  EXPECT_FALSE(d.DIFFS);
  // A set without Pople controls leaves the disabled ones out of the text.
  d.NGAUSS = "6";
  d.NDFUNC = "1";
  d.Basis = "AUG-CC-PVTZ";
  BasisClick(d);
  EXPECT_EQ(d.ISPHER, "1");
  const std::string text = setup_C(d);
  EXPECT_NE(text.find(" $BASIS GBASIS=ACCT $END"), std::string::npos) << text;
}

// Among these cases only ZMTMPC turns XYZ off. A text without a COORD word counts as Cartesian,
// and the case of the letters does not matter.
TEST_F(GamessSetupTest, SaveAsXyzFollowsTheCoordWord) {
  const struct {
    const char* text;
    bool xyz;
  } cases[] = {
      {" $CONTRL COORD=ZMTMPC $END", false},
      {" $CONTRL COORD=CART $END", true},
      {" $CONTRL coord=unique $END", true},
      {" $CONTRL RUNTYP=ENERGY $END", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(saveAsXyzFor(c.text), c.xyz);
  }
}

TEST_F(GamessSetupTest, PresetsForGamessAndFirefly) {
  const struct {
    const char* label;
    int preset;
    bool firefly;
    const char* hamilt;
    const char* runtyp;
    const char* tddft;
    const char* cityp;
    const char* dfttyp;
    bool keepsText2;
  } cases[] = {
      {"energy", 0, false, "HF", "ENERGY", "", "", "", false},
      {"optimize B3LYP", 1, false, "B3LYP", "OPTIMIZE", "", "", "B3LYP", false},
      {"hessian", 2, true, "HF", "HESSIAN", "", "", "", false},
      {"raman keeps $HESS", 3, false, "HF", "RAMAN", "", "", "", true},
      {"TDDFT GAMESS", 4, false, "HF", "ENERGY", "EXCITE", "", "B3LYP", false},
      {"TDDFT Firefly", 4, true, "HF", "ENERGY", "", "TDDFT", "B3LYP", false},
      {"RESP", kRespPreset, false, "HF", "ENERGY", "", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string title;
    GamessSetup d = parsed(DefaultGamessKeywords(title));
    // The text starts out filled so that the check below can tell a preset that clears it from the
    // Raman one, which must keep it.
    std::string text2 = " $HESS\r\n 1 1 0.5\r\n $END\r\n";
    EasyGamess e = showEasyGamess(d, text2, title);
    EXPECT_EQ(e.Basis, "STO-3G");
    // These two are set after showEasyGamess has filled the form and before the preset reads it.
    // For preset 4 the flag decides between TDDFT=EXCITE and CITYP=TDDFT.
    e.firefly = c.firefly;
    e.hamilt = c.hamilt;
    applyGamessPreset(e, c.preset, d, text2);
    EXPECT_EQ(d.RUNTYP, c.runtyp);
    EXPECT_EQ(d.TDDFT, c.tddft);
    EXPECT_EQ(d.CITYP, c.cityp);
    EXPECT_EQ(d.DFTTYP, c.dfttyp);
    EXPECT_EQ(text2.empty(), !c.keepsText2);
    const std::string built = setup_C(d);
    if (c.preset == 4) {
      EXPECT_NE(built.find("NSTATE=10"), std::string::npos);
    }
    if (c.preset == kRespPreset) {
      // The RESP groups must stand between the keyword groups and $DATA; the other presets have
      // $DATA directly after the last $END.
      EXPECT_NE(built.find("MOLPLT=.TRUE. $END"), std::string::npos) << built;
      EXPECT_NE(built.find(" $ELPOT IEPOT=1 WHERE=PDC OUTPUT=PUNCH $END\r\n $PDC PTSEL=CONNOLLY "
                           "CONSTR=NONE $END\r\n $DATA\r\nQuorvalen\r\nC1"),
                std::string::npos);
    } else {
      EXPECT_EQ(built.find("MOLPLT"), std::string::npos);
      EXPECT_NE(built.find("$END\r\n $DATA\r\nQuorvalen\r\nC1"), std::string::npos);
    }
  }
  // With Reset: B3LYP and the basis stay, the rest returns to the built-in default; another
  // functional is emptied.
  for (const char* functional : {"B3LYP", "BLYP"}) {
    SCOPED_TRACE(functional);
    std::string title = "water";
    GamessSetup d = parsed(DefaultGamessKeywords(title));
    d.DFTTYP = functional;
    d.Basis = "6-31G*";
    BasisClick(d);
    d.MAXIT = "10";
    std::string text2;
    const EasyGamess e = showEasyGamess(d, text2, title);
    // A titled molecule keeps its title.
    EXPECT_EQ(title, "water");
    // MAXIT was set to 10 above, so 200 shows that the reset took place, while NDFUNC=1 shows that
    // the 6-31G* choice outlived it.
    EXPECT_EQ(d.MAXIT, "200");
    EXPECT_EQ(d.NDFUNC, "1");
    EXPECT_EQ(e.Basis, "6-31G*");
    EXPECT_EQ(d.DFTTYP, std::string(functional) == "B3LYP" ? "B3LYP" : "");
    EXPECT_EQ(e.hamilt, std::string(functional) == "B3LYP" ? "B3LYP" : "HF");
  }
}

TEST_F(GamessSetupTest, DefaultsFileSavesLoadsAndResets) {
  std::string title = "water";
  EXPECT_EQ(LoadGamessDefaults(title, model::AppPath), DefaultGamessKeywords(title));
  // The text is saved without a final line end, yet loading returns it with one. Its own title,
  // "mine", does not replace the caller's "water".
  SaveGamessDefaults(" $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nmine\r\nC1", model::AppPath);
  EXPECT_EQ(LoadGamessDefaults(title, model::AppPath),
            " $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nmine\r\nC1\r\n");
  ResetGamessDefaults(model::AppPath);
  EXPECT_EQ(LoadGamessDefaults(title, model::AppPath), DefaultGamessKeywords(title));
  EXPECT_EQ(title, "water");
}

// The head runs through the symmetry line of $DATA, or through $FMOXYZ for a fragment input. The
// molecule is skipped, and the tail runs from after its $END to the first blank line, so "ignored"
// is lost. This is the split keywordsFromEcho makes from an echoed input; here COORD=ZMT also
// becomes ZMTMPC.
TEST_F(GamessSetupTest, ImportTakesTheKeywordPartOfAnInput) {
  const struct {
    const char* label;
    const char* file;
    const char* keywords;
    const char* tail;
    const char* title;
    bool xyz;
  } cases[] = {
      {"Z-matrix input",
       " $CONTRL RUNTYP=OPTIMIZE COORD=ZMT $END\n $DATA\n  water \nC1\nO\nH 1 0.96\n $END\n"
       " $VEC\n 1 1 0.5\n $END\n\nignored\n",
       " $CONTRL RUNTYP=OPTIMIZE COORD=ZMTMPC $END\r\n $DATA\r\n  water \r\nC1",
       " $VEC\r\n 1 1 0.5\r\n $END\r\n", "water", false},
      {"Cartesian input", " $CONTRL COORD=CART $END\n $DATA\nw\nCNV 2\n\nO 8.0 0 0 0\n $END\n",
       " $CONTRL COORD=CART $END\r\n $DATA\r\nw\r\nCNV 2", "", "w", true},
      {"fragment input", " $CONTRL RUNTYP=ENERGY $END\n $FMOXYZ\n1 O 0 0 0\n $END\n $FMO\n",
       " $CONTRL RUNTYP=ENERGY $END\r\n $FMOXYZ", " $FMO\r\n", "", false},
      {"no $DATA", " $CONTRL RUNTYP=ENERGY $END\n $SYSTEM MWORDS=1 $END\n",
       " $CONTRL RUNTYP=ENERGY $END\r\n $SYSTEM MWORDS=1 $END", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const GamessKeywordImport k = importGamessKeywords(m_dir.write("in.inp", c.file));
    EXPECT_EQ(k.keywordText, c.keywords);
    EXPECT_EQ(k.tail, c.tail);
    EXPECT_EQ(k.title, c.title);
    EXPECT_EQ(k.saveAsXyz, c.xyz);
  }
  EXPECT_THROW((void)importGamessKeywords(m_dir.file("missing.inp")), std::exception);
}

}  // namespace
}  // namespace qm::gamess
