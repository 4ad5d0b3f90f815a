// ZIP archives of work folders: writing a folder into one, listing one and unpacking one
// below a target folder (through libzip: deflate, ZIP64 for large entries and archives).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace remote {

// A broken or refused archive, or an I/O failure while writing or unpacking one. what()
// reads "<archive>: <entry>: <reason>" (or "<archive>: <reason>" when no entry is at fault).
class ZipError : public std::runtime_error {
 public:
  ZipError(const std::string& archive, const std::string& entry, const std::string& reason);
  const std::string& archive() const { return m_archive; }
  // The entry's name as stored in the archive; empty when the archive as a whole is at fault.
  const std::string& entry() const { return m_entry; }

 private:
  std::string m_archive;
  std::string m_entry;
};

// An entry as the archive's central directory gives it.
struct ZipEntry {
  std::string name;        // as stored: "/"-separated, a folder ends in "/"
  std::uint64_t size = 0;  // unpacked, bytes
  bool folder = false;
};

// Writes `folder` and everything below it to a new archive `archive` (replacing one that
// exists only once the new one is complete). Entries are named relative to the folder's
// parent, so the archive unpacks as "<folder name>/…"; every folder has an entry of its own,
// files are deflated. Links and other special files are refused (ZipError naming them).
void zipFolder(const std::filesystem::path& folder, const std::filesystem::path& archive);

// The entries of an archive in stored order. Throws ZipError for a broken archive, and for
// one holding an entry that is absolute, begins with a drive ("C:"), has a ".." part, is a
// link or encrypted, or uses a compression other than stored and deflate: such an archive is
// refused as a whole. `archiveName` names the archive in the messages.
std::vector<ZipEntry> listZip(const std::filesystem::path& archive);
std::vector<ZipEntry> listZip(std::istream& in, const std::string& archiveName);

// Reads each file entry's data in order, checking its size and CRC, passing it to `sink` in
// chunks (a file may get none when empty; folders get none). The same refusals as listZip
// happen before the first chunk is passed.
using ZipSink = std::function<void(const ZipEntry&, std::string_view chunk)>;
void readZip(std::istream& in, const std::string& archiveName, const ZipSink& sink);

// What an archive may unpack to at most, so that a small archive cannot fill the disk.
struct UnzipLimits {
  std::uint64_t bytes = std::uint64_t{4} << 30;  // all files together, unpacked
  std::uint64_t files = 100000;                  // entries, folders included
  // When not empty, every entry must lie in this folder of the archive (its first part):
  // a result archive unpacks into its own output folder and over nothing beside it.
  std::string onlyFolder;
  // Where the user sets the two limits, named when one refuses an archive.
  std::string setIn;
};

// Throws ZipError when the entries (listZip's) pass the limits or, with `onlyFolder`, one lies
// outside that folder.
void checkUnzipLimits(const std::vector<ZipEntry>& entries, const UnzipLimits& limits,
                      const std::string& archiveName);

// Unpacks `archive` below `target` (made if missing) and returns the paths of the files
// written. The archive is checked as listZip does, and against `limits`, before anything is
// written (ZipError naming the limit); a file is written only where its path, links resolved,
// lies below `target`, and never through an existing link. A failing entry leaves no partial
// file of its own; files already unpacked stay.
std::vector<std::filesystem::path> unzipBelow(const std::filesystem::path& archive,
                                              const std::filesystem::path& target,
                                              const UnzipLimits& limits = {});

}  // namespace remote
