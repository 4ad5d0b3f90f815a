#include "model/read_progress.h"

#include <iostream>

namespace model {

void ReportProgress(const ReadProgress* progress, std::string_view step, double fraction) {
  if (!progress) return;
  if (progress->report) progress->report(step, fraction);
  if (progress->stopRequested && progress->stopRequested()) throw ReadCancelled();
}

void ReportNote(const ReadProgress* progress, const std::string& text) {
  if (progress && progress->note)
    progress->note(text);
  else
    std::cerr << text << '\n';
}

}  // namespace model
