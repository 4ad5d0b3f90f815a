#include "platform/user_copy.h"

#include <system_error>

#include "platform/file_error.h"
#include "platform/replacing_file.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr fs::perms kFileRights = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kFolderRights = fs::perms::owner_all;

void copyFile(const fs::path& from, const fs::path& to, ExistingCopy existing) {
  if (fs::exists(fs::symlink_status(to))) {
    if (existing == ExistingCopy::Keep) return;
    // A link in the way is the user's own choice of place no more: the copy stands in its
    // stead, as before, not in the file it names.
    if (fs::is_symlink(fs::symlink_status(to))) fs::remove(to);
  }
  // Replaced by a rename, so a read-only file in the way goes too, and a full disk leaves it
  // whole.
  const fs::perms rights = fs::status(from).permissions() | kFileRights;
  try {
    CopyFileReplacing(from.string(), to.string(), static_cast<int>(rights));
  } catch (const FileError& e) {
    throw fs::filesystem_error(e.what(), from, to, std::make_error_code(std::errc::io_error));
  }
}

}  // namespace

void copyAsUsersOwn(const fs::path& from, const fs::path& to, ExistingCopy existing) {
  if (!fs::is_directory(from)) {
    copyFile(from, to, existing);
    return;
  }
  fs::create_directories(to);
  fs::permissions(to, kFolderRights, fs::perm_options::add);
  for (const fs::directory_entry& entry : fs::directory_iterator(from))
    copyAsUsersOwn(entry.path(), to / entry.path().filename(), existing);
}

}  // namespace platform
