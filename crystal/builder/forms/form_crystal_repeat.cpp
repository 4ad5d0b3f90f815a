/*
 * Lets arrows step three repeat counts and writes each change straight into the crystal. The
 * arrows share one handler, UpDownClick, which tells the axis from the sender's name, moves the
 * number in the matching edit, stores it in the model and then asks the controller to update. The
 * edits hold the window's own counts: a click reads the edit, while the model's count is only
 * written.
 */
#include "crystal/builder/forms/form_crystal_repeat.h"

#include <algorithm>
#include <string>

#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "model/number_text.h"
#include "ui/events.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

const ui::Row kRows[] = {
    {ui::Kind::Label, "LabelA", "", {8, 12, 12, 16}, "a"},
    {ui::Kind::Label, "LabelB", "", {8, 44, 12, 16}, "b"},
    {ui::Kind::Label, "LabelC", "", {8, 76, 12, 16}, "c"},
    // Read-only: the arrows set the counts, so the edits always hold a valid number.
    {ui::Kind::Edit, "EditA", "", {24, 8, 48, 24}, "1", {}, ui::kReadOnly},
    {ui::Kind::Edit, "EditB", "", {24, 40, 48, 24}, "1", {}, ui::kReadOnly},
    {ui::Kind::Edit, "EditC", "", {24, 72, 48, 24}, "1", {}, ui::kReadOnly},
    {ui::Kind::UpDown, "UpDownA", "", {72, 8, 16, 24}},
    {ui::Kind::UpDown, "UpDownB", "", {72, 40, 16, 24}},
    {ui::Kind::UpDown, "UpDownC", "", {72, 72, 16, 24}},
};

}  // namespace

TFormCrystalRepeat::TFormCrystalRepeat(TCrystalModel& model,
                                       views::TCrystalViewController& viewController)
    : ui::Form("FormCrystalRepeat", "Repeat"), m_Model(&model), m_ViewController(&viewController) {
  SetClientSize(110, 106);
  ui::Build(*this, kRows);
  QV_BIND(EditA);
  QV_BIND(EditB);
  QV_BIND(EditC);
  QV_BIND(UpDownA);
  QV_BIND(UpDownB);
  QV_BIND(UpDownC);
  for (ui::Edit* edit : {EditA, EditB, EditC}) {
    ui::TFont font = edit->Font();
    font.Size = 12;  // 16 pixels
    edit->SetFont(font);
  }
  for (ui::UpDown* upDown : {UpDownA, UpDownB, UpDownC})
    ui::OnClick(*upDown, [this](ui::Component& s, ui::TUDBtnType button) {
      UpDownClick(s, button == ui::TUDBtnType::Next);
    });
  // Kept over the builder while the counts are tried out.
  ui::OnShow(*this, [this] { SetStayOnTop(true); });
}

void TFormCrystalRepeat::UpDownClick(ui::Component& Sender, bool up) {
  // The last letter of the name picks both the edit and the count: UpDownB gives 'B', hence EditB
  // and m_nB. Whatever is not 'A' or 'B' falls to c, so the names in kRows must keep their
  // endings.
  const char axis = Sender.Name().back();
  ui::Edit* edit = axis == 'A' ? EditA : axis == 'B' ? EditB : EditC;
  int n = 1;
  if (!model::TryStrToInt(edit->Text(), n)) n = 1;
  // The same 1 to 20 cells along each axis as the wizard's repeat buttons.
  n = std::clamp(n + (up ? 1 : -1), 1, 20);
  // The next click starts from this text, so it gets the held number: at 20 a step up makes 21 and
  // stores 20.
  edit->SetText(std::to_string(n));
  model::TCrystal& c = m_Model->m_Crystal;
  (axis == 'A' ? c.m_nA : axis == 'B' ? c.m_nB : c.m_nC) = n;
  m_ViewController->OnUpdateModel();
}

}  // namespace crystal::builder
