// The remote-job dialog's result retrieval: the "get" button with the fetch of each program
// kind (sftp, or the site client's copy), the import list and its "import" button.
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engines/qm/conformer/forms/form_conflex.h"
#include "engines/qm/forms/gamess_animation_import.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/gamess/forms/gamess_listing_import.h"
#include "engines/qm/gamess/gamess_import.h"
#include "engines/qm/gamess_animation.h"
#include "engines/qm/gaussian/forms/gaussian_animation_import.h"
#include "engines/qm/gaussian/forms/gaussian_output_import.h"
#include "engines/qm/gaussian/gaussian_animation.h"
#include "engines/qm/nwchem/forms/nwchem_animation_import.h"
#include "engines/qm/nwchem/forms/nwchem_output_import.h"
#include "engines/qm/nwchem/nwchem_animation.h"
#include "engines/solid/qe.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/undo_redo.h"
#include "model/user_folder.h"
#include "remote/fetch_run.h"
#include "remote/forms/form_submit_job.h"
#include "remote/job_fetch.h"
#include "remote/shell_text.h"
#include "remote/staging_note.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

constexpr const char* kDeclinedLine = "The host key was not accepted; nothing was sent.";

// A job number or file name for the site client's command line, which a batch file carries.
std::string siteName(const std::string& value, const char* what) {
  // The line goes into a batch file, where most punctuation has a meaning of its own.
  const auto bad = std::find_if(value.begin(), value.end(), [](char c) {
    return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
             c == '.' || c == '_' || c == '+' || c == '-');
  });
  if (value.empty() || bad != value.end())
    throw RefusedValue(std::string("The ") + what + " \"" + value + "\" holds \"" +
                       (bad == value.end() ? std::string() : std::string(1, *bad)) +
                       "\"; only letters, digits and . _ + - are sent to the site client");
  return value;
}

void openInEditor(const std::string& file) {
  try {
    model::OpenInEditor(file, model::EditorPath);
  } catch (const std::exception& e) {
    ui::ShowMessage(file + ": " + e.what());
  }
}

}  // namespace

void TFormSubmitJob::readAsCurrent(const std::string& path) {
  if (fileio::readFile(path)) adoptFile(path);
}

void TFormSubmitJob::getClick() {
  GetResults();
}

void TFormSubmitJob::impButClick() {
  ImportResult();
}

void TFormSubmitJob::ComboBoxProgramBChange() {
  const FetchKind kind = FetchKindOf(ComboBoxProgramB->Text());
  // Turbomole's COSMO jobs take no charge box.
  for (const char* name : {"Charge", "LabelCharge"})
    if (auto* control = tryFind<ui::Control>(name))
      control->SetVisible(kind != FetchKind::Turbomole);
  // The list fits the kind whose files a get fetches; GROMACS and LAMMPS results are not
  // imported here, so the list and its button hide for them.
  const ImportList list = ImportListFor(kind);
  impBox->Items().Clear();
  for (const std::string& entry : list.entries) impBox->Items().Add(entry);
  impBox->SetVisible(list.visible);
  find<ui::Control>("impBut").SetVisible(list.visible);
  if (list.selected >= 0) impBox->SetItemIndex(list.selected);
}

std::string TFormSubmitJob::ReadStCopiedFile() {
  // The site client's answer, which RunSiteCommand's batch writes.
  const fs::path status = fs::path(m_workDir) / "quorva_st.wkf";
  if (!fs::exists(status)) return {};
  model::TFileReader reader(status.string());
  return remote::ReadStCopiedFile(reader.GetStringList());
}

void TFormSubmitJob::GetResults() {
  model::WriteDebugLog("getClick");
  const FileParts f = file();
  // Results land beside the molecule file, where its job was sent from.
  if (!f.folder.empty()) m_workDir = f.folder;
  const std::string typed = getfn->Text();
  const FetchName name = NormaliseFetchName(typed, f.base, FetchKindOf(ComboBoxProgramB->Text()));
  // The field shows the name as the fetch will use it.
  getfn->SetText(name.field);
  // Every queue but ST reaches the server by sftp; under ST the site client copies the files.
  if (Queue->Text() != "ST") {
    model::WriteDebugLog("getsshC");
    FetchResultsSftp();
    return;
  }
  const std::string job = model::Trim(jobno->Text());
  // The site client copies by job number: without one there is nothing to ask for.
  if (job.empty()) {
    ui::ShowMessage("Enter JobNo");
    return;
  }
  try {
    const std::string copy = "stcp -V " + siteName(job, "job number") + " ";
    // A name of the user's own is copied as typed, one file.
    if (!name.standardSet) {
      RunSiteCommand(copy + siteName(name.field, "fetch name"), 9999, 20);
      return;
    }
    const std::string base = siteName(f.base, "base name");
    std::string last;
    // The log or output of the standard set, whichever the job wrote; the last one copied opens.
    for (const char* extension : {".log", ".out"}) {
      RunSiteCommand(copy + base + extension, 9999, 10);
      if (std::string copied = ReadStCopiedFile(); !copied.empty()) last = copied;
    }
    // Checkpoint and punch files are larger: they get twice the time.
    RunSiteCommand(copy + base + ".chk", 9999, 20);
    RunSiteCommand(copy + base + ".pun", 9999, 20);
    if (last.empty()) return;
    const std::string file = (fs::path(m_workDir) / last).string();
    if (!model::FileExists(file)) return;
    // The site client may copy with LF ends; the editor gets the file with CR LF.
    if (model::GetLineEndKind(file) == 10) model::ConvertFileToCrlf(file);
    openInEditor(file);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

std::vector<std::string> TFormSubmitJob::GetRemoteFile(const std::string& name) {
  try {
    RemoteCall call = remoteCall();
    RemoteChannel ch = channel();
    const RemoteFile file = remote::GetRemoteFile(ch, call, name);
    if (file.declined) line(kDeclinedLine);
    for (const std::string& message : file.messages) ui::ShowMessage(message);
    return file.lines;
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return {};
  }
}

void TFormSubmitJob::FetchResultsSftp() {
  try {
    FetchInputs in;
    in.kind = FetchKindOf(ComboBoxProgramB->Text());
    const FileParts f = file();
    in.currentBase = f.base;
    in.name = NormaliseFetchName(getfn->Text(), f.base, in.kind);
    in.fchk = fchk->Checked();
    in.workFolder = m_workDir;
    // The user's limits for a result archive, from the settings file.
    in.archiveLimits.bytes = fileio::ArchiveLimitMiB << 20;
    in.archiveLimits.files = fileio::ArchiveEntryLimit;
    in.archiveLimits.setIn = fileio::archiveLimitsPlace(model::workingSettingsFile());
    const bool freeEnergy = in.kind == FetchKind::Ermod || in.kind == FetchKind::GromacsBar;
    if (freeEnergy && model::Trim(exedir->Text()).empty()) {
      ui::ShowMessage("ERROR: You must enter RemoteDir.");
      return;
    }
    if (in.kind == FetchKind::QuantumEspresso) {
      in.qeOutdir = solid::TQE::GetOutdirFromFile(f.path, ui::ShowMessage);
      if (in.qeOutdir.empty()) return;  // the reader has said why
    }
    const RemoteCall call = remoteCall();
    in.remoteDir = call.parts;
    ui::BusyScope busy("Remote Job Submission");
    if (freeEnergy) {
      // The upload left a note of the local staging folder; the fetch goes back to that folder.
      const std::vector<std::string> note = GetRemoteFile(kStagingNoteName);
      if (note.empty()) return;
      const StagingNote staging = CheckStagingNote(note, model::UserFolder());
      if (!staging.error.empty()) {
        ui::ShowMessage(staging.error);
        return;
      }
      if (!stagingFetchLines) {
        ui::ShowMessage(
            "The ERmod and BAR results are fetched by the free-energy dialogs, "
            "which are not in this program yet.");
        return;
      }
      in.stagingLines = stagingFetchLines(ComboBoxProgramB->Text(), staging.folder);
    }
    const FetchPlan plan = PlanFetch(in);
    // Stale copies go and earlier result folders are moved aside before psftp runs, so whatever
    // is found afterwards came from this fetch.
    PrepareFetch(plan, m_workDir);
    RemoteChannel ch = channel();
    // Steps the plan runs on the server first, in the job folder.
    for (const std::string& script : plan.remoteCommands) {
      echo(script);
      const ChannelRun run = RunInJobFolder(ch, call, script);
      if (run.declined) line(kDeclinedLine);
      if (const std::string failure = ChannelFailure(run); !failure.empty()) line(failure);
      prompt();
    }
    for (const std::string& text : plan.batch) line(text);
    echo("get " + in.name.g);
    const ChannelRun run = RunFetchBatch(ch, call, plan);
    // After a refused key, a time-out or a failed sftp nothing is finished or read locally.
    if (run.declined || run.tool.timedOut || !ChannelFailure(run).empty()) {
      line(run.declined        ? kDeclinedLine
           : run.tool.timedOut ? kSftpTimedOutLine
                               : ChannelFailure(run));
      prompt();
      return;
    }
    const AfterFetch after = FinishFetch(in, m_workDir);
    for (const std::string& kept : after.kept) line("kept the earlier results as " + kept);
    for (const std::string& message : after.messages) ui::ShowMessage(message);
    for (const std::string& file : after.editorFiles) openInEditor(file);
    if (after.selectImport >= 0) impBox->SetItemIndex(after.selectImport);
    if (!after.readStructure.empty()) {
      // Reading the result replaces the molecule, so it is undoable in one step.
      // An undo state that cannot be saved reaches the catch below, and the molecule stays.
      model::PushUndo(0);
      readAsCurrent(after.readStructure);
      model::Store().UndoCount = 1;
      model::undoStateHandlers().call();
    }
    if (after.runImport) ImportResult();
    if (after.prompt) prompt();
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    prompt();
  }
}

void TFormSubmitJob::ImportResult() {
  const FileParts f = file();
  getfn->SetText(f.base);
  // The fetched files carry the molecule's base name and sit beside it.
  const std::string stem = f.folder + "/" + f.base;
  // Entry 0 is the blank choice, which imports nothing; the imports are numbered from 1.
  const int entry = impBox->ItemIndex();
  const FetchKind kind = FetchKindOf(ComboBoxProgramB->Text());
  auto present = [](const std::string& file) {
    if (model::FileExists(file)) return true;
    ui::ShowMessage(file + " not found");
    return false;
  };
  try {
    switch (kind) {
      case FetchKind::Gaussian: {
        const std::string file = stem + ".log";
        if (!present(file)) return;
        namespace g = qm::gaussian;
        if (entry == 1) openInEditor(file);
        // Entries 2 and 3 are the plain and the optimisation or IRC animation, passed as 0 and 1.
        if (entry == 2 || entry == 3) g::impGaussAnimeC(entry - 2, file);
        if (entry == 4) (void)g::impLogMOC("Gaussian MO Plot", file);
        if (entry == 5) (void)g::ImportGaussianFrequencies(file);
        if (entry == 6) (void)g::impLogMOC("Gaussian Archive", file);
        return;
      }
      case FetchKind::Gamess:
      case FetchKind::Gmsrun: {
        const std::string file = stem + ".out";
        if (!present(file)) return;
        if (entry == 1) openInEditor(file);
        if (entry == 2) qm::impGamessAnimeC(file);
        if (entry == 3) (void)qm::importOrbitalListing(qm::gamess::importGamessOrbitals, file);
        if (entry == 4) (void)qm::gamess::ImportGamessFrequencies(file);
        return;
      }
      case FetchKind::NWChem: {
        const std::string file = stem + ".out";
        if (entry <= 0 || !present(file)) return;
        if (entry == 1) openInEditor(file);
        if (entry == 2) qm::nwchem::ImportNWChemAnimation(file);
        if (entry == 3) (void)qm::nwchem::importNWChemMO(file);
        if (entry == 4) (void)qm::nwchem::ImportNWChemFrequencies(file);
        return;
      }
      case FetchKind::Conflex: {
        auto* conflex = ui::app().form<qm::conformer::TFormConflex>();
        if (entry == 1 && present(stem + ".bso")) openInEditor(stem + ".bso");
        if (entry == 2 && present(stem + "-F.mol")) readAsCurrent(stem + "-F.mol");
        if (entry == 3 && present(stem + ".sdf")) {
          readAsCurrent(stem + ".sdf");
          // The conformer search's settings file goes with the structures into its form.
          if (conflex) conflex->LoadConflexIni(stem + ".ini");
        }
        if (entry == 4 && conflex) conflex->Show();
        return;
      }
      default:
        if (entry == 1 && present(stem + ".log")) openInEditor(stem + ".log");
        if (entry == 2 && present(stem + ".out")) openInEditor(stem + ".out");
        return;
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace remote
