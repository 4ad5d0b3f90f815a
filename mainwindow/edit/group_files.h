// Which parts files Delete Group may remove.
#pragma once

#include <string>

namespace edit {

// True for an existing regular file with the extension ".xjy" (any case) that lies directly
// in the program folder AppPath or in its fragment folder; links are followed first, so a
// link there to a file elsewhere is refused.
bool IsDeletableGroupFile(const std::string& file);

}  // namespace edit
