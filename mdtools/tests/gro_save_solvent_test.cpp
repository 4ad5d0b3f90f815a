/*
 * Pins down the text made on the way to saving a molecule as a GROMACS solvent: the complaint
 * about a name, the acpype options and the shell script that carries both. The options string
 * filled in by one step has the form the script builder takes as its second argument. Nothing is
 * run here; strings are compared, and one whole script is held against a golden file.
 */
#include "mdtools/gro_save_solvent.h"

#include <gtest/gtest.h>

#include "model/tests/golden.h"

namespace mdtools {
namespace {

TEST(GroSaveSolventTest, OnlyLettersDigitsAndUnderscoreMakeAName) {
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"etoh", ""},
      {"Et_2", ""},
      {"a b", "Cannot use \" \" for the name"},
      {"a$b", "Cannot use \"$\" for the name"},
      {"x`y", "Cannot use \"`\" for the name"},
      {"o'k", "Cannot use \"'\" for the name"},
      {"a&(b)", "Cannot use \"&\" for the name"},
      {"w!", "Cannot use \"!\" for the name"},
      {"a/b", "Cannot use \"/\" for the name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first offending character is told: "a&(b)" names the ampersand, not the bracket.
    EXPECT_EQ(solventNameMessage(c.name), c.message);
  }
}

TEST(GroSaveSolventTest, AcpypeOptionsTakeAWholeNetCharge) {
  struct Case {
    int method;
    const char* charge;
    bool ok;
    const char* options;
  };
  const Case cases[] = {
      {0, "-1", true,
       "-c bcc -n -1 -k \"qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, scfconv=1.d-8\""},
      {1, " 2", true, "-c gas -n 2"},
      {2, "anything", true, "-c user"},
      {1, "0; rm -rf /", false, ""},
      {0, "1.5", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charge);
    // Starts empty, so a refused charge must leave nothing in it. Method 2 takes "anything"
    // because its options carry no charge.
    std::string options;
    EXPECT_EQ(acpypeOptions(c.method, c.charge, options), c.ok);
    EXPECT_EQ(options, c.options);
  }
}

TEST(GroSaveSolventTest, TheScriptMatchesItsGolden) {
  std::string text;
  for (const std::string& line : saveSolventScript("etoh", "-c gas -n 0", "/opt/quorvalen/", ""))
    text += line + "\n";
  model::testing::expectGolden(text, "save_solvent_etoh.sh");
  // The residue name keeps the .gro columns: two letters are padded to five.
  const std::vector<std::string> two = saveSolventScript("ab", "-c user", "/p/", "_d");
  EXPECT_EQ(two[8],
            "sed -e \"s/  UNK/ab   /g\" -e \"s/gmx_tmp_GMX/ab/g\" "
            "gmx_tmp.acpype/gmx_tmp_GMX.gro > gmx_tmp.gro");
  // The last argument is appended to the program name: "_d" turns gmx into gmx_d.
  EXPECT_EQ(two[9], "gmx_d editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -d 0.1");
}

}  // namespace
}  // namespace mdtools
