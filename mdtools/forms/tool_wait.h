// The analysis windows' wait for an outside tool: the application is busy (commands of the
// open windows are refused), the loop keeps running so the windows repaint, and the window's
// Cancel button, shown for the wait, ends the tool.
#pragma once

#include <functional>

#include "mdtools/md_tool_run.h"
#include "ui/controls_fwd.h"

namespace mdtools {

// Runs the tool with the pumped wait. `cancel` is shown and enabled while the tool runs
// (and hidden again after); a click on it ends the tool. The tool's own tick still runs.
ToolOutcome runPumped(const ToolRun& run, ui::Button& cancel);

// A window's way of running tools; tests put their own in.
using ToolRunner = std::function<ToolOutcome(const ToolRun&)>;

}  // namespace mdtools
