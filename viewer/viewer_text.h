// The viewer's line readers, dot-decimal number conversions, file opening with retries,
// file dates and the text helpers its readers share.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/number_text.h"

namespace viewer {

// A number or integer field that does not convert; the read that meets it ends.
using ConversionError = model::ConvertError;

// A field of a file that is no number where one stands: what was expected and the field as it
// stands, for the reader to name the file and line around.
class NumberFieldError : public ConversionError {
 public:
  NumberFieldError(const std::string& message, std::string expected, std::string found)
      : ConversionError(message), m_expected(std::move(expected)), m_found(std::move(found)) {}
  const std::string& expected() const { return m_expected; }
  const std::string& found() const { return m_found; }

 private:
  std::string m_expected, m_found;
};

// An open file read by the viewer's two line readers. CR, LF and CR LF end a line; a line
// end is remembered up to the next character, so a CR LF file is not read with empty lines
// between, and mixed line ends lose no line.
class LineFile {
 public:
  LineFile() = default;
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Opens for reading; false when the file cannot be opened.
  [[nodiscard]] bool open(const std::filesystem::path& path);
  bool isOpen() const { return m_file != nullptr; }
  void close();

  // Character by character. False when the file ended before a line end; `line` then
  // holds what was read.
  bool ReadTextLine(std::string& line);
  // Through block reads of `blockSize` bytes with the bytes after a line end carried over.
  // False at the end of the data or on a read error.
  bool ReadBlockLine(std::string& line, std::size_t blockSize = 64);
  // Raw bytes, for the binary trajectory; returns the count read.
  std::size_t readBytes(void* buffer, std::size_t count);
  bool atEnd();
  bool hasCarry() const { return !m_carry.empty(); }
  // Nothing left to give out: the file is at its end and no carried-over bytes wait.
  bool exhausted() { return m_carry.empty() && atEnd(); }
  // The 1-based number of the last line given out (0 before the first): where a message
  // about the file points.
  int lineNumber() const { return m_lines; }
  // Whether that line ended with a line end; a file cut inside its last line has none.
  bool lastLineEnded() const { return m_lastEnded; }

  // Reads the next line; false only when nothing at all could be read.
  bool nextLine(std::string& line);

 private:
  // Feeds one character through the line rule; true when it ended the line.
  bool take(char c, std::string& line);

  std::FILE* m_file = nullptr;
  char m_rememberedEnd = 0;
  std::string m_carry;
  int m_lines = 0;
  bool m_lastEnded = true;
};

// Opens `file` for reading with up to 20 attempts; between them `wait` runs (5 seconds in
// the viewer) and "Reset2 Retry " + the attempt number is logged. True when it opened.
bool ResetWithRetry(LineFile& file, const std::filesystem::path& path,
                    const std::function<void(const std::string&)>& log,
                    const std::function<void()>& wait);

// Sets a file's modification time; false when it cannot be opened for writing or set.
bool SetFileDate(const std::filesystem::path& path, std::chrono::system_clock::time_point time);

// A decimal number with a dot (also a comma when `decimalComma`), whatever the locale.
// Throws NumberFieldError on text that is no number.
float ParseDecimal(const std::string& text, bool decimalComma);
// A whole number as the run time's integer conversion reads it; throws NumberFieldError.
int ParseInteger(const std::string& text);
// General number text, up to 15 significant digits of the widened single, with a dot.
std::string FormatDecimal(float value);
// Every comma becomes a dot when `decimalComma` is set.
std::string DotDecimalText(const std::string& text, bool decimalComma);

// The next token of a line: blanks or a comma separate tokens (the viewer's reading of a
// trailing comma).
std::string NextToken(std::string& text);

// Thin names over the shared text routines, so the readers read as they were written.
std::string FormatGeneral(double value);
std::string FormatMask(const std::string& mask, double value);
std::string LowerAscii(std::string text);

}  // namespace viewer
