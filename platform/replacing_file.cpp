#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <streambuf>

#include "platform/file_error.h"
#include "platform/save_target.h"

namespace platform {

FileError FileError::fromErrno(const std::string& path, const std::string& action) {
  return FileError(path, action, std::strerror(errno));
}

namespace {

// The hidden names of the temporary files: a fixed prefix and six letters or digits, short
// whatever the target is called.
constexpr std::string_view kTemporaryPrefix = ".qvsave-";
constexpr std::size_t kUnique = 6;
constexpr std::string_view kUniqueLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string folderOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return target.substr(0, slash);
}

std::string uniqueTemporaryName(const std::string& folder) {
  thread_local std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string name = folder + "/" + std::string(kTemporaryPrefix);
  for (std::size_t i = 0; i < kUnique; ++i)
    name += kUniqueLetters[random() % kUniqueLetters.size()];
  return name;
}

mode_t currentUmask() {
  // umask can only be read by setting it; the old mask goes straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool isUnique(std::string_view text) {
  return text.size() == kUnique && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

// Removes the file when it is an ordinary one that no live save holds locked.
bool removeIfStale(const std::filesystem::path& file) {
  // Not through a link, and only ordinary files: nothing else is of our naming.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // A save still running holds its lock; one whose process died holds none.
  const bool removed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(file.c_str()) == 0;
  ::close(fd);
  return removed;
}

int removeStaleIn(const std::string& folder, const std::string& targetName) {
  namespace fs = std::filesystem;
  // Earlier versions named the temporary file after its target.
  const std::string oldPrefix = targetName + ".tmp";
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  int removed = 0;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool ours = IsReplacingTemporaryName(name) ||
                      (!targetName.empty() && name.size() == oldPrefix.size() + kUnique &&
                       name.compare(0, oldPrefix.size(), oldPrefix) == 0 &&
                       isUnique(std::string_view(name).substr(oldPrefix.size())));
    if (ours && removeIfStale(it->path())) ++removed;
  }
  return removed;
}

}  // namespace

bool IsReplacingTemporaryName(std::string_view name) {
  return name.size() == kTemporaryPrefix.size() + kUnique &&
         name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix &&
         isUnique(name.substr(kTemporaryPrefix.size()));
}

int RemoveStaleTemporaryFiles(const std::string& path) {
  // A save through a link leaves its temporary file beside the file the link names.
  std::string why;
  const std::string resolved = platform::saveTarget(path, why);
  const std::string target = resolved.empty() ? path : resolved;
  const std::size_t slash = target.rfind('/');
  return removeStaleIn(folderOf(target),
                       slash == std::string::npos ? target : target.substr(slash + 1));
}

// The stream's buffer: bytes gathered and handed to writeOut, a refusal kept for the owner.
class ReplacingFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(ReplacingFile& file) : m_file(file) {
    setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
  }
  std::size_t buffered() const { return static_cast<std::size_t>(pptr() - pbase()); }
  // False when the bytes could not be written; the file then holds the reason.
  bool drain() {
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
    if (n == 0 || m_file.m_streamError != 0) return m_file.m_streamError == 0;
    try {
      m_file.writeOut(m_bytes.data(), n);
    } catch (const FileError&) {
      // writeOut has closed the file and kept errno; commit() reports it.
      if (m_file.m_streamError == 0) m_file.m_streamError = EIO;
    }
    return m_file.m_streamError == 0;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  ReplacingFile& m_file;
  std::array<char, 64 * 1024> m_bytes{};
};

ReplacingFile::ReplacingFile(const std::string& path, int mode) : m_path(path), m_mode(mode) {
  std::string why;
  // Through a symbolic link the file it names is replaced and the link stays.
  m_target = platform::saveTarget(path, why);
  if (m_target.empty()) throw FileError(path, "cannot save through the link", why);
  struct stat existing {};
  if (::stat(m_target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) throw FileError(path, "cannot save", std::strerror(EISDIR));
    if (!S_ISREG(existing.st_mode)) {
      // A device or a pipe: nothing to rename over, so its bytes go to it as they come.
      m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (m_fd < 0) throw FileError::fromErrno(path, "cannot open");
      m_direct = true;
      return;
    }
  }
  const std::string folder = folderOf(m_target);
  (void)removeStaleIn(folder, m_target.substr(m_target.rfind('/') + 1));
  // An unnamed file in the target's folder: a run killed while writing it leaves nothing. It
  // is named only once it is whole, locked before, so no sweep takes it for a killed run's.
  // Its name is given through /proc/self/fd, so without /proc the file is named from the start.
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  m_fd = canName ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644) : -1;
  if (m_fd >= 0) {
    (void)::flock(m_fd, LOCK_EX);
    return;
  }
  if (canName && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    throw FileError::fromErrno(path, "cannot create a temporary file");
  // A file system without unnamed files: a named one, locked at once.
  std::string pattern = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
  m_fd = ::mkstemp(pattern.data());
  if (m_fd < 0) throw FileError::fromErrno(path, "cannot create a temporary file");
  (void)::flock(m_fd, LOCK_EX);
  m_temporary = pattern;
  // mkstemp makes the file private; a new file gets an ordinary file's rights.
  (void)::fchmod(m_fd, 0644 & ~currentUmask());
}

ReplacingFile::~ReplacingFile() {
  if (m_state == State::Open || m_state == State::Closed) discard();
}

void ReplacingFile::failWith(int error, const char* action) {
  discard();
  throw FileError(m_path, action, std::strerror(error));
}

void ReplacingFile::writeOut(const char* data, std::size_t size) {
  if (m_state != State::Open) throw FileError(m_path, "cannot write", "the file is closed");
  // Counted as given, whether the system takes them or not: a refused write is no empty file.
  m_bytesWritten += size;
  while (size > 0) {
    const ssize_t n = ::write(m_fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      m_streamError = error;
      failWith(error, "cannot write");
    }
    // write may take only part of the data; the loop sends the rest, and the write after a
    // short one tells why it was short.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void ReplacingFile::rethrowStreamError() {
  if (m_streamError != 0) {
    const int error = m_streamError;
    if (m_state == State::Open || m_state == State::Closed) discard();
    throw FileError(m_path, "cannot write", std::strerror(error));
  }
}

void ReplacingFile::write(std::string_view bytes) {
  // What went into the stream comes first.
  if (m_buffer) (void)m_buffer->drain();
  rethrowStreamError();
  writeOut(bytes.data(), bytes.size());
}

std::uint64_t ReplacingFile::bytesWritten() const {
  return m_bytesWritten + (m_buffer ? m_buffer->buffered() : 0);
}

std::ostream& ReplacingFile::stream() {
  if (!m_stream) {
    m_buffer = std::make_unique<Buffer>(*this);
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
  }
  return *m_stream;
}

void ReplacingFile::finish() {
  if (m_state != State::Open) {
    rethrowStreamError();
    throw FileError(m_path, "cannot save", "the file was already closed");
  }
  if (m_buffer) (void)m_buffer->drain();
  rethrowStreamError();
  if (m_direct) {
    m_state = State::Closed;
    return;
  }
  // A rename before the data reach the disk could leave an empty file after a power cut.
  if (::fsync(m_fd) != 0) failWith(errno, "cannot write");
  // The new file takes the rights of the one it replaces, so a run script keeps its x bit and
  // a private file stays private.
  struct stat old {};
  if (m_mode >= 0) {
    if (::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0) failWith(errno, "cannot write");
  } else if (::stat(m_target.c_str(), &old) == 0) {
    if (::fchmod(m_fd, old.st_mode & 07777) != 0) failWith(errno, "cannot write");
  }
  if (m_temporary.empty()) {
    // The unnamed file gets its hidden name now; it stays locked through the descriptor.
    const std::string folder = folderOf(m_target);
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < 100 && m_temporary.empty(); ++attempt) {
      const std::string name = uniqueTemporaryName(folder);
      int rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
      if (rc != 0 && errno == ENOENT)
        rc = ::linkat(m_fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
      if (rc == 0)
        m_temporary = name;
      else if (errno != EEXIST)
        failWith(errno, "cannot write");
    }
    if (m_temporary.empty()) failWith(EEXIST, "cannot write");
  }
  m_state = State::Closed;
}

void ReplacingFile::replaceTarget() {
  if (m_direct) {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
      const int error = errno;
      m_state = State::Discarded;
      throw FileError(m_path, "cannot write", std::strerror(error));
    }
    m_state = State::Committed;
    return;
  }
  if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) failWith(errno, "cannot replace");
  m_temporary.clear();
  const int fd = m_fd;
  m_fd = -1;
  m_state = State::Committed;
  // After fsync a close has nothing left to report for an ordinary file.
  ::close(fd);
  // The new name reaches the disk with the folder.
  const int folder = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);
    ::close(folder);
  }
}

void ReplacingFile::commit() {
  finish();
  replaceTarget();
}

void ReplacingFile::discard() noexcept {
  if (m_state == State::Committed || m_state == State::Discarded) return;
  m_state = State::Discarded;
  if (!m_temporary.empty() && !m_direct) ::unlink(m_temporary.c_str());
  m_temporary.clear();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

ReplacingFile& ReplacingFileSet::add(const std::string& path, int mode) {
  m_files.push_back(std::make_unique<ReplacingFile>(path, mode));
  return *m_files.back();
}

void ReplacingFileSet::discard() noexcept {
  for (auto& file : m_files) file->discard();
}

void ReplacingFileSet::commit() {
  std::vector<ReplacingFile*> files;
  for (auto& file : m_files) files.push_back(file.get());
  CommitReplacingFiles(files);
}

void CommitReplacingFiles(const std::vector<ReplacingFile*>& files) {
  const auto discard = [&] {
    for (ReplacingFile* file : files) file->discard();
  };
  try {
    for (ReplacingFile* file : files) file->finish();
  } catch (...) {
    discard();
    throw;
  }
  // Every new file is whole. The old ones get a second hidden name first, so that a rename
  // failing halfway can put back those already replaced.
  struct Old {
    bool existed = false;
    std::string backup;  // empty when there was no old file, or it could not be linked
    int lock = -1;
  };
  std::vector<Old> olds(files.size());
  const auto dropBackups = [&] {
    for (Old& old : olds) {
      if (!old.backup.empty()) ::unlink(old.backup.c_str());
      if (old.lock >= 0) ::close(old.lock);
      old.backup.clear();
      old.lock = -1;
    }
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ReplacingFile& file = *files[i];
    if (file.m_direct) continue;
    struct stat st {};
    olds[i].existed = ::lstat(file.m_target.c_str(), &st) == 0;
    const int fd = ::open(file.m_target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    // Locked, so no sweep of another run takes the second name for a killed run's leftover.
    (void)::flock(fd, LOCK_EX);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = uniqueTemporaryName(folderOf(file.m_target));
      if (::link(file.m_target.c_str(), name.c_str()) == 0) {
        olds[i].backup = name;
        break;
      }
      if (errno != EEXIST) break;
    }
    olds[i].lock = fd;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      files[i]->replaceTarget();
    } catch (...) {
      for (std::size_t j = 0; j < i; ++j) {
        if (files[j]->m_direct) continue;
        if (!olds[j].backup.empty()) {
          if (std::rename(olds[j].backup.c_str(), files[j]->m_target.c_str()) == 0)
            olds[j].backup.clear();
        } else if (!olds[j].existed) {
          // There was no old file: none is left either.
          ::unlink(files[j]->m_target.c_str());
        }
      }
      dropBackups();
      discard();
      throw;
    }
  }
  dropBackups();
}

void WriteFileReplacing(const std::string& path, std::string_view bytes, int mode) {
  ReplacingFile file(path, mode);
  file.write(bytes);
  file.commit();
}

void CopyFileReplacing(const std::string& from, const std::string& to, int mode) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) throw FileError::fromErrno(from, "cannot open");
  struct stat status {};
  if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(in);
    throw FileError(from, "cannot open", "not a regular file");
  }
  try {
    ReplacingFile out(to, mode >= 0 ? mode : int(status.st_mode & 07777));
    std::array<char, 64 * 1024> block{};
    for (;;) {
      const ssize_t n = ::read(in, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw FileError::fromErrno(from, "cannot read");
      if (n == 0) break;
      out.write({block.data(), static_cast<std::size_t>(n)});
    }
    out.commit();
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
}

void WriteFilesReplacing(const std::vector<std::pair<std::string, std::string>>& files) {
  ReplacingFileSet set;
  for (const auto& [path, bytes] : files) set.add(path).write(bytes);
  set.commit();
}

}  // namespace platform
