#include "remote/job_send.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/replacing_file.h"
#include "remote/remote_job.h"
#include "remote/shell_text.h"

namespace remote {
namespace {

// Throws model::FileError; an old file stays whole.
void writeText(const std::string& path, const std::string& text) {
  model::WriteFileReplacing(path, text);
}

// The remains of earlier runs by kind: recursive ones, then plain files.
constexpr const char* kRecursive = "list2 list3 list4 Cos* Sol* Gas* Ene* Arc*";
constexpr const char* kCommon = "Gau-* core.* *.fchk";
constexpr const char* kLast = "*.dbg *.bso core* fort* quorva.* script.pb* script.s*";

}  // namespace

std::string QuotedJobFolder(const std::vector<std::string>& parts) {
  std::string path;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (!path.empty()) path += "/";
    path += ShellQuote(parts[i], "RemoteDir part");
  }
  return path;
}

std::string CleanUpCommand(const std::vector<std::string>& parts, const std::string& base,
                           bool deleteChk) {
  const std::string folder = QuotedJobFolder(parts);
  if (folder.empty()) return {};
  // An ERmod or BAR job may be sent with no structure file open: no base name to clean for.
  const std::string b = base.empty() ? std::string() : ShellQuote(base, "base name");
  std::string clean = std::string("rm -fr -- ") + kRecursive + "; rm -f -- " + kCommon + ";";
  if (deleteChk) clean += " rm -f -- *.chk" + (b.empty() ? "" : " " + b + ".*") + ";";
  clean += " rm -f -- " + (b.empty() ? "" : b + "-F.mol " + b + "-* ") + kLast + ";";
  // Only a folder holding our marker is cleaned, so a mistyped RemoteDir never empties a folder of
  // the user's own; a folder made here gets the marker.
  return "if [ -d " + folder + " ]; then cd -- " + folder + " && if [ -f " + kJobFolderMarker +
         " ]; then " + clean + " fi; else mkdir -p -- " + folder + " && : > " + folder + "/" +
         kJobFolderMarker + "; fi";
}

void UploadBatch::put(const std::string& local, const std::string& remoteName) {
  lines.push_back("put " + PsftpQuote(local, "local file") + " " +
                  PsftpQuote(remoteName, "remote file"));
  uploaded.push_back(remoteName);
}

void UploadBatch::chmod(const std::string& remoteName) {
  lines.push_back("chmod a+x " + PsftpQuote(remoteName, "remote file"));
}

namespace {

// The words of a psftp line: blanks separate, double quotes group ("" is one quote).
std::vector<std::string> psftpWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        word += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// The last element of a local path, Windows separators included.
std::string lastElement(const std::string& path) {
  const auto at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

void UploadBatch::staged(const std::vector<std::string>& psftpLines) {
  std::vector<std::string> folder;
  auto below = [&folder](const std::string& name) {
    std::string path;
    for (const auto& part : folder) path += part + "/";
    return path + name;
  };
  for (const auto& l : psftpLines) {
    lines.push_back(l);
    const auto words = psftpWords(l);
    // A line without an argument (quit, pwd) moves no folder and uploads nothing.
    if (words.size() < 2) continue;
    if (words[0] == "cd") {
      if (words[1] == "..") {
        if (!folder.empty()) folder.pop_back();
      } else {
        folder.push_back(words[1]);
      }
    } else if (words[0] == "put") {
      // A put without a remote name keeps the local file's name.
      uploaded.push_back(below(words.size() > 2 ? words[2] : lastElement(words[1])));
    } else if ((words[0] == "mv" || words[0] == "ren") && words.size() > 2) {
      // A file put under a part name takes its own when complete: the listing shows that one.
      for (std::string& name : uploaded)
        if (name == below(words[1])) name = below(words[2]);
    } else if (words[0] == "rm" || words[0] == "del") {
      std::erase(uploaded, below(words[1]));
    }
  }
}

std::string UploadBatch::text() const {
  std::string t;
  for (const auto& l : lines) t += l + "\r\n";
  return t + "quit\r\n";
}

UploadBatch BatchHead(const std::vector<std::string>& parts) {
  UploadBatch batch;
  for (const auto& part : parts) {
    // mkdir fails for a folder that is there already; -be lets the batch go on past it.
    batch.lines.push_back("mkdir " + PsftpQuote(part, "RemoteDir part"));
    batch.lines.push_back("cd " + PsftpQuote(part, "RemoteDir part"));
  }
  return batch;
}

namespace {

std::string fileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The LF copy of a script written as quorva_script.txt or quorva_script2.txt.
std::string unixCopy(const std::string& localFile) {
  const auto dot = localFile.rfind('.');
  return localFile.substr(0, dot) + ".unix";
}

}  // namespace

UploadBatch JobUploadBatch(const JobSpec& job, const JobScript& script,
                           const std::vector<std::string>& parts, const UploadFiles& files) {
  UploadBatch batch = BatchHead(parts);
  const RemoteJob kind = RemoteJobOf(job.kind), entry = RemoteJobOf(job.entry);
  if (!job.in.empty()) {
    // The LF copy WriteUploadCopies made goes up under the input's remote name.
    batch.put(job.name + "_unix", job.in);
    if (kind == RemoteJob::Conflex && files.conflexIni)
      batch.put(job.base + ".ini_unix", job.base + ".ini");
  }
  for (const auto& f : files.fchFiles) batch.put(f, fileName(f));
  const bool lammpsFiles = kind == RemoteJob::Lammps;
  auto putLammps = [&] {
    if (!files.dataFile.empty()) batch.put(files.dataFile, fileName(files.dataFile));
    if (!files.potentialFile.empty()) batch.put(files.potentialFile, fileName(files.potentialFile));
  };
  if (IsTemplateEntry(job.entry)) {
    batch.put(unixCopy(script.localFile), script.remoteName);
    // The COSMO script copies its molecule list from "list" in the job folder.
    if (kind == RemoteJob::Turbomole) batch.put("quorva_list.unix", "list");
    if (lammpsFiles) putLammps();
    return batch;
  }
  if (script.remoteName.empty()) return batch;
  if (entry == RemoteJob::Turbomole) {
    batch.put(unixCopy(script.localFile), script.remoteName);
    batch.put("quorva_list.unix", "list");
    return batch;
  }
  if (entry == RemoteJob::Gromacs)
    for (const auto& f : files.solventFiles) batch.put(f, fileName(f));
  if (entry == RemoteJob::GromacsBar || entry == RemoteJob::Ermod) {
    // BAR: the staging first, then the state's script; ERmod: the script, then the staging.
    if (entry == RemoteJob::GromacsBar) batch.staged(files.stagingLines);
    batch.put(unixCopy(script.localFile), script.remoteName);
    batch.chmod(script.remoteName);
    if (entry == RemoteJob::Ermod) batch.staged(files.stagingLines);
    if (!files.stagingNote.empty()) batch.put(files.stagingNote, fileName(files.stagingNote));
    return batch;
  }
  if (entry == RemoteJob::QuantumEspresso) {
    for (const auto& f : files.pseudoFiles) batch.put(f, fileName(f));
    batch.put(unixCopy(script.localFile), script.remoteName);
    if (!files.inputPath.empty()) batch.put(files.inputPath, fileName(files.inputPath));
    // A continued run starts from the earlier output folder, which the script unzips first.
    if (job.qeContinue) batch.put(files.archivePath, fileName(files.archivePath));
  } else {
    batch.put(unixCopy(script.localFile), script.remoteName);
    if (entry == RemoteJob::Lammps) putLammps();
  }
  if (script.chmod) batch.chmod(script.remoteName);
  return batch;
}

void WriteUploadCopies(const std::string& workDir, const JobSpec& job, const JobScript& script,
                       const UploadFiles& files) {
  const std::filesystem::path dir(workDir);
  auto writeCrlf = [](const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    writeText(path.string(), text);
    if (!std::filesystem::exists(path)) throw model::FileError(path.string(), "cannot write", "");
  };
  if (!job.in.empty()) {
    model::TFileReader reader((dir / job.name).string());
    std::vector<std::string> lines;
    for (std::string l : reader.GetStringList()) {
      // The search resumes after the base, so a base holding "$1" is not replaced again.
      for (auto at = l.find("$1"); at != std::string::npos; at = l.find("$1", at + job.base.size()))
        l.replace(at, 2, job.base);
      lines.push_back(l);
    }
    writeCrlf(dir / "quorva_send.txt", lines);
    // The engines on the server want LF line ends, hence the _unix copy that goes up.
    model::CopyFileLf((dir / "quorva_send.txt").string(), (dir / (job.name + "_unix")).string());
    if (files.conflexIni)
      model::CopyFileLf((dir / (job.base + ".ini")).string(),
                        (dir / (job.base + ".ini_unix")).string());
  }
  // An ERmod script comes as the LF file itself (quorva_script.unix): nothing to write or copy.
  if (script.remoteName.empty() || script.localFile == "quorva_script.unix") return;
  // The GROMACS front end and the BAR set-up write their scripts themselves.
  if (const RemoteJob entry = RemoteJobOf(job.entry);
      entry != RemoteJob::Gromacs && entry != RemoteJob::GromacsBar)
    writeCrlf(dir / script.localFile, script.lines);
  model::CopyFileLf((dir / script.localFile).string(), (dir / unixCopy(script.localFile)).string());
}

std::vector<std::string> MissingUploads(const std::vector<std::string>& listing,
                                        const std::vector<std::string>& uploaded) {
  std::vector<std::string> missing;
  // find prints each name with "./" in front, ls -1a without.
  for (const auto& name : uploaded)
    if (std::find(listing.begin(), listing.end(), name) == listing.end() &&
        std::find(listing.begin(), listing.end(), "./" + name) == listing.end() &&
        std::find(missing.begin(), missing.end(), name) == missing.end())
      missing.push_back(name);
  return missing;
}

UploadOutcome RunUpload(RemoteChannel& channel, const RemoteCall& call, const std::string& cleanUp,
                        const UploadBatch& batch) {
  UploadOutcome outcome;
  auto stop = [&](const CommandOutput& out) {
    outcome.declined = out.declined;
    if (!out.error.empty()) outcome.lines.push_back(out.error);
    return out.declined || !out.error.empty();
  };
  // The earlier run's remains go before the upload, so they cannot pass for this job's files.
  if (!cleanUp.empty() && stop(RunRemoteCommand(channel, call, cleanUp, 1))) return outcome;
  const std::string batchFile = (std::filesystem::path(call.workDir) / "quorva_ftp.txt").string();
  writeText(batchFile, batch.text());
  // psftp runs in the work folder, so the batch and the local files it puts are named from there.
  const ChannelRun run = channel.psftp(call.login, "quorva_ftp.txt", call.timeout, call.workDir);
  if (run.declined || !run.error.empty()) {
    outcome.declined = run.declined;
    if (!run.error.empty()) outcome.lines.push_back(run.error);
    return outcome;
  }
  if (run.tool.timedOut) {
    outcome.lines.push_back(kSftpTimeOutError);
    return outcome;
  }
  const std::string folder = QuotedJobFolder(call.parts);
  // Staged files lie in folders of the job folder: find lists them as deep as they go.
  std::size_t depth = 1;
  for (const auto& name : batch.uploaded)
    depth = std::max<std::size_t>(depth, 1 + std::count(name.begin(), name.end(), '/'));
  // ls -1a: one name a line, hidden files too, as MissingUploads compares whole lines.
  const std::string list =
      depth == 1 ? "ls -1a" : "find . -mindepth 1 -maxdepth " + std::to_string(depth);
  const CommandOutput listing =
      RunRemoteCommand(channel, call, folder.empty() ? list : "cd -- " + folder + " && " + list, 1);
  // The batch stays for inspection (the listing's own fetch used the same file).
  writeText(batchFile, batch.text());
  if (stop(listing)) return outcome;
  const auto missing = MissingUploads(listing.lines, batch.uploaded);
  if (!missing.empty()) {
    std::string names;
    for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
    outcome.lines.push_back("ERROR: the upload is incomplete; not in the job folder: " + names);
    // psftp's own account of the failed lines.
    std::string line;
    for (char c : run.tool.err + "\n") {
      if (c != '\n' && c != '\r') {
        line += c;
      } else if (!line.empty()) {
        outcome.lines.push_back(line);
        line.clear();
      }
    }
    return outcome;
  }
  outcome.succeeded = true;
  return outcome;
}

}  // namespace remote
