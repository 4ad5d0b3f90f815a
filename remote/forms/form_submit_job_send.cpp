// The remote-job dialog's upload: the input of each program kind, the job script and the
// sftp batch of one job, and the template editor.
#include <filesystem>
#include <fstream>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/md/lammps/forms/lammps_start_window.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "engines/qm/gaussian/gaussian_run.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/forms/qe_main_window.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_keywords.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/shown_file_io.h"
#include "model/debug_log.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/program_paths.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "model/user_folder.h"
#include "remote/folder_snapshot.h"
#include "remote/forms/form_submit_job.h"
#include "remote/job_scripts.h"
#include "remote/job_send.h"
#include "remote/remote_job.h"
#include "remote/shell_text.h"
#include "remote/staging_note.h"
#include "remote/zip_archive.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

// The local work files an upload leaves only while the debug memo shows.
constexpr const char* kUploadCopies[] = {"quorva_send.txt", "quorva_script.unix",
                                         "quorva_script2.unix", "quorva_list.unix"};

std::string lower(const std::string& text) {
  return model::LowerCase(text);
}

void markSaved() {
  model::Store().MoleculeChanged = 0;
  model::Store().UndoCount = 0;
  model::DisableUndo();
}

void writeLines(const std::string& path, const std::vector<std::string>& lines, const char* end) {
  // Binary, so each line ends exactly as the caller asks (CR LF or LF).
  std::string text;
  for (const auto& l : lines) text += l + end;
  // Throws model::FileError naming the file and the reason; an old file stays whole.
  model::WriteFileReplacing(path, text);
}

std::optional<std::vector<std::string>> readTemplate(const std::string& path) {
  if (!fs::exists(path)) return std::nullopt;
  model::TFileReader reader(path);
  return reader.GetStringList();
}

}  // namespace

bool TFormSubmitJob::HasSingleInput() const {
  const RemoteJob job = RemoteJobOf(ComboBoxProgramB->Text());
  return job != RemoteJob::Ermod && job != RemoteJob::GromacsBar;
}

int TFormSubmitJob::GetJobCount() const {
  if (RemoteJobOf(ComboBoxProgram->Text()) == RemoteJob::GromacsBar && freeEnergySend.barJobCount)
    return freeEnergySend.barJobCount();
  return 1;
}

bool TFormSubmitJob::saveQuestion() {
  // Only a molecule changed since it was read or saved needs saving before it goes.
  if (model::Store().MoleculeChanged != 1) return true;
  if (ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning, ui::mbYesNo) !=
      ui::mrYes) {
    // A refusal also stops the sending of the later BAR states (SendClick).
    fileio::SaveDialogDone = false;
    return false;
  }
  if (!ShowSaveFile_C || !ShowSaveFile_C()) return false;
  markSaved();
  return true;
}

bool TFormSubmitJob::saveQuietly() {
  if (model::Store().MoleculeChanged != 1) return true;
  if (!fileio::saveFile(file().path)) return false;
  markSaved();
  return true;
}

bool TFormSubmitJob::prepareInput(JobSpec& job, UploadFiles& files) {
  const RemoteJob kind = RemoteJobOf(job.kind);
  // A kept extension, or the first one in its place (the molecule then counts as changed).
  auto keepExtension = [this](const std::vector<std::string>& accepted) {
    const FileParts f = file();
    for (const std::string& e : accepted)
      if (lower(f.ext) == e) return;
    adoptFile((fs::path(f.folder) / (f.base + "." + accepted.front())).string());
    model::Store().MoleculeChanged = 1;
  };
  auto formatExtensions = [](const char* formatId) {
    return fileio::Formats().row(formatId).extensions;
  };
  // The name the remote run takes its input by.
  auto runInput = [this](const char* engineId) {
    return file().base + "." + fileio::Engines().row(engineId).runExtension;
  };
  if (kind == RemoteJob::Gaussian) {
    keepExtension(formatExtensions("gaussian-input"));
    // The job asks the server for as many processors as the input's "%nproc" line.
    qm::gaussian::ReadGaussianLink0();
    job.np = qm::gaussian::GaussianNProc;
    if (model::Store().MoleculeChanged == 1) model::WriteDebugLog("save " + file().path);
    if (!saveQuestion()) return false;
    job.in = file().name;
  } else if (kind == RemoteJob::Gamess || kind == RemoteJob::Gmsrun) {
    keepExtension(formatExtensions("gamess-input"));
    job.np = model::GamessNCpus;
    if (!saveQuestion()) return false;
    job.in = runInput("gamess");
  } else if (kind == RemoteJob::Conflex) {
    const std::string before = file().path;
    keepExtension({fileio::Engines().row("conflex").runExtension});
    // CONFLEX takes no aromatic bond type: such rings go as alternating single and double bonds.
    if (model::HasAromaticBonds()) model::bond44to21();
    if (!saveQuestion()) {
      // A refused save leaves the window on its old file name.
      adoptFile(before);
      return false;
    }
    const FileParts f = file();
    job.in = runInput("conflex");
    // A CONFLEX .ini beside the input goes up with it.
    files.conflexIni = fs::exists(fs::path(f.folder) / (f.base + ".ini"));
  } else if (kind == RemoteJob::Turbomole) {
    keepExtension({"txy"});
    if (!saveQuietly()) return false;
    job.in = file().base + ".xyz";
  } else if (kind == RemoteJob::Gromacs) {
    if (!prepareGromacs()) return false;
    job.in = file().name;
  } else if (kind == RemoteJob::GromacsBar || kind == RemoteJob::Ermod) {
    const FreeEnergySend& fe = freeEnergySend;
    if (!fe.ermodReady || !fe.barJobCount || !fe.stagingFolder) {
      ui::ShowMessage(
          "ERmod and BAR jobs cannot be sent: the free-energy dialogs are not in "
          "this program.");
      return false;
    }
    if (kind == RemoteJob::Ermod && !fe.ermodReady()) {
      ui::ShowMessage(
          "Specify solution, solvent and solute systems on [Setup ERmod] menu before the run.");
      return false;
    }
  } else if (kind == RemoteJob::Lammps) {
    if (!prepareLammps(files)) return false;
    job.in = file().base + ".in";
    // The script's header and launcher follow the keywords' process count and MPI switch.
    const auto& keywords = lammps::lammpsKeywords();
    job.lammpsProcs = keywords.GetProcs();
    job.lammpsMpi = keywords.IsMPI();
  } else if (kind == RemoteJob::NWChem) {
    keepExtension(formatExtensions("nwchem-input"));
    if (!saveQuestion()) return false;
    job.in = file().base + ".nw";
  } else if (kind == RemoteJob::QuantumEspresso) {
    if (!prepareQuantumEspresso(job, files)) return false;
    job.in = model::GetBaseName(file().path) + ".pwin";
  } else {
    if (!saveQuietly()) return false;
    job.in = file().name;
  }
  const FileParts f = file();
  job.name = f.name;
  job.base = f.base;
  job.ext = f.ext;
  return true;
}

// The staging of an ERmod job, or of a BAR job at its first state, and the state's script,
// by the free-energy dialogs; then the note of the staging folder that the fetch reads back.
bool TFormSubmitJob::prepareFreeEnergy(const JobSpec& job, UploadFiles& files) {
  const FreeEnergySend& fe = freeEnergySend;
  const std::string dirname = exedir->Text();
  // The queue has a script name here: the built-in script refused any other.
  const QueueScriptName queue = ScriptNameForQueue(job.queue);
  if (RemoteJobOf(job.entry) == RemoteJob::Ermod) {
    // The script is written only where none is: an earlier, failed send's copy goes first.
    const fs::path script = fs::path(m_workDir) / "quorva_script.unix";
    std::error_code ec;
    fs::remove(script, ec);
    if (!fe.ermodSetupRemote(script.string(), dirname)) return false;
    files.stagingLines = fe.ermodPutLines();
  } else {
    if (job.jobIndex == 0) {
      if (!fe.barSetupRemote(dirname)) return false;
      files.stagingLines = fe.barPutLines();
    }
    if (!fe.barScript(job.jobIndex, (fs::path(m_workDir) / "quorva_script.txt").string(),
                      queue.mode))
      return false;
  }
  // No upload lines means the dialog could not stage the job.
  if (files.stagingLines.empty() &&
      (RemoteJobOf(job.entry) == RemoteJob::Ermod || job.jobIndex == 0))
    return false;
  const std::string folder = fe.stagingFolder(job.entry);
  files.stagingNote = (fs::path(folder) / kStagingNoteName).string();
  writeLines(files.stagingNote, {folder}, "\n");
  return true;
}

bool TFormSubmitJob::prepareGromacs() {
  const auto& keywords = gromacs::gromacsKeywords();
  if (keywords.DoExtend()) return true;
  // acpype builds the topology from a mol2; the other routes start from a PDB.
  const std::string ext = keywords.DoAcpype() ? "mol2" : "pdb";
  const FileParts f = file();
  const std::string path = (fs::path(f.folder) / (f.base + "." + ext)).string();
  const bool changed = model::Store().MoleculeChanged > 0;
  // Already in that format and saved: it goes as it is.
  if (path == f.path && !changed) return true;
  if (changed && fs::exists(path)) {
    const std::string name = fs::path(path).filename().string();
    const std::string ask = model::Language == "JP"
                                ? name + "を上書き保存しますか?"
                                : "Are you sure you want to overwrite " + name + "?";
    if (ui::MessageDlg(ask, ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) != ui::mrYes)
      return false;
  }
  // A failed save leaves the changed flag as it was, so the molecule is not taken for saved.
  const int oldChanged = model::Store().MoleculeChanged;
  if (!fileio::saveFile(path)) {
    model::Store().MoleculeChanged = oldChanged;
    ui::ShowMessage("Failed to save as " + ext);
    return false;
  }
  adoptFile(path);
  return true;
}

bool TFormSubmitJob::prepareLammps(UploadFiles& files) {
  auto& keywords = lammps::lammpsKeywords();
  if (model::Trim(keywords.GetInString()).empty()) {
    ui::ShowMessage("Generate input file with LAMMPS Keywords before the run.");
    return false;
  }
  // The data file's types, which the input's many-body potential lists in the same order.
  const std::vector<std::string> atomTypes = md::moleculeAtomTypes();
  std::string data;
  if (keywords.IsSpecifyData()) {
    data = keywords.GetDataFile();
  } else if (model::MDCellSet && md::TMD::IsTiltCell(md::mainCell())) {
    try {
      // Writing the data file queues nothing, so the job manager's switch plays no part.
      data = lammps::WriteDataFile(keywords, file().path, md::runContextFromWindow(false),
                                   ui::ShowMessage);
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
      return false;
    }
  } else {
    ui::ShowMessage(
        "No available simulation box found. Set Simulation Box in LAMMPS Keyword Setup before "
        "run.");
    return false;
  }
  if (data.empty()) return false;
  adoptFile(data);
  const FileParts f = file();
  const std::string input = (fs::path(f.folder) / (f.base + ".in")).string();
  if (fs::exists(input)) {
    const std::string ask = model::Language == "JP" ? input + " は既に存在します。上書きしますか？"
                                                    : input + " already exists. Overwrite?";
    if (ui::MessageDlg(ask, ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) != ui::mrYes)
      return false;
  }
  std::error_code ec;
  fs::remove(input, ec);
  try {
    lammps::TLammps::WriteInFile(keywords, input, data, atomTypes);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    ui::ShowMessage("Failed to make the input file.");
    return false;
  }
  files.dataFile = data;
  // Metal units go with a potential file from the potentials folder, sent along with the job.
  if (keywords.GetUnits() == "metal" && !keywords.GetPotentialFile().empty())
    files.potentialFile =
        (fs::path(lammps::LammpsPotentialsFolder(model::LammpsPath)) / keywords.GetPotentialFile())
            .string();
  adoptFile(input);
  return true;
}

bool TFormSubmitJob::prepareQuantumEspresso(JobSpec& job, UploadFiles& files) {
  if (const FileParts f = file(); !fileio::HasFormatExtension("qe-input", f.path)) {
    adoptFile(f.folder + "/" + model::GetBaseName(f.path) + ".pwin");
    model::Store().MoleculeChanged = 1;
  }
  auto& keywords = solid::qeKeywords();
  const auto dir = solid::TQE::SetOutputDir(file().path, keywords.SavedCtrl, ui::ShowMessage);
  // The save below writes into the folder "Continue" found.
  if (dir.continueOutDir) keywords.ContinueOutDir = *dir.continueOutDir;
  if (!dir) {
    if (!dir.failure.empty()) ui::ShowMessage(dir.failure);
    return false;
  }
  keywords.bSaveForRemote = true;
  const bool saved = ShowSaveFile_C && ShowSaveFile_C();
  keywords.bSaveForRemote = false;
  if (!saved) return false;
  markSaved();
  const solid::TQECtrl& ctrl = keywords.SavedCtrl;
  job.qeProcs = ctrl.NMPI;
  job.qeMpi = ctrl.MPI;
  // Anything but "Create" continues from an earlier output folder.
  job.qeContinue = ctrl.TypeOutDir != "Create";
  job.qeExec = keywords.GetExecName(model::QEPath);
  const FileParts input = file();
  std::string outdir = model::Trim(solid::TQE::GetOutdirFromFile(input.path, ui::ShowMessage));
  // Trailing slashes off, so the folder's own name is what the server gets.
  while (outdir.size() > 1 && (outdir.back() == '/' || outdir.back() == '\\')) outdir.pop_back();
  job.qeOutdir = fs::path(outdir).filename().string();
  files.inputPath = input.path;
  for (const auto& pseudo : keywords.Attributes.GetPseudoFileList(solid::pseudoDirInUse()))
    files.pseudoFiles.push_back(pseudo);
  // A continued run needs the earlier output: the local folder is zipped and sent with the job.
  if (job.qeContinue) {
    RequirePlainName(job.qeOutdir, "output folder");
    // The output folder may be given relative to the input's folder rather than the working one.
    const fs::path local =
        fs::is_directory(outdir) ? fs::path(outdir) : fs::path(input.folder) / job.qeOutdir;
    files.archivePath = local.string() + "_before.zip";
    zipOutputFolder(local.string(), files.archivePath);
  }
  return true;
}

JobScript TFormSubmitJob::makeScript(const JobSpec& job, UploadFiles& files) {
  model::WriteDebugLog(ProgramCommand(job.entry, job.kind));
  JobScript script;
  // A template entry names a script file of the program folder; the others use the built-in script.
  if (IsTemplateEntry(job.entry)) {
    script = TemplateScript(job, readTemplate(model::AppPath + job.entry));
  } else {
    script = BuiltInScript(job, site());
  }
  if (RemoteJobOf(job.entry) == RemoteJob::Gromacs) {
    const auto& keywords = gromacs::gromacsKeywords();
    gromacs::TGromacs::MakeScript(
        fileio::moleculeFromStore(), keywords, (fs::path(m_workDir) / "quorva_script.txt").string(),
        job.in, ScriptNameForQueue(job.queue).mode, model::UserFolder(), model::CygwinPath);
    // A solvent other than water needs its residue's topologies and coordinates from the program's
    // solvent library on the server as well.
    for (int slot = 1; slot <= 4; ++slot) {
      if (keywords.DoSolvateInsertMolecules(slot) != 2) continue;
      const std::string r = keywords.GetSolventResidue(slot);
      for (const char* suffix : {".itp", "_OPLS.itp", ".gro"})
        files.solventFiles.push_back(model::UserFile("gmx_solvent/") + r + suffix);
    }
  }
  if (RemoteJobOf(job.kind) == RemoteJob::Turbomole) {
    const fs::path list = fs::path(m_workDir) / "quorva_list.txt";
    // The COSMO run reads the molecule's name and charge from this list; the server gets it with LF
    // ends.
    writeLines(list.string(), {job.in + " " + find<ui::ComboBox>("Charge").Text()}, "\r\n");
    model::CopyFileLf(list.string(), (fs::path(m_workDir) / "quorva_list.unix").string());
  }
  return script;
}

bool TFormSubmitJob::SendJob(int jobIndex) {
  bSucceedSend = false;
  model::WriteDebugLog("send " + file().path);
  // The job runs with the profile as edited, so the profiles are kept first.
  SaveProfiles();
  JobSpec job;
  job.entry = ComboBoxProgram->Text();
  job.kind = ComboBoxProgramB->Text();
  job.queue = Queue->Text();
  job.method = ComboBoxMethod->Text();
  job.userNameAscii = model::UserNameAscii;
  job.jobIndex = jobIndex;
  UploadFiles files;
  const FileParts start = file();
  m_workDir = start.folder.empty() ? fs::current_path().string() : start.folder;
  // What no answer of the user can mend is refused before any question is asked or any file
  // written: the remote folder of a many-file job, a name the remote lines cannot hold, the
  // queue of an engine whose script it names, the profile's port, time-out, host and login,
  // and a remote folder the command line cannot hold.
  try {
    // ERmod and BAR jobs send several files into one folder, which the user must name.
    if (!HasSingleInput() && model::Trim(exedir->Text()).empty()) {
      line("ERROR: You must enter RemoteDir.");
      prompt();
      return false;
    }
    RequireQueueScript(job);
    if (HasSingleInput()) RequireSendableName(job.entry, start.name, "file name");
    const RemoteCall call = remoteCall();
    (void)ChannelEndpoint(call.login);
    // The remote folders go into the command line as they are quoted there.
    (void)RemoteCommandLine(call.parts.empty() ? std::string() : call.parts.front());
    (void)QuotedJobFolder(call.parts);
  } catch (const std::runtime_error& e) {
    ui::ShowMessage(e.what());
    return false;
  } catch (const std::invalid_argument& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  // A send that does not go through leaves the folder as the user had it: the inputs,
  // scripts and copies made for it go, a file it rewrote gets its earlier bytes back.
  const FolderSnapshot before(m_workDir);
  const int changed = model::Store().MoleculeChanged;
  // Only what the send writes is put back: the scratch files (quorva_...), the input and the
  // files named after it (its copies, its .ini), under the name it had and the one the
  // preparation gave it, and the LAMMPS and Quantum ESPRESSO files the job names.
  const auto ours = [this, &start, &files](const std::string& name) {
    const auto startsWith = [&name](const std::string& head) {
      return !head.empty() && name.compare(0, head.size(), head) == 0;
    };
    if (startsWith("quorva") || startsWith(start.base) || startsWith(file().base)) return true;
    for (const std::string& named :
         {files.dataFile, files.potentialFile, files.inputPath, files.archivePath})
      if (!named.empty() && fs::path(named).filename().string() == name) return true;
    return false;
  };
  try {
    if (uploadJob(job, files)) return true;
  } catch (...) {
    putBack(before, ours, start.path, changed);
    throw;
  }
  putBack(before, ours, start.path, changed);
  return false;
}

void TFormSubmitJob::putBack(const FolderSnapshot& before,
                             const std::function<bool(const std::string& name)>& ours,
                             const std::string& path, int changed) {
  // Left for inspection while the debug memo shows, as after a successful send.
  if (DebugMemoVisible && DebugMemoVisible()) return;
  const FolderSnapshot::Restored done = before.restore(ours);
  for (const auto& name : done.notRestored)
    line("ERROR: " + name + " was changed for this job and could not be put back.");
  if (!done.notRestored.empty()) prompt();
  // The window goes back to its file when the file it names now was removed or rewritten,
  // so the molecule is not taken for saved in a file that no longer holds it.
  const fs::path now = fs::path(file().path).lexically_normal();
  for (const auto& touched : done.touched) {
    if (fs::path(touched).lexically_normal() == now) {
      adoptFile(path);
      model::Store().MoleculeChanged = changed;
      break;
    }
  }
}

bool TFormSubmitJob::uploadJob(JobSpec& job, UploadFiles& files) {
  const int jobIndex = job.jobIndex;
  try {
    if (!prepareInput(job, files)) return false;
    const std::string inputFolder = file().folder;
    // The scratch files follow the input, which the preparation may have given a new name or
    // folder.
    m_workDir = inputFolder.empty() ? fs::current_path().string() : inputFolder;
    // Every name below goes into remote shell and psftp lines, each quoted there.
    if (HasSingleInput()) {
      RequireSendableName(job.entry, job.name, "file name");
      RequireSendableName(job.entry, job.in, "input name");
    }
    RemoteCall call = remoteCall();
    const JobScript script = makeScript(job, files);
    if (!HasSingleInput() && !prepareFreeEnergy(job, files)) {
      prompt();
      return false;
    }
    if (find<ui::CheckBox>("sendfchk").Checked())
      for (const char* ext : {".fch", ".fchk"})
        if (fs::exists(fs::path(m_workDir) / (job.base + ext)))
          files.fchFiles.push_back(job.base + ext);
    const UploadBatch batch = JobUploadBatch(job, script, call.parts, files);
    // The later states of a BAR job go into the folder its first state has just filled.
    const std::string cleanUp =
        RemoteJobOf(job.entry) == RemoteJob::GromacsBar && jobIndex > 0
            ? std::string()
            : CleanUpCommand(call.parts, job.base, find<ui::CheckBox>("delchk").Checked());
    WriteUploadCopies(m_workDir, job, script, files);
    for (const auto& notice : script.notices) line(notice);
    for (const auto& l : batch.lines) line(l);
    line("quit");
    echo(HasSingleInput() ? "send " + job.name : "send files");
    line("(please wait...)");
    RemoteChannel ch = channel();
    ui::BusyScope busy("Remote Job Submission");
    const UploadOutcome outcome = RunUpload(ch, call, cleanUp, batch);
    if (outcome.declined) line("The host key was not accepted; nothing was sent.");
    for (const auto& l : outcome.lines) line(l);
    if (!outcome.succeeded) {
      prompt();
      return false;
    }
    // Left for inspection while the debug memo shows.
    if (!DebugMemoVisible || !DebugMemoVisible()) {
      std::error_code ec;
      for (const char* name : kUploadCopies) fs::remove(fs::path(m_workDir) / name, ec);
      fs::remove(fs::path(m_workDir) / (job.name + "_unix"), ec);
      fs::remove(fs::path(m_workDir) / (job.base + ".ini_unix"), ec);
    }
    if (job.queue == "T2SUB") {
      const std::string folder = QuotedJobFolder(call.parts);
      show(remote::RunRemoteCommand(ch, call,
                                    "sleep 1; " +
                                        (folder.empty() ? "" : "cd -- " + folder + " && ") +
                                        "cat " + script.remoteName,
                                    1));
    }
    bSucceedSend = true;
    prompt();
    return true;
  } catch (const SendRefused& e) {
    ui::ShowMessage(e.what());
  } catch (const std::runtime_error& e) {
    ui::ShowMessage(e.what());
  } catch (const std::invalid_argument& e) {
    ui::ShowMessage(e.what());
  }
  return false;
}

void TFormSubmitJob::zipOutputFolder(const std::string& folder, const std::string& archive) {
  if (!fs::is_directory(folder)) throw SendRefused("ERROR: " + folder + " was not found.");
  zipFolder(folder, archive);
}

void TFormSubmitJob::SendClick() {
  // Cleared by a refused save; the loop then stops, as it does at the first failed state.
  fileio::SaveDialogDone = true;
  for (int i = 0; i < GetJobCount(); ++i) {
    SendJob(i);
    if (!fileio::SaveDialogDone || !bSucceedSend) break;
  }
}

void TFormSubmitJob::sceditClick() {
  model::WriteDebugLog(ComboBoxProgramB->Text());
  const std::string entry = ComboBoxProgram->Text();
  const std::string file = model::AppPath + entry;
  if (!fs::exists(file)) {
    if (ui::MessageDlg(entry + " not found. Create new file OK?", ui::TMsgDlgType::Warning,
                       ui::mbYesNo) != ui::mrYes)
      return;
    // A new template starts as a minimal script: for GAMESS a PBS job on 4 cores, otherwise the
    // program fed the input ($0) and writing $1.log.
    std::vector<std::string> lines = {"#!/bin/bash"};
    if (RemoteJobOf(ComboBoxProgramB->Text()) == RemoteJob::Gamess) {
      lines.insert(
          lines.end(),
          {"#PBS -l nodes=1:ppn=4", "cd ${PBS_O_WORKDIR}", "mkdir -p $HOME/scr",
           "export TMPDIR=$HOME", "export SCR=$TMPDIR/scr", "export USERSCR=$TMPDIR/scr",
           "rm -f $USERSCR/*", "$HOME/gamess/rungms $1 00 4 > $1.out", "cp $USERSCR/$1.dat $1.pun",
           "mv $USERSCR/$1.trj $1.trj", "mv $USERSCR/$1.rst $1.rst", "mv $USERSCR/$1.efp $1.efp"});
    } else {
      lines.push_back(ComboBoxProgramB->Text() + " < $0 > $1.log");
    }
    try {
      writeLines(file, lines, "\r\n");
    } catch (const std::runtime_error& e) {
      ui::ShowMessage(e.what());
      return;
    }
  }
  model::OpenInEditor(file, model::EditorPath);
}

}  // namespace remote
