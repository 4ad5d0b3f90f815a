#include "model/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "model/file_error.h"

namespace model {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
// No text line of any file the suite reads comes near this; a file of zeros or other bytes
// without a line end would otherwise be taken into memory whole as one line.
constexpr std::size_t kMaxLineBytes = 64 * 1024 * 1024;
}  // namespace

std::FILE* openRegularFile(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw FileError::fromErrno(path, "cannot open");
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileError(path, "cannot open", "not a regular file");
  }
  // A regular file reads alike either way; the flag is dropped so the stream is an ordinary one.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    // The error is taken before close, which may change errno.
    const FileError error = FileError::fromErrno(path, "cannot open");
    ::close(fd);
    throw error;
  }
  return file;
}

TFileReader::TFileReader(const std::string& fileName)
    : m_fileName(fileName), m_buffer(kBufferSize) {
  m_file = openRegularFile(fileName);
}

TFileReader::TFileReader(const ReadInput& input) : m_fileName(input.name()) {
  if (!input.inMemory()) {
    m_buffer.resize(kBufferSize);
    m_file = openRegularFile(m_fileName);
    return;
  }
  m_buffer.assign(input.text().begin(), input.text().end());
  m_len = m_buffer.size();
}

TFileReader::~TFileReader() {
  if (m_file) std::fclose(m_file);
}

bool TFileReader::fill() {
  if (m_pos < m_len) return true;
  // Text in memory is one block, read once.
  if (!m_file) return false;
  m_pos = 0;
  m_len = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
  if (m_len == 0 && std::ferror(m_file)) throw FileError::fromErrno(m_fileName, "cannot read");
  return m_len > 0;
}

bool TFileReader::line_input(std::string& line) {
  line.clear();
  if (!fill()) return false;
  while (true) {
    const char* start = m_buffer.data() + m_pos;
    const std::size_t avail = m_len - m_pos;
    // memchr scans whole words at a time; the line ends at the first LF or CR.
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
    const std::size_t limit = lf ? static_cast<std::size_t>(lf - start) : avail;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', limit));
    const std::size_t i = cr ? static_cast<std::size_t>(cr - start) : limit;
    if (line.size() + i > kMaxLineBytes)
      throw FileError(m_fileName, "cannot read line " + std::to_string(m_lineNumber + 1),
                      "it is longer than 64 MiB");
    line.append(start, i);
    m_pos += i;
    if (i < avail) {
      const char end = start[i];
      ++m_pos;
      // The LF of a CR LF may lie in the next block.
      if (end == '\r' && fill() && m_buffer[m_pos] == '\n') ++m_pos;
      break;
    }
    if (!fill()) break;
  }
  ++m_lineNumber;
  return true;
}

bool TFileReader::line_view(std::string_view& line) {
  if (m_pos < m_len) {
    const char* start = m_buffer.data() + m_pos;
    const std::size_t avail = m_len - m_pos;
    // Only a line whose LF lies in the block is shown in place; its CR, if any, then has the
    // byte after it in the block too, so a CR LF is told from a lone CR without reading on.
    if (const auto* lf = static_cast<const char*>(std::memchr(start, '\n', avail))) {
      const auto limit = static_cast<std::size_t>(lf - start);
      if (limit <= kMaxLineBytes) {
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', limit));
        const std::size_t i = cr ? static_cast<std::size_t>(cr - start) : limit;
        line = std::string_view(start, i);
        m_pos += i + 1;
        if (cr && m_buffer[m_pos] == '\n') ++m_pos;
        ++m_lineNumber;
        return true;
      }
    }
  }
  const bool read = line_input(m_line);
  line = m_line;
  return read;
}

bool TFileReader::FileEof() {
  return !fill();
}

void TFileReader::FileReset() {
  m_pos = 0;
  if (m_file) {
    std::rewind(m_file);
    m_len = 0;
  } else {
    m_len = m_buffer.size();
  }
  m_lineNumber = 0;
}

std::size_t TFileReader::FileBlockRead(void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  // Bytes already in the block come first, so block reads may follow line reads.
  while (done < count && fill()) {
    const std::size_t n = std::min(count - done, m_len - m_pos);
    std::memcpy(out + done, m_buffer.data() + m_pos, n);
    m_pos += n;
    done += n;
  }
  return done;
}

std::vector<std::string> TFileReader::GetStringList() {
  // From the start, whatever has been read before.
  FileReset();
  std::vector<std::string> lines;
  std::string line;
  while (line_input(line)) lines.push_back(line);
  return lines;
}

}  // namespace model
