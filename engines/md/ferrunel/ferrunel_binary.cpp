#include <stdexcept>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace ferrunel {

namespace {

// Record B holds the entry count, one more integer and 80 bytes the suite does not use.
constexpr std::size_t kCellHeaderBytes = 88;

// One record, at most `most` bytes and at least `least`; the record number stands as the line.
bool nextRecord(model::RecordFile& file, std::vector<unsigned char>& rec, std::size_t most,
                std::size_t least, const std::string& path, const char* what, bool required) {
  bool read = false;
  try {
    read = file.next(rec, most);
  } catch (const std::runtime_error& e) {
    throw model::ParseError::expected(
        path, file.index() + 1,
        "a " + std::string(what) + " record of at most " + std::to_string(most) + " bytes",
        e.what());
  }
  if (!read) {
    if (!required) return false;
    throw model::ParseError::expected(
        path, file.index() + 1, std::string("the ") + what + " record", "the end of the file");
  }
  if (rec.size() < least)
    throw model::ParseError::expected(path, file.index(),
                                      std::to_string(least) + " bytes in the " + what + " record",
                                      std::to_string(rec.size()));
  return true;
}

}  // namespace

FerrunelBinaryHeader ReadFerrunelBinaryHeader(model::RecordFile& file, const std::string& path) {
  // The header is the file's first records, so the read starts again at the top.
  file.rewind();
  std::vector<unsigned char> rec;
  nextRecord(file, rec, static_cast<std::size_t>(kCountsRecordMaxBytes),
             static_cast<std::size_t>(kCountsRecordMinBytes), path, "counts", true);
  // Record A: species, atom and bond counts as 4-byte integers.
  const int ns = model::recordInt(rec, 0), n = model::recordInt(rec, 1),
            m = model::recordInt(rec, 2);
  if (ns < 0 || ns > kMaxBinarySpecies || n < 1 || n > kMaxBinaryAtoms || m < 0 ||
      m > kMaxBinaryAtoms)
    throw model::ParseError::expected(path, 1,
                                      "at most " + std::to_string(kMaxBinarySpecies) +
                                          " species, " + std::to_string(kMaxBinaryAtoms) +
                                          " atoms and as many bonds",
                                      std::to_string(ns) + " species, " + std::to_string(n) +
                                          " atoms and " + std::to_string(m) + " bonds");
  FerrunelBinaryHeader h;
  // Names are five blank-padded characters each, as Fortran's character*5 writes them.
  nextRecord(file, rec, 5 * kMaxBinarySpecies, 5 * static_cast<std::size_t>(ns), path,
             "species names", true);
  for (int s = 0; s < ns; ++s)
    h.species.push_back(
        model::Trim(std::string_view(reinterpret_cast<const char*>(rec.data()) + 5 * s, 5)));
  nextRecord(file, rec, 4 * static_cast<std::size_t>(kMaxBinaryAtoms),
             4 * static_cast<std::size_t>(n), path, "atom species", true);
  for (int i = 0; i < n; ++i) {
    // Species are numbered from 1.
    const int k = model::recordInt(rec, static_cast<std::size_t>(i));
    if (k < 1 || k > ns)
      throw model::ParseError::expected(
          path, file.index(),
          "species from 1 to " + std::to_string(ns) + " for atom " + std::to_string(i + 1),
          std::to_string(k));
    h.atomSpecies.push_back(k);
  }
  if (m > 0) {
    nextRecord(file, rec, 8 * static_cast<std::size_t>(kMaxBinaryAtoms),
               8 * static_cast<std::size_t>(m), path, "bonds", true);
    for (int k = 0; k < m; ++k) {
      const int a = model::recordInt(rec, 2 * static_cast<std::size_t>(k));
      const int b = model::recordInt(rec, 2 * static_cast<std::size_t>(k) + 1);
      if (a < 1 || a > n || b < 1 || b > n)
        throw model::ParseError::expected(path, file.index(),
                                          "bonded atoms from 1 to " + std::to_string(n),
                                          std::to_string(a) + " and " + std::to_string(b));
      h.bonds.push_back({a, b});
    }
  }
  return h;
}

bool ReadFerrunelBinaryFrame(model::RecordFile& file, const FerrunelBinaryHeader& header,
                             std::vector<TVector3>& positions, std::array<TVector3, 3>& cell,
                             int& cellCount, const std::string& path) {
  const std::size_t n = header.atomSpecies.size();
  std::vector<unsigned char> rec;
  // No positions record where a frame would start is the clean end of the trajectory.
  if (!nextRecord(file, rec, 12 * static_cast<std::size_t>(kMaxBinaryAtoms), 12 * n, path,
                  "positions", false))
    return false;
  positions.resize(n);
  // Three 4-byte reals per atom.
  for (std::size_t i = 0; i < n; ++i)
    positions[i] = {model::recordReal(rec, 3 * i), model::recordReal(rec, 3 * i + 1),
                    model::recordReal(rec, 3 * i + 2)};
  nextRecord(file, rec, 4096, kCellHeaderBytes, path, "cell entry count", true);
  // Each cell entry is an integer code and a 4-byte real.
  const int entries = model::recordInt(rec, 0);
  if (entries < 0 || entries > kMaxCellEntries)
    throw model::ParseError::expected(
        path, file.index(), "at most " + std::to_string(kMaxCellEntries) + " cell entries",
        std::to_string(entries));
  cellCount = 0;
  if (entries == 0) return true;
  nextRecord(file, rec, 8 * static_cast<std::size_t>(kMaxCellEntries),
             8 * static_cast<std::size_t>(entries), path, "cell entries", true);
  for (int p = 0; p < entries; ++p) {
    const int code = model::recordInt(rec, 2 * static_cast<std::size_t>(p));
    const double v = model::recordReal(rec, 2 * static_cast<std::size_t>(p) + 1);
    // Codes 2, 3 and 4 are the diagonal; 1002 to 1008 the off-diagonal terms in row order. The
    // cell counts as read once the last diagonal term has come.
    switch (code) {
      case 2:
        cell[0].x = v;
        break;
      case 1002:
        cell[0].y = v;
        break;
      case 1003:
        cell[0].z = v;
        break;
      case 1004:
        cell[1].x = v;
        break;
      case 3:
        cell[1].y = v;
        break;
      case 1006:
        cell[1].z = v;
        break;
      case 1007:
        cell[2].x = v;
        break;
      case 1008:
        cell[2].y = v;
        break;
      case 4:
        cell[2].z = v;
        cellCount = 3;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace ferrunel
