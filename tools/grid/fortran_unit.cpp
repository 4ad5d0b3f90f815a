#include "tools/grid/fortran_unit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

#include "model/file_error.h"
#include "model/replacing_file.h"
#include "model/work_budget.h"

namespace grid {

namespace {

std::string unitText(int unit, const std::string& file, long record, const std::string& kind) {
  std::string s = "unit " + std::to_string(unit) + ", file " + file;
  if (record > 0) s += ", record " + std::to_string(record);
  return s + ": " + kind;
}

// Bytes held back before they are written out.
constexpr std::size_t kPendingLimit = std::size_t{1} << 16;

// Unformatted records are framed by 32-bit lengths, read little-endian whatever the host.
std::uint32_t littleEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

UnitError::UnitError(int unit, const std::string& file, long record, const std::string& kind)
    : std::runtime_error(unitText(unit, file, record, kind)),
      m_unit(unit),
      m_record(record),
      m_kind(kind) {}

InputUnit::InputUnit(int number, const std::filesystem::path& path, bool mustExist)
    : m_number(number), m_name(path.filename().string()) {
  m_file = std::fopen(path.c_str(), "rb");
  // A unit that need not exist and does not reads as empty.
  if (!m_file && (mustExist || errno != ENOENT))
    fail(errno == ENOENT ? "file not found" : std::string("cannot open: ") + std::strerror(errno));
}

InputUnit InputUnit::fromText(std::string text, std::string name) {
  InputUnit unit;
  unit.m_name = std::move(name);
  unit.m_internal = true;
  unit.m_text = std::move(text);
  return unit;
}

InputUnit InputUnit::standardInput() {
  std::string text;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), stdin)) > 0)
    text.append(buffer.data(), n);
  // Held as text, so the unit rewinds as a file unit does, which a pipe could not.
  InputUnit unit = fromText(std::move(text), "stdin");
  // 5 is Fortran's standard input unit.
  unit.m_number = 5;
  return unit;
}

InputUnit::InputUnit(InputUnit&& other) noexcept
    : m_number(other.m_number),
      m_name(std::move(other.m_name)),
      m_file(other.m_file),
      m_internal(other.m_internal),
      m_text(std::move(other.m_text)),
      m_textPos(other.m_textPos),
      m_record(other.m_record),
      m_buffer(std::move(other.m_buffer)),
      m_begin(other.m_begin),
      m_end(other.m_end),
      m_atEnd(other.m_atEnd) {
  // The moved-from unit must not close the file this one now owns.
  other.m_file = nullptr;
}

InputUnit::~InputUnit() {
  if (m_file) std::fclose(m_file);
}

void InputUnit::fail(const std::string& kind) const {
  throw UnitError(m_number, m_name, m_record, kind);
}

bool InputUnit::fill() {
  if (m_atEnd) return false;
  // A megabyte at a time; a record longer than what is free makes the buffer grow.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_buffer.size() - m_end < kBlock)
    m_buffer.resize(std::max(2 * m_buffer.size(), m_end + kBlock));
  const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
  m_end += got;
  if (got == 0) {
    if (std::ferror(m_file)) fail("read error");
    m_atEnd = true;
    return false;
  }
  return true;
}

std::optional<std::string_view> InputUnit::nextView() {
  std::string_view line;
  if (m_internal) {
    if (m_textPos >= m_text.size()) return std::nullopt;
    const std::size_t end = m_text.find('\n', m_textPos);
    const std::string_view text(m_text);
    if (end == std::string::npos) {
      line = text.substr(m_textPos);
      m_textPos = m_text.size();
    } else {
      line = text.substr(m_textPos, end - m_textPos);
      m_textPos = end + 1;
    }
  } else {
    if (!m_file) return std::nullopt;
    // Where the search for the line end goes on after a fill, which moves the bytes.
    std::size_t searched = 0;
    for (;;) {
      const char* start = m_buffer.data() + m_begin + searched;
      const std::size_t left = m_end - m_begin - searched;
      const void* found = left ? std::memchr(start, '\n', left) : nullptr;
      if (found) {
        const auto length =
            static_cast<std::size_t>(static_cast<const char*>(found) - (m_buffer.data() + m_begin));
        line = std::string_view(m_buffer.data() + m_begin, length);
        m_begin += length + 1;
        break;
      }
      searched = m_end - m_begin;
      if (!fill()) {
        if (m_begin == m_end) return std::nullopt;
        // A last line without a line end is a record too.
        line = std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
        m_begin = m_end;
        break;
      }
    }
  }
  // Files written on Windows end their records with CRLF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++m_record;
  return line;
}

std::optional<std::string> InputUnit::nextRecord() {
  const std::optional<std::string_view> line = nextView();
  if (!line) return std::nullopt;
  return std::string(*line);
}

std::string_view InputUnit::recordView() {
  const std::optional<std::string_view> line = nextView();
  if (!line) {
    // The record that was not there is the one the message names.
    ++m_record;
    fail("end of file");
  }
  return *line;
}

std::string InputUnit::record() {
  return std::string(recordView());
}

std::vector<Value> InputUnit::read(const Layout& layout, std::size_t count) {
  LayoutReader reader(*this, layout);
  std::vector<Value> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) values.push_back(reader.next());
  return values;
}

std::vector<Value> InputUnit::readFree(const std::vector<FreeKind>& kinds) {
  std::vector<Value> values;
  values.reserve(kinds.size());
  std::string line = record();
  std::size_t pos = 0;
  while (values.size() < kinds.size()) {
    FreeToken token;
    if (!nextFreeToken(line, pos, token)) {
      line = record();
      pos = 0;
      continue;
    }
    // A repeat count (3*0.5) fills several items from one token.
    for (int r = 0; r < token.repeat && values.size() < kinds.size(); ++r) {
      try {
        values.push_back(convertFreeToken(token, kinds[values.size()]));
      } catch (const FormatError& e) {
        fail(e.what());
      }
    }
  }
  return values;
}

std::size_t InputUnit::readBytes(unsigned char* to, std::size_t count) {
  const std::size_t buffered = std::min(count, m_end - m_begin);
  if (buffered) std::memcpy(to, m_buffer.data() + m_begin, buffered);
  m_begin += buffered;
  // The rest of a large record goes straight from the file to its place.
  std::size_t done = buffered;
  if (done < count && !m_atEnd) {
    done += std::fread(to + done, 1, count - done, m_file);
    if (done < count && std::ferror(m_file)) fail("read error");
  }
  return done;
}

std::vector<unsigned char> InputUnit::readUnformatted() {
  // No file behind the unit (an optional one that was absent, or text): nothing to read.
  if (!m_file) {
    ++m_record;
    fail("end of file");
  }
  std::array<unsigned char, 4> head{};
  const std::size_t got = readBytes(head.data(), 4);
  // Counted before any failure, so the message names the record being read.
  ++m_record;
  if (got != 4) fail(got == 0 ? "end of file" : "record cut short");
  const std::uint32_t length = littleEndian32(head.data());
  // gfortran marks continued subrecords with negative lengths; those are not read.
  if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    fail("corrupt record length");
  std::vector<unsigned char> data;
  // Grow while reading, so that a corrupt length cannot make us allocate gigabytes at once.
  std::size_t done = 0;
  while (done < length) {
    const std::size_t chunk = std::min<std::size_t>(length - done, std::size_t{1} << 24);
    data.resize(done + chunk);
    if (readBytes(data.data() + done, chunk) != chunk) fail("record cut short");
    done += chunk;
  }
  std::array<unsigned char, 4> tail{};
  if (readBytes(tail.data(), 4) != 4) fail("record cut short");
  // The trailing marker repeats the length; a mismatch means a damaged or foreign file.
  if (littleEndian32(tail.data()) != length) fail("record lengths do not match");
  return data;
}

void InputUnit::rewind() {
  m_record = 0;
  m_textPos = 0;
  m_begin = m_end = 0;
  m_atEnd = false;
  if (m_file) std::rewind(m_file);
}

LayoutReader::LayoutReader(InputUnit& unit, const Layout& layout)
    : m_unit(unit), m_layout(layout), m_record(unit.record()) {}

Value LayoutReader::next() {
  const auto& items = m_layout.descriptors();
  for (;;) {
    // Past the layout's end the next record is read, from the reversion point on, as Fortran
    // rereads its format.
    if (m_pos == items.size()) {
      if (!m_layout.hasData()) m_unit.fail("more items than the layout can take");
      m_record = m_unit.record();
      m_column = 0;
      m_pos = m_layout.reversionStart();
      continue;
    }
    const Layout::Descriptor& d = items[m_pos++];
    switch (d.kind) {
      case Layout::Kind::Slash:
        m_record = m_unit.record();
        m_column = 0;
        continue;
      case Layout::Kind::Skip:
        m_column += static_cast<std::size_t>(d.width);
        continue;
      case Layout::Kind::Tab:
        // T counts columns from 1.
        m_column = static_cast<std::size_t>(d.width) - 1;
        continue;
      case Layout::Kind::Literal:
        m_column += d.literal.size();
        continue;
      default:
        break;
    }
    const bool number = d.kind == Layout::Kind::Integer || d.kind == Layout::Kind::Fixed ||
                        d.kind == Layout::Kind::Exponent || d.kind == Layout::Kind::ExponentD;
    std::string_view view;
    std::string field;
    // A without a width takes the rest of the record.
    if (d.kind == Layout::Kind::Text && !d.hasWidth) {
      if (m_column < m_record.size()) field = m_record.substr(m_column);
      m_column = std::max(m_column, m_record.size());
    } else {
      const auto width = static_cast<std::size_t>(d.width);
      if (m_column < m_record.size()) view = std::string_view(m_record).substr(m_column, width);
      m_column += width;
      // A number that the record holds whole is read where it stands, without a copy.
      if (!number || view.size() < width) {
        field = view;
        // A record shorter than the layout reads as if padded with blanks, as Fortran's
        // PAD='YES' does.
        field.resize(width, ' ');
        view = field;
      }
    }
    try {
      switch (d.kind) {
        case Layout::Kind::Integer:
          return parseIntegerField(view);
        case Layout::Kind::Fixed:
        case Layout::Kind::Exponent:
        case Layout::Kind::ExponentD:
          return parseRealField(view, d.digits);
        default:
          return field;
      }
    } catch (const FormatError& e) {
      m_unit.fail(e.what());
    }
  }
}

namespace {

std::mutex& unclosedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& unclosedFailure() {
  static std::string message;
  return message;
}

// What was tried and the system's reason, from a FileError without the path it names first
// ("cannot write: File too large").
std::string reasonOf(const model::FileError& error) {
  std::string text = error.what();
  const std::string prefix = error.path() + ": ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  return text;
}

}  // namespace

OutputUnit::OutputUnit(int number, const std::filesystem::path& path)
    : m_number(number), m_name(path.filename().string()), m_path(path) {
  m_uncaught = std::uncaught_exceptions();
  try {
    m_file = std::make_unique<model::ReplacingFile>(path.string());
  } catch (const model::FileError& e) {
    throw UnitWriteError(number, m_name, 0, reasonOf(e));
  }
}

OutputUnit::~OutputUnit() {
  if (m_closed) return;
  if (std::uncaught_exceptions() > m_uncaught) {
    // Unwinding past an earlier error: that error is the one reported, and the old file stays.
    m_file->discard();
    return;
  }
  try {
    close();
  } catch (const std::exception& e) {
    // No caller left to tell here: the console boundary asks once the run has returned, so a
    // run that did not close its unit still fails as a run should.
    std::lock_guard<std::mutex> hold(unclosedMutex());
    if (unclosedFailure().empty()) unclosedFailure() = e.what();
  }
}

std::string takeUnclosedFailure() {
  std::lock_guard<std::mutex> hold(unclosedMutex());
  return std::exchange(unclosedFailure(), std::string());
}

void OutputUnit::failWith(const std::exception& error) {
  m_pending.clear();
  m_closed = true;
  if (const auto* fileError = dynamic_cast<const model::FileError*>(&error))
    throw UnitWriteError(m_number, m_name, 0, reasonOf(*fileError));
  throw UnitWriteError(m_number, m_name, 0, error.what());
}

void OutputUnit::append(std::string_view bytes) {
  if (m_closed) throw UnitError(m_number, m_name, 0, "write after the file was closed");
  if (m_rewound) {
    // Written anew from its start: what the unit wrote before the rewind is dropped.
    m_rewound = false;
    m_file->discard();
    try {
      m_file = std::make_unique<model::ReplacingFile>(m_path.string());
    } catch (const model::FileError& e) {
      failWith(e);
    }
  }
  m_written = true;
  // Many short records are gathered in one buffer of a fixed size, made once and written out
  // whenever the next piece would not fit; a piece as large as the buffer goes out directly.
  if (m_pending.size() + bytes.size() > kPendingLimit) {
    writePending();
    if (bytes.size() >= kPendingLimit) {
      try {
        m_file->write(bytes);
      } catch (const model::FileError& e) {
        failWith(e);
      }
      return;
    }
  }
  if (m_pending.capacity() < kPendingLimit) m_pending.reserve(kPendingLimit);
  m_pending.append(bytes);
}

void OutputUnit::writePending() {
  if (m_pending.empty() || m_closed) return;
  try {
    m_file->write(m_pending);
  } catch (const model::FileError& e) {
    failWith(e);
  }
  m_pending.clear();
}

model::ReplacingFile* OutputUnit::toCommit() {
  if (m_closed) return nullptr;
  writePending();
  m_closed = true;
  std::error_code ec;
  // Never written: an existing file is left as it is, a missing one is made empty.
  if (!m_written && std::filesystem::exists(std::filesystem::symlink_status(m_path, ec))) {
    m_file->discard();
    return nullptr;
  }
  return m_file.get();
}

void OutputUnit::close() {
  closeUnits({this});
}

void closeUnits(const std::vector<OutputUnit*>& units) {
  std::vector<model::ReplacingFile*> files;
  try {
    for (OutputUnit* unit : units)
      if (model::ReplacingFile* file = unit->toCommit()) files.push_back(file);
  } catch (...) {
    for (OutputUnit* unit : units) {
      unit->m_closed = true;
      unit->m_file->discard();
    }
    throw;
  }
  try {
    model::CommitReplacingFiles(files);
  } catch (const model::FileError& e) {
    for (OutputUnit* unit : units)
      if (unit->m_file && e.path() == unit->m_path.string())
        throw UnitWriteError(unit->number(), unit->name(), 0, reasonOf(e));
    throw UnitWriteError(0, e.path(), 0, reasonOf(e));
  }
}

void OutputUnit::flush() {
  writePending();
}

void OutputUnit::write(const Layout& layout, const std::vector<Value>& items) {
  for (const std::string& line : layout.write(items)) writeLine(line);
}

void OutputUnit::writeLine(std::string_view text) {
  append(text);
  append(kRecordEnd);
}

void OutputUnit::writeFree(const std::vector<Value>& items) {
  writeLine(freeLine(items));
}

void OutputUnit::writeUnformatted(const void* data, std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw UnitError(m_number, m_name, 0, "record longer than 2^31 - 1 bytes");
  const auto length = static_cast<std::uint32_t>(bytes);
  // The same 32-bit little-endian length before and after, as gfortran frames a record.
  const std::array<char, 4> frame{
      static_cast<char>(length & 0xff), static_cast<char>(length >> 8 & 0xff),
      static_cast<char>(length >> 16 & 0xff), static_cast<char>(length >> 24 & 0xff)};
  append({frame.data(), 4});
  append({static_cast<const char*>(data), bytes});
  append({frame.data(), 4});
}

void OutputUnit::rewind() {
  flush();
  // Nothing written since the rewind leaves what was written before it.
  if (m_written) m_rewound = true;
}

void OutputUnit::discard() {
  // Pending bytes are dropped unwritten: the file itself goes.
  m_pending.clear();
  m_closed = true;
  m_file->discard();
  std::error_code ignored;
  std::filesystem::remove(m_path, ignored);
}

void say(std::FILE* out, const std::string& line) {
  std::fputs(line.c_str(), out);
  std::fputc('\n', out);
  // Flushed per line, so a caller sees progress while a long surface is built.
  std::fflush(out);
}

namespace {

// A whole number as digits, however large: the sizes asked can pass what a long long holds.
std::string wholeNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// What exceeds its budget, or empty when the work fits.
std::string overBudget(const WorkAsked& asked) {
  const struct {
    double asked, most;
    const char* unit;
  } kinds[] = {{asked.memoryBytes, model::kMostMemoryBytes, " bytes of memory"},
               {asked.outputBytes, model::kMostOutputBytes, " bytes of output"},
               {asked.arithmeticSteps, model::kMostArithmeticSteps, " arithmetic steps"},
               {asked.gridPoints, static_cast<double>(model::kMostGridPoints), " grid points"}};
  for (const auto& kind : kinds)
    // Also a NaN or infinite estimate: no count that gives one can be worked.
    if (!(kind.asked <= kind.most))
      return asked.counts + ": " + wholeNumber(kind.asked) + kind.unit + ", more than the " +
             wholeNumber(kind.most) + " a run may take";
  return {};
}

}  // namespace

void checkBudget(const InputUnit& unit, const WorkAsked& asked) {
  if (const std::string over = overBudget(asked); !over.empty())
    throw TooLarge(unitText(unit.number(), unit.name(), unit.recordNumber(), over));
}

void checkBudget(const std::string& file, long line, const WorkAsked& asked) {
  if (const std::string over = overBudget(asked); !over.empty())
    throw TooLarge(file + ", line " + std::to_string(line) + ": " + over);
}

}  // namespace grid
