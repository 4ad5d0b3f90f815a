// Temporary files where the user wants them: in $TMPDIR when that names a folder, else /tmp.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// $TMPDIR when it is an absolute name of a folder, else /tmp.
std::filesystem::path tempFolder();
// A new file "<stem>XXXXXX" in tempFolder(), already unlinked, open for reading and writing
// and closed on exec. Throws std::runtime_error naming the folder when none can be made.
int unlinkedTempFile(std::string_view stem);

}  // namespace platform
