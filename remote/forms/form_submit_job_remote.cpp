// The remote-job dialog's operations that reach the server: the channel with the selected
// profile's login, the monitoring buttons, the site client, the sftp test and the tunnel.
#include <filesystem>
#include <fstream>

#include "model/debug_log.h"
#include "model/field_checks.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "model/user_folder.h"
#include "platform/batch_name.h"
#include "remote/forms/form_submit_job.h"
#include "remote/host_keys.h"
#include "remote/queue_kind.h"
#include "remote/remote_dir.h"
#include "remote/shell_text.h"
#include "remote/site_settings.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

// The site client finds the password in this variable of its own environment only.
constexpr const char* kSitePasswordVariable = "QUORVA_ST_PASSWORD";

int integerField(const ui::Edit& edit, const char* shown) {
  if (const auto invalid = model::InvalidCount(edit.Text(), shown)) throw RefusedValue(*invalid);
  return model::StrToInt(edit.Text());
}

std::vector<std::string> readLines(const std::string& path) {
  if (!fs::exists(path)) return {};
  model::TFileReader reader(path);
  return reader.GetStringList();
}

}  // namespace

std::vector<std::string> TFormSubmitJob::remoteDirParts() {
  return SplitRemoteDir(exedir->Text(), {model::UserNameAscii, ComboBoxProgramB->Text(),
                                         file().base, Queue->Text() == "llsubmit"});
}

RemoteCall TFormSubmitJob::remoteCall() {
  RemoteCall call;
  const ServerProfile* p = selected();
  call.login.host = EditHostname->Text();
  call.login.port = integerField(*port, "port");
  call.login.login = EditLoginID->Text();
  call.login.password = EditPasswd->Text();
  call.login.key = key->Text();
  call.login.gatewayPassword = p ? p->GatewayPasswd : std::string();
  call.login.tunnelPort = m_tunnelPort;
  call.parts = remoteDirParts();
  call.workDir = m_workDir;
  call.timeout = std::chrono::seconds(integerField(*timeout, "timeout"));
  return call;
}

RemoteChannel TFormSubmitJob::channel() {
  RemoteChannel::Hooks hooks;
  // An unknown host key is shown to the user first: nothing connects to a host left unchecked.
  hooks.confirmHostKey = [](const std::string& host, int hostPort, const std::string& fingerprint) {
    return ui::MessageDlg("The host key of " + host + " (port " + std::to_string(hostPort) +
                              ") is not known yet:\n" + fingerprint +
                              "\nTrust this key and connect?",
                          ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
  };
  hooks.log = [](const std::string& text) { model::WriteDebugLog(text); };
  // The windows repaint while a tool runs; BusyScope (held by the callers) refuses their
  // commands meanwhile.
  hooks.onTick = ui::messagePump();
  return RemoteChannel(model::UserFile(kHostKeyFileName), hooks);
}

void TFormSubmitJob::show(const CommandOutput& output) {
  if (output.declined) {
    line("The host key was not accepted; nothing was sent.");
  } else if (!output.error.empty()) {
    line(output.error);
  } else {
    for (const auto& text : output.lines) line(text);
  }
  prompt();
}

void TFormSubmitJob::RunRemoteCommand(const std::string& command, int capture) {
  try {
    // The fields are checked first, so a bad port or timeout stops the command before anything
    // connects.
    RemoteCall call = remoteCall();
    RemoteChannel ch = channel();
    ui::BusyScope busy("Remote Job Submission");
    echo(command);
    show(remote::RunRemoteCommand(ch, call, command, capture));
  } catch (const std::runtime_error& e) {
    ui::ShowMessage(e.what());
  } catch (const std::invalid_argument& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::RunSiteCommand(const std::string& command, int lineLimit, int timeoutFactor) {
  echo(command);
  // Under ST the key field names the site client's set-up batch file.
  const std::string setup = key->Text();
  if (!model::FileExists(setup)) {
    ui::ShowMessage(setup + " is not found");
    return;
  }
  // Fixed names in the work folder: the answer is read back from quorva_st.wkf once the batch
  // ends, and the job list's first job number is taken from it again after.
  const fs::path batch = fs::path(m_workDir) / "quorva_st.bat";
  const fs::path output = fs::path(m_workDir) / "quorva_st.wkf";
  try {
    using platform::BatchQuoting;
    std::string call = "call " + command;
    const std::string host = EditHostname->Text();
    const std::string login = EditLoginID->Text();
    // A one-character field is the profile's "*" placeholder, which passes no value.
    if (host.size() > 1) call += " -B " + platform::batchName(host, BatchQuoting::Unquoted);
    if (login.size() > 1) call += " -U " + platform::batchName(login, BatchQuoting::Unquoted);
    // The password goes through the environment, never into the batch file.
    if (EditPasswd->Text().size() > 1) call += std::string(" -P %") + kSitePasswordVariable + "%";
    model::WriteDebugLog(call);
    // The set-up file runs first, so the client's own settings are in place for the call.
    model::WriteFileReplacing(batch, "call \"" + platform::batchName(setup, BatchQuoting::Quoted) +
                                         "\"\r\n" + call + " > quorva_st.wkf\r\n");
    std::error_code ec;
    // An old answer must not pass for this run's one.
    fs::remove(output, ec);
    ToolRequest request;
    request.program = batch.string();
    request.workDir = m_workDir;
    request.timeout = std::chrono::seconds(integerField(*timeout, "timeout") * timeoutFactor);
    request.environment = {{kSitePasswordVariable, EditPasswd->Text()}};
    request.onTick = ui::messagePump();
    ui::BusyScope busy("Remote Job Submission");
    const ToolResult result = RunTool(request);
    fs::remove(batch, ec);
    if (result.timedOut) {
      line("!!!time out!!!");
    } else {
      int shown = 0;
      for (const auto& text : readLines(output.string()))
        // Blank lines are dropped and do not count against the limit.
        if (!model::Trim(text).empty() && shown++ < lineLimit) line(text);
    }
    prompt();
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove(batch, ec);
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::MonitorClick(const std::string& button) {
  try {
    if (button == "ls") {
      SaveProfiles();
      getfn->SetText(file().base);
    }
    MonitorInputs in;
    in.kind = Queue->Text();
    in.admin = adminMode();
    in.advance = advCheck->Checked();
    in.submitPath = model::Trim(submitpath->Text());
    in.userFilter = UserFilter(EditLoginID->Text(), model::UserNameAscii);
    in.jobNo = jobno->Text();
    in.login = EditLoginID->Text();
    in.programBase = ComboBoxProgramB->Text();
    in.jobName = getfn->Text();
    in.catFile = catfn->Text();
    in.remoteDirParts = remoteDirParts();
    if (button == "uacct" || button == "thismonth") {
      const SiteSettings settings = site();
      in.accountingCommand = settings.AccountingCommand;
      in.monthlyAccountingCommand = settings.MonthlyAccountingCommand;
    }
    const MonitorCommand command = MonitorCommandFor(button, in);
    switch (command.route) {
      case CommandRoute::None:
        return;
      case CommandRoute::Message:
        ui::ShowMessage(command.text);
        return;
      case CommandRoute::Site:
        // 9999 lines: a site listing is shown whole.
        RunSiteCommand(command.text, 9999, 1);
        // The job list's first line is its heading; the first job's id leads the second.
        if (button == "bjobsl") {
          const auto lines = readLines((fs::path(m_workDir) / "quorva_st.wkf").string());
          if (lines.size() >= 2) {
            std::string rest = lines[1];
            std::string word;
            model::CutTokenBlank(rest, word);
            jobno->SetText(word);
          }
        }
        return;
      case CommandRoute::RemoteRaw:
        // A command typed into the job field goes to the server only after the user has seen it.
        if (ui::MessageDlg("Send this command to the server?\n" + command.text,
                           ui::TMsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes)
          return;
        RunRemoteCommand(command.text, 1);
        return;
      case CommandRoute::RemotePlain:
        model::WriteDebugLog(command.text);
        RunRemoteCommand(command.text, 0);
        return;
      case CommandRoute::Remote:
        if (button == "ls") {
          model::WriteDebugLog(command.text);
          if (model::Trim(exedir->Text()).rfind('\'', 0) == 0)
            echo("cd " + in.remoteDirParts.front());
        }
        RunRemoteCommand(command.text, 1);
        return;
    }
  } catch (const RefusedValue& e) {
    ui::ShowMessage(e.what());
  } catch (const model::ParseError& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::sftptestClick() {
  try {
    RemoteCall call = remoteCall();
    RemoteChannel ch = channel();
    ui::BusyScope busy("Remote Job Submission");
    echo("<sftp test>");
    show(SftpTest(ch, call, model::UserNameAscii));
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::tunnelClick() {
  try {
    RemoteCall call = remoteCall();
    // A tunnel needs "gateway;target" in the host field.
    if (HostWords(call.login.host).size() < 2) return;
    // One tunnel at a time: a new start replaces the old one.
    stopTunnel();
    RemoteChannel ch = channel();
    std::string error;
    bool declined = false;
    const std::string fingerprint =
        ch.gatewayFingerprint(call.login, call.timeout, error, declined);
    echo("tunnel start " + call.login.host);
    if (fingerprint.empty()) {
      line(declined ? "The host key was not accepted; nothing was sent." : error);
      prompt();
      return;
    }
    // Later connections of this profile go through the local end of the tunnel (tunnelPort).
    const int localPort = FreeLocalPort();
    ToolRequest request;
    request.program = "plink";
    request.args = TunnelArguments(call.login, fingerprint, localPort);
    request.password = call.login.gatewayPassword;
    // The password reaches plink on its own descriptor (request.password), so the logged line
    // holds none.
    std::string logged = "plink";
    for (const auto& a : request.args) logged += " " + a;
    model::WriteDebugLog(logged);
    m_tunnelPid = StartTool(request);
    m_tunnelPort = localPort;
    line("localhost:" + std::to_string(localPort));
    prompt();
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSubmitJob::stopTunnel() {
  if (m_tunnelPid > 0) StopTool(m_tunnelPid);
  m_tunnelPid = 0;
  m_tunnelPort = 0;
}

void TFormSubmitJob::forgetKeyClick() {
  try {
    LoginData login = remoteCall().login;
    if (login.tunnelPort == 0) login.tunnelPort = 1;  // only the key's host and port matter here
    const Endpoint endpoint = ChannelEndpoint(login);
    const std::string where = endpoint.keyHost + " (port " + std::to_string(endpoint.keyPort) + ")";
    ui::ShowMessage(channel().forgetHostKey(endpoint.keyHost, endpoint.keyPort)
                        ? "The host key of " + where + " is forgotten"
                        : "No host key is stored for " + where);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace remote
