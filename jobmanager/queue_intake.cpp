#include "jobmanager/queue_intake.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jobmanager/job_list_file.h"
#include "jobmanager/job_processes.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/text_tokens.h"

namespace jobmanager {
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

void QueueIntake::TakeInQueueFiles(JobList& list, int& changes) {
  for (int n = 1; n <= kQueueFileCount; ++n) {
    const auto file = QueueFilePath(m_programFolder, n);
    struct stat info {};
    // lstat, so a link put in the program folder is not followed to another user's file. A queue
    // file that is gone clears its reports, so the same fault in a new one is told again.
    if (::lstat(file.c_str(), &info) != 0) {
      std::erase_if(m_reported, [&](const std::string& r) { return r.starts_with(file.string()); });
      continue;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
      reportOnce(file, "ERROR: " + file.string() + " is not a queue file of this user; left alone");
      continue;
    }
    if (list.count() >= JobList::kCapacity) {
      reportOnce(file, "The job list is full; " + file.string() + " waits for room");
      continue;
    }
    const auto written = platform::fileWriteTime(file);
    if (!written) continue;
    // The write time tells a new queue file from one taken in before that could not be deleted.
    const std::string key =
        file.string() + "@" + std::to_string(written->time_since_epoch().count());
    if (m_undeleted.count(key)) continue;  // taken in already
    std::string line;
    try {
      const std::string text = model::ReadFileBytes(file.string());
      // A whole queue line ends with its line end, or at least with the job file's closing
      // quote. Short of both, the file is still being written (by a program that writes it in
      // place) and is taken at a later tick: taken now, an empty or cut line would become a
      // broken entry, or a job file's name cut short.
      const std::size_t end = text.find('\n');
      line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t last = line.find_last_not_of(" \t");
      if (end == std::string::npos && (last == std::string::npos || line[last] != '"')) {
        reportOnce(file, file.string() + " is not whole yet; it waits");
        continue;
      }
    } catch (const model::FileError& e) {
      reportOnce(file, std::string("ERROR: ") + e.what());
      continue;
    }
    const QueueLine q = ReadQueueLine(line);
    if (!q.readable) {
      // An unreadable queue line becomes an ended entry, so the user sees it in the list.
      JobEntry entry;
      entry.status = kEnded;
      entry.priority = 10;
      entry.unreadable = file.filename().string() + ": " + line;
      list.append(std::move(entry));
      if (m_log) m_log("ERROR: " + file.string() + " cannot be read: " + line);
    } else {
      int added = 0;
      if (!list.AddJob(q.priority, q.cores, q.userText, q.jobFile, JobNameBase(*written),
                       JobTimeText(*written), &added)) {
        reportOnce(file, "ERROR: all job names of the minute of " + file.string() +
                             " are taken; it waits until one is free");
        continue;
      }
      JobEntry& entry = list.entry(added);
      const std::string problem = JobFileProblem(entry.jobFile);
      if (!problem.empty()) {
        entry.status = kEnded;
        entry.end = JobTimeText(m_clock());
        if (m_log) m_log("File " + entry.jobFile + " " + problem + "; " + entry.jobName + " ended");
        if (m_tell)
          m_tell("Job Name : " + entry.jobName + "\r\nFile " + entry.jobFile + " " + problem + ".");
      }
    }
    ++changes;
    if (::unlink(file.c_str()) != 0) {
      m_undeleted.insert(key);
      if (m_log) m_log("ERROR: " + file.string() + " cannot be deleted: " + std::strerror(errno));
    }
  }
}

}  // namespace jobmanager
