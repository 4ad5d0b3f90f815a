/*
 * Builds the texts of the batch queue: job file names, call lines, a normalised start time and a
 * shortened list label. The functions work on their arguments alone and keep no state, so their
 * order of use is free. Names that a batch line cannot hold and times that are no numbers leave as
 * exceptions from the platform and model helpers.
 */
#include "mainwindow/tools/sequential_job.h"

#include <algorithm>

#include "model/number_text.h"
#include "platform/batch_name.h"

namespace mainwindow::tools {
namespace {

std::string twoDigits(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text.substr(0, 2);
}

}  // namespace

std::string JobFileName(int n) {
  return "quorva_batjob" + std::to_string(n) + ".bat";
}

std::string CallLine(const std::string& folder, const std::string& batchFile) {
  // Both go between the line's quotes: a quote, % or a backslash in a name of this system would
  // change what the line calls.
  using platform::BatchQuoting;
  // The joined path is checked first; folder and file are then converted apart, because the
  // backslash between them must stay a separator.
  platform::refuseBatchPath(folder + "/" + batchFile);
  return "call \"" + platform::batchName(folder, BatchQuoting::Quoted) + "\\" +
         platform::batchName(batchFile, BatchQuoting::Quoted) + "\"\r\n";
}

std::string StartTimeText(const std::string& field) {
  std::string hourText, minuteText;
  if (const auto colon = field.find(':'); colon != std::string::npos) {
    hourText = field.substr(0, colon);
    minuteText = field.substr(colon + 1, 4);
  } else {
    hourText = field.substr(0, 2);
    minuteText = field.size() > 2 ? field.substr(2, 2) : std::string();
  }
  int hour = model::StrToInt(hourText);
  const int minute = model::StrToInt(minuteText);
  // "25:7" gives hour 25 - 24 = 1 and so "01:07".
  if (hour >= 24) hour -= 24;
  return twoDigits(hour) + ":" + twoDigits(minute);
}

std::string ShortItemName(const std::string& item) {
  return item.size() > 60 ? ".." + item.substr(item.size() - 61) : item;
}

bool IsBlankJobText(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace mainwindow::tools
