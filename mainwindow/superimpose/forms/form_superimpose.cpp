#include "mainwindow/superimpose/forms/form_superimpose.h"

#include <cmath>
#include <filesystem>

#include "mainwindow/current_file.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/text_tokens.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace superimpose {
namespace {

using ui::Kind;

// The list starts with a blank line: no entry chosen.
const char* const kBlank[] = {" "};

const ui::Row kRows[] = {
    {Kind::Label, "Label2", "", {8, 8, 60, 14}, "Molecules"},
    {Kind::Label, "Label1", "", {150, 8, 40, 14}, "0"},
    {Kind::ComboBox, "ComboBox1", "", {8, 24, 180, 21}, " ", kBlank, ui::kDropDownList},
    {Kind::Label, "Label4", "", {192, 28, 40, 14}, "Blue"},
    {Kind::Label, "Label3", "", {8, 54, 40, 14}, "shift"},
    {Kind::Label, "LabelX", "", {8, 76, 12, 14}, "X"},
    {Kind::Edit, "Edit3", "", {22, 72, 50, 21}, "0"},
    {Kind::UpDown, "UpDownX", "", {72, 72, 16, 21}},
    {Kind::Label, "LabelY", "", {96, 76, 12, 14}, "Y"},
    {Kind::Edit, "Edit2", "", {110, 72, 50, 21}, "0"},
    {Kind::UpDown, "UpDownY", "", {160, 72, 16, 21}},
    {Kind::Label, "LabelZ", "", {184, 76, 12, 14}, "Z"},
    {Kind::Edit, "Edit1", "", {198, 72, 50, 21}, "0"},
    {Kind::UpDown, "UpDownZ", "", {248, 72, 16, 21}},
    {Kind::Button, "p1", "", {268, 72, 24, 21}, "+1", {}, ui::kHidden},
    {Kind::Button, "m1", "", {292, 72, 24, 21}, "-1", {}, ui::kHidden},
    {Kind::Button, "Button2", "", {8, 104, 60, 25}, "Delete"},
    {Kind::Button, "reset", "", {72, 104, 70, 25}, "Rearrange"},
    {Kind::Button, "datSave", "", {146, 104, 60, 25}, "datSave"},
    {Kind::Button, "Slim", "", {8, 134, 60, 25}, "Slim"},
    {Kind::Button, "Default", "", {72, 134, 60, 25}, "Default"},
    {Kind::Button, "view3D", "", {136, 134, 40, 25}, "3D"},
    {Kind::Button, "Button3", "", {180, 134, 40, 25}, "View", {}, ui::kHidden},
    {Kind::Button, "Button1", "", {210, 104, 60, 25}, "Quit"},
};

// The first token of the list text as a number: the entry, 0 for the blank line.
int chosenEntry(const std::string& text) {
  std::string rest = text, token;
  model::CutToken(rest, token);
  int entry = 0;
  return model::TryStrToInt(token, entry) ? entry : 0;
}

double shiftOf(const ui::UpDown& upDown) {
  // The up-downs run 0 .. 400 about 200 in steps of 0.05 Å, so a shift is at most 10 Å.
  return (upDown.Position() - 200) / 20.0;
}

}  // namespace

TFormSuperimpose::TFormSuperimpose() : ui::Form("FormSuperimpose", "Superimpose") {
  ui::Build(*this, kRows);
  QV_BIND(Label1);
  QV_BIND(ComboBox1);
  QV_BIND(Edit1);
  QV_BIND(Edit2);
  QV_BIND(Edit3);
  QV_BIND(UpDownX);
  QV_BIND(UpDownY);
  QV_BIND(UpDownZ);
  QV_BIND(Button1);
  QV_BIND(Button2);
  QV_BIND(Button3);
  QV_BIND(reset);
  QV_BIND(datSave);
  QV_BIND(p1);
  QV_BIND(m1);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // Kept above the main window, where the user picks the atoms for Rearrange.
  SetStayOnTop(true);
  SetClientSize(280, 166);
  for (ui::UpDown* u : {UpDownX, UpDownY, UpDownZ}) {
    u->SetMin(0);
    u->SetMax(400);
    u->SetPosition(200);
  }
  ui::OnClick(*this, "Button1", [this] { Close(); });
  ui::OnClick(*this, "Button2", [this] { Button2Click(); });
  ui::OnClick(*this, "Button3", [this] { Button3Click(); });
  ui::OnClick(*this, "reset", [this] { resetClick(); });
  ui::OnClick(*this, "datSave", [this] { datSaveClick(); });
  ui::OnClick(*this, "p1", [this] { stepZ(1); });
  ui::OnClick(*this, "m1", [this] { stepZ(-1); });
  ui::OnClick(*this, "Slim", [this] {
    if (host.slimbsClick) host.slimbsClick();
  });
  ui::OnClick(*this, "Default", [this] {
    if (host.defaultbsClick) host.defaultbsClick();
  });
  ui::OnClick(*this, "view3D", [this] {
    if (host.N3DviewClick) host.N3DviewClick();
  });
  ui::OnChange(*this, {"ComboBox1"}, [this] { ComboBox1Change(); });
  const std::array<std::pair<ui::Edit*, ui::UpDown*>, 3> pairs = {
      {{Edit3, UpDownX}, {Edit2, UpDownY}, {Edit1, UpDownZ}}};
  for (const auto& [edit, upDown] : pairs) {
    ui::Edit* e = edit;
    ui::UpDown* u = upDown;
    ui::OnKeyPress(*e, [this, e, u](char32_t& key) {
      if (key == U'\r') shiftEntered(*e, *u);
    });
    ui::OnClick(*u, [this, e, u] { upDownPressed(*e, *u); });
  }
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClose(*this, [this] { FormClose(); });
}

Shift TFormSuperimpose::shift() const {
  return {shiftOf(*UpDownX), shiftOf(*UpDownY), shiftOf(*UpDownZ)};
}

void TFormSuperimpose::redraw() {
  if (host.RedrawMainView) host.RedrawMainView();
}

void TFormSuperimpose::fillList(bool withNames) {
  const SuperimposeSet& set = superimposeSet();
  std::vector<std::string> lines = {" "};
  for (int i = 1; i <= set.SuperimposeCount(); ++i)
    // The file's name only: the list is narrow.
    lines.push_back(withNames
                        ? std::to_string(i) + " " +
                              std::filesystem::path(set.entries[static_cast<std::size_t>(i)].name)
                                  .filename()
                                  .string()
                        : std::to_string(i));
  ComboBox1->Items().Assign(lines);
}

void TFormSuperimpose::BuildView(int order) {
  SuperimposeSet& set = superimposeSet();
  if (set.SuperimposeCount() == 0) return;
  const bool opening = !set.viewOn;
  BuildSuperimposeView(order, shift());
  Label1->SetCaption(std::to_string(set.SuperimposeCount()));
  if (opening) {
    // The short atom list for the combined display; the picked-atom fields survive the refill.
    if (host.FillAtomListQuick) {
      if (host.SaveAtomFields) host.SaveAtomFields();
      host.FillAtomListQuick();
      if (host.RestoreAtomFields) host.RestoreAtomFields();
    }
    // The list is the window's before it shows: its show follows the list's line.
    fillList(true);
    ComboBox1->SetItemIndex(0);
    // The blank line: no entry marked until the user chooses one.
    ComboBox1->SetText(" ");
    MarkEntry(0);
    Show();
  }
  redraw();
}

void TFormSuperimpose::Button3Click() {
  if (!superimposeSet().viewOn) return;
  SuperimposeAddMolecule(1, shift());
  redraw();
}

void TFormSuperimpose::shiftEntered(ui::Edit& edit, ui::UpDown& upDown) {
  double value = 0;
  try {
    value = model::StrToFloatDot(edit.Text());
  } catch (const model::ConvertError&) {
    ui::ShowMessage("\"" + edit.Text() + "\" is no number of Å");
    return;
  }
  // Back into the up-down's steps of 0.05 Å about 200.
  upDown.SetPosition(static_cast<int>(std::lround(value * 20)) + 200);
  Button3Click();
}

void TFormSuperimpose::upDownPressed(ui::Edit& edit, ui::UpDown& upDown) {
  // Five characters fill the box.
  edit.SetText(model::FloatToStrDot(shiftOf(upDown)).substr(0, 5));
  Button3Click();
}

void TFormSuperimpose::stepZ(int delta) {
  const double value = model::StrToFloatDotDef(Edit1->Text(), 0) + delta;
  // +1 and -1 step whole Å: the field drops any fraction.
  Edit1->SetText(std::to_string(std::lround(value)));
  UpDownZ->SetPosition(static_cast<int>(std::lround(value * 20)) + 200);
  Button3Click();
}

void TFormSuperimpose::ComboBox1Change() {
  const SuperimposeSet& set = superimposeSet();
  const int entry = chosenEntry(ComboBox1->Text());
  // With none chosen the current file is a temp.dat of the folder: the set is no one file.
  if (entry >= 1 && entry <= set.SuperimposeCount())
    model::CurrentFile = set.entries[static_cast<std::size_t>(entry)].name;
  else
    model::CurrentFile = (std::filesystem::path(model::CurrentFolder) / "temp.dat").string();
  MarkEntry(entry <= set.SuperimposeCount() ? entry : 0);
  redraw();
}

void TFormSuperimpose::FormShow() {
  // Wider than the box, so the files' names read in full.
  ComboBox1->SetDropDownWidth(ComboBox1->Width() * 3 / 2);
  // The current file and the marked entry follow the list's line from the start.
  ComboBox1Change();
}

void TFormSuperimpose::FormClose() {
  EndSuperimposeView();
  // The atom fields are kept across the return to the one molecule.
  if (host.SaveAtomFields) host.SaveAtomFields();
  SuperimposeOneMol();
  if (host.restoreFieldsAfterOneMol) host.restoreFieldsAfterOneMol();
  redraw();
}

void TFormSuperimpose::Button2Click() {
  SuperimposeSet& set = superimposeSet();
  const int a = chosenEntry(ComboBox1->Text());
  // The blank line names no entry.
  if (set.SuperimposeCount() == 0 || a == 0) return;
  if (host.SaveAtomFields) host.SaveAtomFields();
  if (!DeleteEntry(a)) return;
  const int n = set.SuperimposeCount();
  if (n == 0) {
    Close();
    return;
  }
  // The display is rebuilt without the entry, in the direction the user looked from.
  SuperimposeAddMolecule(1, shift());
  Label1->SetCaption(std::to_string(n));
  fillList(false);
  // The entry after the deleted one comes up chosen, or the new last.
  const int chosen = std::min(a, n);
  ComboBox1->SetItemIndex(chosen);
  // The text as well, since the entry is read back from the text.
  ComboBox1->SetText(std::to_string(chosen));
  if (host.restoreFieldsAfterDelete) host.restoreFieldsAfterDelete();
  ComboBox1Change();
}

void TFormSuperimpose::resetClick() {
  if (!host.pickedAtoms) return;
  const std::array<int, 3> picked = host.pickedAtoms();
  std::string error;
  if (!RearrangeEntry(picked[0], picked[1], picked[2], shift(), error)) {
    ui::ShowMessage(error);
    return;
  }
  redraw();
}

void TFormSuperimpose::datSaveClick() {
  const int n = superimposeSet().SuperimposeCount();
  if (ui::MessageDlg("Save quorva_n.dat " + std::to_string(n) + " files?", ui::TMsgDlgType::Warning,
                     ui::mbYesNo) != ui::mrYes)
    return;
  // Splitting the current file gives the folder the files go to.
  model::SplitCurrentFile();
  try {
    WriteMatchedMopacInputs(model::CurrentFolder);
  } catch (const model::FileError& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace superimpose
