// Copies out of the program folder into the user's own folders.
#pragma once

#include <filesystem>

namespace platform {

// What a copy does where the user already has a file of that name.
enum class ExistingCopy { Keep, Replace };

// Copies a file, or a folder with everything below it, from the program folder into the
// user's folders. The program folder may be read-only (an install under /opt, a copy made with
// its modes), and its modes are not the user's: every folder and file copied is the user's to
// change (u+w, and u+x on folders), as though the user had made it. A folder left without
// those rights by an earlier copy gets them back. Throws std::filesystem::filesystem_error.
void copyAsUsersOwn(const std::filesystem::path& from, const std::filesystem::path& to,
                    ExistingCopy existing);

}  // namespace platform
