// The process globals that come from the running system, asked of the platform layer once at
// start.
#pragma once

namespace model {

// Sets the variables that come from the running system: AppPath, UserName, UserNameAscii,
// ComputerName, PlatformId and WorkDir.
void InitProcessGlobals();

}  // namespace model
