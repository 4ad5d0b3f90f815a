/*
 * Holds what the plot windows share: the axis range controls, the drawing of an .xvg file as a
 * picture, its export to CSV and the filling of a group list. Controls are looked up by name on
 * the form passed in, so a window must have built the range rows first, and for resetGraph also
 * its own ButtonRedraw, ButtonExcel and ImageGraph. External tools run through the caller's
 * FolderToolRun, and their success is judged by the file they should leave behind.
 */
#include "mdtools/forms/plot_controls.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_error.h"
#include "mdtools/energy_data.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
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

const char* const kRangeEdits[] = {"EditXMin", "EditXMax", "EditYMin", "EditYMax"};

}  // namespace

// The span points at a static array, so it stays valid after the call.
std::span<const ui::Row> plotRangeRows() {
  return kRangeRows;
}

// The texts are passed on as typed; nothing is parsed or checked here.
PlotRange plotRange(const ui::Form& form) {
  return {form.find<ui::Edit>("EditXMin").Text(), form.find<ui::Edit>("EditXMax").Text(),
          form.find<ui::Edit>("EditYMin").Text(), form.find<ui::Edit>("EditYMax").Text()};
}

// Only enables or disables the edits; a typed range survives switching Autoscale on and off.
void followAutoscale(const ui::Form& form) {
  const bool autoscale = form.find<ui::CheckBox>("CheckBoxAutoscale").Checked();
  for (const char* name : kRangeEdits) form.find<ui::Edit>(name).SetEnabled(!autoscale);
}

// Sets the edits itself instead of relying on the check box to raise a change event.
void resetGraph(const ui::Form& form) {
  form.find<ui::CheckBox>("CheckBoxAutoscale").SetChecked(true);
  for (const char* name : kRangeEdits) {
    ui::Edit& edit = form.find<ui::Edit>(name);
    edit.SetText("");
    edit.SetEnabled(false);
  }
  form.find<ui::Button>("ButtonRedraw").SetEnabled(false);
  form.find<ui::Button>("ButtonExcel").SetEnabled(false);
  form.find<ui::Image>("ImageGraph").SetPicture(ui::Bitmap());
}

bool drawXvgPicture(const FolderToolRun& run, const std::string& folder, ToolRun grace,
                    const std::string& base, ui::Image& image) {
  const std::string png = (std::filesystem::path(folder) / (base + ".png")).string();
  std::error_code ec;
  // An old picture must go first, or the existence test below would take it for this run's result.
  // With the error code, a failed removal does not throw.
  std::filesystem::remove(png, ec);
  const ToolOutcome outcome = run(std::move(grace));
  if (!std::filesystem::exists(png)) {
    // A gracebat that is not there is named, with where to get it.
    ui::ShowMessage(outcome.startError.empty() ? std::string("gracebat failed.")
                                               : "gracebat failed.\n" + outcome.startError);
    return false;
  }
  // Scaled to the image box here so the picture is not resampled by the form at each paint.
  (void)run(mogrifyRun(base, image.Width(), image.Height()));
  // An existing file may still be unreadable as an image, so loading has its own message.
  try {
    image.SetPicture(ui::Bitmap::LoadFromFile(png));
  } catch (const std::exception&) {
    ui::ShowMessage("ERROR: failed to load image file " + base + ".png");
    return false;
  }
  return true;
}

// The .xvg must already be in the folder; openDocument is called only once a .csv is there.
void exportXvgCsv(const FolderToolRun& run, const std::string& folder, const std::string& base,
                  const std::function<void(const std::string&)>& openDocument) {
  const std::filesystem::path dir(folder);
  if (!std::filesystem::exists(dir / (base + ".xvg"))) {
    ui::ShowMessage(base + ".xvg not found.");
    return;
  }
  ToolRun tool;
  tool.program = "bash";
  tool.args = {"-c", csvCommand(base)};
  (void)run(tool);
  const std::string csv = (dir / (base + ".csv")).string();
  if (!std::filesystem::exists(csv)) {
    ui::ShowMessage("Failed to make CSV.");
    return;
  }
  openDocument(csv);
}

void fillGroupCombo(ui::ComboBox& combo, const std::string& ndx, bool keepIndex) {
  // Read before Clear, which empties the list the index refers to.
  const int index = combo.ItemIndex();
  combo.Items().Clear();
  // Stays empty when the index file cannot be read; the combo is then left empty with nothing
  // selected.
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
    // The position is kept, not the name: index 3 stays with four groups or more, but with three
    // the first is taken.
    combo.SetItemIndex(index);
  } else if (combo.Items().Count() > 0) {
    combo.SetItemIndex(0);
  }
}

}  // namespace mdtools
