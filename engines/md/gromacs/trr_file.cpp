#include "engines/md/gromacs/trr_file.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "model/file_error.h"

namespace gromacs {

namespace {

// The number every .trr frame header starts with.
constexpr std::uint32_t kMagic = 1993;
// The magic number read in the other byte order.
constexpr std::uint32_t kSwappedMagic = 0xC9070000u;

// A frame that cannot be read: the user's message and what was wrong.
struct FrameError {
  std::string message, reason;
};

class ByteCursor {
 public:
  ByteCursor(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
  std::size_t position() const { return m_pos; }
  std::size_t left() const { return m_bytes.size() - m_pos; }
  void setBigEndian(bool big) { m_big = big; }
  bool bigEndian() const { return m_big; }

  std::uint32_t raw32() {
    need(4);
    const unsigned char* p = m_bytes.data() + m_pos;
    m_pos += 4;
    if (m_big)
      return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
             p[3];
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
  std::int32_t int32() { return static_cast<std::int32_t>(raw32()); }
  double real(int size) {
    if (size == 4) return std::bit_cast<float>(raw32());
    // A double is two words; a big-endian file puts the high one first.
    const std::uint64_t first = raw32(), second = raw32();
    return std::bit_cast<double>(m_big ? first << 32 | second : second << 32 | first);
  }
  void skip(std::size_t count) {
    need(count);
    m_pos += count;
  }
  void need(std::size_t count) const {
    if (count > left()) throw FrameError{"The trajectory file ends inside a frame", "truncated"};
  }

 private:
  const std::vector<unsigned char>& m_bytes;
  std::size_t m_pos = 0;
  bool m_big = false;
};

struct Header {
  std::int32_t box = 0, virial = 0, pressure = 0, x = 0, v = 0, f = 0, natoms = 0, step = 0;
};

const char* const kInvalidPrecision = "Invalid float presision";

// The size of a real: the last non-empty coordinate, velocity or force block decides; a frame
// without them (only a box) takes it from its 9-value blocks.
int realSize(const Header& h) {
  int p = 4;
  const long long triples = 3LL * h.natoms;
  for (std::int32_t size : {h.x, h.v, h.f})
    // A block's bytes over its 3 x natoms values give 4 (float) or 8 (double).
    if (size > 0 && triples > 0) p = static_cast<int>(size / triples);
  if (h.x <= 0 && h.v <= 0 && h.f <= 0)
    for (std::int32_t size : {h.box, h.virial, h.pressure})
      if (size > 0) p = size / 9;
  return p;
}

void checkBlock(std::int32_t size, long long values, int p) {
  if (size != 0 && static_cast<long long>(size) != values * p)
    throw FrameError{kInvalidPrecision, "a block of " + std::to_string(size) + " bytes for " +
                                            std::to_string(values) + " values"};
}

TrrFrame readFrame(ByteCursor& in, int natoms) {
  const std::uint32_t magic = in.raw32();
  // GROMACS writes .trr as XDR, which is big-endian; the cursor starts little-endian and turns
  // whenever the magic number reads swapped.
  if (magic == kSwappedMagic)
    in.setBigEndian(!in.bigEndian());
  else if (magic != kMagic)
    throw FrameError{"The magic number not found", "no frame header"};
  in.int32();  // version length + 1
  const std::int32_t versionLength = in.int32();
  if (versionLength < 0 || versionLength > 1024)
    throw FrameError{"The magic number not found",
                     "a version text of " + std::to_string(versionLength) + " bytes"};
  // XDR pads a string to four bytes; the native form does not.
  const auto padded = static_cast<std::size_t>(versionLength);
  in.skip(in.bigEndian() ? (padded + 3) / 4 * 4 : padded);
  Header h;
  in.int32();  // ir_size
  in.int32();  // e_size
  h.box = in.int32();
  h.virial = in.int32();
  h.pressure = in.int32();
  in.int32();  // top_size
  in.int32();  // sym_size
  h.x = in.int32();
  h.v = in.int32();
  h.f = in.int32();
  h.natoms = in.int32();
  h.step = in.int32();
  in.int32();  // nre
  if (h.natoms != natoms)
    throw FrameError{"Invalid number of atoms", "the frame holds " + std::to_string(h.natoms) +
                                                    " atoms, the molecule " +
                                                    std::to_string(natoms)};
  const int p = realSize(h);
  if (p != 4 && p != 8)
    throw FrameError{kInvalidPrecision, "a real of " + std::to_string(p) + " bytes"};
  for (std::int32_t size : {h.box, h.virial, h.pressure}) checkBlock(size, 9, p);
  for (std::int32_t size : {h.x, h.v, h.f}) checkBlock(size, 3LL * natoms, p);
  // Everything the header announces must be in the file before any of it is allocated.
  // The time and lambda come before the blocks.
  std::size_t data = 2 * static_cast<std::size_t>(p);
  for (std::int32_t size : {h.box, h.virial, h.pressure, h.x, h.v, h.f})
    data += static_cast<std::size_t>(size);
  in.need(data);

  TrrFrame frame;
  frame.step = h.step;
  frame.time = in.real(p);
  in.real(p);  // lambda
  if (h.box > 0) {
    frame.hasBox = true;
    for (model::TVector3& row : frame.box) {
      // nm in the file, Å in the store.
      row.x = in.real(p) * 10.0;
      row.y = in.real(p) * 10.0;
      row.z = in.real(p) * 10.0;
    }
  }
  // The virial and pressure are not shown, only stepped over.
  in.skip(static_cast<std::size_t>(h.virial) + static_cast<std::size_t>(h.pressure));
  if (h.x > 0) {
    frame.x.resize(static_cast<std::size_t>(natoms));
    for (model::TVector3& r : frame.x) {
      r.x = in.real(p) * 10.0;
      r.y = in.real(p) * 10.0;
      r.z = in.real(p) * 10.0;
    }
  }
  in.skip(static_cast<std::size_t>(h.v) + static_cast<std::size_t>(h.f));
  return frame;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) throw model::FileError::fromErrno(path, "opening the trajectory");
  const std::streamoff size = file.tellg();
  if (size < 0) throw model::FileError::fromErrno(path, "reading the trajectory");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), size);
  if (file.gcount() != size) throw model::FileError::fromErrno(path, "reading the trajectory");
  return bytes;
}

}  // namespace

TrrReadResult readTrrFile(const std::string& path, int natoms,
                          const std::function<void(TrrFrame&)>& onFrame) {
  const std::vector<unsigned char> bytes = fileBytes(path);
  ByteCursor in(bytes);
  TrrReadResult result;
  std::size_t count = 0;
  while (in.left() > 0) {
    const std::size_t start = in.position();
    try {
      TrrFrame frame = readFrame(in, natoms);
      ++count;
      if (onFrame)
        onFrame(frame);
      else
        result.frames.push_back(std::move(frame));
    } catch (const FrameError& e) {
      // A broken frame ends the read; the frames before it stay with the caller.
      result.error = e.message;
      // Counted from 0, the frames read so far number the broken frame.
      result.detail = path + ": frame " + std::to_string(count) + " at byte " +
                      std::to_string(start) + ": " + e.reason;
      break;
    }
  }
  return result;
}

}  // namespace gromacs
