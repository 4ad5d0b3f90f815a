// The LAMMPS text dump: frames of positions with their boxes, read for the animation player.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/vector3.h"

namespace lammps {

using model::TVector3;

struct DumpFrame {
  std::string title;                // "TIMESTEP " + step
  std::vector<TVector3> positions;  // atoms 1 .. atomCount (entry 0 unused), Å
  std::array<TVector3, 3> cell{};   // a, b, c from the (triclinic) bounds
  TVector3 origin;
  std::array<std::string, 3> periodic{"p", "p", "p"};
};

// Reads every frame. The columns come from the "ITEM: ATOMS" header: "id", then "xs ys zs"
// (scaled), "x y z" or "xu yu zu", and "ix iy iz" when present. Throws model::ParseError naming
// path and line: the message starts "Invalid number of atoms." when a frame's atom count is not
// atomCount.
std::vector<DumpFrame> readLammpsDump(std::string_view text, const std::string& path,
                                      int atomCount);

// Reads the dump file into the trajectory store (TrajCoord, TrajCell, TrajOrigin,
// TrajPeriodic) and gives the frame titles. On failure it leaves the store empty and gives what
// the window shows, in order: a wrong atom count's own message first, then "Failed to read
// trajectory file." above the reason with the file and line. Nothing when the dump was read.
[[nodiscard]] std::vector<std::string> ImportDumpFrames(const std::string& path, int atomCount,
                                                        std::vector<std::string>& titles);

}  // namespace lammps
