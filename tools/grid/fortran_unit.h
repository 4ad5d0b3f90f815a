// Numbered input and output files ("units") read and written record by record through
// layouts, free format or length-framed binary records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/grid/fortran_format.h"

namespace platform {
class ReplacingFile;
}

namespace grid {

// A run-time error on a unit: the file is missing, ends early, or holds a field that is
// not a number. what() names the unit, the file, the record (1-based, 0 when none was
// read) and the kind of error.
class UnitError : public std::runtime_error {
 public:
  UnitError(int unit, const std::string& file, long record, const std::string& kind);
  int unit() const { return m_unit; }
  long record() const { return m_record; }
  const std::string& kind() const { return m_kind; }

 private:
  int m_unit;
  long m_record;
  std::string m_kind;
};

// A file read record by record. Text records end at LF or CR LF; a last line without a line
// end is a record too. The file is never created: a missing one reads as empty, or, when it
// must exist, makes the constructor throw.
class InputUnit {
 public:
  InputUnit(int number, const std::filesystem::path& path, bool mustExist = false);
  // An internal file: `text` read as if it were a file (unit 0).
  static InputUnit fromText(std::string text, std::string name = "internal");
  // Everything the process gets on standard input, as unit 5.
  static InputUnit standardInput();
  InputUnit(InputUnit&& other) noexcept;
  InputUnit& operator=(InputUnit&&) = delete;
  InputUnit(const InputUnit&) = delete;
  InputUnit& operator=(const InputUnit&) = delete;
  ~InputUnit();

  bool exists() const { return m_file != nullptr || m_internal; }

  // The next record, or nothing at the end of the file.
  std::optional<std::string> nextRecord();
  // The next record; the end of the file is an error.
  std::string record();
  // The same as record(), without a copy: the text stays valid until the next read from the
  // unit, for readers that take many numbers from many records.
  std::string_view recordView();
  // `count` items through `layout`, starting on a new record.
  std::vector<Value> read(const Layout& layout, std::size_t count);
  // One item per kind in free format, starting on a new record; what is left on the last
  // record read is skipped.
  std::vector<Value> readFree(const std::vector<FreeKind>& kinds);
  // One length-framed binary record (32-bit little-endian byte counts before and after).
  std::vector<unsigned char> readUnformatted();

  void rewind();
  long recordNumber() const { return m_record; }
  int number() const { return m_number; }
  const std::string& name() const { return m_name; }
  [[noreturn]] void fail(const std::string& kind) const;

 private:
  InputUnit() = default;
  std::optional<std::string_view> nextView();
  // Reads on into the buffer, keeping what is not taken yet; false at the end of the file.
  bool fill();
  // `count` bytes from the buffer, then from the file; the number that there were.
  std::size_t readBytes(unsigned char* to, std::size_t count);

  int m_number = 0;
  std::string m_name;
  std::FILE* m_file = nullptr;
  bool m_internal = false;
  std::string m_text;
  std::size_t m_textPos = 0;
  long m_record = 0;
  // The file's bytes read ahead, in large blocks: records are found in them with memchr
  // rather than a call per character. [m_begin, m_end) is not taken yet.
  std::vector<char> m_buffer;
  std::size_t m_begin = 0, m_end = 0;
  bool m_atEnd = false;
};

// Reads items one by one through a layout, for reads whose count comes from an item read
// by the same statement ("count, then that many numbers"). The first record is read when
// the reader is made.
class LayoutReader {
 public:
  LayoutReader(InputUnit& unit, const Layout& layout);
  Value next();

 private:
  InputUnit& m_unit;
  Layout m_layout;
  std::string m_record;
  std::size_t m_column = 0;
  std::size_t m_pos = 0;
};

// A unit's file that cannot be written (a full disk, a file too large, no folder): what()
// names the unit, the file and the system's reason.
class UnitWriteError : public UnitError {
 public:
  using UnitError::UnitError;
};

// What ends each text record an OutputUnit writes.
inline constexpr std::string_view kRecordEnd = "\r\n";

// A file written record by record into a temporary file beside it (platform::ReplacingFile),
// which replaces the old file only when the unit is closed: until then, and for good when an
// error ends the run, the old file stays as it was. A unit closed without a write leaves an
// existing file as it is and makes an empty one where there was none. Text records end in
// CR LF.
class OutputUnit {
 public:
  // Throws UnitWriteError when no file can be made beside the target.
  OutputUnit(int number, const std::filesystem::path& path);
  OutputUnit(const OutputUnit&) = delete;
  OutputUnit& operator=(const OutputUnit&) = delete;
  ~OutputUnit();

  void write(const Layout& layout, const std::vector<Value>& items);
  void writeLine(std::string_view text);
  // Many records at once, each already ended by kRecordEnd: for writers that gather a block
  // of records themselves.
  void writeRecords(std::string_view records) { append(records); }
  void writeFree(const std::vector<Value>& items);
  // One binary record framed by its byte count; throws UnitError past 2^31 - 1 bytes.
  void writeUnformatted(const void* data, std::size_t bytes);
  template <typename T>
  void writeUnformatted(const std::vector<T>& items) {
    writeUnformatted(items.data(), items.size() * sizeof(T));
  }

  // Writes `values` through a layout that takes `perRecord` of them a record, one record
  // at a time: the lines of one write of all of them, without holding them all as items.
  template <typename T>
  void writeStream(const Layout& layout, const std::vector<T>& values, std::size_t perRecord) {
    std::vector<Value> chunk;
    for (std::size_t i = 0; i < values.size(); ++i) {
      chunk.emplace_back(values[i]);
      if (chunk.size() == perRecord || i + 1 == values.size()) {
        write(layout, chunk);
        chunk.clear();
      }
    }
    if (values.empty()) write(layout, {});
  }

  // Back to the start: the next record written becomes the first of the file.
  void rewind();
  // Writes what is pending into the temporary file; throws UnitWriteError when the system
  // refuses.
  void flush();
  // Puts the file written in the old one's place; throws UnitWriteError, the old file then as
  // it was. A unit destroyed open (not unwinding an error) is closed so too; a failure then is
  // kept for takeUnclosedFailure, which runConsoleTool asks when the run returns. A run's
  // outputs are closed by the run, with closeUnits when they belong together.
  void close();
  // Drops what was written and removes the old file too, so that a stopped run leaves no
  // stale result behind.
  void discard();

  int number() const { return m_number; }
  const std::string& name() const { return m_name; }

 private:
  friend void closeUnits(const std::vector<OutputUnit*>& units);

  // The message of the first unit that failed to close in its destructor since the last call,
  // or empty; the process's record is cleared.
  std::string takeUnclosedFailure();
  // Writes the gathered bytes into the temporary file.
  void writePending();
  void append(std::string_view bytes);
  [[noreturn]] void failWith(const std::exception& error);
  // The file to commit, or null when the old file stays (nothing written, or closed).
  platform::ReplacingFile* toCommit();

  int m_number;
  std::string m_name;
  std::filesystem::path m_path;
  std::unique_ptr<platform::ReplacingFile> m_file;
  std::string m_pending;
  bool m_written = false;
  // A rewind was asked: the first write after it starts a new temporary file.
  bool m_rewound = false;
  bool m_closed = false;
  // The errors in flight when the unit was made: one more at its end means an error ends the
  // run, and the old file stays.
  int m_uncaught = 0;
};

// Closes the units as one set: every file is written whole before any replaces its old one,
// and when one fails none does (platform::CommitReplacingFiles). Throws UnitWriteError naming the
// unit that failed.
void closeUnits(const std::vector<OutputUnit*>& units);

// The message of the first unit that failed to close in its destructor since the last call,
// or empty; the process's record is cleared.
std::string takeUnclosedFailure();

// An input whose counts ask for more than a run's budget (model/work_budget.h), found before
// the work is allocated: what() names the file and its record or line, what the counts are,
// what they ask for and the limit. The console tools end on it with exit status 1, as when
// memory runs out; it is no UnitError, so no read that tries a layout takes it for a field
// that does not fit.
class TooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the counts of an input ask for, to be held against the budget before the work starts.
struct WorkAsked {
  std::string counts;  // what the input declares, e.g. "99999 basis functions"
  double memoryBytes = 0.0;
  double outputBytes = 0.0;
  double arithmeticSteps = 0.0;
  double gridPoints = 0.0;
};
// Throws TooLarge when any of `asked` exceeds its budget: named by `unit`'s file and the
// record it read last, or by a file and a line.
void checkBudget(const InputUnit& unit, const WorkAsked& asked);
void checkBudget(const std::string& file, long line, const WorkAsked& asked);

// One console line (LF only), flushed at once.
void say(std::FILE* out, const std::string& line);

}  // namespace grid
