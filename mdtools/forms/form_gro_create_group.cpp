/*
 * Lets the user make a new index group out of the atom names found in a coordinate file. Setup
 * takes the index file, asks for the matching .gro file, lists its atom names with checkboxes and
 * then blocks in ShowModal. Each press of Create turns the ticked names, the chosen base group and
 * the typed name into one make_ndx run, which goes through the runner. Setup must come first,
 * because it stores the index path, its folder and the .gro path that Create reads.
 */
#include <filesystem>

#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "mdtools/forms/form_gro_analysis.h"
#include "mdtools/forms/plot_controls.h"
#include "mdtools/gmx_tools.h"
#include "mdtools/xvg_plot.h"
#include "model/paths.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kNameColumns[] = {"Extracted Atom Names"};

const ui::Row kRows[] = {
    {Kind::Label, "LabelGroup", "", {8, 12, 90, 13}, "Current Group"},
    {Kind::ComboBox, "ComboBoxGroup", "", {104, 8, 200, 21}, "", {}, ui::kDropDownList},
    {Kind::ListView, "ListViewAtomNames", "", {8, 40, 296, 200}, "", kNameColumns},
    {Kind::Label, "LabelNewGroupName", "", {8, 252, 100, 13}, "New Group Name"},
    {Kind::Edit, "EditNewGroupName", "", {112, 248, 192, 21}},
    {Kind::Button, "ButtonCreate", "", {68, 280, 75, 25}, "Create"},
    {Kind::Button, "ButtonCancel", "", {148, 280, 75, 25}, "Cancel", {}, ui::kHidden},
    {Kind::Button, "ButtonClose", "", {228, 280, 75, 25}, "Close"},
    {Kind::OpenDialog, "OpenDialog1"},
};

}  // namespace

// "3 : Protein" gives "3". An entry without a blank comes back whole, since substr then runs to
// the end.
std::string groupNumber(const std::string& entry) {
  // The lists show "n : name"; the number is the first word.
  const auto end = entry.find_first_of(" \t");
  return entry.substr(0, end);
}

TFormGroCreateGroup::TFormGroCreateGroup() : ui::Form("FormGroCreateGroup", "Create Group") {
  ui::Build(*this, kRows);
  QV_BIND(ComboBoxGroup);
  QV_BIND(ListViewAtomNames);
  QV_BIND(EditNewGroupName);
  QV_BIND(ButtonCancel);
  SetClientSize(312, 314);
  ListViewAtomNames->SetViewStyle(ui::TViewStyle::Report);
  ListViewAtomNames->SetCheckboxes(true);
  // The row table has already named this column; clearing first keeps it from appearing twice when
  // it is added with a width.
  ListViewAtomNames->ClearColumns();
  ListViewAtomNames->AddColumn("Extracted Atom Names", 200);
  runner = [this](const ToolRun& tool) { return runPumped(tool, *ButtonCancel); };
  ui::OnClick(*this, "ButtonCreate", [this] { ButtonCreateClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
}

void TFormGroCreateGroup::Setup(const std::string& ndx_) {
  ndx = ndx_;
  // The path is split because the tool runs inside the folder and is given the index file by its
  // bare name.
  dir = fs::path(ndx).parent_path().string();
  ndx_fnft = fs::path(ndx).filename().string();
  fillGroupCombo(*ComboBoxGroup, ndx, false);
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  dialog.SetInitialDir(dir);
  dialog.SetFilter("Coordinate file(*.gro)|*.gro");
  // The run's structure file is named like its index file.
  dialog.SetFileName(fs::path(ndx).stem().string() + ".gro");
  // Cancelling here, like a missing or unreadable file below, returns before the form is shown.
  if (!dialog.Execute()) return;
  const std::string path = dialog.FileName();
  if (!fs::exists(path)) {
    ui::ShowMessage("Coordinate file \"" + path + "\" not found.");
    return;
  }
  std::vector<std::string> names;
  try {
    names = groAtomNames(path);
  } catch (const std::exception& e) {
    ui::ShowMessage("Invalid line in gro file.\n" + std::string(e.what()));
    return;
  }
  // Stored only after the names were read, so a rejected file never becomes the tool's input.
  gro = path;
  ListViewAtomNames->ClearItems();
  for (const std::string& name : names) ListViewAtomNames->AddItem(name);
  EditNewGroupName->SetText("");
  ShowModal();
}

// The count serves as the new number only if the combo holds one entry per group: entries 0 to 9
// make the new group 10.
void TFormGroCreateGroup::ButtonCreateClick() {
  // The new group's number: make_ndx appends it after the existing ones, counted from 0.
  const int number = ComboBoxGroup->Items().Count();
  // No group chosen: the atoms are picked from group 0, the whole system.
  const std::string base = ComboBoxGroup->ItemIndex() >= 0
                               ? groupNumber(ComboBoxGroup->Items()[ComboBoxGroup->ItemIndex()])
                               : std::string("0");
  std::vector<std::string> names;
  for (int i = 0; i < ListViewAtomNames->ItemCount(); ++i)
    if (ListViewAtomNames->Item(i).Checked) names.push_back(ListViewAtomNames->Item(i).Caption);
  if (names.empty()) {
    ui::ShowMessage("No terms selected.");
    return;
  }
  std::string name = EditNewGroupName->Text();
  name.erase(0, name.find_first_not_of(" \t"));
  // For a name of blanks only, the first erase empties it; here npos + 1 wraps to 0, so erasing
  // stays valid and the empty name is refused below.
  name.erase(name.find_last_not_of(" \t") + 1);
  // make_ndx reads the name as one word of its own command line.
  if (name.empty() || name.find_first_of(" \t\r\n") != std::string::npos) {
    ui::ShowMessage("Invalid new group name.");
    return;
  }
  ToolRun tool = makeNdxRun(gromacs::GetGroExeSuffix(), gro, ndx_fnft, base, names, number, name);
  // Must be set before the run, as the bare index file name resolves against this folder.
  tool.folder = dir;
  (void)runner(tool);
  // The list is read again, so the new group shows and the choice stays.
  fillGroupCombo(*ComboBoxGroup, ndx, true);
}

}  // namespace mdtools
