// One remote command run in the remote base folder with its output fetched back, and the
// sftp test, as the terminal memo shows them. Scratch files live in the local work folder.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "remote/remote_channel.h"

namespace remote {

inline constexpr const char* kTimeOutLine = "!!! time out !!!";
inline constexpr const char* kNoOutputLine = "---";
inline constexpr const char* kSftpOkLine = "sftp test OK!";
inline constexpr const char* kSftpErrorLine = "sftp connection error or time out";

struct RemoteCall {
  LoginData login;
  std::vector<std::string> parts;  // from SplitRemoteDir; part 1 is the base folder
  std::string workDir;             // the local folder of the scratch files
  std::chrono::milliseconds timeout{15000};
};

// The one argument plink sends: makes and enters the base folder, then a plain sh reads the
// script from standard input, whatever the login shell is. Throws RefusedValue for a base
// folder the shell cannot take.
std::string RemoteCommandLine(const std::string& baseFolder);
// The script: the command, as a group, with its output (and, with capture 1, its errors)
// into quorva_ps.log.
std::string RemoteScript(const std::string& command, int capture);
// The psftp batch that fetches quorva_ps.log from the base folder.
std::string FetchLogBatch(const std::string& baseFolder);

struct CommandOutput {
  std::vector<std::string> lines;  // what the memo shows
  std::string error;               // not empty: shown instead, nothing more happened
  bool declined = false;           // a new host key was not accepted: nothing was sent
};

// Why a tool call came to nothing: the channel's refusal, or what PuTTY's tool said when it
// gave up (no connection, a refused login, …); empty otherwise (also after a time-out).
std::string ChannelFailure(const ChannelRun& run);

CommandOutput RunRemoteCommand(RemoteChannel& channel, const RemoteCall& call,
                               const std::string& command, int capture);
// Puts a file up into the user's folder and back: "sftp test OK!" or the error line.
CommandOutput SftpTest(RemoteChannel& channel, const RemoteCall& call,
                       const std::string& userNameAscii);

}  // namespace remote
