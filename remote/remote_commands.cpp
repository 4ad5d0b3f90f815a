#include "remote/remote_commands.h"

#include <filesystem>
#include <fstream>

#include "model/file_reader.h"
#include "model/replacing_file.h"
#include "remote/shell_text.h"

namespace remote {
namespace {

// Throws model::FileError; an old file stays whole.
void writeText(const std::string& path, const std::string& text) {
  model::WriteFileReplacing(path, text);
}

std::vector<std::string> readLines(const std::string& path) {
  if (!std::filesystem::exists(path)) return {};
  model::TFileReader reader(path);
  return reader.GetStringList();
}

std::string scratch(const RemoteCall& call, const char* name) {
  return (std::filesystem::path(call.workDir) / name).string();
}

bool stopped(const ChannelRun& run, CommandOutput& output) {
  output.error = ChannelFailure(run);
  output.declined = run.declined;
  return !output.error.empty() || run.declined;
}

}  // namespace

std::string ChannelFailure(const ChannelRun& run) {
  if (!run.error.empty() || run.tool.timedOut) return run.error;
  const ToolResult& tool = run.tool;
  // PuTTY's tools print "FATAL ERROR: ..." on stderr; the last one says why they stopped.
  const auto at = tool.err.rfind("FATAL ERROR:");
  if (at == std::string::npos) return {};
  return tool.err.substr(at, tool.err.find_first_of("\r\n", at) - at);
}

std::string RemoteCommandLine(const std::string& baseFolder) {
  const std::string b = ShellQuote(baseFolder, "remote base folder");
  // Both forms, as the login shell may be sh or csh (each complains of the other's line and goes
  // on); English messages are what the readers look for.
  return "export LANG=en_US;setenv LANG en_US;mkdir -p -- " + b + " && cd -- " + b + " && sh -s";
}

std::string RemoteScript(const std::string& command, int capture) {
  // A group, so a list of commands all write into the log, not only the last one.
  return "{ " + command + "\n}" + (capture == 1 ? " > quorva_ps.log 2>&1\n" : " > quorva_ps.log\n");
}

std::string FetchLogBatch(const std::string& baseFolder) {
  return "cd " + PsftpQuote(baseFolder, "remote base folder") + "\r\nget quorva_ps.log\r\nquit\r\n";
}

CommandOutput RunRemoteCommand(RemoteChannel& channel, const RemoteCall& call,
                               const std::string& command, int capture) {
  CommandOutput output;
  (void)ChannelEndpoint(call.login);  // refuses bad login data before any file is touched
  const std::string log = scratch(call, "quorva_ps.log");
  // The log starts as the time-out line, so a run that brings back no log of its own reads as timed
  // out.
  writeText(log, std::string(kTimeOutLine) + "\r\n");
  const std::string base = call.parts.empty() ? std::string() : call.parts.front();
  const std::string line = RemoteCommandLine(base);
  const std::string batch = FetchLogBatch(base);
  const ChannelRun run =
      channel.plink(call.login, line, RemoteScript(command, capture), call.timeout, call.workDir);
  if (stopped(run, output)) return output;
  // What a command left before it was ended is not its answer.
  if (!run.tool.timedOut) {
    writeText(scratch(call, "quorva_ftp.txt"), batch);
    const ChannelRun fetch =
        channel.psftp(call.login, "quorva_ftp.txt", call.timeout, call.workDir);
    if (stopped(fetch, output)) return output;
  }
  output.lines = readLines(log);
  if (output.lines.empty() && capture == 1) output.lines.push_back(kNoOutputLine);
  return output;
}

CommandOutput SftpTest(RemoteChannel& channel, const RemoteCall& call,
                       const std::string& userNameAscii) {
  CommandOutput output;
  (void)ChannelEndpoint(call.login);
  // A file goes up under another name and comes back: only the round trip shows that both
  // directions work.
  writeText(scratch(call, "quorva_ps.log"), std::string(kSftpOkLine) + "\r\n");
  writeText(scratch(call, "quorva_ps2.log"), std::string(kSftpErrorLine) + "\r\n");
  writeText(scratch(call, "quorva_ftp.txt"),
            "cd " + PsftpQuote(userNameAscii, "user folder") +
                "\r\nput quorva_ps.log quorva_ps2.log\r\nget quorva_ps2.log\r\n"
                "del quorva_ps.log\r\ndel quorva_ps2.log\r\nquit\r\n");
  const ChannelRun run = channel.psftp(call.login, "quorva_ftp.txt", call.timeout, call.workDir);
  if (stopped(run, output)) return output;
  output.lines = readLines(scratch(call, "quorva_ps2.log"));
  return output;
}

}  // namespace remote
