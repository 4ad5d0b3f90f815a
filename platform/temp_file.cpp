/*
 * Chooses the folder for temporary files and creates nameless ones there: a new file loses its
 * name at once, so the returned descriptor is all that keeps it alive.
 */
#include "platform/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

std::filesystem::path tempFolder() {
  const char* value = std::getenv("TMPDIR");
  // Given an error code, is_directory returns false instead of throwing, so an unreadable $TMPDIR
  // leads to /tmp.
  std::error_code ec;
  if (value && value[0] == '/' && std::filesystem::is_directory(value, ec)) return value;
  return "/tmp";
}

int unlinkedTempFile(std::string_view stem) {
  const std::filesystem::path folder = tempFolder();
  std::string name = (folder / stem).string() + "XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    throw std::runtime_error("cannot make a temporary file in " + folder.string() + ": " +
                             std::strerror(errno));
  ::unlink(name.c_str());
  return fd;
}

}  // namespace platform
