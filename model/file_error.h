// FileError: an I/O failure on a named file (platform/file_error.h), under the store's name.
#pragma once

#include "platform/file_error.h"

namespace model {

using platform::FileError;

}  // namespace model
