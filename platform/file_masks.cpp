#include "platform/file_masks.h"

#include "platform/text_case.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

bool matchFrom(std::string_view name, std::string_view mask) {
  // Iterative matching with one back-tracking point for the last '*'.
  std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || lowerChar(mask[m]) == lowerChar(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
  // "*.*" matches every name, those without a dot too, as on Windows.
  if (mask == "*.*") return true;
  // "name.*" also matches "name" itself, as on Windows.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      matchFrom(name, mask.substr(0, mask.size() - 2)))
    return true;
  return matchFrom(name, mask);
}

bool hasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

std::vector<std::filesystem::path> listMatching(const std::filesystem::path& folder,
                                                std::string_view mask, EntryKind kind) {
  std::vector<std::filesystem::path> result;
  std::error_code ec;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // A link to a folder counts as a folder.
    const bool isFolder = it->is_directory(ec);
    if ((kind == EntryKind::Files && isFolder) || (kind == EntryKind::Folders && !isFolder))
      continue;
    if (matchesMask(it->path().filename().string(), mask)) result.push_back(it->path());
  }
  // Sorted, so a batch copies and deletes in one order whatever the directory's own is.
  std::sort(result.begin(), result.end());
  return result;
}

int deleteMatching(const std::filesystem::path& folder, std::string_view mask) {
  int attempted = 0;
  for (const auto& file : listMatching(folder, mask)) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    ++attempted;
  }
  return attempted;
}

std::filesystem::path findNoCase(const std::filesystem::path& path) {
  std::error_code ec;
  // The exact name wins; the folder is searched only when it is missing.
  if (std::filesystem::exists(path, ec) || !path.has_filename()) return path;
  const std::string name = path.filename().string();
  const auto folder = path.parent_path();
  std::vector<std::filesystem::path> found;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (candidate.size() == name.size() && equalNoCase(candidate, name))
      found.push_back(folder / candidate);
  }
  if (found.empty()) return path;
  // Of several spellings the first in byte order, so the choice does not hang on the directory's
  // order.
  return *std::min_element(found.begin(), found.end());
}

}  // namespace platform
