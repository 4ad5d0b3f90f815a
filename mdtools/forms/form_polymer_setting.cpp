/*
 * Builds two small dialogs from row tables: one edits the shared monomer and polymer folders, the
 * other asks for a monomer's name. Each constructor creates the controls, binds the fields the
 * handlers use and then attaches the handlers. The folder dialog loads its edits when shown and
 * writes them back on OK. The name dialog is driven by Setup, which blocks until a button ends it
 * and reads the answer from the edit.
 */
#include "mdtools/forms/form_polymer_setting.h"

#include <optional>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/run_time_text.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

using ui::Kind;

// The constructor finds these controls by name, so a renamed row needs the same change there.
const ui::Row kSettingRows[] = {
    {Kind::Label, "LabelMonomerFolder", "", {8, 12, 150, 16}, "Monomer(*.xjo) Folder"},
    {Kind::Edit, "EditMonomerFolder", "", {8, 30, 320, 21}},
    {Kind::Button, "ButtonBrowseXjo", "", {334, 28, 70, 25}, "Browse"},
    {Kind::Label, "LabelPolymerFolder", "", {8, 62, 150, 16}, "Polymer(*.zpq) Folder"},
    {Kind::Edit, "EditPolymerFolder", "", {8, 80, 320, 21}},
    {Kind::Button, "ButtonBrowseZpq", "", {334, 78, 70, 25}, "Browse"},
    {Kind::Button, "ButtonOK", "", {244, 114, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {329, 114, 75, 25}, "Cancel"},
};

const ui::Row kRegisterRows[] = {
    {Kind::Label, "LabelHead", "", {8, 10, 120, 16}, "Head : "},
    {Kind::Label, "LabelTail", "", {8, 30, 120, 16}, "Tail : "},
    {Kind::Label, "LabelName", "", {8, 56, 40, 16}, "Name"},
    {Kind::Edit, "EditName", "", {52, 52, 180, 21}},
    {Kind::Button, "ButtonOK", "", {76, 84, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {157, 84, 75, 25}, "Cancel"},
};

// Holds no value when no folder was chosen; the callers then leave their edit as it was.
std::optional<std::string> chooseFolder(const std::string& title, const std::string& start) {
  return ui::app().dialogs().folderDialog(title, start);
}

}  // namespace

TFormPolymerSetting::TFormPolymerSetting() : ui::Form("FormPolymerSetting", "Polymer Setting") {
  ui::Build(*this, kSettingRows);
  QV_BIND(EditMonomerFolder);
  QV_BIND(EditPolymerFolder);
  // The rightmost buttons end at 404 (334 + 70) and the lowest at 139 (114 + 25), which leaves
  // margins of 8 and 9.
  SetClientSize(412, 148);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "ButtonBrowseXjo", [this] { ButtonBrowseXjoClick(); });
  ui::OnClick(*this, "ButtonBrowseZpq", [this] { ButtonBrowseZpqClick(); });
  ui::OnClick(*this, "ButtonOK", [this] { ButtonOKClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { SetModalResult(ui::mrCancel); });
}

void TFormPolymerSetting::FormShow() {
  // The edits hold a copy: the folders change only on OK.
  EditMonomerFolder->SetText(fileio::MonomerFolder);
  EditPolymerFolder->SetText(fileio::PolymerFolder);
}

void TFormPolymerSetting::ButtonBrowseXjoClick() {
  // Browsing starts from the edit's text, not the stored folder, so a second browse continues from
  // a choice not yet confirmed.
  if (auto folder = chooseFolder("Select xjo Folder", EditMonomerFolder->Text()))
    EditMonomerFolder->SetText(*folder);
}

void TFormPolymerSetting::ButtonBrowseZpqClick() {
  if (auto folder = chooseFolder("Select zpq Folder", EditPolymerFolder->Text()))
    EditPolymerFolder->SetText(*folder);
}

void TFormPolymerSetting::ButtonOKClick() {
  fileio::MonomerFolder = EditMonomerFolder->Text();
  fileio::PolymerFolder = EditPolymerFolder->Text();
  SetModalResult(ui::mrOk);
}

TFormRegisterMonomer::TFormRegisterMonomer() : ui::Form("FormRegisterMonomer", "Register Monomer") {
  ui::Build(*this, kRegisterRows);
  QV_BIND(LabelHead);
  QV_BIND(LabelTail);
  QV_BIND(EditName);
  SetClientSize(240, 118);
  ui::OnClick(*this, "ButtonOK", [this] { ButtonOKClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { ButtonCancelClick(); });
}

std::string TFormRegisterMonomer::Setup(int head, int tail) {
  LabelHead->SetCaption("Head : " + std::to_string(head));
  LabelTail->SetCaption("Tail : " + std::to_string(tail));
  // The modal result is not used: the edit's text alone tells Setup's caller how the dialog ended.
  ShowModal();
  // Empty means no name: Cancel clears the edit, so the caller sees the refusal.
  const std::string name = model::Trim(EditName->Text());
  // The next registration starts with an empty name.
  EditName->SetText("");
  return name;
}

void TFormRegisterMonomer::ButtonOKClick() {
  // A name of blanks counts as empty, since Setup trims too and would return it as no name.
  // Without a modal result the dialog stays open for another try.
  if (model::Trim(EditName->Text()).empty()) {
    ui::ShowMessage("Name the monomer.");
    return;
  }
  SetModalResult(ui::mrOk);
}

void TFormRegisterMonomer::ButtonCancelClick() {
  EditName->SetText("");
  SetModalResult(ui::mrCancel);
}

}  // namespace mdtools
