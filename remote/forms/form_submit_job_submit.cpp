// The remote-job dialog's submission: the batch system's submit command for the uploaded
// scripts with the job id read back, the site client's submit, and the direct runs.
#include <filesystem>
#include <fstream>

#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "engines/qm/gaussian/gaussian_run.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/shown_file_io.h"
#include "model/debug_log.h"
#include "model/file_reader.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/text_routines.h"
#include "model/text_tokens.h"
#include "model/undo_redo.h"
#include "platform/process.h"
#include "remote/forms/form_submit_job.h"
#include "remote/host_keys.h"
#include "remote/job_scripts.h"
#include "remote/job_send.h"
#include "remote/job_submit.h"
#include "remote/remote_job.h"
#include "remote/shell_text.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

// The site client's "-a" word names the program it runs for any entry; a Gaussian one needs
// the input saved as Gaussian's, whichever version the engine table knows by that name.
bool siteProgramIsGaussian(const std::string& method) {
  for (std::size_t at = method.find("-a "); at != std::string::npos;
       at = method.find("-a ", at + 1)) {
    const std::size_t start = at + 3;
    const std::size_t end = method.find_first_of(" \t", start);
    if (IsGaussianKind(method.substr(start, end - start))) return true;
  }
  return false;
}

}  // namespace

SubmitSpec TFormSubmitJob::submitSpec(int jobIndex, int count) const {
  SubmitSpec s;
  s.queue = Queue->Text();
  s.entry = ComboBoxProgram->Text();
  s.kind = ComboBoxProgramB->Text();
  s.method = ComboBoxMethod->Text();
  s.np = count;
  s.subPath = model::Trim(submitpath->Text());
  s.userNameAscii = model::UserNameAscii;
  const FileParts f = file();
  s.base = f.base;
  s.name = f.name;
  // Each BAR state writes its own submit output, so the states' answers do not overwrite one
  // another.
  if (RemoteJobOf(s.entry) == RemoteJob::GromacsBar) s.tag = std::to_string(jobIndex);
  s.t2subAltTool = site().T2subAltTool;
  return s;
}

void TFormSubmitJob::submitCommand(const std::string& command, const std::string& tag,
                                   const std::string& shown) {
  try {
    RemoteCall call = remoteCall();
    echo(shown);
    if (command.empty()) {
      line("(no submit command for the queue " + Queue->Text() + ")");
      prompt();
      return;
    }
    model::WriteDebugLog(command);
    RemoteChannel ch = channel();
    ui::BusyScope busy("Remote Job Submission");
    // The answer goes to a file in the job folder as well, where the user can look at it later.
    const std::string output = SubmitOutputFile(tag);
    const CommandOutput out = remote::RunRemoteCommand(
        ch, call, CapturedSubmit(QuotedJobFolder(call.parts), command, output), 1);
    // A refused host key or a failed connection shows as it is; there is no answer to read an id
    // from.
    if (out.declined || !out.error.empty()) {
      show(out);
      return;
    }
    for (const auto& l : out.lines) line(l);
    // No id in the answer: the batch system refused the job, though the command itself ran.
    const std::string id = JobIdInSubmitOutput(out.lines);
    if (id.empty()) {
      line("ERROR: the batch system did not take the job (its answer in " + output + " is above)");
    } else {
      jobno->SetText(id);
    }
    prompt();
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::SubmitQueueScript(int count, int jobIndex) {
  const SubmitSpec s = submitSpec(jobIndex, count);
  const auto parts = remoteDirParts();
  std::string logged = "bsubAll";
  for (std::size_t i = 0; i < parts.size() && i < 3; ++i) logged += " " + parts[i];
  model::WriteDebugLog(logged);
  // The submit programs are looked for in the profile's submit path (empty: the server's PATH).
  std::string program = s.subPath + "qsub";
  if (s.queue == "LSF") program = s.subPath + "bsub";
  if (s.queue == "SLURM") program = s.subPath + "sbatch";
  if (s.queue == "llsubmit") program = "llsubmit";
  // A method starting "_a" asks for the site's other submit tool.
  if (s.queue == "T2SUB") {
    std::string rest = s.method, first;
    model::CutToken(rest, first);
    program = first == "_a" ? s.t2subAltTool : "t2sub";
  }
  std::string shown = program + " " + s.kind + " ";
  if (!HasSingleInput()) shown += file().name;
  try {
    submitCommand(QueueSubmitCommand(s), s.tag, shown);
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::SubmitGmsrun() {
  try {
    const SubmitSpec s = submitSpec(0, model::GamessNCpus);
    model::WriteDebugLog(s.method);
    submitCommand(GmsrunSubmitCommand(s), "", "submit " + s.kind + " " + s.name);
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::SubmitCosmo() {
  try {
    const SubmitSpec s = submitSpec(0, 1);
    submitCommand(CosmoSubmitCommand(s), "", "submitx " + s.kind + " " + s.name);
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::SubmitOneJob(int jobIndex) {
  // By the engine table's kind, so that a Gaussian version typed in (g16, g09d) reads its
  // processor count from Link 0 as the listed ones do.
  const RemoteJob kind = RemoteJobOf(ComboBoxProgramB->Text());
  if (kind == RemoteJob::Gaussian) {
    try {
      qm::gaussian::ReadGaussianLink0();
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
      return;
    }
    SubmitQueueScript(qm::gaussian::GaussianNProc, jobIndex);
  } else if (RemoteJobOf(ComboBoxProgram->Text()) == RemoteJob::Gmsrun) {
    SubmitGmsrun();
  } else if (kind == RemoteJob::Turbomole) {
    SubmitCosmo();
  } else {
    SubmitQueueScript(model::GamessNCpus, jobIndex);
  }
}

void TFormSubmitJob::bsubClick() {
  // Full-width characters typed through a Japanese input method become plain ASCII before the
  // method goes to the server.
  ComboBoxMethod->SetText(model::ToHalfWidth(ComboBoxMethod->Text()));
  storeField("ComboBoxMethod");
  for (int i = 0; i < GetJobCount(); ++i) SubmitOneJob(i);
}

void TFormSubmitJob::sendsubClick() {
  // The site client (ST) sends and submits in one step; the other queues upload first and submit
  // only after a good upload.
  if (Queue->Text() != "ST") {
    SendClick();
    if (fileio::SaveDialogDone && bSucceedSend) bsubClick();
    return;
  }
  const std::string entry = ComboBoxProgram->Text();
  const std::string method = ComboBoxMethod->Text();
  const bool gaussian = IsGaussianKind(entry) || siteProgramIsGaussian(method);
  // The site client reads the saved file itself, so a changed molecule is written first, as a
  // Gaussian input where the job is Gaussian's.
  if (gaussian || entry == "dispat") {
    if (const FileParts f = file();
        gaussian && !fileio::HasFormatExtension("gaussian-input", f.path)) {
      adoptFile((fs::path(f.folder) / (f.base + ".gjf")).string());
      model::Store().MoleculeChanged = 1;
    }
    if (model::Store().MoleculeChanged > 0) {
      if (entry == "dispat") model::WriteDebugLog("save " + file().path);
      if (!fileio::saveFile(file().path)) return;
      model::Store().MoleculeChanged = 0;
      model::Store().UndoCount = 0;
      model::DisableUndo();
    }
  }
  std::string command;
  try {
    command = StSubmitCommand(entry, method, file().name);
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // The site client's status file names the job id on its first line.
  RunSiteCommand(command, 9999, 1);
  const fs::path status = fs::path(m_workDir) / "quorva_st.wkf";
  if (!fs::exists(status)) return;
  model::TFileReader reader(status.string());
  const auto lines = reader.GetStringList();
  if (lines.empty()) return;
  if (const std::string id = StJobId(lines.front()); !id.empty()) jobno->SetText(id);
}

void TFormSubmitJob::directRun(const std::string& label, const std::string& body) {
  try {
    RemoteCall call = remoteCall();
    RemoteChannel ch = channel();
    model::WriteDebugLog(label);
    // A first contact asks for the host key here, where the answer can be given.
    const ChannelRun probe = ch.plink(call.login, "exit", "", call.timeout, m_workDir);
    if (probe.declined || !probe.error.empty()) {
      line(probe.declined ? "The host key was not accepted; nothing was sent." : probe.error);
      prompt();
      return;
    }
    const Endpoint endpoint = ChannelEndpoint(call.login);
    const auto fingerprint =
        HostKeyList::read(ch.hostKeyFile()).find(endpoint.keyHost, endpoint.keyPort);
    // A host whose key was not stored on this first contact is not run on.
    if (!fingerprint) return;
    const std::string folder = QuotedJobFolder(call.parts);
    const std::string script = (folder.empty() ? "" : "cd -- " + folder + " && ") + body + "\n";
    // The console runs this script: the engine's command in the job folder.
    model::WriteFileReplacing((fs::path(m_workDir) / "quorva_run.txt").string(), script);
    // The console's terminal passes plink neither a pipe nor our standard input: the
    // password goes as a private file that the console's sh opens and removes at once.
    std::string passwordFile;
    if (!call.login.password.empty()) {
      passwordFile = WritePrivatePasswordFile(call.login.password);
      m_passwordFiles.push_back(passwordFile);
    }
    const platform::ProcessSpec console(
        "/bin/sh",
        ConsoleRunArguments(PlinkArguments(call.login, endpoint, *fingerprint),
                            call.parts.empty() ? "." : call.parts.front(), "quorva_run.txt",
                            passwordFile),
        m_workDir);
    echo(label);
    line(body);
    platform::startDetached(console, platform::Console::Shown, label);
    prompt();
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::RunGauss() {
  try {
    const FileParts f = file();
    directRun("RunGauss", RunGaussCommand(ComboBoxProgramB->Text(), f.name, f.base));
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::RunGamess() {
  try {
    const FileParts f = file();
    directRun("RunGamess", RunGamessCommand(f.name, f.base));
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::RunGmsrunDirect() {
  try {
    const FileParts f = file();
    directRun("run " + ComboBoxProgramB->Text() + " " + f.name,
              RunGmsrunCommand(ComboBoxProgram->Text(), f.base, ComboBoxMethod->Text()));
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::RunCosmoDirect() {
  try {
    const std::string command = RunCosmoCommand(ComboBoxMethod->Text());
    const auto parts = remoteDirParts();
    const std::string folder = QuotedJobFolder(parts);
    RunRemoteCommand((folder.empty() ? "" : "cd -- " + folder + " && ") + command, 1);
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::RunClick() {
  const RemoteJob kind = RemoteJobOf(ComboBoxProgramB->Text());
  if (kind == RemoteJob::Gaussian) {
    RunGauss();
  } else if (kind == RemoteJob::Gamess) {
    RunGamess();
  } else if (kind == RemoteJob::Gmsrun) {
    RunGmsrunDirect();
  } else if (kind == RemoteJob::Turbomole) {
    RunCosmoDirect();
  }
}

void TFormSubmitJob::sendrunClick() {
  SendClick();
  if (!bSucceedSend) return;
  // The listing shows the user what arrived before the run starts.
  MonitorClick("ls");
  RunClick();
}

}  // namespace remote
