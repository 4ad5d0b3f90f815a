#include "jobmanager/queue_intake.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "jobmanager/job_list_file.h"
#include "jobmanager/job_processes.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/text_tokens.h"

namespace jobmanager {
namespace {

constexpr std::string_view kSourcePrefix = "dowmark_";
constexpr std::string_view kSourceSuffix = ".taken";

// The name a queue file is kept under once taken in: its own name, then what tells its entry
// (the job name, or for an unreadable line its write time), so a later start can tell whether a
// saved list holds it.
std::filesystem::path sourcePath(const std::filesystem::path& folder, int n,
                                 const std::string& tag) {
  return folder /
         (QueueFilePath(folder, n).filename().string() + "." + tag + std::string(kSourceSuffix));
}

struct SourceName {
  int n = 0;
  std::string tag;
};

std::optional<SourceName> readSourceName(const std::string& name) {
  if (!name.starts_with(kSourcePrefix) || !name.ends_with(kSourceSuffix)) return std::nullopt;
  const std::string middle =
      name.substr(kSourcePrefix.size(), name.size() - kSourcePrefix.size() - kSourceSuffix.size());
  const std::size_t dot = middle.find(".que.");
  SourceName source;
  if (dot == std::string::npos || !model::TryStrToInt(middle.substr(0, dot), source.n) ||
      source.n < 1 || source.n > kQueueFileCount)
    return std::nullopt;
  source.tag = middle.substr(dot + 5);
  if (source.tag.empty()) return std::nullopt;
  return source;
}

std::string unreadableText(int n, const std::string& line) {
  return QueueFilePath({}, n).filename().string() + ": " + line;
}

// A plain file of this user's: a link put in the program folder is not followed to another
// user's file.
bool ownFile(const std::filesystem::path& file, bool& exists) {
  struct stat info {};
  exists = ::lstat(file.c_str(), &info) == 0;
  return exists && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace

std::filesystem::path QueueFilePath(const std::filesystem::path& programFolder, int n) {
  return programFolder / ("dowmark_" + std::to_string(n) + ".que");
}

QueueLine ReadQueueLine(const std::string& line) {
  QueueLine q;
  std::string rest = line;
  if (!CutInteger(rest, q.priority) || !CutInteger(rest, q.cores)) return q;
  CutTokenQuoted(rest, q.userText);
  CutTokenQuoted(rest, q.jobFile);
  // A quote or line break inside a text would not read back from the job list file.
  const auto plain = [](const std::string& text) {
    return text.find_first_of("\"\r\n") == std::string::npos;
  };
  q.readable = !q.jobFile.empty() && plain(q.userText) && plain(q.jobFile);
  return q;
}

QueueIntake::QueueIntake(std::filesystem::path programFolder, Clock clock, LogSink log,
                         LogSink tell)
    : m_programFolder(std::move(programFolder)),
      m_clock(std::move(clock)),
      m_log(std::move(log)),
      m_tell(std::move(tell)) {}

void QueueIntake::reportOnce(const std::filesystem::path& file, const std::string& text) {
  if (m_reported.insert(file.string() + "\n" + text).second && m_log) m_log(text);
}

namespace {

enum class LineRead { Whole, NotYet, Failed };

// The first line of a queue file. A whole queue line ends with its line end, or at least with
// the job file's closing quote. Short of both, the file is still being written (by a program
// that writes it in place) and is taken at a later tick: taken now, an empty or cut line would
// become a broken entry, or a job file's name cut short.
LineRead readQueueFile(const std::filesystem::path& file, std::string& line, std::string& error) {
  try {
    const std::string text = model::ReadFileBytes(file.string());
    const std::size_t end = text.find('\n');
    line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t last = line.find_last_not_of(" \t");
    if (end == std::string::npos && (last == std::string::npos || line[last] != '"'))
      return LineRead::NotYet;
    return LineRead::Whole;
  } catch (const model::FileError& e) {
    error = e.what();
    return LineRead::Failed;
  }
}

}  // namespace

bool QueueIntake::takeIn(JobList& list, const std::filesystem::path& from, int n,
                         const std::string& line, platform::FileTime written) {
  const QueueLine q = ReadQueueLine(line);
  std::string tag;
  if (!q.readable) {
    // An unreadable queue line becomes an ended entry, so the user sees it in the list.
    JobEntry entry;
    entry.status = kEnded;
    entry.priority = 10;
    entry.unreadable = unreadableText(n, line);
    list.append(std::move(entry));
    tag = "x" + std::to_string(written.time_since_epoch().count());
  } else {
    int added = 0;
    if (!list.AddJob(q.priority, q.cores, q.userText, q.jobFile, JobNameBase(written),
                     JobTimeText(written), &added)) {
      reportOnce(from, "ERROR: all job names of the minute of " + from.string() +
                           " are taken; it waits until one is free");
      return false;
    }
    tag = list.entry(added).jobName;
  }
  // The file goes under the name that ties it to its entry; never over another such file.
  const auto source = sourcePath(m_programFolder, n, tag);
  if (source != from) {
    bool taken = false;
    (void)ownFile(source, taken);
    if (taken || std::rename(from.c_str(), source.c_str()) != 0) {
      const std::string reason = taken ? "File exists" : std::strerror(errno);
      list.DeleteJob(list.count());
      reportOnce(from, "ERROR: " + from.string() + " cannot be taken in (" + reason +
                           " renaming it to " + source.filename().string() + "); it waits");
      return false;
    }
  }
  JobEntry& entry = list.entry(list.count());
  entry.source = source.string();
  if (!q.readable) {
    if (m_log) m_log("ERROR: " + from.string() + " cannot be read: " + line);
    return true;
  }
  const std::string problem = JobFileProblem(entry.jobFile);
  if (!problem.empty()) {
    entry.status = kEnded;
    entry.end = JobTimeText(m_clock());
    if (m_log) m_log("File " + entry.jobFile + " " + problem + "; " + entry.jobName + " ended");
    if (m_tell)
      m_tell("Job Name : " + entry.jobName + "\r\nFile " + entry.jobFile + " " + problem + ".");
  }
  return true;
}

std::optional<platform::FileTime> QueueIntake::roomFor(const JobList& list,
                                                       const std::filesystem::path& file) {
  if (list.count() >= JobList::kCapacity) {
    reportOnce(file, "The job list is full; " + file.string() + " waits for room");
    return std::nullopt;
  }
  return platform::fileWriteTime(file);
}

void QueueIntake::takeBackSources(JobList& list, int& changes) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(m_programFolder, ec), end; !ec && it != end;
       it.increment(ec))
    if (readSourceName(it->path().filename().string())) found.push_back(it->path());
  // Oldest queue number first within a name, as the queue files themselves are taken.
  std::sort(found.begin(), found.end());
  for (const auto& file : found) {
    const auto held = std::find_if(list.entries().begin(), list.entries().end(),
                                   [&](const JobEntry& e) { return e.source == file.string(); });
    if (held != list.entries().end()) continue;
    bool exists = false;
    if (!ownFile(file, exists)) continue;
    const SourceName name = *readSourceName(file.filename().string());
    std::string line, error;
    if (readQueueFile(file, line, error) != LineRead::Whole) {
      if (!error.empty()) reportOnce(file, "ERROR: " + error);
      continue;
    }
    const QueueLine q = ReadQueueLine(line);
    // Only an entry whose list is on disk counts: one still waiting for its save came from
    // another file.
    const bool saved =
        std::any_of(list.entries().begin(), list.entries().end(), [&](const JobEntry& e) {
          if (!e.onDisk()) return false;
          if (!q.readable) return e.unreadable == unreadableText(name.n, line);
          return e.readable() && e.jobName == name.tag && e.jobFile == q.jobFile &&
                 e.userText == q.userText;
        });
    if (saved) {
      if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        reportOnce(file, "ERROR: " + file.string() + " cannot be deleted: " + std::strerror(errno));
      continue;
    }
    if (const auto written = roomFor(list, file))
      if (takeIn(list, file, name.n, line, *written)) ++changes;
  }
}

void QueueIntake::TakeInQueueFiles(JobList& list, int& changes) {
  takeBackSources(list, changes);
  for (int n = 1; n <= kQueueFileCount; ++n) {
    const auto file = QueueFilePath(m_programFolder, n);
    // A queue file that is gone clears its reports, so the same fault in a new one is told again.
    bool exists = false;
    const bool own = ownFile(file, exists);
    if (!exists) {
      std::erase_if(m_reported,
                    [&](const std::string& r) { return r.starts_with(file.string() + "\n"); });
      continue;
    }
    if (!own) {
      reportOnce(file, "ERROR: " + file.string() + " is not a queue file of this user; left alone");
      continue;
    }
    const auto written = roomFor(list, file);
    if (!written) continue;
    std::string line, error;
    switch (readQueueFile(file, line, error)) {
      case LineRead::NotYet:
        reportOnce(file, file.string() + " is not whole yet; it waits");
        continue;
      case LineRead::Failed:
        reportOnce(file, "ERROR: " + error);
        continue;
      case LineRead::Whole:
        break;
    }
    if (takeIn(list, file, n, line, *written)) ++changes;
  }
}

void QueueIntake::ListSaved(JobList& list) {
  const bool anySource = std::any_of(list.entries().begin(), list.entries().end(),
                                     [](const JobEntry& e) { return !e.onDisk(); });
  if (!anySource) return;
  // The new list's name must be on disk before its sources go: a crash in between would
  // otherwise leave neither.
  if (const int fd = ::open(m_programFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) return;
  }
  for (int n = 1; n <= list.count(); ++n) {
    JobEntry& e = list.entry(n);
    if (e.onDisk()) continue;
    // One left behind is deleted at a later tick, since the list now holds its entry.
    if (::unlink(e.source.c_str()) != 0 && errno != ENOENT && m_log)
      m_log("ERROR: " + e.source + " cannot be deleted: " + std::strerror(errno));
    e.source.clear();
  }
}

void QueueIntake::Forget(const JobEntry& entry) {
  if (entry.onDisk()) return;
  if (::unlink(entry.source.c_str()) != 0 && errno != ENOENT && m_log)
    m_log("ERROR: " + entry.source + " cannot be deleted: " + std::strerror(errno));
}

}  // namespace jobmanager
