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

}  // namespace model
