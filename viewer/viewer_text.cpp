#include "viewer/viewer_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "model/number_text.h"
#include "model/text_tokens.h"

namespace viewer {

LineFile::~LineFile() {
  close();
}

bool LineFile::open(const std::filesystem::path& path) {
  close();
  // Binary mode: line ends are told apart in take, not by the C library.
  m_file = std::fopen(path.c_str(), "rb");
  m_rememberedEnd = 0;
  m_carry.clear();
  m_lines = 0;
  m_lastEnded = true;
  return m_file != nullptr;
}

void LineFile::close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

bool LineFile::take(char c, std::string& line) {
  // CR, LF and CRLF all end a line; the LF of a CRLF is swallowed here, even across reads.
  // Only the LF straight after the CR is: every other character forgets the CR, or a file
  // with mixed line ends would have its later LF lines run together.
  const char previous = m_rememberedEnd;
  m_rememberedEnd = 0;
  if (c == '\n' && previous == '\r') return false;
  if (c == '\r' || c == '\n') {
    m_rememberedEnd = c;
    return true;
  }
  line.push_back(c);
  return false;
}

bool LineFile::ReadTextLine(std::string& line) {
  line.clear();
  if (!m_file) return false;
  for (int c = std::getc(m_file); c != EOF; c = std::getc(m_file))
    if (take(char(c), line)) {
      ++m_lines;
      m_lastEnded = true;
      return true;
    }
  // A last line without an end is a line of the file too.
  if (!line.empty()) {
    ++m_lines;
    m_lastEnded = false;
  }
  return false;
}

bool LineFile::ReadBlockLine(std::string& line, std::size_t blockSize) {
  line.clear();
  if (!m_file) return false;
  std::string bytes;
  for (;;) {
    // Bytes left over from the last block are lines still to give out.
    if (m_carry.empty() && atEnd()) {
      if (!line.empty()) {
        ++m_lines;
        m_lastEnded = false;
      }
      return false;
    }
    if (m_carry.empty()) {
      bytes.resize(blockSize);
      const std::size_t n = std::fread(bytes.data(), 1, blockSize, m_file);
      if (std::ferror(m_file)) return false;
      bytes.resize(n);
    } else {
      bytes.swap(m_carry);
      m_carry.clear();
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (take(bytes[i], line)) {
        // The rest of the block waits for the next call.
        m_carry.assign(bytes, i + 1, std::string::npos);
        ++m_lines;
        m_lastEnded = true;
        return true;
      }
    }
  }
}

std::size_t LineFile::readBytes(void* buffer, std::size_t count) {
  return m_file ? std::fread(buffer, 1, count, m_file) : 0;
}

bool LineFile::atEnd() {
  if (!m_file) return true;
  const int c = std::getc(m_file);
  if (c == EOF) return true;
  std::ungetc(c, m_file);
  return false;
}

bool LineFile::nextLine(std::string& line) {
  if (ReadTextLine(line)) return true;
  // A last line without an end still counts.
  return !line.empty();
}

bool ResetWithRetry(LineFile& file, const std::filesystem::path& path,
                    const std::function<void(const std::string&)>& log,
                    const std::function<void()>& wait) {
  // A file still being written may not be there yet: up to 20 tries, spaced by the wait (5 s by
  // default).
  for (int attempt = 1; attempt <= 20; ++attempt) {
    if (file.open(path)) return true;
    if (log) log("Reset2 Retry " + std::to_string(attempt));
    // No wait after the last try.
    if (wait && attempt < 20) wait();
  }
  return false;
}

bool SetFileDate(const std::filesystem::path& path, std::chrono::system_clock::time_point time) {
  const auto since = time.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  timespec times[2];
  times[0].tv_sec = seconds.count();
  times[0].tv_nsec = long(nanos.count());
  // Access and modification time alike.
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

float ParseDecimal(const std::string& text, bool decimalComma) {
  std::string t = text;
  // Scene files written on a decimal-comma desktop may carry commas.
  if (decimalComma) std::replace(t.begin(), t.end(), ',', '.');
  try {
    return float(model::StrToFloatDotPlain(t));
  } catch (const model::ConvertError& e) {
    throw NumberFieldError(e.what(), "a number", "'" + text + "'");
  }
}

int ParseInteger(const std::string& text) {
  try {
    return model::StrToInt(text);
  } catch (const model::ConvertError& e) {
    throw NumberFieldError(e.what(), "a whole number", "'" + text + "'");
  }
}

std::string FormatDecimal(float value) {
  return FormatGeneral(double(value));
}

std::string DotDecimalText(const std::string& text, bool decimalComma) {
  if (!decimalComma) return text;
  std::string t = text;
  std::replace(t.begin(), t.end(), ',', '.');
  return t;
}

std::string FormatGeneral(double value) {
  return model::FloatToStrDot(value);
}

std::string FormatMask(const std::string& mask, double value) {
  return model::FormatFloatDot(mask, value);
}

std::string NextToken(std::string& text) {
  std::string token;
  model::CutToken(text, token, model::TrailingComma::DropWhenSole);
  return token;
}

std::string LowerAscii(std::string text) {
  // ASCII only, so the user's locale cannot change which names match.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

}  // namespace viewer
