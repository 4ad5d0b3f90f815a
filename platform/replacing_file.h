// The one way a file is saved: written whole beside its target, then renamed over it.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A file written in full into a temporary file of its own in the target's folder (a short
// hidden name, so a target of the longest name a folder allows can be saved), flushed to disk
// and renamed over the target by commit(). Until then the old file is untouched; destroyed
// or discarded without commit(), the temporary file is removed and the old file stays.
//
// Where `path` is a symbolic link, the file it names is replaced and the link stays; a link
// that names no file is refused. A target that exists and is no ordinary file (a terminal,
// a pipe, /dev/null, /dev/full) is written into directly, every write checked, since a
// device cannot be replaced by a rename. A `mode` of -1 keeps the rights of the file replaced
// (those of an ordinary file under the umask for a new one); any other gives exactly those.
//
// Every failure throws FileError (platform/file_error.h) naming `path` as the caller gave it
// and the system's reason ("<path>: cannot write: No space left on device"). Leftover
// temporary files of a run killed while saving into the same folder are removed when the file
// is opened.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& path, int mode = -1);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // Appends bytes; throws FileError when the system refuses them.
  void write(std::string_view bytes);
  // A stream into the same file, for writers that format with <<. A refused write sets the
  // stream's badbit and is thrown by the next write() or by commit().
  std::ostream& stream();
  // Writes what is buffered, flushes it to disk and renames the file over the target; throws
  // FileError, the target then as it was. Calling it twice is an error.
  void commit();
  // Drops what was written; the target stays as it was.
  void discard() noexcept;

  const std::string& path() const { return m_path; }
  bool committed() const { return m_state == State::Committed; }
  // Bytes given so far, through write() and the stream, taken by the system or not.
  std::uint64_t bytesWritten() const;

 private:
  friend void CommitReplacingFiles(const std::vector<ReplacingFile*>& files);
  class Buffer;
  enum class State { Open, Closed, Committed, Discarded };

  // Everything but the rename: the new file is whole on disk when this returns.
  void finish();
  // The rename over the target; throws FileError.
  void replaceTarget();
  void writeOut(const char* data, std::size_t size);
  [[noreturn]] void failWith(int error, const char* action);
  void rethrowStreamError();

  std::string m_path;    // as the caller named it
  std::string m_target;  // what is replaced: the path, or the file its link names
  std::string m_temporary;
  int m_fd = -1;
  int m_mode = -1;
  bool m_direct = false;  // a device or pipe, written in place
  int m_streamError = 0;
  std::uint64_t m_bytesWritten = 0;  // handed on to the system
  State m_state = State::Open;
  std::unique_ptr<Buffer> m_buffer;
  std::unique_ptr<std::ostream> m_stream;
};

// Files a run replaces together: each written in full and flushed, and only when every one is
// whole are they renamed over their targets. When a rename fails, those already renamed are
// put back as they were (the old file, or none), so either every target holds its new file or
// every target its old one. Destroyed without commit(), every temporary file is removed.
class ReplacingFileSet {
 public:
  ReplacingFileSet() = default;
  ReplacingFileSet(const ReplacingFileSet&) = delete;
  ReplacingFileSet& operator=(const ReplacingFileSet&) = delete;

  // Opens one more member; the reference stays valid for the set's life. Throws FileError.
  ReplacingFile& add(const std::string& path, int mode = -1);
  // Throws FileError naming the member that failed; the targets are then as they were.
  void commit();
  void discard() noexcept;
  std::size_t size() const { return m_files.size(); }

 private:
  std::vector<std::unique_ptr<ReplacingFile>> m_files;
};

// Commits files opened one by one as one set, as ReplacingFileSet::commit does: each is
// finished, and only then are they renamed. Throws FileError naming the first that failed;
// every file of the list is then discarded and every target as it was.
void CommitReplacingFiles(const std::vector<ReplacingFile*>& files);

// The whole file at once: ReplacingFile, written and committed. Throws FileError.
void WriteFileReplacing(const std::string& path, std::string_view bytes, int mode = -1);
// Several whole files at once through ReplacingFileSet: (path, bytes) each.
void WriteFilesReplacing(const std::vector<std::pair<std::string, std::string>>& files);

// Copies the file `from` into `to` through ReplacingFile: the old `to` stays whole until the
// copy is. A `mode` of -1 gives the copy the source's rights, as a copy command does; any
// other gives exactly those. Throws FileError naming `from` (cannot open, cannot read) or `to`.
void CopyFileReplacing(const std::string& from, const std::string& to, int mode = -1);

// Removes the temporary files a save into path's folder left behind when its process was
// killed (this writer's own hidden names, and the `path.tmpXXXXXX` names earlier versions
// used beside path), unless a save still running holds them. Returns how many were removed;
// never throws.
int RemoveStaleTemporaryFiles(const std::string& path);
// True for a file name this writer gives its temporary files.
bool IsReplacingTemporaryName(std::string_view name);

}  // namespace platform
