// The user's setting that allows the job manager to power the machine off after the last
// job; the batch interpreter's shutdown step reads the same setting.
#pragma once

#include "platform/shutdown.h"

namespace jobmanager {

using platform::readShutdownSetting;
using platform::shutdownSettingFile;

}  // namespace jobmanager
