#include "analysis/paired_orbitals/forms/form_pio_summary.h"

#include "analysis/paired_orbitals/pio_summary.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace pio {

namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Memo, "Memo1", "", {4, 4, 312, 360}, "", {}, ui::kReadOnly},
    {Kind::Button, "Quit", "", {240, 370, 75, 25}, "Quit"},
};

}  // namespace

TFormPIOSummary::TFormPIOSummary() : ui::Form("FormPIOSummary", "PIO Summary") {
  ui::Build(*this, kRows);
  QV_BIND(Memo1);
  Memo1->SetScrollBars(ui::TScrollStyle::Vertical);
  Memo1->SetWordWrap(false);
  ui::TFont font = Memo1->Font();
  // A fixed-pitch font keeps the summary's columns lined up; no wrap, for the same reason.
  font.Name = "Courier New";
  font.Size = 9;
  Memo1->SetFont(font);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // On top beside the PIO dialog, which stays on top as well.
  SetStayOnTop(true);
  SetClientSize(320, 400);
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

void TFormPIOSummary::ShowPIOSummary(const std::string& folder, const std::string& ispc) {
  Show();
  PioSummary s;
  try {
    s = ReadPIOSummary(folder, ispc);
  } catch (const std::exception& e) {
    // A file that does not read still shows which pairing was asked for; the reason follows.
    s.memo = PairingText(ispc) + "\r\n";
    s.error = e.what();
  }
  Memo1->SetText(s.memo);
  if (!s.error.empty()) {
    ui::ShowMessage(s.error);
    return;
  }
  // Without a result the caption keeps the pairing it last showed.
  if (s.found) SetCaption("PIO Summary ISPC=" + ispc);
}

}  // namespace pio
