// Where the molecule libraries put the oddities they survive (a damaged record skipped, a
// stereocentre drawn without a wedge): the caller decides whether they are shown, logged or
// printed.
#pragma once

#include <functional>
#include <string>

namespace conformer::model {

// One message a call, without a line end; an empty sink drops them.
using WarningSink = std::function<void(const std::string& message)>;

}  // namespace conformer::model
