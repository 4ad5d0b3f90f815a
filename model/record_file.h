// Fortran unformatted records, as simulators write their binary trajectories: a 32-bit
// little-endian length, the bytes, the same length again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace model {

class RecordFile {
 public:
  // Reads the file at path (isOpen() tells whether it opened).
  explicit RecordFile(const std::string& path);
  // Reads the bytes given.
  static RecordFile fromBytes(std::string bytes);
  bool isOpen() const;

  // The next record; false at the end of the file or inside a record cut short. Lengths come
  // from the file, so a length above `most` (or below 0) throws std::runtime_error naming the
  // record before anything is read.
  bool next(std::vector<unsigned char>& bytes, std::size_t most);
  // Records read so far.
  int index() const { return m_index; }
  // Back to the first record.
  void rewind();

 private:
  explicit RecordFile(std::unique_ptr<std::istream> in) : m_in(std::move(in)) {}
  bool readRaw(void* p, std::size_t n);
  std::unique_ptr<std::istream> m_in;
  int m_index = 0;
};

// The i-th 4-byte integer or single-precision real of a record (host byte order, which the
// files share on every machine the suite runs on). i must lie inside the record.
std::int32_t recordInt(const std::vector<unsigned char>& b, std::size_t i);
float recordReal(const std::vector<unsigned char>& b, std::size_t i);
// Throws std::runtime_error "the <what> record (<n>) holds <size> bytes, <want> expected" when
// the record is shorter than want.
void requireRecordSize(const RecordFile& f, const std::vector<unsigned char>& b, std::size_t want,
                       const char* what);

// Whether the file begins with one framed record of `minLength` to `maxLength` bytes: its
// length, that many bytes, the same length again. A text file's first four characters read
// as a length far beyond any such bound, so this tells a binary run file from a listing
// without reading more than the first record.
bool startsWithRecord(const std::string& path, std::int32_t minLength, std::int32_t maxLength);

}  // namespace model
