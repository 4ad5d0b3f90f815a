#include "analysis/fmo/fmo_chart.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"

namespace fmo {

namespace {

int nint(double v) {
  return static_cast<int>(model::Round(v));
}

bool isComponent(FmoTable t) {
  return t == FmoTable::Ees || t == FmoTable::Eex || t == FmoTable::Ectmix;
}

bool isEnergy(FmoTable t) {
  return t == FmoTable::Etot || isComponent(t);
}

bool ticked(const FmoTicks& ticks, FmoTable t) {
  return ticks[static_cast<std::size_t>(t)];
}

}  // namespace

void tickQuantity(FmoTicks& ticks, FmoTable table) {
  for (int k = 0; k < kFmoTableCount; ++k) {
    const auto other = static_cast<FmoTable>(k);
    if (other == table) continue;
    // The three energy components can be shown together, stacked; any other choice is shown alone.
    if (isComponent(table) && isComponent(other)) continue;
    ticks[static_cast<std::size_t>(k)] = false;
  }
  ticks[static_cast<std::size_t>(table)] = true;
}

int FmoChartAxes::ipx(double x) const {
  // x = 0 sits 40 pixels in from the left edge, leaving room for the axis labels.
  return nint(w * x * 1.1) + 40;
}

double FmoChartAxes::xpi(int px) const {
  // The inverse of ipx, for a mouse position.
  return (px - 40) / (w * 1.1);
}

int FmoChartAxes::ipy(double y) const {
  // Rows grow downward: zero sits 10 pixels above the middle and positive values rise from it.
  return height / 2 - 10 - nint(h * y * 0.9);
}

float yscale(double h) {
  // A power of ten (10^trunc(log10(190 / h))), so the tick labels fall on round numbers.
  return static_cast<float>(std::pow(10.0, static_cast<double>(model::Trunc(std::log10(190 / h)))));
}

FmoTickSteps fmoTickSteps(const FmoChartAxes& axes) {
  FmoTickSteps s;
  s.label = yscale(axes.h);
  // Labels closer than 60 pixels apart would crowd; halve the step then.
  if (axes.ipy(0) - axes.ipy(s.label) > 60) {
    s.label /= 2;
    s.minor = s.label / 5;
  } else {
    s.minor = s.label / 2;
  }
  return s;
}

std::vector<FmoBar> fmoBars(const FmoData& data, const FmoTicks& ticks, int i0, int j,
                            bool connectedShown) {
  // Pairs joined by a covalent bond have huge pair energies that would swamp the chart; they
  // show as zero unless asked for.
  const bool hidden =
      !connectedShown && i0 >= 0 && j >= 0 && i0 < static_cast<int>(data.connectedDimer.size()) &&
      j < static_cast<int>(data.connectedDimer[static_cast<std::size_t>(i0)].size()) &&
      data.connectedDimer[static_cast<std::size_t>(i0)][static_cast<std::size_t>(j)];
  const auto value = [&](FmoTable t) {
    return hidden ? 0.0 : static_cast<double>(data.at(t, i0, j));
  };
  const auto bar = [](FmoTable t, double base, double top, Rgb up, Rgb down) {
    return FmoBar{t, base, top, top > 0 ? up : down};
  };
  std::vector<FmoBar> bars;
  if (ticked(ticks, FmoTable::Etot))
    bars.push_back(bar(FmoTable::Etot, 0, value(FmoTable::Etot), {255, 0, 0}, {0, 0, 255}));
  // Negative components pile downwards from N, positive ones upwards from P.
  double negative = 0, positive = 0;
  const auto stacked = [&](FmoTable t, bool onStack, Rgb up, Rgb down) {
    const double v = value(t);
    const double base = onStack ? (v <= 0 ? negative : positive) : 0.0;
    bars.push_back(bar(t, base, base + v, up, down));
    if (v <= 0)
      negative = base + v;
    else
      positive = base + v;
  };
  const bool ees = ticked(ticks, FmoTable::Ees), eex = ticked(ticks, FmoTable::Eex);
  if (ees) {
    const double v = value(FmoTable::Ees);
    bars.push_back(bar(FmoTable::Ees, 0, v, {233, 0, 230}, {0, 106, 135}));
    negative = std::min(0.0, v);
    positive = std::max(0.0, v);
  }
  if (eex) stacked(FmoTable::Eex, ees, {109, 255, 0}, {0, 226, 255});
  if (ticked(ticks, FmoTable::Ectmix))
    stacked(FmoTable::Ectmix, ees || eex, {255, 109, 0}, {58, 84, 4});
  const Rgb pale{244, 255, 153}, grey{215, 226, 211};
  // Charges are small: shown in units of 10⁻³ au, as the axis label says.
  for (FmoTable t : {FmoTable::Qij, FmoTable::deltaQ})
    if (ticked(ticks, t)) bars.push_back(bar(t, 0, 1000 * value(t), pale, grey));
  for (FmoTable t : {FmoTable::R, FmoTable::EijEiEj, FmoTable::dDijVij})
    if (ticked(ticks, t)) bars.push_back(bar(t, 0, value(t), pale, grey));
  return bars;
}

std::string fmoUnitText(const FmoTicks& ticks) {
  // tickQuantity leaves at most one quantity outside the energy components ticked, so the
  // order of these tests does not matter.
  if (ticked(ticks, FmoTable::Qij) || ticked(ticks, FmoTable::deltaQ)) return "x10^(-3) au";
  if (ticked(ticks, FmoTable::R)) return "Angstrom";
  return "kcal/mol";
}

std::string fmoValueText(FmoTable table, float value) {
  // Energies in kcal/mol to three places; the smaller quantities get four.
  return model::FormatFloatDot(isEnergy(table) ? "#####0.###" : "###0.####", value);
}

std::optional<FmoTable> mapQuantity(const FmoTicks& ticks) {
  if (ticked(ticks, FmoTable::Etot)) return FmoTable::Etot;
  const bool ees = ticked(ticks, FmoTable::Ees), eex = ticked(ticks, FmoTable::Eex),
             ect = ticked(ticks, FmoTable::Ectmix);
  // A map shows one quantity: an energy component only when it is ticked alone.
  if (ees && !eex && !ect) return FmoTable::Ees;
  if (eex && !ees && !ect) return FmoTable::Eex;
  if (ect && !ees && !eex) return FmoTable::Ectmix;
  for (FmoTable t :
       {FmoTable::Qij, FmoTable::R, FmoTable::EijEiEj, FmoTable::dDijVij, FmoTable::deltaQ})
    if (ticked(ticks, t)) return t;
  return std::nullopt;
}

const char* mapTitle(FmoTable table) {
  static const char* const titles[kFmoTableCount] = {"Etot (Total Pair Interaction)",
                                                     "Ees (Electrostatic Term)",
                                                     "Eex (Exchange Repulsion)",
                                                     "Ect+mix (CT + Higher Order Mixed Term)",
                                                     "Q(i->j) (Charge Transfer Amount)",
                                                     "R (Interfragment Distance)",
                                                     "Eij-Ei-Ej",
                                                     "dDij*Vij",
                                                     "deltaQ"};
  return titles[static_cast<std::size_t>(table)];
}

std::pair<float, float> mapLevels(const FmoData& data, FmoTable table) {
  const auto k = static_cast<std::size_t>(table);
  // Distances are never negative, so their scale runs from 0 up.
  if (table == FmoTable::R) return {std::abs(data.maximum[k]), 0.0f};
  // Symmetric about zero, so attraction and repulsion share one colour scale.
  const float level = std::max(std::abs(data.maximum[k]), std::abs(data.minimum[k]));
  return {level, -level};
}

std::string mapLevelText(FmoTable table, double value) {
  return model::FormatFloatDot(isEnergy(table) ? "#####0.###" : "#####0.####", value);
}

double scaledLevel(double level, int position) {
  // Position 100 leaves the level as it is; the ends give about twice and a hundredth of it.
  return (200 - position + 1) * level / 101;
}

const std::array<Rgb, kMapColourCount + 1>& mapColours() {
  // Index 0 is no level colour: ncol gives 1 to 13.
  static const std::array<Rgb, kMapColourCount + 1> colours = {{{0, 0, 0},
                                                                {0, 0, 153},
                                                                {0, 0, 255},
                                                                {0, 127, 255},
                                                                {0, 191, 255},
                                                                {0, 255, 0},
                                                                {165, 255, 165},
                                                                {255, 255, 255},
                                                                {255, 255, 140},
                                                                {255, 255, 0},
                                                                {255, 191, 0},
                                                                {255, 127, 0},
                                                                {255, 0, 0},
                                                                {153, 0, 0}}};
  return colours;
}

int ncol(double x, double zmin, double zstep) {
  // Twelve steps between the levels; values past the last fall in the thirteenth colour.
  for (int k = 1; k <= 12; ++k)
    if (x < zmin + k * zstep) return k;
  return 13;
}

std::vector<std::uint8_t> FMOFragmentAtomsShown(const std::vector<std::string>& fragments,
                                                const std::string& rowName,
                                                const std::string& columnName, bool rowOn,
                                                bool columnOn) {
  std::vector<std::uint8_t> shown(fragments.size(), 1);
  if (!rowOn && !columnOn) return shown;
  for (std::size_t i = 0; i < fragments.size(); ++i)
    // An atom without a fragment name matches neither.
    shown[i] = (rowOn && fragments[i] == rowName) || (columnOn && fragments[i] == columnName);
  return shown;
}

}  // namespace fmo
