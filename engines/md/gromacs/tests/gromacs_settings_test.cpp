#include "engines/md/gromacs/gromacs_settings.h"

#include <gtest/gtest.h>

#include <set>

#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/range_error.h"
#include "model/tests/temp_dir.h"

namespace gromacs {
namespace {

TEST(GromacsSettingsTest, DefaultsSaveAndLoadBackUnchanged) {
  GromacsSettings defaults;
  defaults.strOtherSettings = "nstlog = 10\r\ngen-seed = 7\r\n";
  defaults.strCutoffScheme = "group";
  GromacsSettings read;
  read.strCutoffScheme = "Verlet";
  read.bBackup = false;
  ReadSettingText(SettingFileText(defaults), "a.gmxset", read);
  EXPECT_EQ(read, defaults);
}

// Each field changed to a value of its own comes back through the file under its own key.
TEST(GromacsSettingsTest, EveryFieldHasOneKeyAndReadsBackItsOwnValue) {
  GromacsSettings changed;
  std::set<std::string> keys;
  int n = 0;
  for (const SettingField& f : SettingFields()) {
    SCOPED_TRACE(f.key);
    EXPECT_TRUE(keys.insert(f.key).second);
    ++n;
    if (auto* m = std::get_if<std::string GromacsSettings::*>(&f.member))
      changed.*(*m) = std::to_string(100 + n);
    if (auto* m = std::get_if<SlotMember>(&f.member))
      (changed.*(m->array))[static_cast<std::size_t>(m->index)] = std::to_string(100 + n);
    if (auto* m = std::get_if<bool GromacsSettings::*>(&f.member)) changed.*(*m) = !(changed.*(*m));
    if (auto* m = std::get_if<int GromacsSettings::*>(&f.member)) changed.*(*m) = n;
  }
  GromacsSettings read;
  ReadSettingText(SettingFileText(changed), "a.gmxset", read);
  EXPECT_EQ(read, changed);
}

TEST(GromacsSettingsTest, WritesPaddedKeysAndTheBlockBetweenNoseAndMpi) {
  const std::string text = SettingFileText(GromacsSettings{});
  EXPECT_EQ(text.rfind("USE_ACPYPE            = TRUE\r\nUSE_PDB2GMX           = FALSE\r\n", 0), 0u);
  EXPECT_NE(text.find("CHARGE_METHOD         = 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("NSTXTCOUT_COMPRESSED  = 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("PRINT_NOSE_VAR        = yes\r\nOTHER_SETTINGS_BEGIN\r\n\r\n"
                      "OTHER_SETTINGS_END\r\nMPI                   = FALSE\r\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\nENABLE_DOUBLE         = FALSE\r\n"));
}

TEST(GromacsSettingsTest, ReadsValuesLeniently) {
  struct Case {
    const char* label;
    const char* text;
    bool enableDouble;
    std::string userItp;
    int chargeMethod;
  };
  const Case cases[] = {
      {"yes keeps the value", "ENABLE_DOUBLE = yes\n", true, "old.itp", 1},
      {"1 sets", "ENABLE_DOUBLE = 1\n", true, "old.itp", 1},
      {"true in any case sets", "ENABLE_DOUBLE = true\n", true, "old.itp", 1},
      {"0 clears", "ENABLE_DOUBLE = 0\n", false, "old.itp", 1},
      {"a path with = is ignored", "USER_ITP = /a=b/x.itp\n", true, "old.itp", 1},
      {"an empty value is taken", "USER_ITP =\n", true, "", 1},
      {"keys compare with case", "user_itp = new.itp\nCharge_Method = 2\n", true, "old.itp", 1},
      {"a method that is no integer keeps", "CHARGE_METHOD = two\n", true, "old.itp", 1},
      {"blanks are trimmed", "  USER_ITP   =  new.itp  \r\nCHARGE_METHOD = 2\r\n", true, "new.itp",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GromacsSettings s;
    s.bEnableDouble = true;
    s.strUserItp = "old.itp";
    s.iChargeMethod = 1;
    ReadSettingText(c.text, "x.gmxset", s);
    EXPECT_EQ(s.bEnableDouble, c.enableDouble);
    EXPECT_EQ(s.strUserItp, c.userItp);
    EXPECT_EQ(s.iChargeMethod, c.chargeMethod);
  }
}

TEST(GromacsSettingsTest, ReadsTheOtherParametersBlock) {
  struct Case {
    const char* label;
    const char* text;
    const char* other;
  };
  const Case cases[] = {
      {"empty memo", "OTHER_SETTINGS_BEGIN\r\n\r\nOTHER_SETTINGS_END\r\n", ""},
      {"two lines", "OTHER_SETTINGS_BEGIN\r\na = 1\r\nb\r\n\r\nOTHER_SETTINGS_END\r\nMPI = 1\r\n",
       "a = 1\r\nb\r\n"},
      {"runs to the end of the file", "OTHER_SETTINGS_BEGIN\r\nTHREADS = 4\r\n", "THREADS = 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GromacsSettings s;
    s.strOtherSettings = "old";
    ReadSettingText(c.text, "x.gmxset", s);
    EXPECT_EQ(s.strOtherSettings, c.other);
    EXPECT_EQ(s.strThreads, "1");
  }
}

TEST(GromacsSettingsTest, RefusesCommandTextsAndNamesTheLine) {
  struct Case {
    const char* label;
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"command substitution in a box edge", "BOX_A = 3$(reboot)",
       "evil.gmxset:2: expected letters, digits, blanks or .-_/=+: for BOX_A, found '3$(reboot)'"},
      {"a separator in an ion name", "POSITIVE_ION = NA;ls",
       "evil.gmxset:2: expected letters, digits, blanks or .-_/=+: for POSITIVE_ION, found "
       "'NA;ls'"},
      {"backquotes in a solvent", "SOLVENT_2 = `id`",
       "evil.gmxset:2: expected letters, digits, blanks or .-_/=+: for SOLVENT_2, found '`id`'"},
      {"a thread count that is no number", "THREADS = many",
       "evil.gmxset:2: expected a number for THREADS, found 'many'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GromacsSettings s;
    try {
      ReadSettingText(std::string("NSTEPS = 77\n") + c.line + "\n", "evil.gmxset", s);
      ADD_FAILURE() << "accepted";
    } catch (const model::ParseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(s, GromacsSettings{}) << "a refused file changes nothing";
  }
  GromacsSettings s;
  ReadSettingText("OTHER_SETTINGS_BEGIN\n$(x) `y`\nOTHER_SETTINGS_END\nTC_GRPS = Protein SOL\n",
                  "ok.gmxset", s);
  EXPECT_EQ(s.strOtherSettings, "$(x) `y`");
  EXPECT_EQ(s.strTcGrps, "Protein SOL");
}

TEST(GromacsSettingsTest, FilesRoundTripAndReportMissingOnes) {
  model::testing::TempDir dir;
  GromacsSettings s;
  s.strSolvent[0] = "WATER";
  s.strNmol[0] = "500";
  SaveSettingFile(dir.file("run.gmxset"), s);
  GromacsSettings read;
  LoadSettingFile(dir.file("run.gmxset"), read);
  EXPECT_EQ(read, s);
  EXPECT_THROW(LoadSettingFile(dir.file("none.gmxset"), read), model::FileError);
}

TEST(GromacsSettingsTest, OptionStrings) {
  GromacsKeywords k;
  k.controls.chargeText = "-1";
  EXPECT_EQ(k.GetOptAcpype(),
            "-c bcc -n -1 -k \"qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, "
            "scfconv=1.d-8\"");
  EXPECT_EQ(k.GetForceField(), "amber03");
  k.settings.iChargeMethod = 1;
  EXPECT_EQ(k.GetOptAcpype(), "-c gas -n -1");
  k.settings.iChargeMethod = 2;
  EXPECT_EQ(k.GetOptAcpype(), "-c user");
  k.settings.iChargeMethod = 3;
  EXPECT_EQ(k.GetOptAcpype(), "");

  EXPECT_EQ(k.GetOptEditconf(), "-bt cubic -d 1.5");
  k.settings.bDistance = false;
  EXPECT_EQ(k.GetOptEditconf(), "-bt cubic -box 3.0");
  k.settings.strBoxType = "triclinic";
  k.settings.strBoxB = "4";
  EXPECT_EQ(k.GetOptEditconf(), "-bt triclinic -box 3.0 4 3.0 -angles 90.0 90.0 90.0");

  k.settings.strWaterModel = "TIP3P";
  k.settings.strSolvent = {"WATER", "URE", "", "WATER"};
  k.settings.strNmol = {"500", "", "", " "};
  EXPECT_EQ(k.GetOptSolvate(1), "-cs spc216.gro -maxsol 500");
  EXPECT_EQ(k.GetOptSolvate(2), "-ci URE.gro");
  EXPECT_EQ(k.GetOptSolvate(3), "");
  EXPECT_EQ(k.GetOptSolvate(4), "-cs spc216.gro");
  k.settings.strWaterModel = "TIP4P";
  EXPECT_EQ(k.GetOptSolvate(1), "-cs tip4p.gro -maxsol 500");
  k.settings.strNmol[1] = "20";
  EXPECT_EQ(k.GetOptSolvate(2), "-ci URE.gro -nmol 20");
  EXPECT_EQ(k.GetSolventResidue(1), "SOL");
  EXPECT_EQ(k.GetSolventResidue(2), "URE");
  EXPECT_THROW((void)k.DoSolvateInsertMolecules(5), model::RangeError);

  EXPECT_EQ(k.GetOptGenion(), "-neutral -conc 0.15 -pname NA -nname CL");
  k.settings.bNeutral = false;
  EXPECT_EQ(k.GetOptGenion(), "-pname NA -np 0 -nname CL -nn 0");
  EXPECT_FALSE(k.DoGenion());
  k.settings.bAddions = true;
  EXPECT_TRUE(k.DoGenion());
  EXPECT_EQ(k.GetReplacedSolvent(), "SOL");

  k.settings.strMaxwarn = " 0 ";
  EXPECT_EQ(k.GetOptGrompp(), "");
  k.settings.strMaxwarn = "10";
  EXPECT_EQ(k.GetOptGrompp(), "-maxwarn 10");
  EXPECT_EQ(k.GetOptMdrun(), "-v");

  k.settings.bUsePdb2gmx = true;
  k.settings.strForceField = "OPLS-AA/L";
  k.settings.strWaterModel = "None";
  EXPECT_EQ(k.GetOptPdb2gmx(), "-ignh -ff oplsaa");
  k.settings.strForceField = "AMBER99SB-ILDN";
  k.settings.strWaterModel = "SPC/E";
  k.settings.bIgnoreH = false;
  EXPECT_EQ(k.GetOptPdb2gmx(), " -ff amber99sb-ildn -water spce");
  k.settings.strForceField = "GAFF";
  EXPECT_EQ(k.GetForceField(), "") << "GAFF is no pdb2gmx force field";
  k.settings.bEnableDouble = true;
  EXPECT_EQ(k.GetGroExeSuffix(), "_d");
}

TEST(GromacsSettingsTest, TopologyHeadAndMdpText) {
  GromacsKeywords k;
  EXPECT_EQ(k.GetTopInclude(),
            "#include \"amber03.ff/forcefield.itp\"\r\n#include \"gmx_tmp.itp\"\r\n"
            "#include \"amber03.ff/spce.itp\"\r\n#include \"amber03.ff/ions.itp\"\r\n");
  k.settings.bNoSolute = true;
  k.settings.strWaterModel = "None";
  EXPECT_EQ(k.GetTopInclude(),
            "#include \"amber03.ff/forcefield.itp\"\r\n;include \"gmx_tmp.itp\"\r\n"
            "#include \"amber03.ff/ions.itp\"\r\n");

  const std::string mdp = k.GetSettingMDP();
  EXPECT_EQ(mdp.rfind("integrator   = steep\r\ndt           = 0.002\r\n", 0), 0u);
  EXPECT_NE(mdp.find("\r\ncompressibility = 4.5e-5\r\n"), std::string::npos);
  EXPECT_NE(mdp.find("\r\nverlet-buffer-tolerance = 0.005\r\nrlist        = 1\r\n"),
            std::string::npos);
  EXPECT_NE(mdp.find("\r\nDispCorr     = No\r\n"), std::string::npos);
  EXPECT_EQ(mdp.find("gen-vel"), std::string::npos);
  EXPECT_EQ(mdp.find("continuation"), std::string::npos);
  EXPECT_TRUE(mdp.ends_with(
      "\r\nshake-tol    = 0.0001\r\ndefine       = \r\nprint-nose-hoover-chain-variables = "
      "yes\r\n\r\n"));

  k.settings.bExtend = true;
  k.settings.bBufferTolerance = false;
  k.settings.bPosres = k.settings.bPosresLigand = true;
  k.settings.strOtherSettings = "nstlog = 5\r\n";
  const std::string extended = k.GetSettingMDP();
  EXPECT_EQ(extended.substr(0, 22), "gen-vel      = yes\r\nin");
  EXPECT_NE(extended.find("\r\nverlet-buffer-tolerance = -1\r\n"), std::string::npos);
  EXPECT_NE(extended.find("\r\ncontinuation = no\r\nshake-tol"), std::string::npos);
  EXPECT_NE(extended.find("\r\ndefine       = -DPOSRES -DPOSRES_LIGAND\r\n"), std::string::npos);
  EXPECT_TRUE(extended.ends_with("\r\nnstlog = 5\r\n\r\n"));
}

TEST(GromacsSettingsTest, OptionWords) {
  for (const char* ok : {"", "3.0", "-1", "spc216.gro", "GROMOS96 43a1", "a/b_c+d=e:f"})
    EXPECT_TRUE(IsOptionWord(ok)) << ok;
  for (const char* bad :
       {"a;b", "$(x)", "`x`", "a|b", "a'b", "a\"b", "a\nb", "a>b", "a\\b", "\xc3\xa9"})
    EXPECT_FALSE(IsOptionWord(bad)) << bad;
}

}  // namespace
}  // namespace gromacs
