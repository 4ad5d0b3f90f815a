#include "mdtools/forms/tool_wait.h"

#include "model/debug_log.h"
#include "ui/application.h"
#include "ui/events.h"
#include "ui/std_controls.h"

namespace mdtools {

ToolOutcome runPumped(const ToolRun& run, ui::Button& cancel) {
  bool cancelled = false;
  const bool wasVisible = cancel.Visible();
  cancel.SetAllowWhileBusy(true);
  cancel.SetVisible(true);
  cancel.SetEnabled(true);
  auto previous = cancel.OnClick;
  ui::OnClick(cancel, [&cancelled] { cancelled = true; });
  ToolRun pumped = run;
  const auto pump = ui::messagePump();
  pumped.onTick = [pump, tick = run.onTick] {
    pump();
    if (tick) tick();
  };
  pumped.cancelled = [&cancelled, other = run.cancelled] {
    return cancelled || (other && other());
  };
  model::WriteDebugLog(commandText(run));
  ToolOutcome outcome;
  {
    ui::BusyScope busy(run.program);
    outcome = runTool(pumped);
  }
  ui::OnClick(cancel, previous);
  cancel.SetVisible(wasVisible);
  return outcome;
}

}  // namespace mdtools
