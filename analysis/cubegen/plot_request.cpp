/*
 * Turns the plot window's settings into the input of a grid run. The caption is matched first,
 * because the engine it gives decides whether the coefficients come from the checkpoint file or
 * from fixed-name listings, and whether a correlated density is allowed. Orbital, occupations and
 * grid box follow; a refused setting throws, so no partly filled input is returned.
 */
#include "analysis/cubegen/plot_request.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "model/number_text.h"
#include "model/store_geometry.h"

namespace cubegen {

std::string engineOfCaption(const std::string& caption) {
  static const struct {
    const char* caption;
    const char* engine;
  } kEngines[] = {{"Gaussian MO Plot", "Gaussian"}, {"GAMESS MO Plot", "GAMESS"},
                  {"NWChem MO Plot", "NWChem"},     {"CNDO/S MO Plot", "CNDO/S"},
                  {"Mopac MO Plot", "MOPAC"},       {"Cubegen", "fchk"}};
  // The match is exact, case included; falling through to the empty result is what makes
  // cubegenRequest throw.
  for (const auto& e : kEngines)
    if (caption == e.caption) return e.engine;
  return {};
}

CubegenInput cubegenRequest(const PlotRequest& r) {
  CubegenInput in;
  in.engine = engineOfCaption(r.caption);
  if (in.engine.empty())
    throw std::runtime_error("openCubegen has no orbitals for \"" + r.caption + "\"");
  if (in.engine == "fchk") {
    in.coefficients = r.fchkFile;
  } else {
    in.functions = r.functions;
    in.coefficients = r.openShell ? "for008alpha" : "for008";
    if (r.openShell) in.betaCoefficients = "for008beta";
  }
  in.kind = r.kind;
  // A correlated density is a checkpoint's own matrix; the listings carry only the orbitals.
  if (!r.densityType.empty() && r.kind != "MO") {
    if (in.engine != "fchk")
      throw std::runtime_error("openCubegen makes the density of the orbitals only, not the " +
                               r.densityType + " density: use Gaussian's cubegen for that");
    in.densityType = r.densityType;
  }
  const std::string& t = r.orbitalText;
  int orbital = 0;
  const model::NumberScan n = model::scanNumber(std::string_view(t), orbital);
  // The scan must use up the whole text, so "12a" is refused rather than plotted as orbital 12.
  // Kinds other than "MO" skip this check.
  if (in.kind == "MO" && (!n || n.length != t.size()))
    throw std::runtime_error("\"" + t + "\" is not an orbital number");
  in.orbital = orbital;
  in.beta = r.openShell && r.beta;
  in.alphaOccupied = r.homo;
  // A closed shell fills both spins alike: homo 5 gives 5 alpha and 5 beta, whatever homob holds.
  in.betaOccupied = r.openShell ? r.homob : r.homo;
  std::vector<std::array<double, 3>> positions;
  for (const qm::PlotAtom& a : r.atoms) positions.push_back({a.x, a.y, a.z});
  const model::GridBox box = model::gridBoxOf(positions, r.points, r.margin);
  in.grid.origin[0] = box.x0;
  in.grid.origin[1] = box.y0;
  in.grid.origin[2] = box.z0;
  // One step serves all three axes, so only the point counts follow the box's shape.
  for (double& h : in.grid.spacing) h = box.spacing;
  in.grid.count[0] = box.nx;
  in.grid.count[1] = box.ny;
  in.grid.count[2] = box.nz;
  in.errors = "openCubegen_errors.txt";
  return in;
}

}  // namespace cubegen
