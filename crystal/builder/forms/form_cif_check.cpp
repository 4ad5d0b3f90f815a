/*
 * Builds two small windows from row tables and runs a folder job from the button of each. The
 * constructors turn a table into controls, point the members of the same names at them and attach
 * the click handler. A click reads the edits afresh, hands the paths to CheckFolder or
 * ConvertFolder and lends them inform, so that what they have to say appears in a dialog. Only the
 * comparison brings a report back, which goes to the memo and the clipboard.
 */
#include "crystal/builder/forms/form_cif_check.h"

#include <filesystem>
#include <string>

#include "crystal/cif_check.h"
#include "model/number_text.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

namespace fs = std::filesystem;

// The names in the second column are the ones the constructor binds and attaches the click to, so
// a rename here must be matched there.
const ui::Row kCheckRows[] = {
    {ui::Kind::Label, "Label1", "", {8, 12, 60, 13}, "Directory"},
    {ui::Kind::Edit, "Edit1", "", {72, 8, 300, 21}, ""},
    {ui::Kind::Label, "Label2", "", {8, 40, 60, 13}, "Error bar"},
    {ui::Kind::Edit, "EditBar", "", {72, 36, 80, 21}, "0.0001"},
    {ui::Kind::CheckBox, "Detail", "", {164, 38, 160, 17}, "Delete Same pos ANS", {}, ui::kChecked},
    {ui::Kind::Button, "Button", "", {380, 8, 75, 25}, "Compare"},
    {ui::Kind::Memo, "Memo", "", {8, 64, 448, 300}, "", {}, ui::kReadOnly},
};

const ui::Row kConvertRows[] = {
    {ui::Kind::Label, "Label1", "", {8, 12, 120, 13}, "Folder Path (Input)"},
    {ui::Kind::Edit, "Edit1", "", {8, 28, 300, 21}, ""},
    {ui::Kind::Button, "ref1", "", {312, 28, 40, 21}, "ref"},
    {ui::Kind::Label, "Label2", "", {8, 60, 120, 13}, "Folder Path (Output)"},
    {ui::Kind::Edit, "Edit2", "", {8, 76, 300, 21}, ""},
    {ui::Kind::Button, "ref2", "", {312, 76, 40, 21}, "ref"},
    {ui::Kind::Button, "Button", "", {8, 108, 100, 25}, "Conversion"},
};

void inform(const std::string& text) {
  ui::MessageDlg(text, ui::TMsgDlgType::Information, ui::mbOK);
}

}  // namespace

TFormCheckXYZ::TFormCheckXYZ() : ui::Form("FormCheckXYZ", "FormCheckXYZ") {
  SetClientSize(464, 372);
  // The controls must exist before the members can point at them and before OnClick can find the
  // button.
  ui::Build(*this, kCheckRows);
  QV_BIND(Edit1);
  QV_BIND(EditBar);
  QV_BIND(Detail);
  QV_BIND(Button);
  QV_BIND(Memo);
  ui::OnClick(*this, "Button", [this] { ButtonClick(); });
}

void TFormCheckXYZ::ButtonClick() {
  double threshold = 0;
  // Text that is no number ends the click before CheckFolder runs, and the memo keeps the last
  // report.
  if (!model::TryStrToFloat(EditBar->Text(), threshold)) {
    inform("'" + EditBar->Text() + "' is not a valid error bar.");
    return;
  }
  const CheckReport report =
      CheckFolder(fs::path(Edit1->Text()), threshold, Detail->Checked(), inform);
  if (report.text.empty()) return;  // a folder was missing: its message said so
  Memo->Lines().SetText(report.text);
  ui::app().clipboard().SetAsText(report.text);
}

TFormCIFToXYZ::TFormCIFToXYZ() : ui::Form("FormCIFToXYZ", "Form") {
  SetClientSize(360, 142);
  ui::Build(*this, kConvertRows);
  QV_BIND(Edit1);
  QV_BIND(Edit2);
  QV_BIND(Button);
  ui::OnClick(*this, "Button", [this] { ConvertClick(); });
}

// Every file of the input folder is read as a CIF and written as <base>.xyz to the output;
// a file that fails is reported and the rest go on.
void TFormCIFToXYZ::ConvertClick() {
  ConvertFolder(Edit1->Text(), Edit2->Text(), inform);
}

}  // namespace crystal::builder
