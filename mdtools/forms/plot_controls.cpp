#include "mdtools/forms/plot_controls.h"

#include <exception>
#include <string>
#include <vector>

#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_error.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

using ui::Kind;

// The range rows sit in the right-hand column of both plot windows, below their own controls.
const ui::Row kRangeRows[] = {
    {Kind::CheckBox, "CheckBoxAutoscale", "", {576, 316, 120, 17}, "Autoscale", {}, ui::kChecked},
    {Kind::Label, "LabelXMin", "", {576, 340, 40, 13}, "XMIN"},
    {Kind::Edit, "EditXMin", "", {620, 336, 70, 21}},
    {Kind::Label, "LabelXMax", "", {700, 340, 40, 13}, "XMAX"},
    {Kind::Edit, "EditXMax", "", {744, 336, 70, 21}},
    {Kind::Label, "LabelYMin", "", {576, 366, 40, 13}, "YMIN"},
    {Kind::Edit, "EditYMin", "", {620, 362, 70, 21}},
    {Kind::Label, "LabelYMax", "", {700, 366, 40, 13}, "YMAX"},
    {Kind::Edit, "EditYMax", "", {744, 362, 70, 21}},
};

}  // namespace

std::span<const ui::Row> plotRangeRows() {
  return kRangeRows;
}

PlotRange plotRange(const ui::Form& form) {
  return {form.find<ui::Edit>("EditXMin").Text(), form.find<ui::Edit>("EditXMax").Text(),
          form.find<ui::Edit>("EditYMin").Text(), form.find<ui::Edit>("EditYMax").Text()};
}

void fillGroupCombo(ui::ComboBox& combo, const std::string& ndx, bool keepIndex) {
  const int index = combo.ItemIndex();
  combo.Items().Clear();
  std::vector<std::string> groups;
  try {
    groups = gromacs::TGromacs::FindGroups(ndx);
  } catch (const gromacs::GromacsParseError& e) {
    // The reader's summary above its file and line.
    ui::ShowMessage(e.message());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  for (const std::string& group : groups) combo.Items().Add(group);
  // The old position stays while the new list is long enough; otherwise the first group is taken.
  if (keepIndex && index >= 0 && index < combo.Items().Count()) {
    combo.SetItemIndex(index);
  } else if (combo.Items().Count() > 0) {
    combo.SetItemIndex(0);
  }
}

}  // namespace mdtools
