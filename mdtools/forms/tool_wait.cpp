#include "mdtools/forms/tool_wait.h"

#include "model/debug_log.h"
#include "ui/application.h"
#include "ui/events.h"
#include "ui/std_controls.h"

namespace mdtools {

ToolOutcome runPumped(const ToolRun& run, ui::Button& cancel) {
  bool cancelled = false;
  const bool wasVisible = cancel.Visible();
  // The one button that must still answer while the busy state refuses every other command.
  cancel.SetAllowWhileBusy(true);
  cancel.SetVisible(true);
  cancel.SetEnabled(true);
  // The window's own cancel handler comes back after the wait.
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
    // Busy only while the tool runs: the cancel button is restored outside it.
    ui::BusyScope busy(run.program);
    outcome = runTool(pumped);
  }
  ui::OnClick(cancel, previous);
  cancel.SetVisible(wasVisible);
  return outcome;
}

}  // namespace mdtools
