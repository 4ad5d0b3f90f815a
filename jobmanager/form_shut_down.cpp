/*
 * Builds the Yes/No prompt and passes each answer to the job manager's window through FormJM,
 * which is set after construction; while it is null, a click only closes the prompt.
 */
#include "jobmanager/form_shut_down.h"

#include "jobmanager/form_jm.h"

namespace jobmanager {

TFormShutDown::TFormShutDown() : ui::Form("FormShutDown", "Shutdown") {
  SetBorderStyle(ui::TBorderStyle::Dialog);
  SetClientSize(210, 68);
  SetStayOnTop(true);
  Label1 = &add<ui::Label>("Label1");
  Label1->SetBounds(64, 12, 90, 13);
  Label1->SetCaption("Shutdown OK?");
  Yes = &add<ui::Button>("Yes");
  Yes->SetBounds(24, 36, 75, 25);
  Yes->SetCaption("Yes");
  No = &add<ui::Button>("No");
  No->SetBounds(112, 36, 75, 25);
  No->SetCaption("No");
  // "No" is the default: Enter never powers the machine off.
  No->SetDefault(true);
  No->SetCancel(true);
  Yes->OnClick = [this](ui::Component&) { YesClick(); };
  No->OnClick = [this](ui::Component&) { NoClick(); };
}

void TFormShutDown::YesClick() {
  // Powers nothing off itself: ShutDownWindows is called from the job manager's timer tick.
  if (FormJM) FormJM->YesClick();
  // The job manager's handler closes this prompt too if its FormShutDown points here, hence the
  // check.
  if (Visible()) Close();
}

void TFormShutDown::NoClick() {
  if (FormJM) FormJM->NoClick();
  if (Visible()) Close();
}

}  // namespace jobmanager
