// What the analysis windows share: the Autoscale box and the XMIN..YMAX range edits beside the
// picture, the picture drawn from an xvg file and its CSV export, and index groups in a combo
// box.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "mdtools/forms/tool_wait.h"
#include "mdtools/xvg_plot.h"
#include "ui/controls_fwd.h"

namespace ui {
struct Row;
class Form;
}  // namespace ui

namespace mdtools {

// CheckBoxAutoscale, the four range edits and their labels, right of a 560 x 420 picture.
std::span<const ui::Row> plotRangeRows();
// The four range edits' texts.
PlotRange plotRange(const ui::Form& form);
// The range edits enabled only while Autoscale is not ticked.
void followAutoscale(const ui::Form& form);
// A new graph: Autoscale ticked, the range edits empty and disabled, no picture, and Redraw and
// Excel disabled until one is drawn.
void resetGraph(const ui::Form& form);

// A plot window's tools run in its work folder: the window's run, which sets the folder.
using FolderToolRun = std::function<ToolOutcome(ToolRun)>;
// The picture of <base>.xvg in the folder: gracebat draws <base>.png (an old one removed first,
// since gracebat leaves it when it fails), mogrify scales it to the image box and the image
// shows it. False after "gracebat failed." or "ERROR: failed to load image file <base>.png".
bool drawXvgPicture(const FolderToolRun& run, const std::string& folder, ToolRun grace,
                    const std::string& base, ui::Image& image);
// Excel: <base>.csv made from <base>.xvg in the folder and opened; "<base>.xvg not found." or
// "Failed to make CSV." when there is nothing to open.
void exportXvgCsv(const FolderToolRun& run, const std::string& folder, const std::string& base,
                  const std::function<void(const std::string&)>& openDocument);
// "n : name" for each group of the index file; the chosen entry kept when keepIndex and it
// still exists, else the first.
void fillGroupCombo(ui::ComboBox& combo, const std::string& ndx, bool keepIndex);

}  // namespace mdtools
