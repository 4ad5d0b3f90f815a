#include "jobmanager/job_list_file.h"

#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace jobmanager {
namespace {

// True when the text can stand between quotes: a quote or line end in it would change how
// the line reads back.
bool quotable(const std::string& text) {
  return text.find('"') == std::string::npos && text.find_first_of("\r\n") == std::string::npos;
}

JobEntry unreadableEntry(const std::string& line) {
  JobEntry entry;
  // Kept as ended, so it never runs, and written back as it was read (JobListLine).
  entry.status = kEnded;
  entry.priority = 10;
  entry.unreadable = line;
  return entry;
}

}  // namespace

bool CutInteger(std::string& text, int& value) {
  std::string token;
  model::CutTokenBlank(text, token);
  return model::TryStrToInt(token, value);
}

void CutTokenQuoted(std::string& text, std::string& token) {
  text = model::TrimLeft(text);
  token.clear();
  if (text.empty()) return;
  if (text.front() != '"') {
    model::CutTokenBlank(text, token);
    return;
  }
  const std::size_t close = text.find('"', 1);
  if (close == std::string::npos) {
    text.erase(0, 1);
    return;
  }
  token = text.substr(1, close - 1);
  text.erase(0, close + 1);
}

std::string JobListLine(const JobEntry& e) {
  if (!e.readable()) return e.unreadable;
  return std::to_string(e.status) + " " + std::to_string(e.priority) + " " +
         std::to_string(e.cores) + " \"" + e.userText + "\" " + e.start + " " + e.end + " " +
         e.jobName + " \"" + e.jobFile + "\"";
}

JobEntry ReadJobListLine(const std::string& line) {
  std::string rest = line;
  JobEntry e;
  // A status other than wait, run, end and error means nothing to the scheduler.
  if (!CutInteger(rest, e.status) || !CutInteger(rest, e.priority) || !CutInteger(rest, e.cores) ||
      e.status < kWaiting || e.status > kFailed)
    return unreadableEntry(line);
  CutTokenQuoted(rest, e.userText);
  model::CutTokenBlank(rest, e.start);
  model::CutTokenBlank(rest, e.end);
  model::CutTokenBlank(rest, e.jobName);
  CutTokenQuoted(rest, e.jobFile);
  if (e.start.empty() || e.end.empty() || e.jobName.empty() || e.jobFile.empty() ||
      !quotable(e.userText) || !quotable(e.jobFile))
    return unreadableEntry(line);
  return e;
}

bool LoadJobList(const std::filesystem::path& file, JobList& list, int processorCount,
                 const LogSink& log) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    list.setMaxCores(processorCount);
    return false;
  }
  model::TFileReader reader(file.string());
  std::string line;
  int maxCores = 1;
  if (reader.line_input(line)) {
    std::string token;
    model::CutTokenBlank(line, token);
    // The first line holds the core count the scheduler may use at once.
    if (!token.empty() && !model::TryStrToInt(token, maxCores)) {
      if (log) log("MaxCores \"" + token + "\" in " + file.string() + " is no number; 1 is used");
      maxCores = 1;
    }
  }
  list.setMaxCores(maxCores);
  list.clear();
  while (reader.line_input(line)) {
    // A blank line (from editing by hand) must not hide the entries after it.
    if (model::Trim(line).empty()) continue;
    JobEntry entry = ReadJobListLine(line);
    if (!entry.readable() && log)
      log("ERROR: line " + std::to_string(reader.lineNumber()) + " of " + file.string() +
          " cannot be read; kept as it is: " + line);
    list.append(std::move(entry));
  }
  int changes = 0;
  list.CompactJobList(changes);
  return true;
}

void SaveJobList(const std::filesystem::path& file, const JobList& list) {
  std::string text = std::to_string(list.maxCores()) + "\r\n";
  for (const auto& e : list.entries()) text += JobListLine(e) + "\r\n";
  model::WriteFileReplacing(file.string(), text);
}

}  // namespace jobmanager
