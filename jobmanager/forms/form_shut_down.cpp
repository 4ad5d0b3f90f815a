#include "jobmanager/forms/form_shut_down.h"

#include "jobmanager/forms/form_jm.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace jobmanager {
namespace {

const ui::Row kRows[] = {
    {ui::Kind::Label, "Label1", "", {64, 12, 90, 13}, "Shutdown OK?"},
    {ui::Kind::Button, "Yes", "", {24, 36, 75, 25}, "Yes"},
    {ui::Kind::Button, "No", "", {112, 36, 75, 25}, "No"},
};

}  // namespace

TFormShutDown::TFormShutDown() : ui::Form("FormShutDown", "Shutdown") {
  SetBorderStyle(ui::TBorderStyle::Dialog);
  SetClientSize(210, 68);
  // Over every window, so an unattended machine's question is not hidden behind the job list.
  SetStayOnTop(true);
  ui::Build(*this, kRows);
  QV_BIND(Label1);
  QV_BIND(Yes);
  QV_BIND(No);
  // "No" is the default: Enter never powers the machine off.
  No->SetDefault(true);
  No->SetCancel(true);
  ui::OnClick(*this, "Yes", [this] { YesClick(); });
  ui::OnClick(*this, "No", [this] { NoClick(); });
}

void TFormShutDown::YesClick() {
  if (FormJM) FormJM->YesClick();
  // The job manager's handler has usually closed this window already.
  if (Visible()) Close();
}

void TFormShutDown::NoClick() {
  if (FormJM) FormJM->NoClick();
  if (Visible()) Close();
}

}  // namespace jobmanager
