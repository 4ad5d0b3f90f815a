#include "engines/md/gromacs/settings_check.h"

#include <gtest/gtest.h>

namespace gromacs {
namespace {

TEST(SettingsCheckTest, FirstProblemAcrossFieldsInTheDialogsWords) {
  struct Case {
    const char* label;
    void (*change)(GromacsSettings&, SettingsInUse&);
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {"the defaults", [](GromacsSettings&, SettingsInUse&) {}, ""},
      {"tau-t count", [](GromacsSettings& s, SettingsInUse&) { s.strTcGrps = "Protein SOL"; },
       "The number of tokens in tc-grps and that of tau-t must be same."},
      {"ref-t count",
       [](GromacsSettings& s, SettingsInUse&) {
         s.strTcGrps = "Protein SOL";
         s.strTauT = "0.1 0.1";
       },
       "The number of tokens in tc-grps and that of ref-t must be same."},
      {"ref-t token", [](GromacsSettings& s, SettingsInUse&) { s.strRefT = "warm"; },
       "Invalid ref-t"},
      {"water fills the box without a count",
       [](GromacsSettings& s, SettingsInUse&) {
         s.strSolvent[0] = "WATER";
         s.strNmol[0] = "";
       },
       ""},
      {"another solvent needs a count",
       [](GromacsSettings& s, SettingsInUse&) {
         s.strSolvent[1] = "URE";
         s.strNmol[1] = "";
       },
       "Invalid maxsol/nmol for URE"},
      {"ions replace a solvent in use",
       [](GromacsSettings& s, SettingsInUse& use) {
         s.strSolvent[0] = "WATER";
         s.strReplaced = "WATER";
         use.ions = true;
         use.slots = {false, true, true, true};
       },
       "Invalid Replaced Solvent"},
      {"nstxout beyond nsteps",
       [](GromacsSettings& s, SettingsInUse&) {
         s.strIntegrator = "md";
         s.strNsteps = "5";
       },
       "ERROR: nstxout must be less than nsteps"},
      {"steep stops early anyway",
       [](GromacsSettings& s, SettingsInUse&) {
         s.strIntegrator = "steep";
         s.strNsteps = "5";
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GromacsSettings s;
    SettingsInUse use;
    use.slots = {true, true, true, true};
    c.change(s, use);
    EXPECT_EQ(SettingsProblem(s, use).value_or(""), c.problem);
  }
}

}  // namespace
}  // namespace gromacs
