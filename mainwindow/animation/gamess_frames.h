// The GAMESS frame readers of the animation window: the geometry blocks of an optimisation
// or IRC listing (kind "XYZ") and the points of a surface scan (kind "GAMSURF").
#pragma once

#include <string>

namespace molfile {
class LineSource;
}
namespace fileio {
using molfile::LineSource;
}

namespace animation {

// A fragment atom name of an EFP block as an element symbol: "ZC12" -> "C", "ZCL1" -> "CL".
std::string CleanFragmentSymbol(const std::string& name);

// Reads the frame that starts at the reader's position (after the seek): the next geometry
// block, its atoms into the main molecule. False when the file ends before a block (the
// molecule is left as it was). Coordinates in Å; a charge token gives the element.
bool ReadGamessGeometryFrame(fileio::LineSource& in);

// Positioned on a surface-scan frame's first line: skips three lines, then reads atom lines
// ("symbol x y z") up to the end or a line beginning " -".
void ReadGamessSurfaceFrame(fileio::LineSource& in);

}  // namespace animation
