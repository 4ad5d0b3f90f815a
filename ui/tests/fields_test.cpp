/*
 * Checks a table that ties the members of a settings record to controls of a form by name. The
 * form builds its controls from one table and hands another to Fields, which then copies a record
 * into the controls with show, tests the entered text with validate and copies it back with store.
 * Strings, numbers, an index and a flag each have a control to go to, and combo boxes can match
 * their items in three ways. The tests also cover text that doesn't read as a number and rows that
 * don't fit the form.
 */
#include "ui/fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace {

// The defaults pass the checkers in the table, so a test can show a fresh record and then spoil
// just the controls it is about.
struct Settings {
  std::string strIntegrator = "md";
  std::string strDt = "0.002";  // ps
  std::string strTitle = "water";
  std::string strSteps = "5000";
  double temperature = 300;  // K
  int nstxout = 100;
  int coupling = 1;
  bool constraints = true;
  std::string strCase = "Exact";
  std::string strLower = "steep";
};

// The order matters, since the tests expect an item's position as the combo's index: sd is 1 and
// MD-VV is 3.
const char* const kIntegrators[] = {"md", "sd", "steep", "MD-VV"};
const char* const kCouplings[] = {"no", "berendsen", "nose-hoover"};
const char* const kLowerItems[] = {"steep", "cg"};

// These names are the link to the field table below, so renaming a control here means renaming it
// there as well.
const ui::Row kFieldRows[] = {
    {ui::Kind::ComboBox, "ComboBoxIntegrator", "", {}, "", kIntegrators},
    {ui::Kind::Edit, "EditDt"},
    {ui::Kind::Edit, "EditTitle"},
    {ui::Kind::Edit, "EditSteps"},
    {ui::Kind::Edit, "EditRefT"},
    {ui::Kind::Edit, "Editnstxout"},
    {ui::Kind::RadioGroup, "RadioGroupCoupling", "", {}, "", kCouplings},
    {ui::Kind::CheckBox, "CheckBoxConstraints"},
    {ui::Kind::ComboBox, "ComboBoxCase", "", {}, "", kIntegrators},
    {ui::Kind::ComboBox, "ComboBoxLower", "", {}, "", kLowerItems},
};

// Stand-ins for the store's number checks, which this layer does not link: the rows carry
// whichever checker the form names.
std::optional<std::string> failsOn(bool bad, std::string_view shown) {
  // An empty result means that the text passed.
  if (!bad) return std::nullopt;
  return "Invalid " + std::string(shown);
}
std::optional<std::string> digits(std::string_view text, std::string_view shown) {
  // Empty text fails too, and so does any sign, point or exponent: 50.5 stops at the point and 1e3
  // at the e.
  return failsOn(text.empty() || text.find_first_not_of("0123456789") != text.npos, shown);
}
std::optional<std::string> nonEmpty(std::string_view text, std::string_view shown) {
  // Fails for an empty text and for one made of spaces alone.
  return failsOn(text.find_first_not_of(' ') == text.npos, shown);
}

// The order of the rows is the order of checking. A null checker accepts any text, and without a
// shown name the message uses the control's own.
const ui::Field<Settings> kFields[] = {
    {"ComboBoxIntegrator", &Settings::strIntegrator},
    {"EditDt", &Settings::strDt, nonEmpty, "dt"},
    {"EditTitle", &Settings::strTitle, nonEmpty, "title"},
    {"EditSteps", &Settings::strSteps, digits, "nsteps"},
    {"EditRefT", &Settings::temperature},
    {"Editnstxout", &Settings::nstxout, digits},
    {"RadioGroupCoupling", &Settings::coupling},
    {"CheckBoxConstraints", &Settings::constraints},
    {"ComboBoxCase", &Settings::strCase, nullptr, "", ui::Match::CaseInsensitive},
    {"ComboBoxLower", &Settings::strLower, nullptr, "", ui::Match::LowerCased},
};

class FieldsForm : public ui::Form {
 public:
  // The field table is taken before the controls exist, as members are initialised ahead of the
  // constructor's body. This works because the names are looked up only when the fields are used.
  FieldsForm() : ui::Form("FieldsForm"), fields(*this, kFields) { ui::Build(*this, kFieldRows); }
  ui::Fields<Settings> fields;
};

class FieldsTest : public ::testing::Test {
 protected:
  ui::Application app;
  FieldsForm& form = app.CreateForm<FieldsForm>();
  ui::Edit& edit(const char* name) { return form.find<ui::Edit>(name); }
  ui::ComboBox& combo(const char* name) { return form.find<ui::ComboBox>(name); }
};

TEST_F(FieldsTest, RecordGoesToTheFormAndBackUnchanged) {
  Settings in;
  in.strIntegrator = "sd";
  in.strDt = "0.001";
  in.temperature = 298.15;
  in.nstxout = 250;
  in.coupling = 2;
  in.constraints = false;
  in.strCase = "md-vv";
  in.strLower = "CG";
  form.fields.show(in);
  EXPECT_EQ(combo("ComboBoxIntegrator").ItemIndex(), 1);
  EXPECT_EQ(edit("EditRefT").Text(), "298.15");
  EXPECT_EQ(edit("Editnstxout").Text(), "250");
  EXPECT_EQ(form.find<ui::RadioGroup>("RadioGroupCoupling").ItemIndex(), 2);
  EXPECT_FALSE(form.find<ui::CheckBox>("CheckBoxConstraints").Checked());
  EXPECT_FALSE(form.fields.validate());

  Settings out;
  // Clears the defaults, so that a number found later must have come from the form.
  out.temperature = 0;
  out.nstxout = 0;
  form.fields.store(out);
  EXPECT_EQ(out.strIntegrator, "sd");
  EXPECT_EQ(out.strDt, "0.001");
  EXPECT_EQ(out.strTitle, "water");
  EXPECT_DOUBLE_EQ(out.temperature, 298.15);
  EXPECT_EQ(out.nstxout, 250);
  EXPECT_EQ(out.coupling, 2);
  EXPECT_FALSE(out.constraints);
  // Matched ignoring case: the item's own spelling comes back.
  EXPECT_EQ(out.strCase, "MD-VV");
  EXPECT_EQ(out.strLower, "cg");
}

TEST_F(FieldsTest, ComboMatchingModes) {
  struct Case {
    const char* label;
    const char* combo;
    // A pointer to a member lets each case choose which string of the record it fills.
    std::string Settings::*member;
    std::string value;
    int index;          // the item shown, -1: none
    std::string shown;  // the text shown
  };
  // Exact keeps a text that isn't an item just as it is, and so does the case-insensitive match.
  // The lower-cased one changes the text itself, so L-BFGS shows as l-bfgs even though it matches
  // nothing.
  const Case cases[] = {
      {"exact item", "ComboBoxIntegrator", &Settings::strIntegrator, "steep", 2, "steep"},
      {"exact refuses other case", "ComboBoxIntegrator", &Settings::strIntegrator, "MD", -1, "MD"},
      {"exact, no such item", "ComboBoxIntegrator", &Settings::strIntegrator, "bd", -1, "bd"},
      {"case-insensitive", "ComboBoxCase", &Settings::strCase, "Md-vV", 3, "MD-VV"},
      {"case-insensitive, no item", "ComboBoxCase", &Settings::strCase, "Lbfgs", -1, "Lbfgs"},
      {"lower-cased", "ComboBoxLower", &Settings::strLower, "STEEP", 0, "steep"},
      {"lower-cased, no item", "ComboBoxLower", &Settings::strLower, "L-BFGS", -1, "l-bfgs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Settings s;
    s.*c.member = c.value;
    form.fields.show(s);
    EXPECT_EQ(combo(c.combo).ItemIndex(), c.index);
    EXPECT_EQ(combo(c.combo).Text(), c.shown);
  }
}

TEST_F(FieldsTest, TheRowsCheckerGivesTheFirstFailureInRowOrder) {
  struct Case {
    const char* label;
    const char* control;
    const char* text;
    const char* message;  // empty: passes
  };
  // The word hot in EditRefT passes although the member is a number: validate runs the row's
  // checker and nothing else.
  const Case cases[] = {
      {"passes", "EditSteps", "5000", ""},
      {"the row's name in the message", "EditSteps", "50.5", "Invalid nsteps"},
      {"another checker", "EditTitle", "   ", "Invalid title"},
      {"a row without a checker", "EditRefT", "hot", ""},
      {"shown name defaults to the control's", "Editnstxout", "1e3", "Invalid Editnstxout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Resets all the fields, so the bad text of the case before can't be the first failure here.
    form.fields.show(Settings{});
    edit(c.control).SetText(c.text);
    const auto failed = form.fields.validate();
    if (*c.message) {
      ASSERT_TRUE(failed);
      EXPECT_EQ(failed->message, c.message);
      EXPECT_EQ(failed->control, &edit(c.control));
    } else {
      EXPECT_FALSE(failed) << failed->message;
    }
  }
  form.fields.show(Settings{});
  // Spoiled in a different order from the table on purpose of the check: EditDt has the earliest
  // row, so its message wins although Editnstxout was set first.
  edit("Editnstxout").SetText("x");
  edit("EditDt").SetText(" ");
  edit("EditSteps").SetText("z");
  ASSERT_TRUE(form.fields.validate());
  EXPECT_EQ(form.fields.validate()->message, "Invalid dt");
  // A disabled control is checked unless the caller skips it.
  edit("EditDt").SetEnabled(false);
  EXPECT_EQ(form.fields.validate()->message, "Invalid dt");
  // With EditDt passed over, the next failing row is EditSteps, ahead of Editnstxout.
  EXPECT_EQ(form.fields.validate(ui::Disabled::Skipped)->message, "Invalid nsteps");
}

TEST_F(FieldsTest, StoreLeavesANumberThatDoesNotReadAndMissingControlsThrow) {
  form.fields.show(Settings{});
  edit("EditRefT").SetText("warm");
  Settings out;
  out.temperature = 310;
  form.fields.store(out);
  // Text that doesn't read leaves the member alone. The 310 differs from the default of 300, so
  // neither a reset nor the shown value could pass for it.
  EXPECT_DOUBLE_EQ(out.temperature, 310);

  const ui::Field<Settings> missing[] = {{"EditNowhere", &Settings::strDt}};
  ui::Fields<Settings> broken(form, missing);
  // Building the fields with an unknown name succeeds, and the error comes with the first use.
  EXPECT_THROW(broken.show(Settings{}), std::invalid_argument);
  const ui::Field<Settings> unfit[] = {{"CheckBoxConstraints", &Settings::strDt}};
  ui::Fields<Settings> wrong(form, unfit);
  // Here the control exists, but a check box can't hold a string, and that throws the same type as
  // a missing one.
  EXPECT_THROW(wrong.show(Settings{}), std::invalid_argument);
}

}  // namespace
