// phicon and phi2: the contour map of the plot's grid in the plane of the main view. phicon
// cuts the grid for017 along the view plane that for010b's angles give and leaves the section
// in phicon_section.txt; phi2 draws its contour lines, the atoms and the title as pen-plotter
// commands into calcomp.txt, for the main view to draw.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/plot_files.h"

namespace cubegen {

// The plot's scale: model Å per plot unit, and the plot point at the molecule's centre
// (times 0.7), as the main view places calcomp.txt.
inline constexpr double kPlotUnit = 0.82;
inline constexpr double kPlotCentreX = 5.1, kPlotCentreY = 4.7;

// for010b as the plot window writes it: title, plot title, three lines, atoms up to "99",
// then the orientation line (angles about z, x and y in degrees). Throws model::FileError and
// model::ParseError (file and line).
struct ContourFrame {
  std::string title;
  std::vector<qm::PlotAtom> atoms;  // Å, the grid's frame
  double angleX = 0, angleY = 0, angleZ = 0;
};
ContourFrame readContourFrame(const std::filesystem::path& path);

// A regular lattice of the view plane in plot units, values by row (v outer, u inner).
struct PlaneSection {
  int nu = 0, nv = 0;
  double u0 = 0, v0 = 0, du = 0, dv = 0;
  std::vector<double> values;
};

// The contour lines of a section at +level and -level times scale^i, i = 0, 1, ..., up to
// the section's largest value, as calcomp.txt commands: positive lines in pen 2 (blue),
// negative in pen 3 (red). At most 30 levels a sign.
std::string contourCommands(const PlaneSection& section, double level, double scale);

// The programs as the plot window runs them, in `folder`; `out` gets a line of what was done.
// Return the exit code; errors are thrown (see runConsoleTool).
int runPhicon(const std::filesystem::path& folder, std::FILE* out);
int runPhi2(const std::filesystem::path& folder, std::FILE* out);

}  // namespace cubegen
