#include "model/mopac_listing_verdict.h"

#include "model/run_time_text.h"

namespace model {

namespace {

// A line of the box's frame or of a banner: asterisks, maybe text between them.
bool framed(const std::string& text) {
  return !text.empty() && text.front() == '*';
}

// The rule of asterisks that closes a box.
bool rule(const std::string& text) {
  return !text.empty() && text.find_first_not_of('*') == std::string::npos;
}

}  // namespace

std::string mopacListingFailure(const std::vector<std::string>& lines) {
  std::string reason, firstFault, firstText;
  bool box = false, ended = false;
  for (const std::string& line : lines) {
    const std::string text = Trim(line);
    const std::string upper = UpperCase(text);
    // MOPAC 2012 and later sum up in a box: "Error and normal termination messages ...".
    if (upper.find("ERROR AND NORMAL TERMINATION MESSAGES") != std::string::npos) {
      box = true;
      // Each box starts afresh: the reasons are those of the listing's last job.
      reason.clear();
      continue;
    }
    if (box) {
      if (rule(text)) {
        box = false;
        continue;
      }
      std::string inner = text;
      while (!inner.empty() && inner.front() == '*') inner.erase(0, 1);
      while (!inner.empty() && inner.back() == '*') inner.pop_back();
      inner = Trim(inner);
      // Printed for a refused job too, so it is no reason.
      if (UpperCase(inner) == "JOB ENDED NORMALLY")
        ended = true;
      else if (!inner.empty())
        reason += (reason.empty() ? "" : "; ") + inner;
      continue;
    }
    if (upper.find("JOB ENDED NORMALLY") != std::string::npos ||
        text.find("== MOPAC DONE ==") != std::string::npos)
      ended = true;
    if (firstText.empty() && !text.empty() && !framed(text)) firstText = text;
    // Older versions print the fault on a line of its own, and every version so a geometry it
    // cannot read ("UNRECOGNIZED ELEMENT NAME: (QQ)").
    if (firstFault.empty() &&
        (upper.find("FAULT") != std::string::npos || upper.find("ERROR") != std::string::npos ||
         upper.find("UNRECOGNIZED") != std::string::npos))
      firstFault = text;
  }
  if (!reason.empty()) return reason;
  if (ended) return {};
  if (!firstFault.empty()) return firstFault;
  return firstText.empty() ? "the listing is empty" : firstText;
}

}  // namespace model
