#include "engines/qm/nmr/nmr_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/number_text.h"

namespace qm::nmr {

namespace {

double roundHalfEven(double value) {
  return static_cast<double>(model::Round(value));
}

// The range rounded to whole steps and widened by one step on each side.
void axisEnds(double ppmMin, double ppmMax, double step, double& lo, double& hi) {
  lo = roundHalfEven(ppmMin / step) * step - step;
  hi = roundHalfEven(ppmMax / step) * step + step;
}

std::string symbolOf(const std::vector<NmrAtom>& atoms, int atom) {
  for (const NmrAtom& a : atoms)
    if (a.atom == atom) return a.symbol;
  return {};
}

}  // namespace

std::vector<NmrAtom> nmrAtoms(const fileio::MoleculeData& m,
                              const std::vector<double>& shieldings) {
  std::vector<NmrAtom> atoms;
  const std::size_t count = std::min(shieldings.size(), static_cast<std::size_t>(kMaxNmrSticks));
  // Shieldings past the molecule's atoms (a listing of another system) keep no symbol.
  for (std::size_t i = 0; i < count; ++i)
    atoms.push_back({static_cast<int>(i) + 1,
                     i < m.atoms.size() ? m.atoms[i].symbol : std::string(), shieldings[i]});
  return atoms;
}

NmrAxisTexts xshield2c(NmrPlotState& state, const std::vector<NmrAtom>& atoms,
                       const std::string& element, const std::string& shieldingText) {
  const bool shift = !shieldingText.empty();
  // With a reference shielding the sticks are shifts, reference minus shielding; without one
  // they are the shieldings themselves.
  const double reference = shift ? model::StrToFloatDot(shieldingText) : 0.0;
  state.NmrPlotValue.clear();
  state.NmrPlotAtom.clear();
  state.truncated = false;
  for (const NmrAtom& a : atoms) {
    if (element != "All" && element != a.symbol) continue;
    if (static_cast<int>(state.NmrPlotValue.size()) == kMaxNmrSticks) {
      state.truncated = true;
      break;
    }
    state.NmrPlotValue.push_back(shift ? reference - a.shield : a.shield);
    state.NmrPlotAtom.push_back(a.atom);
  }
  state.NmrPlotCount = static_cast<int>(state.NmrPlotValue.size());
  state.NmrStackBase.assign(state.NmrPlotValue.size(), 0.0);
  state.NmrStackTop.assign(state.NmrPlotValue.size(), 1.0);
  if (state.NmrPlotValue.empty()) {
    state.PpmMin = state.PpmMax = 0;
  } else {
    state.PpmMin = *std::min_element(state.NmrPlotValue.begin(), state.NmrPlotValue.end());
    state.PpmMax = *std::max_element(state.NmrPlotValue.begin(), state.NmrPlotValue.end());
  }
  // Shifts are drawn as spectra are, ppm falling to the right: the axis runs from the largest
  // value to the smallest, with a negative step.
  if (shift) std::swap(state.PpmMin, state.PpmMax);
  // About five steps over the range, rounded down to a power of ten and never under 0.1 ppm.
  double step = (state.PpmMax - state.PpmMin) / 5;
  if (std::abs(step) < 0.1) step = step < 0 ? -0.1 : 0.1;
  step = std::pow(10.0, static_cast<double>(model::Trunc(std::log10(std::abs(step) * 10)))) / 10;
  if (shift) step = -step;
  state.PpmMajorStep = step;
  state.PpmMinorStep = step / 4;
  double lo = 0, hi = 0;
  axisEnds(state.PpmMin, state.PpmMax, step, lo, hi);
  const auto n = model::Round((hi - lo) / step);
  // Past 12 steps the labels crowd: the step grows to twice or five times as much.
  if (n > 12) {
    if (n >= 30) {
      state.PpmMajorStep = step * 5;
      state.PpmMinorStep = state.PpmMajorStep / 5;
    } else {
      state.PpmMajorStep = step * 2;
      state.PpmMinorStep = state.PpmMajorStep / 4;
    }
    axisEnds(state.PpmMin, state.PpmMax, state.PpmMajorStep, lo, hi);
  }
  return {model::FormatFloatDot("####0.0", lo), model::FormatFloatDot("####0.0", hi)};
}

void stackSticks(NmrPlotState& state, double tolerance) {
  const std::size_t n = state.NmrPlotValue.size();
  state.NmrStackBase.assign(n, 0.0);
  state.NmrStackTop.assign(n, 1.0);
  // A stick within the tolerance of earlier ones stacks on them, so equal shieldings show as a
  // taller column. An empty plot keeps a height of one, so ipy never divides by zero.
  state.DegMax = n == 0 ? 1 : 0;
  for (std::size_t i = 0; i < n; ++i) {
    int below = 0;
    for (std::size_t j = 0; j < i; ++j)
      if (std::abs(state.NmrPlotValue[i] - state.NmrPlotValue[j]) < tolerance) ++below;
    state.NmrStackBase[i] = below;
    state.NmrStackTop[i] = below + 1;
    state.DegMax = std::max(state.DegMax, state.NmrStackTop[i]);
  }
}

int ipx(const NmrPlotState& state, int W, double value) {
  // 30 px margin on the left, 20 on the right.
  return static_cast<int>(
             model::Round((W - 50) * (value - state.PpmMin) / (state.PpmMax - state.PpmMin))) +
         30;
}

int ipy(const NmrPlotState& state, int H, double value) {
  // The baseline lies 52 px above the bottom; the highest column reaches 15 px below the top.
  return (H - 52) - static_cast<int>(model::Round((H - 67) * (value - state.DegMin) /
                                                  (state.DegMax - state.DegMin)));
}

std::vector<double> nmrTicks(const NmrPlotState& state, double step) {
  std::vector<double> ticks;
  if (step == 0) return ticks;
  // The bound keeps a step tiny against the range from filling memory.
  for (int k = 0; k < 1000; ++k) {
    const double x = state.PpmMin + k * step;
    if (step > 0 ? x > state.PpmMax : x < state.PpmMax) break;
    ticks.push_back(x);
  }
  return ticks;
}

std::string nmrTickLabel(const NmrPlotState& state, double value) {
  return model::FormatFloatDot(std::abs(state.PpmMajorStep) < 1 ? "0.0" : "0", value);
}

int pickNmrStick(const NmrPlotState& state, int W, int H, int X, int Y) {
  int atom = 0;
  int best = 0;
  for (std::size_t i = 0; i < state.NmrPlotValue.size(); ++i) {
    // A click hits a stick within its part of the column and at most one pixel beside it.
    if (!(ipy(state, H, state.NmrStackBase[i]) > Y && Y > ipy(state, H, state.NmrStackTop[i])))
      continue;
    const int distance = std::abs(X - ipx(state, W, state.NmrPlotValue[i]));
    if (atom == 0 || distance < best) {
      atom = state.NmrPlotAtom[i];
      best = distance;
    }
  }
  return atom != 0 && best <= 1 ? atom : 0;
}

std::string nmrCsvText(const NmrPlotState& state, const std::vector<NmrAtom>& atoms) {
  // FloatToStr writes the user's decimal comma; spreadsheets there expect ';' between fields.
  const std::string separator = model::IsDecimalComma() ? ";" : ",";
  std::string text;
  for (std::size_t i = 0; i < state.NmrPlotValue.size(); ++i)
    text += std::to_string(i + 1) + separator + std::to_string(state.NmrPlotAtom[i]) + separator +
            symbolOf(atoms, state.NmrPlotAtom[i]) + separator +
            model::FloatToStr(state.NmrPlotValue[i]) + "\r\n";
  return text;
}

}  // namespace qm::nmr
