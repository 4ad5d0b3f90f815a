#include "fileio/numbered_csv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace fileio {

namespace {

constexpr int kNumberedNames = 30;

}  // namespace

std::filesystem::path claimNumberedFile(const std::filesystem::path& folder,
                                        const std::string& extension) {
  int lastError = EEXIST;
  for (int k = 1; k <= kNumberedNames; ++k) {
    const std::filesystem::path path = folder / ("temp" + std::to_string(k) + extension);
    // "x": created here or not at all, so a file another program holds open, or an older
    // output, is never overwritten.
    if (std::FILE* f = std::fopen(path.c_str(), "wbx")) {
      if (std::fclose(f) == 0) return path;
      lastError = errno;
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      break;
    }
    lastError = errno;
    // Only a taken name lets the next number be tried: a full disk or a folder that cannot be
    // written fails every one alike.
    if (lastError != EEXIST) break;
  }
  throw std::runtime_error(folder.string() + ": no free output name temp1" + extension +
                           " .. temp" + std::to_string(kNumberedNames) + extension + " (" +
                           std::strerror(lastError) + ")");
}

std::string writeNumberedCsv(const std::string& folder, const std::string& text) {
  const std::filesystem::path path = claimNumberedFile(folder, ".csv");
  // Opened again for the writing: the empty file was created only to claim the name.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  int error = f ? 0 : errno;
  if (f) {
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0)
      error = errno;
    if (std::fclose(f) != 0 && error == 0) error = errno;
  }
  if (error == 0) return path.string();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  throw std::runtime_error(path.string() + ": cannot write: " + std::strerror(error));
}

}  // namespace fileio
