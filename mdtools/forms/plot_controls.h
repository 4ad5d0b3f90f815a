// What the analysis windows share: the Autoscale box and the XMIN..YMAX range edits beside the
// picture, and index groups in a combo box.
#pragma once

#include <span>
#include <string>

#include "mdtools/xvg_plot.h"
#include "ui/controls_fwd.h"

namespace ui {
struct Row;
class Form;
}

namespace mdtools {

// CheckBoxAutoscale, the four range edits and their labels, right of a 560 x 420 picture.
std::span<const ui::Row> plotRangeRows();
// The four range edits' texts.
PlotRange plotRange(const ui::Form& form);
// "n : name" for each group of the index file; the chosen entry kept when keepIndex and it
// still exists, else the first.
void fillGroupCombo(ui::ComboBox& combo, const std::string& ndx, bool keepIndex);

}  // namespace mdtools
