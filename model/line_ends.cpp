#include "model/line_ends.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "model/file_error.h"
#include "model/file_reader.h"
#include "platform/save_target.h"

namespace model {

namespace {

void rewriteLines(const std::string& source, const std::string& target, const char* end) {
  TFileReader reader(source);
  std::string out, line;
  // Each line goes back with `end`, whatever ended it in the source.
  while (reader.line_input(line)) out += line + end;
  WriteFileReplacing(target, out);
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  std::FILE* f = openRegularFile(path);
  std::string bytes;
  char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  // Asked after the loop: fread returns 0 at the end of the file and on an error alike.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw FileError(path, "cannot read", "read error");
  return bytes;
}

void WriteFileReplacing(const std::string& path, const std::string& bytes, int mode) {
  // Through a symbolic link the file it names is replaced and the link stays.
  std::string why;
  const std::string target = platform::saveTarget(path, why);
  if (target.empty()) throw FileError(path, "cannot save through the link", why);
  // Written beside the target and renamed over it, so a failed save never leaves a half file
  // and the rename stays on one file system.
  std::string pattern = target + ".tmpXXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw FileError::fromErrno(path, "cannot create a temporary file");
  // Held until the file is renamed or removed; the kernel drops it when the process dies, so
  // RemoveStaleTemporaryFiles tells a killed save's leftover from one still being written.
  (void)::flock(fd, LOCK_EX);
  // mkstemp has written the name it chose into pattern.
  const std::string temp = pattern;
  const auto fail = [&](const char* action) {
    const FileError error = FileError::fromErrno(path, action);
    ::close(fd);
    ::unlink(temp.c_str());
    return error;
  };
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fail("cannot write");
    }
    // write may take only part of the data; the loop sends the rest.
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // A rename before the data reach the disk could leave an empty file after a power cut.
  if (::fsync(fd) != 0) throw fail("cannot write");
  // mkstemp creates the file for the owner only. The new file takes the rights of the one it
  // replaces, so a run script keeps its x bit and a private file stays private; a new one gets
  // those of an ordinary file.
  struct stat old {};
  const mode_t rights = mode >= 0                           ? mode_t(mode)
                        : ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777)
                                                            : 0644;
  if (::fchmod(fd, rights) != 0) throw fail("cannot write");
  ::close(fd);
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const FileError error = FileError::fromErrno(path, "cannot replace");
    ::unlink(temp.c_str());
    throw error;
  }
}

int RemoveStaleTemporaryFiles(const std::string& path) {
  namespace fs = std::filesystem;
  // A save through a link leaves its temporary file beside the file the link names.
  std::string why;
  const std::string resolved = platform::saveTarget(path, why);
  const fs::path target(resolved.empty() ? path : resolved);
  const std::string prefix = target.filename().string() + ".tmp";
  // mkstemp's six characters: letters and digits.
  constexpr std::size_t kUnique = 6;
  std::error_code ec;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::directory_iterator it(folder, ec);
  int removed = 0;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kUnique || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    const bool unique =
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    if (!unique) continue;
    // Not through a link, and only ordinary files: nothing else is of our naming.
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    // A save still running holds its lock; one whose process died holds none.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(it->path().c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

void CopyFileCrlf(const std::string& source, const std::string& target) {
  rewriteLines(source, target, "\r\n");
}

void CopyFileLf(const std::string& source, const std::string& target) {
  rewriteLines(source, target, "\n");
}

void CopyFileAddCR(const std::string& source, const std::string& target) {
  const std::string in = ReadFileBytes(source);
  std::string out;
  // A sixteenth more: room for one CR in every sixteen bytes before a reallocation.
  out.reserve(in.size() + in.size() / 16);
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Bare LFs only: lines that already end in CRLF are left as they are.
    if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) out += '\r';
    out += in[i];
  }
  WriteFileReplacing(target, out);
}

void CopyFileDropCR(const std::string& source, const std::string& target) {
  std::string bytes = ReadFileBytes(source);
  std::erase(bytes, '\r');
  WriteFileReplacing(target, bytes);
}

int GetLineEndKind(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  const auto p = bytes.find_first_of("\r\n");
  // 10: LF, 13: CR alone (old Mac), 1310: CRLF, told by the first line end.
  if (p == std::string::npos || bytes[p] == '\n') return 10;
  return (p + 1 < bytes.size() && bytes[p + 1] == '\n') ? 1310 : 13;
}

void ConvertFileToLf(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  const auto p = bytes.find_first_of("\r\n");
  // A file already in LF, or with no line end at all, stays untouched.
  if (p == std::string::npos || bytes[p] == '\n') return;
  // Copied onto itself: rewriteLines reads the whole file before the new one replaces it.
  CopyFileLf(path, path);
}

void ConvertFileToCrlf(const std::string& path) {
  // Told by the first line end, so a mixed file that starts with CR LF is left as it is.
  if (GetLineEndKind(path) == 1310) return;
  CopyFileCrlf(path, path);
}

void WriteStringListLf(const std::vector<std::string>& lines, const std::string& path) {
  const std::string dos = path + ".dos";
  std::error_code ec;
  std::filesystem::remove(dos, ec);
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  try {
    WriteFileReplacing(dos, text);
  } catch (const FileError&) {
    throw std::runtime_error("ERROR: failed to save " + dos);
  }
  try {
    CopyFileLf(dos, path);
  } catch (const FileError&) {
    throw std::runtime_error("ERROR: failed to convert " + path + " to " + dos);
  }
  if (!std::filesystem::remove(dos, ec) || ec)
    throw std::runtime_error("ERROR: failed to delete " + dos);
}

std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CRLF counts as one line end; CR or LF alone count as one each.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  return lines;
}

}  // namespace model
