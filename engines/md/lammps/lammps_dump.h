// The LAMMPS text dump: frames of positions with their boxes, read for the animation player.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engines/md/cell/md_cell.h"
#include "model/vector3.h"

namespace lammps {

using model::TVector3;

// Positions of atoms 1 .. atomCount (entry 0 unused, Å), the cell's a, b, c from the
// (triclinic) bounds, its origin and boundaries, and the frame's title.
struct DumpFrame : md::TrajectoryFrame {
  std::string title;  // "TIMESTEP " + step
};

// Reads every frame. The columns come from the "ITEM: ATOMS" header: "id", then "xs ys zs"
// (scaled), "x y z" or "xu yu zu", and "ix iy iz" when present. Throws model::ParseError naming
// path and line: the message starts "Invalid number of atoms." when a frame's atom count is not
// atomCount.
std::vector<DumpFrame> readLammpsDump(std::string_view text, const std::string& path,
                                      int atomCount);

// The dump file's frames for the animation player, their titles, and what the window shows
// when it could not be read, in order: a wrong atom count's own message first, then "Failed to
// read trajectory file." above the reason with the file and line (no frames then). Nothing of
// the process changes; the window's import stores the frames.
struct DumpTrajectory {
  std::vector<md::TrajectoryFrame> frames;
  std::vector<std::string> titles;
  std::vector<std::string> messages;
};
DumpTrajectory ImportDumpFrames(const std::string& path, int atomCount);

}  // namespace lammps
