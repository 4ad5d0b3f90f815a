/*
 * Exercises two debug windows that work on whole folders: one compares CIF files with reference
 * XYZ files and reports a success rate, the other converts CIF files to XYZ. The fixture opens the
 * builder in debug mode, and the tests open a window from its menu item, type the folders and
 * press its button. Input files hold a single sodium atom and come from the program's own CIF and
 * XYZ writers.
 */
#include "crystal/builder/forms/form_cif_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crystal/builder/forms/tests/builder_fixture.h"
#include "crystal/cif_check.h"
#include "crystal/crystal_file.h"
#include "ui/application.h"
#include "ui/clipboard.h"

namespace crystal::builder::testing {
namespace {

namespace fs = std::filesystem;
using model::TAtom;

class FormCifCheckTest : public BuilderFixture {
 protected:
  FormCifCheckTest() {
    open();
    builder->DebugMode(true);
  }
  fs::path root() const { return program.path() / "check"; }
  void write(const std::string& name, const std::string& text) {
    // The stream does not create folders, so the target folder must exist before this is called.
    std::ofstream(root() / name, std::ios::binary) << text;
  }
  // One sodium at (x, 0.5, 0.5) of a 4 Å cube.
  static std::string sodiumCif(double x) {
    model::TCrystal crystal;
    crystal.SetConstants(4, 4, 4, 90, 90, 90);
    crystal.m_FracAsym.Add(TAtom::Create(11, x, 0.5, 0.5));
    return MakeCIFText(crystal);
  }
  static std::string sodiumXyz(double x) {
    model::TGroup<TAtom> atoms;
    // XYZ holds Cartesian lengths, so the fractions are multiplied by the 4 Å edge: x = 0.25
    // becomes 1 Å, and the fixed 0.5 of y and z becomes 2 Å.
    atoms.Add(TAtom::Create(11, 4 * x, 2, 2));
    return MakeXYZ(atoms);
  }
};

TEST_F(FormCifCheckTest, CompareReportsTheRateAndCopiesIt) {
  for (const char* sub : {"CIF", "XYZ1", "XYZ2"}) fs::create_directories(root() / sub);
  // The files are named a to d in this order. For d the CIF has x = 0.125, or 0.5 Å, against 2 Å
  // in its reference, so three of four agree and the rate is 75 %.
  const double xs[] = {0.5, 0.25, 0.75, 0.125};
  for (int i = 0; i < 4; ++i) {
    const std::string base(1, static_cast<char>('a' + i));
    write("CIF/" + base + ".cif", sodiumCif(xs[i]));
    // The last reference puts the atom elsewhere.
    write("XYZ1/" + base + ".xyz", sodiumXyz(i == 3 ? 0.5 : xs[i]));
  }
  item("CheckCIF1").userClick();
  ASSERT_NE(builder->FormCheckXYZ, nullptr);
  TFormCheckXYZ& check = *builder->FormCheckXYZ;
  EXPECT_TRUE(check.Visible());
  check.Edit1->userSetText(root().string());
  check.Button->userClick();
  const std::string report = check.Memo->Lines().Text();
  EXPECT_NE(report.find("75 % XYZ success"), std::string::npos) << report;
  EXPECT_NE(report.find("[4] d.cif "), std::string::npos) << report;
  EXPECT_EQ(ui::app().clipboard().AsText(), report);
  // The CIF that failed is also found under FAIL, in a subfolder named after its source.
  EXPECT_TRUE(fs::exists(root() / "FAIL" / "CIF" / "d.cif"));
}

TEST_F(FormCifCheckTest, MissingFoldersAreNamedAndNothingRuns) {
  item("CheckCIF1").userClick();
  TFormCheckXYZ& check = *builder->FormCheckXYZ;
  // No test folder has been created here, so CIF is missing along with the others; a single
  // message shows that the check stops at the first one.
  check.Edit1->userSetText(root().string());
  dialogs.answerMessage(ui::mrOk);
  check.Button->userClick();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages().back(), (root() / "CIF").string() + " unexits");
  EXPECT_TRUE(check.Memo->Lines().Text().empty());
}

TEST_F(FormCifCheckTest, ConvertWritesOneXyzPerCif) {
  fs::create_directories(root() / "in");
  fs::create_directories(root() / "out");
  write("in/salt.cif", sodiumCif(0.5));
  item("CIFtoXYZ1").userClick();
  ASSERT_NE(builder->FormCIFToXYZ, nullptr);
  TFormCIFToXYZ& convert = *builder->FormCIFToXYZ;
  convert.Edit1->userSetText((root() / "in").string());
  convert.Edit2->userSetText((root() / "out").string());
  dialogs.answerMessage(ui::mrOk);
  convert.Button->userClick();
  EXPECT_EQ(dialogs.messages().back(), "All CIF were converted to XYZ.");
  // The base name is kept and the extension changes: in/salt.cif gives out/salt.xyz.
  EXPECT_TRUE(fs::exists(root() / "out" / "salt.xyz"));
}

}  // namespace
}  // namespace crystal::builder::testing
