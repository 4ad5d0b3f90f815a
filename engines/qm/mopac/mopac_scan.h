// MOPAC archives and listings as frames of the animation window: the heats of formation of
// an archive, and the points of IRC, STEP and two-variable GRID runs with the grid table the
// window plots and exports. The window side (forms/mopac_scan_import.h) fills the window's
// source from a scan.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"

namespace qm::mopac {

inline constexpr int kMaxGridPoints = 100;  // rows and columns of a GRID scan

// The GRID scan's table; index 0 is unused.
struct MopacGrid {
  int GridRows = 0, GridCols = 0;
  std::array<double, kMaxGridPoints + 1> GridAxis1{}, GridAxis2{};
  std::vector<std::array<double, kMaxGridPoints + 1>> GridValue =
      std::vector<std::array<double, kMaxGridPoints + 1>>(kMaxGridPoints + 1);
};

struct MopacScan {
  std::vector<std::string> labels;  // one per frame
  std::string LabelProg;            // "MOPAC(arc)", "MOPAC(IRC)", "MOPAC(STEP)", "MOPAC(GRID)"
  std::string nplot;
  MopacGrid grid;  // filled for "MOPAC(GRID)"
  // An IRC or DRC path whose geometries stand in the XYZ file beside the listing (MOPAC 22),
  // a frame a point; empty when the listing holds them.
  std::string pathFile;
};

// A point of an IRC or DRC path as MOPAC prints it, one a line: IRC "POINT POTENTIAL LOST
// TOTAL ERROR REF % MOVEMENT", DRC the time before them. The 1-based column of its potential
// energy (the heat of formation of its geometry, kcal/mol), 0 when the fields are no such line.
int mopacPathPotentialColumn(const std::vector<std::string>& fields);

// Where the "=" of a heat of formation stands in the line ("FINAL HEAT OF FORMATION =",
// an archive's "HEAT OF FORMATION       ="), npos when the line gives none: others name the
// method ("HEAT OF FORMATION (MNDO)=") or speak of it ("HEAT OF FORMATION MINIMIZED IN ONE
// LINE SEARCH").
std::size_t mopacHeatEquals(const std::string& line);

// Whether the file is a path file of MOPAC's (its first frame titled "Profile."), not a
// molecule of the user's that shares its name.
bool isMopacPathFile(const std::string& path);
// The path file of an IRC or DRC listing: of MOPAC's <B>.xyz beside it and the one the run
// left in the suite's work folder (<B>.dat_temp), the newer; empty when neither is there.
std::string mopacPathFileOf(const std::string& listing);

// The frames of an archive: ":" (or the reaction coordinate) and the heat-of-formation text.
// Throws model::FileError.
MopacScan scanMopacArchive(const std::string& path);
// The frames of an IRC, STEP or GRID listing. The grid points are placed as MOPAC walks the
// grid, back and forth along the rows. Throws model::FileError, and model::ParseError (file
// and line) on a grid point that is no number or lies past 100 rows or columns.
MopacScan scanMopacIrc(const std::string& path);

// Frame `frame` (from 0) of an IRC or DRC path file: its atoms (symbols and Å) and the title
// line it is found by ("Profile.   1 HEAT OF FORMATION =    115.929 KCAL"). Throws
// model::FileError, and model::ParseError (file and line) on a malformed atom line or a file
// with fewer frames.
fileio::MoleculeData readMopacPathFrame(const std::string& path, int frame);

// The text an archive frame is found by: its label without the coordinate before it (the
// heat of formation and its unit).
std::string mopacArchiveFrameText(const std::string& label);

}  // namespace qm::mopac
