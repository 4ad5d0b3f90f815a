#include "engines/md/lammps/lammps_dump.h"

#include <algorithm>
#include <cmath>

#include "engines/md/cell/md_cell.h"
#include "model/field_views.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace lammps {

namespace {

// LAMMPS gives each axis two letters, one per face: p periodic, f fixed, s and m
// shrink-wrapped. Faces of mixed kinds read as "n".
std::string periodicFlag(std::string_view word) {
  if (word == "pp") return "p";
  if (word == "ff" || word == "ss" || word == "mm") return "f";
  return "n";
}

struct Columns {
  int id = -1;
  int position[3] = {-1, -1, -1};
  int image[3] = {-1, -1, -1};
  bool scaled = false;
};

class DumpReader {
 public:
  DumpReader(std::string_view text, const std::string& path, int atomCount)
      : m_lines(model::SplitLineViews(text)), m_path(path), m_atomCount(atomCount) {}

  std::vector<DumpFrame> read() {
    std::vector<DumpFrame> frames;
    while (m_next < m_lines.size()) {
      const std::string_view line = m_lines[m_next++];
      if (line.find("ITEM: TIMESTEP") != std::string_view::npos) {
        frames.emplace_back();
        // Indexed by the atom id, which LAMMPS counts from 1; slot 0 stays unused.
        frames.back().position.assign(static_cast<std::size_t>(m_atomCount) + 1, TVector3{});
        frames.back().title = "TIMESTEP " + std::string(nextLine("the time step"));
      } else if (line.find("ITEM: NUMBER OF ATOMS") != std::string_view::npos) {
        const std::string_view count = nextLine("the number of atoms");
        int n = 0;
        // A dump of another atom count belongs to another system than the one in the store.
        if (!model::TryStrToInt(count, n) || n != m_atomCount)
          throw model::ParseError(m_path, lineNumber(),
                                  "Invalid number of atoms. expected " +
                                      std::to_string(m_atomCount) + ", found " +
                                      std::string(count));
      } else if (line.find("ITEM: BOX BOUNDS") != std::string_view::npos) {
        box(frame(frames), line);
      } else if (line.find("ITEM: ATOMS") != std::string_view::npos) {
        atoms(frame(frames), columns(line));
      }
    }
    return frames;
  }

 private:
  int lineNumber() const { return static_cast<int>(m_next); }
  [[noreturn]] void fail(const std::string& expected, const std::string& found) const {
    throw model::ParseError::expected(m_path, lineNumber(), expected, found);
  }
  std::string_view nextLine(const char* what) {
    if (m_next >= m_lines.size()) fail(what, "the end of the file");
    return m_lines[m_next++];
  }
  DumpFrame& frame(std::vector<DumpFrame>& frames) {
    if (frames.empty()) fail("\"ITEM: TIMESTEP\" first", "a frame without it");
    return frames.back();
  }
  double number(std::string_view text) const {
    double v = 0;
    if (!model::TryStrToFloat(text, v) || !std::isfinite(v))
      fail("a number", "\"" + std::string(text) + "\"");
    return v;
  }

  void box(DumpFrame& f, std::string_view header) {
    const auto w = model::splitFieldViews(header, true);
    // "ITEM: BOX BOUNDS [xy xz yz] pp pp pp"
    // A triclinic box adds "xy xz yz" before the three boundary words.
    const std::size_t first = w.size() >= 9 ? 6 : 3;
    for (std::size_t k = 0; k < 3; ++k)
      f.periodic[k] = first + k < w.size() ? periodicFlag(w[first + k]) : "n";
    double lo[3], hi[3], tilt[3];
    for (int k = 0; k < 3; ++k) {
      const auto v = model::splitFieldViews(nextLine("a box bounds line"), true);
      if (v.size() < 2) fail("two box bounds", std::to_string(v.size()) + " fields");
      lo[k] = number(v[0]);
      hi[k] = number(v[1]);
      double t = 0;
      // Only a triclinic box has a third value per line: xy, xz and yz on the x, y and z lines.
      tilt[k] = v.size() > 2 && model::TryStrToFloat(v[2], t) && std::isfinite(t) ? t : 0.0;
    }
    const double xy = tilt[0], xz = tilt[1], yz = tilt[2];
    // LAMMPS writes the bounds of the box around the tilted cell; taking the tilts out again gives
    // the cell's own xlo, xhi, ylo and yhi.
    const double xlo = lo[0] - std::min({0.0, xy, xz, xy + xz});
    const double xhi = hi[0] - std::max({0.0, xy, xz, xy + xz});
    const double ylo = lo[1] - std::min(0.0, yz);
    const double yhi = hi[1] - std::max(0.0, yz);
    // LAMMPS's cell vectors: a = (lx, 0, 0), b = (xy, ly, 0), c = (xz, yz, lz).
    f.cell = {TVector3{xhi - xlo, 0, 0}, TVector3{xy, yhi - ylo, 0},
              TVector3{xz, yz, hi[2] - lo[2]}};
    f.origin = {xlo, ylo, lo[2]};
  }

  Columns columns(std::string_view header) const {
    const auto w = model::splitFieldViews(header, true);
    Columns c;
    const std::string_view sets[][3] = {{"xs", "ys", "zs"}, {"x", "y", "z"}, {"xu", "yu", "zu"}};
    // Columns are counted from 0 on the atom lines, which start after "ITEM: ATOMS".
    for (std::size_t k = 2; k < w.size(); ++k) {
      const int column = static_cast<int>(k) - 2;
      if (w[k] == "id") c.id = column;
      // Of two coordinate sets (x and xu, say), the one first in the header is used.
      for (int s = 0; s < 3; ++s)
        for (int axis = 0; axis < 3; ++axis)
          if (w[k] == sets[s][axis] && c.position[axis] < 0) {
            c.position[axis] = column;
            if (s == 0) c.scaled = true;
          }
      const std::string_view images[] = {"ix", "iy", "iz"};
      for (int axis = 0; axis < 3; ++axis)
        if (w[k] == images[axis]) c.image[axis] = column;
    }
    if (c.id < 0 || c.position[0] < 0 || c.position[1] < 0 || c.position[2] < 0)
      fail("the columns id and xs ys zs, x y z or xu yu zu", "\"" + std::string(header) + "\"");
    return c;
  }

  void atoms(DumpFrame& f, const Columns& c) {
    for (int i = 0; i < m_atomCount; ++i) {
      const auto v = model::splitFieldViews(nextLine("an atom line"), true);
      int needed = c.id;
      for (int axis = 0; axis < 3; ++axis)
        needed = std::max({needed, c.position[axis], c.image[axis]});
      if (static_cast<int>(v.size()) <= needed)
        fail(std::to_string(needed + 1) + " fields", std::to_string(v.size()));
      int id = 0;
      if (!model::TryStrToInt(v[static_cast<std::size_t>(c.id)], id) || id < 1 || id > m_atomCount)
        fail("an atom id from 1 to " + std::to_string(m_atomCount),
             std::string(v[static_cast<std::size_t>(c.id)]));
      double r[3], image[3];
      for (int axis = 0; axis < 3; ++axis) {
        r[axis] = number(v[static_cast<std::size_t>(c.position[axis])]);
        image[axis] = c.image[axis] < 0 ? 0.0 : number(v[static_cast<std::size_t>(c.image[axis])]);
      }
      const auto& [a, b, cc] = f.cell;
      TVector3 p;
      if (c.scaled) {
        // Scaled coordinates are fractions of the cell vectors from the origin; the image flags
        // unwrap them before they are turned into Å.
        const double s[3] = {r[0] + image[0], r[1] + image[1], r[2] + image[2]};
        p = {a.x * s[0] + b.x * s[1] + cc.x * s[2] + f.origin.x,
             a.y * s[0] + b.y * s[1] + cc.y * s[2] + f.origin.y,
             a.z * s[0] + b.z * s[1] + cc.z * s[2] + f.origin.z};
      } else {
        p = {r[0] + a.x * image[0] + b.x * image[1] + cc.x * image[2],
             r[1] + a.y * image[0] + b.y * image[1] + cc.y * image[2],
             r[2] + a.z * image[0] + b.z * image[1] + cc.z * image[2]};
      }
      // The lines come in any order unless the dump was sorted, so the id places each atom.
      f.position[static_cast<std::size_t>(id)] = p;
    }
  }

  std::vector<std::string_view> m_lines;
  std::string m_path;
  int m_atomCount;
  std::size_t m_next = 0;
};

}  // namespace

std::vector<DumpFrame> readLammpsDump(std::string_view text, const std::string& path,
                                      int atomCount) {
  return DumpReader(text, path, atomCount).read();
}

DumpTrajectory ImportDumpFrames(const std::string& path, int atomCount) {
  DumpTrajectory read;
  std::vector<DumpFrame> frames;
  try {
    frames = readLammpsDump(model::ReadFileBytes(path), path, atomCount);
  } catch (const model::ParseError& e) {
    const std::string what = e.what();
    // A wrong atom count gets a message of its own before the general one.
    if (what.find("Invalid number of atoms.") != std::string::npos)
      read.messages.push_back("Invalid number of atoms.\r\n" + what);
    read.messages.push_back("Failed to read trajectory file.\r\n" + what);
    return read;
  } catch (const model::FileError& e) {
    read.messages.push_back(std::string("Failed to read trajectory file.\r\n") + e.what());
    return read;
  }
  read.frames.reserve(frames.size());
  for (DumpFrame& f : frames) {
    read.titles.push_back(std::move(f.title));
    read.frames.push_back(std::move(static_cast<md::TrajectoryFrame&>(f)));
  }
  return read;
}

}  // namespace lammps
