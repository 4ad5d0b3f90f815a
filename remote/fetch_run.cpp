#include "remote/fetch_run.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/replacing_file.h"
#include "remote/remote_dir.h"
#include "remote/shell_text.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

void writeBatch(const fs::path& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  model::WriteFileReplacing(path.string(), text);
}

}  // namespace

void PrepareFetch(const FetchPlan& plan, const std::string& workDir) {
  for (const std::string& name : plan.staleFiles) {
    std::error_code ec;
    fs::remove(fs::path(workDir) / name, ec);
    if (ec) throw model::FileError((fs::path(workDir) / name).string(), "remove", ec.message());
  }
  for (const std::string& folder : plan.freshFolders)
    (void)KeepAndMakeFolder((fs::path(workDir) / folder).string());
}

ChannelRun RunInJobFolder(RemoteChannel& channel, const RemoteCall& call,
                          const std::string& script) {
  const std::string base = call.parts.empty() ? std::string() : call.parts.front();
  std::string jobFolder = JobFolderPath(call.parts);
  if (!jobFolder.empty() && jobFolder.back() == '/') jobFolder.pop_back();
  std::string text;
  // A job folder that is gone must stop the script, never let it run in the base folder.
  if (!jobFolder.empty()) text = "cd -- " + ShellQuote(jobFolder, "job folder") + " || exit 1\n";
  text += script + "\n";
  return channel.plink(call.login, RemoteCommandLine(base), text, call.timeout, call.workDir);
}

ChannelRun RunFetchBatch(RemoteChannel& channel, const RemoteCall& call, const FetchPlan& plan) {
  writeBatch(fs::path(call.workDir) / "quorva_ftp.txt", plan.batch);
  // A fetch brings whole outputs and archives home, so it gets twenty times a command's time.
  return channel.psftp(call.login, "quorva_ftp.txt", call.timeout * 20, call.workDir);
}

RemoteFile GetRemoteFile(RemoteChannel& channel, const RemoteCall& call, const std::string& name) {
  RemoteFile file;
  const fs::path batch = fs::path(call.workDir) / kRemoteFileBatch;
  const fs::path copy = fs::path(call.workDir) / kRemoteFileCopy;
  std::error_code ec;
  // A copy left from an earlier call would pass for this file's text.
  fs::remove(copy, ec);
  writeBatch(batch, RemoteFileBatch(call.parts, name));
  const ChannelRun run = channel.psftp(call.login, kRemoteFileBatch, call.timeout, call.workDir);
  file.declined = run.declined;
  if (run.tool.timedOut) file.messages.push_back(kRemoteFileTimedOut);
  if (const std::string failure = ChannelFailure(run); !failure.empty())
    file.messages.push_back(failure);
  // With -be psftp goes on past a failed get, so the copy itself tells whether the file came.
  if (fs::exists(copy, ec)) {
    model::TFileReader reader(copy.string());
    file.lines = reader.GetStringList();
  } else {
    file.messages.push_back(std::string("Cannot find ") + kRemoteFileCopy);
  }
  fs::remove(batch, ec);
  fs::remove(copy, ec);
  return file;
}

}  // namespace remote
