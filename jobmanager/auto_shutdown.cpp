#include "jobmanager/auto_shutdown.h"

namespace jobmanager {

AutoShutdown::Step AutoShutdown::tick(bool ticked, int unfinished) {
  Step step = Step::Nothing;
  if (ticked && unfinished == 0) {
    ++m_counter;
    step = Step::ShowPrompt;
  }
  // Unchecking by hand keeps the count, so a counter past 2 acts as soon as a tick sees it.
  if (m_counter > 2) {
    if (m_confirmed) return Step::ShutDown;
    no();
    return Step::TimedOut;
  }
  return step;
}

void AutoShutdown::no() {
  m_counter = 0;
  m_confirmed = false;
}

}  // namespace jobmanager
