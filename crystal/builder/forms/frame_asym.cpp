#include "crystal/builder/forms/frame_asym.h"

#include <array>

#include "crystal/builder/forms/form_periodic_table.h"
#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "model/element_symbols.h"
#include "model/number_text.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

const char* const kColumns[] = {"Atom", "X", "Y", "Z"};
const char* const kOperations[] = {"Camera", "Rotatate molecule", "Move molecule"};
const char* const kRotations[] = {"Free", "X Axis", "Y Axis", "Z Axis"};

const ui::Row kRows[] = {
    {ui::Kind::Button, "ButtonAdd", "", {4, 4, 75, 25}, "Add"},
    {ui::Kind::Button, "ButtonRemove", "", {84, 4, 75, 25}, "Remove"},
    {ui::Kind::Panel, "PanelA", "", {4, 34, 90, 18}, "Atom"},
    {ui::Kind::Panel, "PanelX", "", {94, 34, 90, 18}, "X"},
    {ui::Kind::Panel, "PanelY", "", {184, 34, 90, 18}, "Y"},
    {ui::Kind::Panel, "PanelZ", "", {274, 34, 90, 18}, "Z"},
    {ui::Kind::ListView, "List", "", {4, 52, 360, 120}, "", kColumns, ui::kReadOnly},
    // The in-place editors: hidden until a row is clicked, then laid over its cells.
    {ui::Kind::Edit, "EditA", "", {0, 0, 90, 17}, "", {}, ui::kHidden},
    {ui::Kind::Edit, "EditX", "", {0, 0, 90, 17}, "", {}, ui::kHidden},
    {ui::Kind::Edit, "EditY", "", {0, 0, 90, 17}, "", {}, ui::kHidden},
    {ui::Kind::Edit, "EditZ", "", {0, 0, 90, 17}, "", {}, ui::kHidden},
    {ui::Kind::Button, "ButtonPeriodicTable", "", {0, 0, 17, 17}, "+", {}, ui::kHidden},
    {ui::Kind::UpDown, "UpDownX", "", {0, 0, 16, 17}, "", {}, ui::kHidden},
    {ui::Kind::UpDown, "UpDownY", "", {0, 0, 16, 17}, "", {}, ui::kHidden},
    {ui::Kind::UpDown, "UpDownZ", "", {0, 0, 16, 17}, "", {}, ui::kHidden},
    {ui::Kind::RadioGroup, "RadioGroup1", "", {4, 176, 360, 40}, "Operation mode", kOperations},
    {ui::Kind::RadioGroup, "RadioGroup2", "", {4, 218, 360, 40}, "Rotation mode", kRotations},
    {ui::Kind::OpenDialog, "OpenDialog"},
};

const char* const kCoordinateMask = "###0.000000";
// Fractional coordinates: one arrow click moves an atom a twentieth of the cell.
constexpr double kStep = 0.05;

}  // namespace

TFrameAsym::TFrameAsym(std::string name, views::TCrystalViewController& viewController,
                       TCrystalModel& model)
    : ui::Frame(std::move(name)), m_ViewController(&viewController), m_Model(&model) {
  SetBounds(0, 0, 370, 262);
  ui::Build(*this, kRows);
  QV_BIND(List);
  QV_BIND(EditA);
  QV_BIND(EditX);
  QV_BIND(EditY);
  QV_BIND(EditZ);
  QV_BIND(ButtonPeriodicTable);
  QV_BIND(UpDownX);
  QV_BIND(UpDownY);
  QV_BIND(UpDownZ);
  // The coloured panels above stand in for the headers: x red, y green, z blue as the view's axes.
  List->SetShowColumnHeaders(false);
  List->ClearColumns();
  // Four columns of 88 fill the 360-wide list inside its border.
  for (const char* column : kColumns) List->AddColumn(column, 88);
  find<ui::Panel>("PanelX").SetFont({.Color = ui::clRed});
  find<ui::Panel>("PanelY").SetFont({.Color = ui::clGreen});
  find<ui::Panel>("PanelZ").SetFont({.Color = ui::clBlue});
  for (ui::RadioGroup* group :
       {&find<ui::RadioGroup>("RadioGroup1"), &find<ui::RadioGroup>("RadioGroup2")}) {
    group->SetItemIndex(0);
  }
  ui::OnClick(*this, "ButtonAdd", [this] { ButtonAddClick(); });
  ui::OnClick(*this, "ButtonRemove", [this] { ButtonRemoveClick(); });
  ui::OnClick(*this, "ButtonPeriodicTable", [this] { ButtonPeriodicTableClick(); });
  for (ui::Edit* edit : {EditA, EditX, EditY, EditZ}) {
    ui::OnExit(*edit, [this](ui::Component& s) { EditExit(s); });
    ui::OnEnter(*edit, [this](ui::Component& s) { EditEnter(s); });
    ui::OnKeyPress(*edit, [this](ui::Component& s, char32_t& key) {
      // Enter commits the cell as leaving it does, and is swallowed so it goes no further.
      if (key != 13) return;
      EditExit(s);
      key = 0;
    });
  }
  for (ui::UpDown* upDown : {UpDownX, UpDownY, UpDownZ})
    ui::OnClick(*upDown, [this](ui::Component& s, ui::TUDBtnType b) {
      UpDownClick(s, b == ui::TUDBtnType::Next);
    });
  // The editor to focus is the one under the pointer of the click.
  ui::OnMouseDown(*List, [this](ui::MouseButton, ui::TShiftState, int x, int) { m_mouseX = x; });
  ui::OnClick(*this, "List", [this] { ListClick(m_mouseX); });
  ui::OnDblClick(*this, "List", [this] { ListClick(m_mouseX); });
  // Scrolling would leave the editors over another row.
  ui::OnScroll(*List, [this] { ShowEditors(false); });
  ui::OnSelectItem(*List, [this] { ShowEditors(false); });
}

void TFrameAsym::Show() {
  SetVisible(true);
  // Editors left from the last visit would stand over a row that may since have changed.
  ShowEditors(false);
}

void TFrameAsym::ShowEditors(bool visible) {
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           EditA, EditX, EditY, EditZ, ButtonPeriodicTable, UpDownX, UpDownY, UpDownZ})
    c->SetVisible(visible);
}

void TFrameAsym::UpdateView() {
  List->ClearItems();
  for (const model::TAtom& a : m_Model->m_Crystal.m_FracAsym)
    List->AddItem(model::AtomicNumberToSymbol(a.m_number),
                  {model::FormatFloat(kCoordinateMask, a.m_position.x),
                   model::FormatFloat(kCoordinateMask, a.m_position.y),
                   model::FormatFloat(kCoordinateMask, a.m_position.z)});
}

// The list is the asymmetric unit in fractions: a text that is no number counts as 0.
void TFrameAsym::UpdateModel() {
  model::TCrystal& crystal = m_Model->m_Crystal;
  for (int i = 0; i < List->ItemCount() && i < crystal.m_FracAsym.GetCount(); ++i) {
    const ui::TListItem& row = List->Item(i);
    model::TAtom atom = crystal.m_FracAsym.GetItem(i);
    atom.m_number = model::SymbolToAtomicNumber(row.Caption);
    std::array<double, 3> v{};
    for (std::size_t k = 0; k < 3; ++k)
      if (k >= row.SubItems.size() || !model::TryStrToFloat(row.SubItems[k], v[k])) v[k] = 0;
    atom.m_position = model::TVector3::Create(v[0], v[1], v[2]);
    crystal.m_FracAsym.SetItem(i, atom);
  }
  // The rows are fractional, so the crystal is rebuilt from m_FracAsym.
  crystal.m_iCoordType = 0;
}

void TFrameAsym::ListClick(int mouseX) {
  // Hidden while they move; shown again only once a row was hit.
  ShowEditors(false);
  const int row = List->ItemIndex();
  if (row < 0) return;
  const ui::TListItem& item = List->Item(row);
  EditA->SetText(item.Caption);
  std::array<ui::Edit*, 3> coordinates{EditX, EditY, EditZ};
  for (std::size_t k = 0; k < 3; ++k)
    coordinates[k]->SetText(k < item.SubItems.size() ? item.SubItems[k] : "");
  // Scrolled into view first, so the editors land on the row's cells.
  List->MakeVisible(row);
  const int top = List->Top() + List->ItemTop(row);
  int left = List->Left();
  std::array<ui::Edit*, 4> editors{EditA, EditX, EditY, EditZ};
  std::array<int, 5> borders{};
  for (std::size_t k = 0; k < 4; ++k) {
    const int width = List->Columns().at(k).Width;
    editors[k]->SetBounds(left, top, width, ui::ListView::kRowHeight);
    borders[k + 1] = borders[k] + width;
    left += width;
  }
  ShowEditors(true);
  // A long list's scroll bar narrows the last column, and the z editor with it.
  EditZ->SetWidth(List->ItemCount() < 10 ? 90 : 70);
  auto atRightOf = [](ui::Control& small, const ui::Edit& edit) {
    small.SetBounds(edit.Left() + edit.Width() - small.Width(), edit.Top(), small.Width(),
                    small.Height());
  };
  atRightOf(*ButtonPeriodicTable, *EditA);
  atRightOf(*UpDownX, *EditX);
  atRightOf(*UpDownY, *EditY);
  atRightOf(*UpDownZ, *EditZ);
  for (std::size_t k = 0; k < 4; ++k)
    // The editor of the clicked column takes the focus, so typing goes where the user clicked.
    if (mouseX > borders[k] && mouseX < borders[k + 1] && OwnerForm() != nullptr)
      OwnerForm()->SetActiveControl(editors[k]);
}

// Only the focused editor shows its button: the periodic table for the element, arrows for a
// coordinate.
void TFrameAsym::EditEnter(ui::Component& Sender) {
  ButtonPeriodicTable->SetVisible(&Sender == EditA);
  UpDownX->SetVisible(&Sender == EditX);
  UpDownY->SetVisible(&Sender == EditY);
  UpDownZ->SetVisible(&Sender == EditZ);
}

void TFrameAsym::EditExit(ui::Component& Sender) {
  const int row = List->ItemIndex();
  if (row < 0 || row >= m_Model->m_Crystal.m_FracAsym.GetCount()) return;
  const model::TAtom atom = m_Model->m_Crystal.m_FracAsym.GetItem(row);
  if (&Sender == EditA) {
    // An empty element name is put back; any other name is taken as typed.
    if (EditA->Text().empty()) {
      ui::ShowMessage("invalid name.");
      EditA->SetText(model::AtomicNumberToSymbol(atom.m_number));
    }
    List->SetItemCaption(row, EditA->Text());
  } else {
    const int k = &Sender == EditX ? 0 : &Sender == EditY ? 1 : 2;
    const auto& edit = static_cast<const ui::Edit&>(Sender);
    const double current = k == 0   ? atom.m_position.x
                           : k == 1 ? atom.m_position.y
                                    : atom.m_position.z;
    double v = 0;
    List->SetSubItem(row, k,
                     // A coordinate that is no number is put back as it was.
                     model::TryStrToFloat(edit.Text(), v)
                         ? edit.Text()
                         : model::FormatFloat(kCoordinateMask, current));
  }
  UpdateModel();
  m_ViewController->OnUpdateModel();
}

void TFrameAsym::UpDownClick(ui::Component& Sender, bool up) {
  ui::Edit* edit = &Sender == UpDownX ? EditX : &Sender == UpDownY ? EditY : EditZ;
  double v = 0;
  if (!model::TryStrToFloat(edit->Text(), v)) v = 0;
  v += up ? kStep : -kStep;
  // The coordinate wraps round the cell.
  if (v < 0) v = 1;
  if (v > 1) v = 0;
  edit->SetText(model::FormatFloat(kCoordinateMask, v));
  // Through EditExit, so an arrow click reaches the crystal as typing does.
  EditExit(*edit);
}

void TFrameAsym::ButtonAddClick() {
  // Atoms are added only in the crystal mode: a carbon at the origin, for the user to edit.
  if (m_Model->GetMode() == SOLID_MODE_CRYSTAL)
    m_Model->m_Crystal.m_FracAsym.Add(model::TAtom::Create(6, 0, 0, 0));
  UpdateView();
  // The new atom is the last row; it is selected, ready to edit.
  List->SetItemIndex(List->ItemCount() - 1);
  m_ViewController->OnUpdateModel();
  ShowEditors(false);
}

void TFrameAsym::ButtonRemoveClick() {
  const int row = List->ItemIndex();
  if (row < 0) return;
  ShowEditors(false);
  m_Model->m_Crystal.m_FracAsym.Delete(row);
  UpdateView();
  if (List->ItemCount() > 0) List->SetItemIndex(List->ItemCount() - 1);
  m_ViewController->OnUpdateModel();
}

void TFrameAsym::ButtonPeriodicTableClick() {
  if (FormPeriodicTable == nullptr) return;
  // The table is one window for the program; whoever opens it names the callback.
  FormPeriodicTable->RegisterProcedure([this] { PeriodicTableSelected(); });
  FormPeriodicTable->SetSelectedAtom(EditA->Text());
  // Just under the element editor, its right edge at the frame's.
  FormPeriodicTable->SetLeft(Left() + Width() - FormPeriodicTable->Width());
  FormPeriodicTable->SetTop(EditA->Top() + EditA->Height());
  FormPeriodicTable->ShowModal();
}

void TFrameAsym::PeriodicTableSelected() {
  EditA->SetText(FormPeriodicTable->Selected());
  EditExit(*EditA);
}

}  // namespace crystal::builder
