#include "platform/user_copy.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr fs::perms kFileRights = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kFolderRights = fs::perms::owner_all;

void copyFile(const fs::path& from, const fs::path& to, ExistingCopy existing) {
  if (fs::exists(fs::symlink_status(to))) {
    if (existing == ExistingCopy::Keep) return;
    // A read-only file in the way cannot be opened for writing: it is replaced, not rewritten.
    fs::remove(to);
  }
  fs::copy_file(from, to);
  fs::permissions(to, kFileRights, fs::perm_options::add);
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
