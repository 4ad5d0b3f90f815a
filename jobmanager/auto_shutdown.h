// The automatic power-off after the last job: a counter of qualifying ticks and a prompt.
#pragma once

namespace jobmanager {

// The prompt ("Shutdown OK?") appears at each tick on which the box is ticked and no job is
// unfinished. The machine is powered off only when the user answered "Yes": when the third
// qualifying tick comes without that answer, the prompt has timed out and the auto shutdown
// is cancelled, as "No" cancels it. The power-off itself is the platform's guarded request,
// which does nothing unless the user's settings allow it.
class AutoShutdown {
 public:
  enum class Step {
    Nothing,
    ShowPrompt,  // show (or keep showing) the prompt
    ShutDown,    // "Yes" was given: request the power-off
    TimedOut,    // no answer: cancel as "No" does (uncheck the box, close the prompt)
  };

  // One tick: `ticked` the box's check mark, `unfinished` the entries not ended.
  Step tick(bool ticked, int unfinished);
  // "Yes": the power-off may go ahead at the third qualifying tick.
  void yes() { m_confirmed = true; }
  // "No" (and a time-out): the counter starts again and the answer is forgotten.
  void no();

  int counter() const { return m_counter; }

 private:
  int m_counter = 0;
  bool m_confirmed = false;
};

}  // namespace jobmanager
