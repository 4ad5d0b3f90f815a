#include "engines/solid/forms/form_kpath.h"

#include "model/number_text.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/ui.h"

namespace solid {

namespace {

const char* const kColumns[] = {"Point", "kx", "ky", "kz"};

const ui::Row kRows[] = {
    {ui::Kind::ComboBox, "ComboBox", "", {8, 8, 230, 21}, "", {}, ui::kDropDownList},
    {ui::Kind::ListView, "List", "", {8, 36, 230, 240}, "", kColumns, ui::kReadOnly},
    // The arrow sits in the gap between the lattice's points and the path it adds to.
    // Add, Remove and OK start disabled: nothing is picked yet and the path is empty.
    {ui::Kind::Button, "ButtonAdd", "", {246, 130, 50, 25}, "--->", {}, ui::kDisabled},
    {ui::Kind::ListBox, "ListBox", "", {304, 36, 180, 240}},
    {ui::Kind::Button, "ButtonDel", "", {304, 284, 85, 25}, "Remove", {}, ui::kDisabled},
    {ui::Kind::Button, "ButtonOK", "", {304, 318, 85, 25}, "OK", {}, ui::kDisabled},
    {ui::Kind::Button, "ButtonCancel", "", {399, 318, 85, 25}, "Cancel"},
};

std::string shown(const std::string& name) {
  // The zone tables spell Gamma in ASCII.
  return name == "Ga" ? "Γ" : name;
}

}  // namespace

TFormKPath::TFormKPath() : ui::Form("FormKPath", "K Path Editer") {
  // Just past the rows: the path list ends at x 484 and the lowest buttons at y 343.
  SetClientSize(492, 352);
  ui::Build(*this, kRows);
  QV_BIND(List);
  QV_BIND(ListBox);
  QV_BIND(ComboBox);
  QV_BIND(ButtonAdd);
  QV_BIND(ButtonDel);
  QV_BIND(ButtonOK);
  QV_BIND(ButtonCancel);
  List->SetViewStyle(ui::TViewStyle::Report);
  List->SetRowSelect(true);
  List->ClearColumns();
  // Widths that fill the 230-pixel list: 50 + 3 x 58, with room for the border.
  List->AddColumn("Point", 50);
  List->AddColumn("kx", 58);
  List->AddColumn("ky", 58);
  List->AddColumn("kz", 58);
  for (int i = 0; i < kBravaisLatticeCount; ++i)
    ComboBox->Items().Add(m_BZ.GetName(static_cast<TBRAVAIS_LATTICE>(i)));
  // All lattices at once, with no scrolling.
  ComboBox->SetDropDownCount(kBravaisLatticeCount);
  ComboBox->SetItemIndex(0);

  ui::OnChange(*this, {"ComboBox"}, [this] { ComboBoxChange(); });
  // On entering the combo, before a new lattice can be chosen, so the path can still be kept.
  ui::OnEnter(*ComboBox, [this] { ComboBoxEnter(); });
  // A click and a keyboard move both select a point.
  ui::OnClick(*this, "List", [this] { ButtonAdd->SetEnabled(List->ItemIndex() >= 0); });
  ui::OnSelectItem(*List, [this] { ButtonAdd->SetEnabled(List->ItemIndex() >= 0); });
  ui::OnClick(*this, "ListBox", [this] { ButtonDel->SetEnabled(ListBox->ItemIndex() >= 0); });
  ui::OnClick(*this, "ButtonAdd", [this] { ButtonAddClick(); });
  ui::OnClick(*this, "ButtonDel", [this] { ButtonDelClick(); });
  ui::OnClick(*this, "ButtonOK", [this] {
    // The caller takes the path before the window goes.
    if (m_Func) m_Func();
    Close();
  });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
}

void TFormKPath::FillInForm() {
  ListBox->Clear();
  for (const TString4& row : m_Path)
    ListBox->Items().Add(row.m_str1 + " " + row.m_str2 + " " + row.m_str3 + " " + row.m_str4);
}

void TFormKPath::clearPath() {
  m_Path.clear();
  ListBox->Clear();
  ButtonDel->SetEnabled(false);
  ButtonOK->SetEnabled(false);
}

void TFormKPath::ComboBoxChange() {
  if (ComboBox->ItemIndex() >= 0) m_Brav = static_cast<TBRAVAIS_LATTICE>(ComboBox->ItemIndex());
  List->ClearItems();
  for (const TSymmetricPoint& point : m_BZ.GetPoints(m_Brav)) {
    const auto& v = point.GetPosition();
    List->AddItem(shown(point.GetName()), {model::FloatToStrDot(v.x), model::FloatToStrDot(v.y),
                                           model::FloatToStrDot(v.z)});
  }
  ButtonAdd->SetEnabled(false);
  // A path holds points of one lattice only.
  clearPath();
}

void TFormKPath::ComboBoxEnter() {
  // Asked whenever a path is there: a change of lattice would throw it away unseen.
  if (m_Path.empty()) return;
  if (ui::MessageDlg("Do you really change bravais lattice? k-path data will be initialized.",
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) != ui::mrYes) {
    // Taking the focus away before a choice is made keeps the lattice, and so the path.
    SetActiveControl(List);
  }
}

void TFormKPath::ButtonAddClick() {
  const int index = List->ItemIndex();
  if (index < 0) return;
  const ui::TListItem& item = List->Item(index);
  m_Path.push_back(TString4::Create(item.Caption, item.SubItems.at(0), item.SubItems.at(1),
                                    item.SubItems.at(2)));
  FillInForm();
  ButtonAdd->SetEnabled(false);
  ButtonOK->SetEnabled(true);
  // The next point must be picked anew, so a second click cannot add the same one twice.
  List->SetItemIndex(-1);
  ButtonAdd->SetEnabled(false);
}

void TFormKPath::ButtonDelClick() {
  const int index = ListBox->ItemIndex();
  if (index < 0 || index >= static_cast<int>(m_Path.size())) return;
  m_Path.erase(m_Path.begin() + index);
  FillInForm();
  if (!m_Path.empty()) {
    // The last point stays selected, so Remove can be pressed again at once.
    ListBox->SetItemIndex(static_cast<int>(m_Path.size()) - 1);
  } else {
    ButtonDel->SetEnabled(false);
    ButtonOK->SetEnabled(false);
  }
}

}  // namespace solid
