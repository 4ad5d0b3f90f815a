// Windows-style file masks ("*.log", "dictnry*", "a?.dat") and case-insensitive file lookup.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when `name` (a file name without folder) matches `mask` as Windows matches it: '*' any
// run of characters, '?' any one character, letters without regard to case; "*.*" matches
// every name, also one without a dot.
bool matchesMask(std::string_view name, std::string_view mask);

// True when the text holds '*' or '?'.
bool hasWildcards(std::string_view text);

enum class EntryKind { Files, Folders, Both };

// The entries of `folder` whose names match `mask`, sorted by name; a missing folder gives none.
std::vector<std::filesystem::path> listMatching(const std::filesystem::path& folder,
                                                std::string_view mask,
                                                EntryKind kind = EntryKind::Files);

// Deletes the files (not folders) of `folder` that match `mask`; the number of deletions
// attempted.
int deleteMatching(const std::filesystem::path& folder, std::string_view mask);

// `path` itself when it exists; otherwise an entry of its folder whose name equals its file
// name without regard to case (the first in name order); otherwise `path` unchanged. Files
// that another program wrote may differ in case from the name the suite expects.
std::filesystem::path findNoCase(const std::filesystem::path& path);

}  // namespace platform
