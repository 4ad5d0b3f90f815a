// Writes .trr frames byte by byte as GROMACS lays them out, for tests of the reader.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace gromacs::testing {

class TrrBuilder {
 public:
  // XDR files are big-endian; realSize is 4 (single) or 8 (double precision).
  TrrBuilder(bool bigEndian, int realSize) : m_big(bigEndian), m_real(realSize) {}

  struct Frame {
    int step = 0;
    double time = 0;
    std::vector<double> box;  // 9 values in nm, or none
    std::vector<double> x;    // natoms * 3 in nm, or none
    std::vector<double> v;    // natoms * 3, or none
  };

  TrrBuilder& frame(int natoms, const Frame& f) {
    const int p = m_real;
    int32(1993);
    const std::string version = "GMX_trn_file";
    int32(static_cast<std::int32_t>(version.size()) + 1);
    int32(static_cast<std::int32_t>(version.size()));
    bytes += version;
    for (int size : {0, 0, static_cast<int>(f.box.size()) * p, 0, 0, 0, 0,
                     static_cast<int>(f.x.size()) * p, static_cast<int>(f.v.size()) * p, 0})
      int32(size);
    int32(natoms);
    int32(f.step);
    int32(0);
    real(f.time);
    real(0);
    for (const std::vector<double>* block : {&f.box, &f.x, &f.v})
      for (double value : *block) real(value);
    return *this;
  }

  void int32(std::int32_t value) { raw(static_cast<std::uint32_t>(value), 4); }
  void real(double value) {
    if (m_real == 4)
      raw(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
    else
      raw(std::bit_cast<std::uint64_t>(value), 8);
  }

  std::string bytes;

 private:
  void raw(std::uint64_t value, int size) {
    for (int k = 0; k < size; ++k) {
      const int shift = m_big ? 8 * (size - 1 - k) : 8 * k;
      bytes += static_cast<char>((value >> shift) & 0xff);
    }
  }
  bool m_big;
  int m_real;
};

}  // namespace gromacs::testing
