// The Sterimol window's hooks into the main window.
#include "analysis/sterimol/forms/form_sterimol_param.h"
#include "mainwindow/form_main.h"
#include "model/number_text.h"
#include "ui/application.h"
#include "ui/std_controls.h"

namespace mainwindow {

// Each slot holds a reference to main and reads or sets its controls only when called, so main
// must outlive the slots.
void installSterimolWindow(TFormMain& main, sterimol::TFormSterimolParam& window) {
  // A field whose text is no integer, such as an empty one, gives 0 instead of an error.
  window.host.StartAtom = [&main] { return model::StrToIntDef(main.editGroup.no->Text(), 0); };
  window.host.StopAtom = [&main] { return model::StrToIntDef(main.editGroup.no_z->Text(), 0); };
  window.host.SetMark2Draw = [&main](bool on) { main.viewGroup.Mark2Draw->SetChecked(on); };
  window.host.RedrawMainView = [&main] { main.RedrawMainView(); };
}

}  // namespace mainwindow
