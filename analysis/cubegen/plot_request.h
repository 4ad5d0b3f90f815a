// What the MO plot window's settings ask of openCubegen: the engine its caption names, the
// kind, orbital and spin, and the grid box its point count and margin make around the atoms.
#pragma once

#include <string>
#include <vector>

#include "analysis/cubegen/cubegen_input.h"
#include "engines/qm/plot_files.h"

namespace cubegen {

struct PlotRequest {
  std::string caption;      // "Gaussian MO Plot", ..., "Cubegen"
  std::string kind;         // the window's kind text
  std::string densityType;  // "MP2", "CI", "QCI" or empty (the SCF density)
  std::string orbitalText;  // the orbital number as typed
  bool beta = false;
  int points = 50;      // along the longest edge
  double margin = 2.0;  // Å beyond the atoms
  int functions = 0;    // the listing's basis functions
  int homo = 0, homob = 0;
  bool openShell = false;
  std::string fchkFile;             // the formatted checkpoint of the "Cubegen" mode
  std::vector<qm::PlotAtom> atoms;  // Å, those of the coefficients
};

// The engine whose function order a caption's coefficients follow; empty for a caption
// openCubegen has no source for.
std::string engineOfCaption(const std::string& caption);

// The input for openCubegen. Throws std::runtime_error for an orbital number that is no
// number, a caption without a source, or a correlated density of an engine listing (only a
// formatted checkpoint keeps one).
CubegenInput cubegenRequest(const PlotRequest& request);

}  // namespace cubegen
