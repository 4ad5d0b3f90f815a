// Molecular libraries: named folders of stored molecules under the program folder's
// "MolecularLibraries", each with an index file of one line per molecule.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mainwindow::tools {

inline constexpr const char* kLibraryRootName = "MolecularLibraries";
inline constexpr const char* kDefaultLibrary = "default";
inline constexpr const char* kLibraryIndexName = "quorva_mollib.txt";
inline constexpr const char* kLibraryFieldSeparator = "%%%%%%%%%%";
inline constexpr const char* kLibraryPictureName = "quorva1.BMP";

// One line of an index file: the index (also naming "mol" + index + ".dat"), the name as the
// user typed it, the formula text and the atom count.
struct LibraryEntry {
  std::string index, name, formula, atoms;
};

// Where an index line could not be read ("file:line: ..."); the line is skipped.
using LibraryWarning = std::function<void(const std::string& message)>;

// The lines of an index text, in file order. A line with fewer than four fields is skipped
// and reported; an empty last line is no entry.
std::vector<LibraryEntry> ParseLibraryIndex(std::string_view text, const std::string& path,
                                            const LibraryWarning& warn);
// The index file of a library folder; nothing when there is none.
std::vector<LibraryEntry> ReadLibraryIndex(const std::string& folder, const LibraryWarning& warn);

// The smallest non-negative integer that no entry's index holds.
int NextLibraryIndex(const std::vector<LibraryEntry>& entries);
// Appends the entry's line (CR LF ended) to the folder's index file, creating it.
void AppendLibraryEntry(const std::string& folder, const LibraryEntry& entry);
// Rewrites the index without the lines of that index; the molecule file stays.
void RemoveLibraryEntry(const std::string& folder, const std::string& index);
std::string LibraryMoleculeFile(const std::string& folder, const std::string& index);

// A library name becomes one folder directly inside the root: it must be a plain folder name
// (no separator, not "." or "..", no control character), and neither that folder nor its
// deletion mark may exist.
bool IsValidLibraryName(const std::string& root, const std::string& name);
// A molecule name is one field of an index line: no separator text and no line end.
bool IsValidMoleculeName(const std::string& name);

// The root and its "default" folder, created when missing.
void PrepareLibraryRoot(const std::string& root);
// The libraries, "default" first, then the other folders of the root as the file system
// lists them. A folder with a deletion mark (name + ".delete") is deleted first (only folders
// directly inside the root, links removed, not followed) and the mark once it is gone; marks
// of folders that no longer exist are removed.
std::vector<std::string> ScanLibraries(const std::string& root);
// Writes the deletion mark of a library; false for "default" or a name that is no library.
bool MarkLibraryDeleted(const std::string& root, const std::string& name);

}  // namespace mainwindow::tools
