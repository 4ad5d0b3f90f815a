#include "model/line_ends.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/messages.h"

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
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw FileError(path, "cannot read", "read error");
  return bytes;
}

void WriteFileReplacing(const std::string& path, const std::string& bytes) {
  // Written beside the target and renamed over it, so a failed save never leaves a half file.
  // The new file gets ordinary rights, not those of the file it replaces (an executable loses its x
  // bit); fileio::writeFileAtomically keeps them.
  const std::string temp = path + ".tmp~";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) throw FileError::fromErrno(temp, "cannot create");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::remove(temp.c_str());
    throw FileError(path, "cannot write", "write error");
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    throw FileError(path, "cannot replace", ec.message());
  }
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
  CopyFileLf(path, path);
}

void ConvertFileToCrlf(const std::string& path) {
  if (GetLineEndKind(path) == 1310) return;
  CopyFileCrlf(path, path);
}

bool SaveStringListLf(const std::vector<std::string>& lines, const std::string& path) {
  const std::string dos = path + ".dos";
  std::error_code ec;
  std::filesystem::remove(dos, ec);
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  try {
    WriteFileReplacing(dos, text);
  } catch (const FileError&) {
    ShowMessage("ERROR: failed to save " + dos);
    return false;
  }
  try {
    CopyFileLf(dos, path);
  } catch (const FileError&) {
    ShowMessage("ERROR: failed to convert " + path + " to " + dos);
    return false;
  }
  if (!std::filesystem::remove(dos, ec) || ec) {
    ShowMessage("ERROR: failed to delete " + dos);
    return false;
  }
  return true;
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
