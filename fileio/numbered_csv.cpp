#include "fileio/numbered_csv.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fileio {

std::string writeNumberedCsv(const std::string& folder, const std::string& text) {
  for (int i = 1; i <= 30; ++i) {
    const std::filesystem::path path =
        std::filesystem::path(folder) / ("temp" + std::to_string(i) + ".csv");
    // "x": a file another program holds open, or an older export, is never overwritten.
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) continue;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) == 0 && written) return path.string();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  throw std::runtime_error("No CSV file could be created in " + folder +
                           " (temp1.csv ... temp30.csv exist or the folder is not writable)");
}

}  // namespace fileio
