#include "model/record_file.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace model {

RecordFile::RecordFile(const std::string& path)
    : m_in(std::make_unique<std::ifstream>(path, std::ios::binary)) {}

RecordFile RecordFile::fromBytes(std::string bytes) {
  return RecordFile(std::make_unique<std::istringstream>(std::move(bytes), std::ios::binary));
}

bool RecordFile::isOpen() const {
  return m_in && static_cast<bool>(*m_in);
}

bool RecordFile::next(std::vector<unsigned char>& bytes, std::size_t most) {
  // A Fortran unformatted record: a 4-byte length, the bytes, the same length again.
  std::int32_t length = 0;
  if (!readRaw(&length, 4)) return false;
  // The caller's bound keeps a damaged length from asking for gigabytes.
  if (length < 0 || static_cast<std::size_t>(length) > most)
    throw std::runtime_error("record " + std::to_string(m_index + 1) + " claims " +
                             std::to_string(length) + " bytes, more than it can hold");
  bytes.resize(static_cast<std::size_t>(length));
  if (length > 0 && !readRaw(bytes.data(), bytes.size())) return false;
  // Read only to step past it.
  std::int32_t trailing = 0;
  if (!readRaw(&trailing, 4)) return false;
  ++m_index;
  return true;
}

void RecordFile::rewind() {
  m_in->clear();
  m_in->seekg(0);
  m_index = 0;
}

bool RecordFile::readRaw(void* p, std::size_t n) {
  m_in->read(static_cast<char*>(p), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(m_in->gcount()) == n;
}

std::int32_t recordInt(const std::vector<unsigned char>& b, std::size_t i) {
  // memcpy, as the bytes need not be aligned for an int; native byte order, as the engine wrote
  // them on this machine.
  std::int32_t v;
  std::memcpy(&v, b.data() + 4 * i, 4);
  return v;
}

float recordReal(const std::vector<unsigned char>& b, std::size_t i) {
  float v;
  std::memcpy(&v, b.data() + 4 * i, 4);
  return v;
}

void requireRecordSize(const RecordFile& f, const std::vector<unsigned char>& b, std::size_t want,
                       const char* what) {
  if (b.size() < want)
    throw std::runtime_error(std::string("the ") + what + " record (" + std::to_string(f.index()) +
                             ") holds " + std::to_string(b.size()) + " bytes, " +
                             std::to_string(want) + " expected");
}

bool startsWithRecord(const std::string& path, std::int32_t minLength, std::int32_t maxLength) {
  std::ifstream in(path, std::ios::binary);
  std::int32_t length = 0, trailing = 0;
  if (!in.read(reinterpret_cast<char*>(&length), 4) || length < minLength || length > maxLength)
    return false;
  in.seekg(length, std::ios::cur);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(&trailing), 4)) && trailing == length;
}

}  // namespace model
