// Path, file and folder routines. Paths use "/"; a "\" (from files written on the original
// platform or by engines) is taken as a separator too when a path is split.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace model {

inline constexpr char PathDelim = '/';

// Splits at the last separator: folder without trailing separator (empty when there is
// none) and the file name (the whole path when there is no separator).
void SplitDirName(const std::string& path, std::string& folder, std::string& fileName);
// Splits at the last ".": the base (the whole name when there is no dot) and the extension
// without the dot (empty when there is none).
void SplitBaseExt(const std::string& fileName, std::string& base, std::string& extension);
// The file name without folder and without its last extension.
std::string GetBaseName(const std::string& path);
// The last extension of the file name, without the dot; empty when there is none.
std::string GetExtension(const std::string& path);

// The run time's forms: the folder with its trailing separator, the name, the extension with
// its dot, and the path with its last extension replaced (extension given with its dot).
std::string ExtractFilePath(const std::string& path);
std::string ExtractFileName(const std::string& path);
std::string ExtractFileExt(const std::string& path);
std::string ChangeFileExt(const std::string& path, const std::string& extension);
std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string ExcludeTrailingPathDelimiter(const std::string& path);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Size in bytes, -1 when the file does not exist.
std::int64_t GetFileSizeByName(const std::string& path);

// Windows-style mask on a file name ("*", "?", without regard to case; "*.*" matches every
// name), as the platform layer matches it.
bool MatchesMask(const std::string& name, const std::string& mask);

// The first existing folder + "/" + name for the folders of the list (separated by ";" or,
// as in a Linux PATH, ":"); empty when none exists.
std::string FindFileInPathList(const std::string& folderList, const std::string& fileName);
// Adds the names (without folder) of the files, not folders, that match the mask (which may
// carry a folder; otherwise the current folder) to the list, sorted; returns their number.
int ListFiles(std::vector<std::string>& list, const std::string& mask);
// Deletes every file matching the mask (folder as in ListFiles); returns the number of
// deletions attempted.
int DeleteFiles(const std::string& mask);
// Deletes the folder with everything in it (symbolic links are removed, not followed).
// Returns true when the folder is gone.
bool DeleteDirectory(const std::string& folder);
// Deletes every entry named "*_temp" in the folder, each with all its contents.
void DeleteTempDirs(const std::string& folder);
// Creates target, re-creates the immediate sub-folders of source (empty) and copies every
// file lying directly in source. The first failure stops the copy and comes back as
// "ERROR: failed to copy <source> to <target> (<reason>)"; nothing when all is copied.
[[nodiscard]] std::optional<std::string> CopyDirectoryFailure(const std::string& source,
                                                              const std::string& target);

// A file-dialog filter entry: description and extension without the dot.
using DialogFilter = std::vector<std::pair<std::string, std::string>>;
// "desc|*.ext|desc|*.ext" in the order given.
std::string MakeDialogFilter(const DialogFilter& filters);
// Appends "." and the extension of entry filterIndex (from 1) unless the name already ends
// with it (without regard to case); an index outside the entries leaves the name alone.
std::string AddFilterExtension(const DialogFilter& filters, int filterIndex,
                               const std::string& name);

}  // namespace model
