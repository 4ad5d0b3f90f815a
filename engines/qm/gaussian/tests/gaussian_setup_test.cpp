/*
 * Checks that Gaussian input heads survive the trip from text into the setup record and back, and
 * that the rules between the controls hold. The path is mostly the same: LoadGaussianSetup splits
 * a head into a GaussianSetup, the method rule or the Easy Setup may then alter that record, and
 * setup_C writes it out for comparison. Tables of cases drive most tests, with SCOPED_TRACE naming
 * the failing row. The tests of the stored default and of keyword import also work on files, so
 * they run in a fixture that redirects the process-wide program folder.
 */
#include "engines/qm/gaussian/gaussian_setup.h"

#include <gtest/gtest.h>

#include <variant>

#include "engines/qm/engine_inputs.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/process_globals.h"

namespace qm::gaussian {
namespace {

using model::testing::TempDir;

// Values come back in lower case and each word lands in its own control. The tail passed as second
// argument goes to Text2 only: the text from setup_C stops after the charge line, so a caller has
// to append the tail itself.
TEST(GaussianSetupTest, DefaultRouteRoundTrip) {
  GaussianSetup d;
  LoadGaussianSetup(DefaultGaussianKeywords(), "tail\r\n", d);
  EXPECT_EQ(d.print, "");
  EXPECT_EQ(d.Hamilto, "hf");
  EXPECT_EQ(d.Basis, "sto-3g");
  EXPECT_EQ(d.Calctype, "opt");
  EXPECT_EQ(d.pop, "full");
  EXPECT_TRUE(d.Gfprint);
  EXPECT_EQ(d.nproc, "1");
  EXPECT_EQ(d.nprocIndex, 1);
  EXPECT_EQ(d.basisIndex, 1);
  EXPECT_EQ(d.Link0, "!%chk=temp\r\n");
  EXPECT_EQ(d.comment, "Quorvalen\r\n");
  EXPECT_EQ(d.Charge, "0");
  EXPECT_EQ(d.Multiplicity, "1");
  EXPECT_EQ(d.Text2, "tail\r\n");
  // "%nproc=" comes back as "%nprocshared=".
  EXPECT_EQ(setup_C(d),
            "%nprocshared=1\r\n!%chk=temp\r\n# hf/sto-3g opt pop=full gfprint\r\n"
            "\r\nQuorvalen\r\n\r\n0 1 ");
  EXPECT_EQ(titleOf(d), "Quorvalen");
}

// Each row checks both directions: the value one control takes from the route, and the route
// written from the whole record. The written form is normalised, so "nosym" returns as "nosymm"
// and "opt(maxcyc=100)" as "opt=(maxcyc=100)". In the first row the opt options are split, leaving
// "opt=ts" in Calctype, and joined again on writing.
TEST(GaussianSetupTest, RouteWordsTakeTheirControls) {
  const struct {
    const char* label;
    const char* route;
    const char* field;  // which value is checked
    const char* value;
    const char* builtRoute;
  } cases[] = {
      {"opt with ts and maxcyc", "#p b3lyp/6-31g* opt=(ts,maxcyc=200)", "Calctype", "opt=ts",
       "#p b3lyp/6-31g* opt=(ts,maxcyc=200)"},
      {"opt( written without =", "# hf/sto-3g opt(maxcyc=100)", "OptCyc", "100",
       "# hf/sto-3g opt=(maxcyc=100)"},
      {"method without basis goes to Others", "# b3lyp nosym", "Others", "b3lyp ",
       "# nosymm b3lyp"},
      {"semi-empirical disables the basis", "# pm6 freq=hp", "Hamilto", "pm6", "# pm6 freq=hp"},
      {"iop words are no method", "# hf/sto-3g iop(3/33=1)", "Others", "iop(3/33=1) ",
       "# hf/sto-3g iop(3/33=1)"},
      {"td( and guess", "#t hf/sto-3g td(nstates=5) guess=read geom=check", "td", "td=(nstates=5)",
       "#t hf/sto-3g td=(nstates=5) guess=read geom=check"},
      {"irc keeps its options", "# hf/sto-3g irc=(maxpoint=20,calcfc) optcyc=400", "Calctype",
       "irc=(maxpoint=20,calcfc)", "# hf/sto-3g irc=(maxpoint=20,calcfc)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    GaussianSetup d;
    LoadGaussianSetup(std::string(c.route) + "\r\n\r\nt\r\n\r\n0 1", "", d);
    const std::string field = c.field;
    // A field name without its own arm falls through to td, so a row for another control needs an
    // arm here or it compares the wrong value.
    const std::string value = field == "Calctype"  ? d.Calctype
                              : field == "OptCyc"  ? d.OptCyc
                              : field == "Others"  ? d.Others
                              : field == "Hamilto" ? d.Hamilto
                                                   : d.td;
    EXPECT_EQ(value, c.value);
    const std::string built = setup_C(d);
    // The route is the first line only because these inputs have no % lines; a processor or Link0
    // line would come before it.
    EXPECT_EQ(built.substr(0, built.find("\r\n")), c.builtRoute);
    EXPECT_EQ(built.find("%nprocshared"), std::string::npos);
  }
  // Loading applies the method's rule by itself: the basis is already disabled without a call to
  // HamiltoChange.
  GaussianSetup d;
  LoadGaussianSetup("# pm6\r\n\r\nt\r\n\r\n0 1", "", d);
  EXPECT_FALSE(d.basisEnabled);
}

// The record is filled by hand, so HamiltoChange must run before setup_C for the enabled flags to
// fit the method. A disabled control is not simply left out: zindo(nstates=10) disables both, yet
// its route keeps "/6-31g*" and loses only "opt".
TEST(GaussianSetupTest, MethodChangeEnablesControls) {
  const struct {
    const char* method;
    bool basis, calctype;
    const char* route;
  } cases[] = {
      {"b3lyp", true, true, "# b3lyp/6-31g* opt"},
      {"am1", false, true, "# am1 opt"},
      {"indo", false, true, "# indo opt"},
      {"zindo(nstates=10)", false, false, "# zindo(nstates=10)/6-31g*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    GaussianSetup d;
    d.Hamilto = c.method;
    d.Basis = "6-31g*";
    d.Calctype = "opt";
    HamiltoChange(d);
    EXPECT_EQ(d.basisEnabled, c.basis);
    EXPECT_EQ(d.calctypeEnabled, c.calctype);
    const std::string built = setup_C(d);
    EXPECT_EQ(built.substr(0, built.find("\r\n")), c.route);
  }
}

// The "#" counts as a word: with w1 to w29 it makes the 30 that are kept, and w30 to w34 are
// dropped and named together in one warning.
TEST(GaussianSetupTest, LongRoutesKeepThirtyWords) {
  std::string route = "#";
  for (int i = 1; i <= 34; ++i) route += " w" + std::to_string(i);
  std::vector<std::string> warnings;
  GaussianSetup d;
  LoadGaussianSetup(route + "\r\n\r\nt\r\n\r\n0 1", "", d,
                    [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_NE(d.Others.find("w29 "), std::string::npos);
  EXPECT_EQ(d.Others.find("w30"), std::string::npos);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("WARNING: "), std::string::npos);
  EXPECT_NE(warnings[0].find("w30 w31 w32 w33 w34"), std::string::npos);
  // Wrapped at 60 with at most 30 words.
  const std::string built = setup_C(d);
  const std::string routePart = built.substr(0, built.find("\r\n\r\n"));
  // "#" and w1 to w29 take 108 characters on one line, so the route has to break. Adding 2 steps
  // over CR LF; after the last line it puts start past the end, which stops the loop.
  for (std::size_t start = 0, end; start < routePart.size(); start = end + 2) {
    end = routePart.find("\r\n", start);
    if (end == std::string::npos) end = routePart.size();
    EXPECT_LE(end - start, 60u);
  }
}

// With opt 1 (optimize) a property needs the finished geometry, so it becomes a second job in
// Text2 that reads the checkpoint. With opt 2 (energy) it goes into the first route, NMR by way of
// Calctype. TDDFT also changes the method from hf to b3lyp.
TEST(GaussianSetupTest, EasySetupRules) {
  const struct {
    const char* label;
    int opt;
    int method;
    const char* Calctype;
    const char* Freq;
    const char* td;
    const char* Hamilto;
    const char* Text2;
  } cases[] = {
      {"optimize, none", 1, 0, "opt", "", "", "hf", ""},
      {"optimize, IR/Raman", 1, 1, "opt", "", "", "hf",
       "--Link1--\r\n%nprocshared=1\r\n%chk=temp\r\n# hf/sto-3g freq=raman guess=read "
       "geom=allcheck\r\n\r\n\r\n"},
      {"energy, IR/Raman", 2, 1, "", "freq=raman", "", "hf", ""},
      {"optimize, TDDFT", 1, 2, "opt", "", "", "b3lyp",
       "--Link1--\r\n%nprocshared=1\r\n%chk=temp\r\n# b3lyp/sto-3g td=(50-50,nstates=10) "
       "guess=read geom=allcheck\r\n\r\n\r\n"},
      {"energy, TDDFT", 2, 2, "", "", "td=(50-50,nstates=10)", "b3lyp", ""},
      {"optimize, NMR", 1, 3, "opt", "", "", "hf",
       "--Link1--\r\n%nprocshared=1\r\n%chk=temp\r\n# hf/sto-3g nmr=giao guess=read "
       "geom=allcheck\r\n\r\n\r\n"},
      {"energy, NMR", 2, 3, "nmr=giao", "", "", "hf", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    GaussianSetup d;
    LoadGaussianSetup(DefaultGaussianKeywords(), "old tail\r\n", d);
    EasyGaussian e = showEasyGaussian(d);
    EXPECT_EQ(e.hamilt, "hf");
    EXPECT_EQ(e.opt, 1);
    // Opening the Easy Setup discards the old tail, so a linked job found in Text2 later comes
    // from the rules.
    EXPECT_EQ(d.Text2, "");
    e.opt = c.opt;
    easyGaussianChanged(e, "opt", d);
    e.method = c.method;
    easyGaussianChanged(e, "method", d);
    EXPECT_EQ(d.Calctype, c.Calctype);
    EXPECT_EQ(d.Freq, c.Freq);
    EXPECT_EQ(d.td, c.td);
    EXPECT_EQ(d.Hamilto, c.Hamilto);
    EXPECT_EQ(d.Text2, c.Text2);
    // The linked job reads temp, so the default's "!%chk=temp" must lose its "!" or the first job
    // would leave no checkpoint of that name.
    if (c.opt == 1 && c.method > 0) {
      EXPECT_EQ(d.Link0, "%chk=temp\r\n");
    }
  }
  // "with Reset" keeps the method, basis and processor choice, and item 1 when none.
  GaussianSetup d;
  LoadGaussianSetup("%nproc=4\r\n# mp2/6-31g* freq\r\n\r\nt\r\n\r\n0 1", "", d);
  EasyGaussian e = showEasyGaussian(d);
  EXPECT_EQ(d.Hamilto, "mp2");
  EXPECT_EQ(d.Basis, "6-31g*");
  EXPECT_EQ(d.nproc, "4");
  EXPECT_EQ(d.Freq, "");
  EXPECT_EQ(e.hamilt, "");
  // The record is reused on purpose: the empty processor choice shows that loading replaces the 4
  // left by the previous head.
  LoadGaussianSetup("# hf/def2tzvp\r\n\r\nt\r\n\r\n0 1", "", d);
  e = showEasyGaussian(d);
  EXPECT_EQ(d.Basis, "sto-3g");
  EXPECT_EQ(d.nproc, "");  // the empty item is a choice too
  // Changing the basis in the Easy Setup carries over with the method's rule again.
  e.opt = 1;
  e.method = 1;
  e.basisIndex = 5;
  e.Basis = kBasisItems[5];
  // One call is enough although opt and method were changed too: the linked job is built from the
  // whole of e, here with the new basis in its route.
  easyGaussianChanged(e, "Basis", d);
  EXPECT_EQ(d.Basis, "6-31g*");
  EXPECT_NE(d.Text2.find("# hf/6-31g* freq=raman"), std::string::npos) << d.Text2;
}

// Points model::AppPath at the test's temporary folder, so saving and resetting the default cannot
// touch a real one. The old value is put back because later tests in the same process share that
// global.
class GaussianDefaultTest : public fileio::testing::FileioTest {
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

// The order matters: no stored file gives the built-in text, saving replaces it, resetting brings
// it back. A stored text without a final line end is read back with one.
TEST_F(GaussianDefaultTest, UserDefaultFileAndKeywordImport) {
  EXPECT_EQ(LoadGaussianDefault(model::AppPath), DefaultGaussianKeywords());
  SaveGaussianDefault("# b3lyp/6-31g*\r\n\r\nmine\r\n\r\n0 1", model::AppPath);
  EXPECT_EQ(LoadGaussianDefault(model::AppPath), "# b3lyp/6-31g*\r\n\r\nmine\r\n\r\n0 1\r\n");
  ResetGaussianDefault(model::AppPath);
  EXPECT_EQ(LoadGaussianDefault(model::AppPath), DefaultGaussianKeywords());
  // The keyword part of an input; the molecule is passed over.
  const std::string path =
      m_dir.write("k.gjf",
                  "%chk=a\r\n# hf/sto-3g\r\n\r\nfirst\r\nsecond\r\n\r\n1 2\r\nH 0 0 0\r\n\r\n"
                  "--Link1--\r\n# hf geom=check\r\n");
  const GaussianKeywordImport k = importGaussianKeywords(path);
  // The keyword part ends with the charge line, without its CR LF. Of two title lines the last
  // becomes the title, and the tail starts at "--Link1--", past the atoms and the blank line.
  EXPECT_EQ(k.keywordText, "%chk=a\r\n# hf/sto-3g\r\n\r\nfirst\r\nsecond\r\n\r\n1 2");
  EXPECT_EQ(k.title, "second");
  EXPECT_EQ(k.charge, 1);
  EXPECT_EQ(k.multiplicity, 2);
  EXPECT_EQ(k.tail, "--Link1--\r\n# hf geom=check\r\n");
}

TEST_F(GaussianDefaultTest, DefaultsTakeTheMoleculesChargeLine) {
  const struct {
    const char* label;
    std::string text, expected;
  } cases[] = {
      {"built-in default", DefaultGaussianKeywords(),
       "%nproc=1\r\n!%chk=temp\r\n# HF/STO-3G OPT POP=FULL GFPRINT\r\n\r\nQuorvalen\r\n\r\n -1 2"},
      {"stored default", "# b3lyp/6-31g*\r\n\r\nmine\r\n\r\n0 1\r\n",
       "# b3lyp/6-31g*\r\n\r\nmine\r\n\r\n-1 2\r\n"},
      {"ONIOM layers stay", "#p oniom(b3lyp/6-31g*:pm6)\r\n\r\nt\r\n\r\n0 1 0 1",
       "#p oniom(b3lyp/6-31g*:pm6)\r\n\r\nt\r\n\r\n-1 2 0 1"},
      {"no charge line", "# hf/sto-3g\r\n", "# hf/sto-3g\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Only the first charge and multiplicity pair is replaced: "0 1 0 1" becomes "-1 2 0 1". A
    // head without a charge line comes back unchanged.
    EXPECT_EQ(withMoleculeChargeLine(c.text, -1, 2), c.expected);
  }
}

// Runs over the field table itself, so a new flag or valued row is tested without an edit here.
// The reader's limit of 30 words applies, so the route with everything set must stay within it.
TEST(GaussianSetupTest, EveryRouteValueAndFlagOfTheTableIsWrittenAndReadBack) {
  GaussianSetup d;
  LoadGaussianSetup(DefaultGaussianKeywords(), "", d);
  for (const SetupField& f : SetupFields()) {
    // std::get throws when a row's role and member type disagree: a Flag row must point to a bool,
    // a Valued row to a string.
    if (f.role == RouteRole::Flag) d.*std::get<bool GaussianSetup::*>(f.member) = true;
    if (f.role == RouteRole::Valued) d.*std::get<std::string GaussianSetup::*>(f.member) = "x1";
  }
  const std::string text = setup_C(d);
  GaussianSetup back;
  LoadGaussianSetup(text, "", back);
  for (const SetupField& f : SetupFields()) {
    if (f.role != RouteRole::Flag && f.role != RouteRole::Valued) continue;
    SCOPED_TRACE(f.control);
    std::visit([&](auto member) { EXPECT_EQ(back.*member, d.*member) << text; }, f.member);
  }
  // Words no control recognises collect in Others, so an empty value shows that each written word
  // found its control again.
  EXPECT_EQ(back.Others, "") << text;
}

}  // namespace
}  // namespace qm::gaussian
