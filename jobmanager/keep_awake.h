// Keeping the machine from sleeping while the job manager runs.
#pragma once

#include <string>

namespace jobmanager {

// Asks the system not to sleep for as long as this process lives, through systemd-inhibit
// when the system has it (the inhibitor ends by itself once this process has ended). False,
// with the reason, when it cannot: the machine then sleeps as its settings say.
[[nodiscard]] bool KeepAwake(std::string& reason);

}  // namespace jobmanager
