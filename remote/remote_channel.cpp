#include "remote/remote_channel.h"

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "model/run_time_text.h"
#include "platform/temp_file.h"
#include "remote/host_keys.h"
#include "remote/shell_text.h"

namespace remote {
namespace {

// PuTTY's words when -batch meets a host key it has no record of, and when the server's key is not
// the one -hostkey named.
constexpr const char* kUnknownKey = "Cannot confirm a host key in batch mode";
constexpr const char* kChangedKey = "Host key not in manually configured list";

void refuseOption(const std::string& value, const std::string& what) {
  // A value opening with "-" would reach plink as a switch of its own.
  if (!value.empty() && value.front() == '-')
    throw RefusedValue("The " + what + " \"" + value + "\" begins with \"-\"");
}

// The switches both tools share, in the order plink and psftp document them.
std::vector<std::string> commonHead(const Endpoint& endpoint, const std::string& fingerprint) {
  return {"-batch", "-hostkey", fingerprint, "-P", std::to_string(endpoint.connectPort)};
}

void addLogin(std::vector<std::string>& args, const LoginData& login, const Endpoint& endpoint,
              const std::string& password) {
  args.insert(args.end(), {"-l", login.login});
  // Through a tunnel the key file is the gateway's (TunnelArguments), so the target login leaves it
  // out. The password never goes on the command line: RunTool hands it over on descriptor 3.
  if (!login.key.empty() && !endpoint.tunnel) args.insert(args.end(), {"-i", login.key});
  if (!password.empty()) args.insert(args.end(), {"-pwfile", kPasswordFile});
  args.push_back(endpoint.connectHost);
}

// The line for the log only, never run by a shell; the password is not in it.
std::string joined(const std::string& program, const std::vector<std::string>& args) {
  std::string line = program;
  for (const auto& a : args) line += " " + a;
  return line;
}

// An empty folder as the probe's home, so PuTTY's own cache of host keys is never read.
class ProbeHome {
 public:
  ProbeHome() {
    std::string pattern = (platform::tempFolder() / "qv_probeXXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ProbeHome() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

std::string lastLine(const std::string& text) {
  const std::string trimmed = model::TrimRight(text);
  const auto end = trimmed.find_last_of('\n');
  return model::Trim(end == std::string::npos ? trimmed : trimmed.substr(end + 1));
}

}  // namespace

std::vector<std::string> HostWords(const std::string& hostField) {
  std::vector<std::string> words;
  std::string word;
  // The blank added at the end closes the last word.
  for (char c : hostField + " ") {
    if (c == ';' || c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

Endpoint ChannelEndpoint(const LoginData& login) {
  const auto words = HostWords(login.host);
  if (words.empty()) throw RefusedValue("Enter the Hostname");
  if (model::Trim(login.login).empty()) throw RefusedValue("Enter the LoginID");
  for (const auto& w : words) refuseOption(w, "host");
  refuseOption(login.login, "login");
  Endpoint endpoint;
  // The key to check is the target's: through a tunnel plink connects to localhost but meets the
  // target's SSH server there.
  endpoint.keyHost = words.size() > 1 ? words[1] : words[0];
  endpoint.keyPort = login.port;
  if (words.size() > 1) {
    if (login.tunnelPort <= 0) throw RefusedValue("Start the tunnel to " + words[1] + " first");
    endpoint.tunnel = true;
    endpoint.connectHost = "localhost";
    endpoint.connectPort = login.tunnelPort;
  } else {
    endpoint.connectHost = words[0];
    endpoint.connectPort = login.port;
  }
  return endpoint;
}

std::vector<std::string> PlinkArguments(const LoginData& login, const Endpoint& endpoint,
                                        const std::string& fingerprint) {
  auto args = commonHead(endpoint, fingerprint);
  addLogin(args, login, endpoint, login.password);
  return args;
}

std::vector<std::string> PsftpArguments(const LoginData& login, const Endpoint& endpoint,
                                        const std::string& fingerprint,
                                        const std::string& batchFile) {
  auto args = commonHead(endpoint, fingerprint);
  args.insert(args.end(), {"-be", "-b", batchFile});
  addLogin(args, login, endpoint, login.password);
  return args;
}

std::vector<std::string> TunnelArguments(const LoginData& login, const std::string& fingerprint,
                                         int localPort) {
  const auto words = HostWords(login.host);
  if (words.size() < 2) throw RefusedValue("The Hostname names no tunnel (gateway;target)");
  Endpoint gateway{words[0], login.port, words[0], login.port, false};
  auto args = commonHead(gateway, fingerprint);
  // The key belongs to the gateway's login, so the tunnel takes it.
  LoginData gatewayLogin = login;
  gatewayLogin.password = login.gatewayPassword;
  // No shell on the gateway, only the forward. It listens on 127.0.0.1 alone so that no other
  // machine can use it, and the target's SSH port is taken to be the profile's port too.
  args.insert(args.end(), {"-N", "-L",
                           "127.0.0.1:" + std::to_string(localPort) + ":" + words[1] + ":" +
                               std::to_string(login.port)});
  addLogin(args, gatewayLogin, gateway, gatewayLogin.password);
  return args;
}

std::string FingerprintIn(const std::string& toolOutput) {
  const auto at = toolOutput.find("SHA256:");
  if (at == std::string::npos) return {};
  auto end = at;
  while (end < toolOutput.size() && !std::isspace(static_cast<unsigned char>(toolOutput[end])))
    ++end;
  std::string fingerprint = toolOutput.substr(at, end - at);
  // Checked, so that a stray "SHA256:" elsewhere in the tool's text is not taken for a key.
  return IsHostKeyFingerprint(fingerprint) ? fingerprint : std::string();
}

RemoteChannel::RemoteChannel(std::string hostKeyFile, Hooks hooks)
    : m_hostKeyFile(std::move(hostKeyFile)), m_hooks(std::move(hooks)) {}

bool RemoteChannel::forgetHostKey(const std::string& host, int port) {
  HostKeyList list = HostKeyList::read(m_hostKeyFile);
  if (!list.forget(host, port)) return false;
  list.write(m_hostKeyFile);
  return true;
}

std::string RemoteChannel::fingerprintFor(const std::string& connectHost, int connectPort,
                                          const std::string& keyHost, int keyPort,
                                          std::chrono::milliseconds timeout, ChannelRun& run) {
  HostKeyList list = HostKeyList::read(m_hostKeyFile);
  // A stored key is used as it is; only a first contact probes the server.
  if (auto known = list.find(keyHost, keyPort)) return *known;
  ProbeHome home;
  ToolRequest probe;
  probe.program = "plink";
  // Without -hostkey and with an empty home, plink -batch stops at the unknown key and prints its
  // fingerprint on stderr; the "exit" never runs.
  probe.args = {"-batch", "-P", std::to_string(connectPort), connectHost, "exit"};
  probe.timeout = timeout;
  probe.environment = {{"HOME", home.path()}, {"XDG_CONFIG_HOME", home.path()}};
  probe.onTick = m_hooks.onTick;
  if (m_hooks.log) m_hooks.log(joined(probe.program, probe.args));
  run.tool = RunTool(probe);
  const std::string fingerprint = FingerprintIn(run.tool.err);
  if (!run.tool.startError.empty()) {
    run.error = "plink: " + run.tool.startError;
  } else if (run.tool.timedOut) {
    run.error = "!!! time out !!!";
    // Any other answer (connection refused, no such host) means no key was learnt.
  } else if (run.tool.err.find(kUnknownKey) == std::string::npos || fingerprint.empty()) {
    run.error = "Cannot learn the host key of " + keyHost + " (port " + std::to_string(keyPort) +
                "): " + lastLine(run.tool.err);
  } else if (!m_hooks.confirmHostKey || !m_hooks.confirmHostKey(keyHost, keyPort, fingerprint)) {
    run.declined = true;
  } else {
    list.store(keyHost, keyPort, fingerprint);
    list.write(m_hostKeyFile);
    return fingerprint;
  }
  return {};
}

ChannelRun RemoteChannel::runChecked(
    const Endpoint& endpoint, ToolRequest request,
    const std::function<std::vector<std::string>(const std::string&)>& args) {
  ChannelRun run;
  const std::string fingerprint =
      fingerprintFor(endpoint.connectHost, endpoint.connectPort, endpoint.keyHost, endpoint.keyPort,
                     request.timeout, run);
  if (fingerprint.empty()) return run;
  // The probe's result is dropped, so the caller sees the real tool's run alone.
  run = {};
  request.args = args(fingerprint);
  request.onTick = m_hooks.onTick;
  if (m_hooks.log) m_hooks.log(joined(request.program, request.args));
  run.tool = RunTool(request);
  if (!run.tool.startError.empty()) {
    run.error = request.program + ": " + run.tool.startError;
    // -hostkey makes plink stop before it logs in, so nothing reached the server.
  } else if (run.tool.err.find(kChangedKey) != std::string::npos) {
    run.error = "ERROR: the host key of " + endpoint.keyHost + " (port " +
                std::to_string(endpoint.keyPort) + ") is not the one stored, " + fingerprint +
                ". Nothing was sent. If the server's key was changed on purpose, forget the "
                "stored key in edit mode and connect again.";
  }
  return run;
}

ChannelRun RemoteChannel::plink(const LoginData& login, const std::string& remoteCommand,
                                const std::string& input, std::chrono::milliseconds timeout,
                                const std::string& workDir) {
  const Endpoint endpoint = ChannelEndpoint(login);
  ToolRequest request;
  request.program = "plink";
  request.input = input;
  request.password = login.password;
  request.timeout = timeout;
  request.workDir = workDir;
  return runChecked(endpoint, request, [&](const std::string& fingerprint) {
    auto args = PlinkArguments(login, endpoint, fingerprint);
    args.push_back(remoteCommand);
    return args;
  });
}

ChannelRun RemoteChannel::psftp(const LoginData& login, const std::string& batchFile,
                                std::chrono::milliseconds timeout, const std::string& workDir) {
  const Endpoint endpoint = ChannelEndpoint(login);
  ToolRequest request;
  request.program = "psftp";
  request.password = login.password;
  request.timeout = timeout;
  request.workDir = workDir;
  return runChecked(endpoint, request, [&](const std::string& fingerprint) {
    return PsftpArguments(login, endpoint, fingerprint, batchFile);
  });
}

std::string RemoteChannel::gatewayFingerprint(const LoginData& login,
                                              std::chrono::milliseconds timeout, std::string& error,
                                              bool& declined) {
  const auto words = HostWords(login.host);
  ChannelRun run;
  std::string fingerprint;
  // A host field without a gateway gives an empty key and no error.
  if (words.size() >= 2)
    fingerprint = fingerprintFor(words[0], login.port, words[0], login.port, timeout, run);
  error = run.error;
  declined = run.declined;
  return fingerprint;
}

}  // namespace remote
