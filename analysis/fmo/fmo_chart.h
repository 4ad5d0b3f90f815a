// The FMO interaction chart and pair map without windows: their coordinate maps, the tick
// step, the stacked bars, the quantity check boxes' exclusion rules, the map's levels and
// colour bands, and the main view's fragment filter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/qm/gamess/gamess_fmo.h"

namespace fmo {

using qm::gamess::FmoData;
using qm::gamess::FmoTable;
using qm::gamess::kFmoTableCount;

// Which of the nine quantity boxes are ticked, in FmoTable order.
using FmoTicks = std::array<bool, kFmoTableCount>;
// Ticking `table` unticks the boxes it excludes: Etot and the five single quantities untick
// all others; Ees, Eex and Ect+mix untick all but each other.
void tickQuantity(FmoTicks& ticks, FmoTable table);

// The chart's maps for a paint box `height` pixels high, bar width w and magnification h.
struct FmoChartAxes {
  int height = 0;
  double w = 8, h = 1;
  int ipx(double x) const;
  double xpi(int px) const;
  int ipy(double y) const;
  int top() const { return 12; }
  int bottom() const { return height - 34; }
};
// 10^Trunc(log10(190 / h)) in single precision; h must be above 0.
float yscale(double h);
struct FmoTickSteps {
  double label = 0, minor = 0;
};
// The label step (halved when one step is more than 60 pixels) and the minor step.
FmoTickSteps fmoTickSteps(const FmoChartAxes& axes);

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
struct FmoBar {
  FmoTable table;
  double base = 0, top = 0;
  Rgb fill;
};
// The bars of column j for row i0 in drawing order; a connected pair counts as 0 unless
// `connectedShown`. Charges are drawn in 10^-3 e.
std::vector<FmoBar> fmoBars(const FmoData& data, const FmoTicks& ticks, int i0, int j,
                            bool connectedShown);
// The unit text under the axis.
std::string fmoUnitText(const FmoTicks& ticks);
// The pair's value text in its edit ("#####0.###" for the energies, "###0.####" else).
std::string fmoValueText(FmoTable table, float value);

// The single quantity the pair map shows; none for several components ticked together.
std::optional<FmoTable> mapQuantity(const FmoTicks& ticks);
// The map title of a quantity.
const char* mapTitle(FmoTable table);
// The level range of a quantity: symmetric about 0 from the larger limit, R from 0 to its
// maximum.
std::pair<float, float> mapLevels(const FmoData& data, FmoTable table);
// The level text of a quantity ("#####0.###" for energies, "#####0.####" else).
std::string mapLevelText(FmoTable table, double value);
// The level after the scroll bar: (201 - position) / 101 times the level (position 0 .. 200).
double scaledLevel(double level, int position);

inline constexpr int kMapColourCount = 13;
// The 13 colours, dark blue (1) to dark red (13); white is 7.
const std::array<Rgb, kMapColourCount + 1>& mapColours();
// The band of value x: the first k = 1 .. 12 with x < zmin + k zstep, else 13.
int ncol(double x, double zmin, double zstep);

// Which atoms the main view shows when only the row fragment (`rowOn`) and the column
// fragment (`columnOn`) are to be seen: per atom of `fragments` (each atom's fragment name, ""
// for none), 1 for an atom of a shown fragment and 0 for the others, all 1 when neither is on.
std::vector<std::uint8_t> FMOFragmentAtomsShown(const std::vector<std::string>& fragments,
                                                const std::string& rowName,
                                                const std::string& columnName, bool rowOn,
                                                bool columnOn);

}  // namespace fmo
