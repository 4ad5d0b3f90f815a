// The one way a file is saved (platform/replacing_file.h), under the store's names.
#pragma once

#include "model/file_error.h"
#include "platform/replacing_file.h"

namespace model {

using platform::CommitReplacingFiles;
using platform::CopyFileReplacing;
using platform::IsReplacingTemporaryName;
using platform::RemoveStaleTemporaryFiles;
using platform::ReplacingFile;
using platform::ReplacingFileSet;
using platform::WriteFileReplacing;
using platform::WriteFilesReplacing;

}  // namespace model
