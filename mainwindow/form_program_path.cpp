/*
 * Lets the user type or browse for a program path and stores it in the settings. EditProgramPath
 * fills the dialog, waits for OK, looks the entry up by caption and writes the text back. Browsing
 * changes only the edit box, so nothing is stored before OK.
 */
#include "mainwindow/form_program_path.h"

#include "fileio/forms/program_paths_in_use.h"
#include "model/paths.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Edit, "Edit1", "", {8, 12, 360, 21}},
    {Kind::Button, "Browse", "", {376, 10, 70, 25}, "Browse"},
    // Hidden: holds the file filter of Browse, which each caller sets.
    {Kind::Label, "Label1", "", {8, 40, 200, 16}, "*.exe|*.exe|All(*.*)|*.*", {}, ui::kHidden},
    {Kind::Button, "OK", "", {290, 44, 75, 25}, "OK"},
    {Kind::Button, "Cancel", "", {372, 44, 75, 25}, "Cancel"},
    {Kind::OpenDialog, "OpenDialog1"},
};

// Entries that start no menu item of ours.
bool startsNoMenuItem(const std::string& caption) {
  // The match is exact, so a caption reworded at its caller must be reworded here too.
  return caption == "MPICH2 mpiexec Path" || caption == "LAMMPS Program Path" ||
         caption == "OpenSCAD Program Path";
}

}  // namespace

TFormProgramPath::TFormProgramPath() : ui::Form("FormProgramPath", "Program Path") {
  SetClientSize(456, 78);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kRows);
  QV_BIND(Edit1);
  QV_BIND(Label1);
  QV_BIND(OpenDialog1);
  ui::OnClick(*this, "Browse", [this] { BrowseClick(); });
  ui::OnClick(*this, "OK", [this] { SetModalResult(ui::mrOk); });
  ui::OnClick(*this, "Cancel", [this] { Close(); });
}

void TFormProgramPath::BrowseClick() {
  std::string folder, name;
  // Splitting the current text lets the file dialog open in that folder with that name proposed.
  model::SplitDirName(Edit1->Text(), folder, name);
  OpenDialog1->SetInitialDir(folder);
  OpenDialog1->SetFileName(name);
  // Read at each click, so a filter set after construction still takes effect.
  OpenDialog1->SetFilter(Label1->Caption());
  if (OpenDialog1->Execute()) Edit1->SetText(OpenDialog1->FileName());
}

bool EditProgramPath(TFormProgramPath& dialog, const std::string& caption, const std::string& path,
                     const std::function<void()>& updateStartMenuItems) {
  dialog.SetCaption(caption);
  dialog.Edit1->SetText(path);
  if (dialog.ShowModal() != ui::mrOk) return false;
  // The caption names the setting the dialog edits.
  const model::ProgramPathEntry* entry = model::FindProgramPathByCaption(caption);
  // The edited text is dropped here, and the caller gets the same false as for a cancel.
  if (!entry) return false;
  // Stored before the callback runs, so the menu update can already see the new path.
  fileio::programPathInUse(*entry) = dialog.Edit1->Text();
  if (!startsNoMenuItem(caption) && updateStartMenuItems) updateStartMenuItems();
  return true;
}

}  // namespace mainwindow
