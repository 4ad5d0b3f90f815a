// A sample for the direct-writer check: a file copy is named.
#include <filesystem>

void copyShot(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::filesystem::copy_file(a, b);
}
