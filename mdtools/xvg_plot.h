// What the MD analysis windows do to a Grace data file before gracebat draws it: the range
// checks of the XMIN..YMAX edits, the world and scale options, the larger fonts and lines of
// the analysis plots, the first scattering point dropped, and the diffusion constants read
// back; and the gracebat and mogrify runs that make the picture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mdtools/md_tool_run.h"

namespace mdtools {

struct PlotRange {
  std::string xmin, xmax, ymin, ymax;  // the edits' trimmed texts
};

// The energy plot's check: an empty edit gives "Invalid XMIN" (and so on, in that order), a
// text that is no number counts as 0, XMIN >= XMAX or YMIN >= YMAX gives
// "ERROR: Invalied range.". The message, or "" when the range may be drawn.
std::string energyRangeMessage(const PlotRange& range);
// The analysis window's check: an empty edit or one that is no number gives "Invalid XMIN"
// and so on; then "Xmin must be less than Xmax." and "Ymin must be less than Ymax.".
std::string analysisRangeMessage(const PlotRange& range);

// gracebat's arguments drawing <base>.xvg into <base>.png; with a range its -world option;
// scale "Linear-Log", "Log-Linear" or "Log-Log" adds -log y, x or xy.
ToolRun gracebatRun(const std::string& base, const std::optional<PlotRange>& world,
                    const std::string& scale = {});
// mogrify scaling <base>.png to the picture area (keeping the aspect ratio).
ToolRun mogrifyRun(const std::string& base, int width, int height);

// The decorated plot file from the lines of the tool's untouched data: with a range the
// version line and the major tick lines (10 to the nearest integer power of the span / 5),
// then the six font and line width lines after the first line.
std::vector<std::string> decorateXvg(std::vector<std::string> lines,
                                     const std::optional<PlotRange>& range);
// The shortest decimal text of 10^round(log10((max - min) / 5)).
std::string tickSpacing(double min, double max);

// The lines without the first data line after the first line holding "TYPE xy" (the
// scattering function's q = 0 point).
std::vector<std::string> dropFirstPointAfterType(const std::vector<std::string>& lines);

// The diffusion constants of msd.xvg: the line after "Diffusion constants" less its first
// four tokens, as older tools wrote them; else the legends "D[ group] = 0.28 (+/- 0.04)
// (1e-5 cm^2/s)" that the installed gmx msd writes, joined by "; ".
std::string diffusionConstants(const std::vector<std::string>& lines);

// The distinct atom names (columns 11-15, trimmed) of a .gro file in order of first
// occurrence. Throws model::ParseError naming the file and line for a count that is no
// positive number ("Invalid line in gro file.") or an atom line under 15 characters.
std::vector<std::string> groAtomNames(const std::string& path);

}  // namespace mdtools
