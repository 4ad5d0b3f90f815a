// The remote command channel: plink runs one command on the server, psftp a batch of
// transfers. Every call names the one host key to accept (-batch -hostkey), taken from the
// host-key list; a first contact asks the caller, a changed key is an error.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "remote/tool_run.h"

namespace remote {

// The login data of the selected profile at the moment of the call.
struct LoginData {
  std::string host;  // one host, or "gateway;target" for a tunnel
  int port = 22;
  std::string login;
  std::string password;         // empty: key or agent authentication
  std::string key;              // private-key file (single-host form only)
  std::string gatewayPassword;  // the tunnel's gateway password
  int tunnelPort = 0;           // the local end of a running tunnel, 0: none
};

// Where the tools connect, and whose host key they must find there.
struct Endpoint {
  std::string connectHost;
  int connectPort = 22;
  std::string keyHost;
  int keyPort = 22;
  bool tunnel = false;
};

// The words of the host field, ";" read as a blank.
std::vector<std::string> HostWords(const std::string& hostField);

// Throws RefusedValue for an empty host or login (the "_" of the file stands for empty), a
// host or login that would read as an option, and a tunnel host without a running tunnel.
Endpoint ChannelEndpoint(const LoginData& login);

// plink's arguments up to the host; the remote command follows as one argument.
std::vector<std::string> PlinkArguments(const LoginData& login, const Endpoint& endpoint,
                                        const std::string& fingerprint);
// psftp's arguments for a batch file, -be so the batch goes on after a failing line.
std::vector<std::string> PsftpArguments(const LoginData& login, const Endpoint& endpoint,
                                        const std::string& fingerprint,
                                        const std::string& batchFile);
// The tunnel: plink to the gateway forwarding localPort to the target's SSH port, no shell.
std::vector<std::string> TunnelArguments(const LoginData& login, const std::string& fingerprint,
                                         int localPort);

// The fingerprint PuTTY printed ("SHA256:…"), empty when there is none.
std::string FingerprintIn(const std::string& toolOutput);

struct ChannelRun {
  ToolResult tool;
  std::string error;      // not empty: why the tool did not run or was refused
  bool declined = false;  // the user did not accept a new host key: nothing was sent
};

class RemoteChannel {
 public:
  struct Hooks {
    // Asked at the first contact with a host; true stores the key.
    std::function<bool(const std::string& host, int port, const std::string& fingerprint)>
        confirmHostKey;
    std::function<void()> onTick;
    std::function<void(const std::string& line)> log;  // every tool line started
  };
  RemoteChannel(std::string hostKeyFile, Hooks hooks);

  ChannelRun plink(const LoginData& login, const std::string& remoteCommand,
                   const std::string& input, std::chrono::milliseconds timeout,
                   const std::string& workDir = {});
  ChannelRun psftp(const LoginData& login, const std::string& batchFile,
                   std::chrono::milliseconds timeout, const std::string& workDir = {});
  // The host key of the tunnel's gateway, asked for as plink and psftp do; empty with
  // `error` set when there is none to use.
  std::string gatewayFingerprint(const LoginData& login, std::chrono::milliseconds timeout,
                                 std::string& error, bool& declined);
  // False when nothing was stored for the host and port.
  bool forgetHostKey(const std::string& host, int port);
  const std::string& hostKeyFile() const { return m_hostKeyFile; }

 private:
  std::string fingerprintFor(const std::string& connectHost, int connectPort,
                             const std::string& keyHost, int keyPort,
                             std::chrono::milliseconds timeout, ChannelRun& run);
  ChannelRun runChecked(const Endpoint& endpoint, ToolRequest request,
                        const std::function<std::vector<std::string>(const std::string&)>& args);

  std::string m_hostKeyFile;
  Hooks m_hooks;
};

}  // namespace remote
