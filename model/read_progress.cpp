#include "model/read_progress.h"

namespace model {

void ReportProgress(const ReadProgress* progress, std::string_view step, double fraction) {
  if (!progress) return;
  if (progress->report) progress->report(step, fraction);
  if (progress->stopRequested && progress->stopRequested()) throw ReadCancelled();
}

}  // namespace model
