#include "mdtools/forms/form_rdock.h"

#include <filesystem>

#include "fileio/atomic_file.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/rdock.h"
#include "model/file_error.h"
#include "model/job_queue.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/user_folder.h"
#include "platform/batch_name.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "LabelPrm", "", {8, 12, 100, 16}, "Parameter File : "},
    {Kind::Edit, "EditFilePrm", "", {110, 8, 300, 21}},
    {Kind::Button, "ButtonRefPrm", "", {414, 7, 25, 23}, "..."},
    {Kind::Label, "LabelLigand", "", {8, 42, 100, 16}, "Ligand File : "},
    {Kind::Edit, "EditFileLigand", "", {110, 38, 300, 21}},
    {Kind::Button, "ButtonRefLigand", "", {414, 37, 25, 23}, "..."},
    {Kind::Button, "ButtonRun", "", {364, 72, 75, 25}, "Run"},
    {Kind::OpenDialog, "OpenDialog1"},
};

std::string folderOf(const std::string& path) {
  return fs::path(path).parent_path().string();
}
std::string nameOf(const std::string& path) {
  return fs::path(path).filename().string();
}

}  // namespace

TFormRDock::TFormRDock() : ui::Form("FormRDock", "rDock") {
  ui::Build(*this, kRows);
  QV_BIND(EditFilePrm);
  QV_BIND(EditFileLigand);
  QV_BIND(ButtonRun);
  SetClientSize(448, 106);
  // Run with JM is off until the program wires the main window's switch in.
  host.runWithJM = [] { return false; };
  // The real queue and start; the calls stay in host so a test can see what would be run.
  host.submitJob = [](int priority, int cores, const std::string& user, const std::string& job) {
    return model::SubmitJobToQueue(priority, cores, user, job,
                                   {model::UserFolder(), model::AppPath});
  };
  host.queuePlace = [] { return model::QueuePlaceFor({model::UserFolder(), model::AppPath}); };
  host.start = model::ExecNoWait;
  ui::OnClick(*this, "ButtonRefPrm", [this] { ButtonRefPrmClick(); });
  ui::OnClick(*this, "ButtonRefLigand", [this] { ButtonRefLigandClick(); });
  ui::OnClick(*this, "ButtonRun", [this] { ButtonRunClick(); });
}

void TFormRDock::ButtonRefPrmClick() {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  dialog.request.title = "Open Parameter File";
  dialog.SetFilter("Parameter file(*.prm)|*.prm|All(*,*)|*,*");
  // 1-based: the first entry of the filter, the parameter files.
  dialog.request.filterIndex = 1;
  const std::string current = EditFilePrm->Text();
  // The dialog opens at the file already chosen, else at the molecule's folder.
  dialog.SetInitialDir(current.empty() ? folderOf(windowFile.path) : folderOf(current));
  dialog.SetFileName(current.empty() ? "" : nameOf(current));
  if (dialog.Execute()) EditFilePrm->SetText(dialog.FileName());
}

void TFormRDock::ButtonRefLigandClick() {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  dialog.request.title = "Open Ligand File";
  dialog.SetFilter("SDF file(*.sd,*.sdf)|*.sd;*.sdf|All(*,*)|*,*");
  dialog.request.filterIndex = 1;
  const std::string ligand = EditFileLigand->Text();
  const std::string prm = EditFilePrm->Text();
  // The ligand is usually beside the parameter file, so its folder is the next guess.
  dialog.SetInitialDir(!ligand.empty() ? folderOf(ligand)
                       : !prm.empty()  ? folderOf(prm)
                                       : folderOf(windowFile.path));
  dialog.SetFileName(ligand.empty() ? "" : nameOf(ligand));
  if (dialog.Execute()) EditFileLigand->SetText(dialog.FileName());
}

void TFormRDock::ButtonRunClick() {
  if (EditFilePrm->Text().empty()) {
    ui::ShowMessage("Specify Parameter File.");
    return;
  }
  if (EditFileLigand->Text().empty()) {
    ui::ShowMessage("Specify Ligand File.");
    return;
  }
  const RDockRun run = rdockRun(EditFilePrm->Text(), EditFileLigand->Text(), model::CygwinPath);
  std::string command;
  try {
    // The command line is built first: an unsafe name stops here before any script is written.
    // The queue runs the command from a batch file, which would read a backslash as a folder
    // separator.
    if (host.runWithJM && host.runWithJM())
      platform::refuseBatchPath(fs::path(run.script).replace_extension(".bat").string());
    command = rdockCommandLine(run);
  } catch (const platform::UnsafeBatchNameError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  const bool toQueue = host.runWithJM && host.runWithJM();
  // A queue without a place refuses the job before its script is written.
  if (toQueue && host.queuePlace)
    if (const model::JobSubmission place = host.queuePlace(); !place) {
      ui::ShowMessage(place.failure);
      return;
    }
  try {
    fileio::writeFileAtomically(run.script, rdockScript(run));
  } catch (const model::FileError&) {
    ui::ShowMessage("ERROR: Failed to save " + run.script);
    return;
  }
  if (toQueue) {
    const std::string batch = fs::path(run.script).replace_extension(".bat").string();
    try {
      fileio::writeFileAtomically(batch, command + "\r\n");
    } catch (const model::FileError&) {
      ui::ShowMessage("ERROR: Failed to save " + batch);
      return;
    }
    // The job manager runs batch files: one job of one core at priority 5.
    // A refused job (a full queue, a quote in its path) is not running: the user is told.
    if (const model::JobSubmission queued = host.submitJob(5, 1, model::UserName, batch); !queued)
      ui::ShowMessage(queued.failure);
    return;
  }
  // Mode 1: rDock gets a terminal of its own, so its progress stays in sight.
  host.start("rDock Run", command, 1);
}

}  // namespace mdtools
