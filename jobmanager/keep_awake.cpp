#include "jobmanager/keep_awake.h"

#include <unistd.h>

#include "platform/process.h"

namespace jobmanager {

bool KeepAwake(std::string& reason) {
  if (!platform::findProgram("systemd-inhibit") || !platform::findProgram("tail")) {
    reason = "systemd-inhibit is not installed";
    return false;
  }
  // tail follows our process id and ends with us, and the inhibitor with it.
  const platform::ProcessSpec spec(
      "systemd-inhibit",
      {"--what=sleep:idle", "--who=Quorvalen/JM", "--why=Jobs may be running", "--mode=block",
       "tail", "--pid=" + std::to_string(::getpid()), "-f", "/dev/null"});
  try {
    platform::startDetached(spec);
  } catch (const platform::StartError& e) {
    reason = e.what();
    return false;
  }
  return true;
}

}  // namespace jobmanager
