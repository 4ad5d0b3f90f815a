#include "analysis/orbitals/energy_levels.h"

#include <cmath>

#include "model/number_text.h"
#include "model/text_routines.h"

namespace orbitals {

namespace {

int nearest(double v) {
  return static_cast<int>(std::nearbyint(v));
}

double at(const model::StoreArray<double>& energies, int i) {
  return i >= 0 && i < energies.size() ? energies[i] : 0.0;
}

}  // namespace

std::vector<std::string> energyListLines(const model::StoreArray<double>& energies, int first,
                                         int last, double factor) {
  std::vector<std::string> lines;
  // Highest first, so the list reads top down like the level diagram.
  for (int i = last; i >= first; --i) {
    if (i < 0 || i >= energies.size()) continue;
    lines.push_back(
        model::AlignRight(std::to_string(i), 4) +
        model::AlignRight(model::FormatFloatDot("####0.0000", factor * energies[i]), 10));
  }
  return lines;
}

int levelX(int width, double fraction) {
  return nearest(width * fraction);
}

int levelY(double energy, int height, int scalePosition, int scaleMax, int shiftPosition) {
  // The scale is single precision, as the level positions were always computed.
  const float q = static_cast<float>(scalePosition) * 4.0f / static_cast<float>(scaleMax);
  // Screen y grows downward: a higher energy stands above the middle.
  return nearest(height / 2.0) - nearest(energy * static_cast<double>(q) * height) -
         10 * shiftPosition;
}

std::string energyCsvText(const model::StoreArray<double>& alpha, int firstAlpha, int lastAlpha,
                          const model::StoreArray<double>& beta, int firstBeta, int lastBeta) {
  const std::string separator = model::IsDecimalComma() ? ";" : ",";
  // The spreadsheet reads the user's number form: a decimal comma where the separator is ";".
  const auto number = [](double e) { return model::ToLocaleDecimal(model::FloatToStr(e)); };
  std::string text;
  for (int i = firstAlpha; i <= lastAlpha; ++i)
    text += std::to_string(i) + separator + number(at(alpha, i)) + "\r\n";
  // lastBeta 0: a closed shell, with no beta block.
  if (lastBeta > 0)
    for (int i = firstBeta; i <= lastBeta; ++i)
      text += std::to_string(i) + separator + number(at(beta, i)) + "\r\n";
  return text;
}

}  // namespace orbitals
