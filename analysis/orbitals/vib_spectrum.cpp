#include "analysis/orbitals/vib_spectrum.h"

#include <fstream>
#include <sstream>

#include "fileio/atomic_file.h"
#include "fileio/scene_file.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/text_routines.h"
#include "model/text_tokens.h"

namespace orbitals {

namespace {

std::string trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

double value(const model::StoreArray<double>& a, int i) {
  return i >= 0 && i < a.size() ? a[i] : 0.0;
}

std::string dotted(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

// The general float text in the user's form, as a spreadsheet of that locale reads it.
std::string localeNumber(double v) {
  return model::ToLocaleDecimal(model::FloatToStrDot(v));
}

}  // namespace

const std::vector<std::string>& defaultIrScaleLines() {
  // Frequency scale factors for the common methods: computed harmonic frequencies run high. The
  // first two lines are plain choices.
  static const std::vector<std::string> lines = {"0.9",
                                                 "1.0",
                                                 "0.954  AM1",
                                                 "0.974  PM3",
                                                 "0.817  HF/STO-3G",
                                                 "0.906  HF/3-21G",
                                                 "0.903  HF/3-21G*",
                                                 "0.903  HF/6-31G",
                                                 "0.899  HF/6-31G*",
                                                 "0.903  HF/6-31G**",
                                                 "0.904  HF/6-31+G**",
                                                 "0.904  HF/6-311G*",
                                                 "0.909  HF/6-311G**",
                                                 "0.900  HF/LANL2DZ",
                                                 "0.965  B3LYP/3-21G",
                                                 "0.962  B3LYP/3-21G*",
                                                 "0.962  B3LYP/6-31G",
                                                 "0.960  B3LYP/6-31G*",
                                                 "0.961  B3LYP/6-31G**",
                                                 "0.964  B3LYP/6-31+G**",
                                                 "0.966  B3LYP/6-311G*",
                                                 "0.967  B3LYP/6-311G**",
                                                 "0.961  B3LYP/LANL2DZ"};
  return lines;
}

std::vector<std::string> readIrScaleTable(const std::string& path) {
  std::vector<std::string> items;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line))
    // Blank lines are passed over, as a table edited by hand may hold them.
    if (std::string item = trimmed(line); !item.empty()) items.push_back(std::move(item));
  return items;
}

void writeDefaultIrScaleTable(const std::string& path) {
  std::string text;
  for (const std::string& line : defaultIrScaleLines()) text += line + "\r\n";
  fileio::writeFileAtomically(path, text);
}

double scaleFactorOf(const std::string& text, std::string* token) {
  std::string rest = text, first;
  // The first word is the factor; the rest of the line names the method it suits.
  model::CutToken(rest, first);
  // A line without a number is no scaling at all.
  if (first.empty()) first = "1.0";
  if (token) *token = first;
  return model::StrToFloatDot(first);
}

const model::StoreArray<double>& vibIntensities(VibKind kind) {
  const model::MoleculeStore& s = model::Store();
  switch (kind) {
    case VibKind::IR:
      return s.VibIR;
    case VibKind::Raman:
      return s.VibRaman;
    case VibKind::DepolP:
      return s.VibDepolP;
    case VibKind::DepolU:
      return s.VibDepolU;
    case VibKind::VCD:
      break;
  }
  return s.VibVCD;
}

int vibIntensityCount(VibKind kind) {
  const model::MoleculeStore& s = model::Store();
  switch (kind) {
    case VibKind::IR:
      return s.VibIRCount;
    case VibKind::Raman:
      return s.VibRamanCount;
    case VibKind::DepolP:
      return s.VibDepolPCount;
    case VibKind::DepolU:
      return s.VibDepolUCount;
    case VibKind::VCD:
      break;
  }
  return s.VibVCDCount;
}

double vibGridPoint(double xmin, double xmax, int k) {
  return xmin + k * (xmax - xmin) / kVibGridLast;
}

VibCurve lorentzCurve(const model::StoreArray<double>& frequencies,
                      const model::StoreArray<double>& intensities, int count, double scale,
                      double width, double xmin, double xmax) {
  VibCurve y{};
  // width is the full width at half maximum, so each peak falls to half at ±width/2.
  const double half = width / 2;
  for (int k = 0; k <= kVibGridLast; ++k) {
    const double x = vibGridPoint(xmin, xmax, k);
    double sum = 0;
    for (int i = 1; i <= count; ++i) {
      const double d = x - scale * value(frequencies, i);
      // The peak sits at the scaled frequency; intensities add where peaks overlap.
      sum += value(intensities, i) / (1 + d * d / (half * half));
    }
    y[static_cast<std::size_t>(k)] = static_cast<float>(sum);
  }
  return y;
}

int VibAxes::ipx(double x) const {
  // 10 pixels of margin on each side; a reversed axis runs high wavenumbers on the left.
  const auto offset = model::Round((width - 20) * (x - xmin) / (xmax - xmin));
  return static_cast<int>(reversedX ? (width - 10) - offset : 10 + offset);
}

int VibAxes::ipy(int side, double v) const {
  // A transmission plot hangs its peaks from the top, so the margins swap.
  const int t = transmission ? 20 : 10, b = transmission ? 10 : 20;
  if (side == 1) return t + static_cast<int>(model::Round((height - b - t) * v));
  return (height - b) + static_cast<int>(model::Round((t - (height - b)) * v));
}

std::string vibModeLine(double scaledFrequency, double ir, const double* raman) {
  std::string line = model::AlignRight(model::FormatFloat("####0", scaledFrequency), 5) +
                     model::AlignRight(model::FormatFloat("###0.000", ir), 8);
  if (raman) line += model::AlignRight(model::FormatFloat("###0.000", *raman), 8);
  // The mode list keeps the point whatever the user's locale.
  return dotted(line);
}

std::string vibFrequencyText(double nu, const std::string& unit) {
  // 1 eV = 8065 cm⁻¹; nm from cm⁻¹ is 10⁷ / ν.
  if (unit == "eV") return model::FormatFloat("###0.0000", nu / 8065);
  // A zero frequency has no wavelength: it shows empty rather than dividing by zero.
  if (unit == "nm") return nu == 0 ? std::string() : model::FormatFloat("###0", 10000000 / nu);
  return model::FormatFloat("###0.0", nu);
}

std::string vibCsvText(double scale, const VibCurve& grid, const VibCurve& ir,
                       const VibCurve* second) {
  const model::MoleculeStore& s = model::Store();
  // A decimal comma needs another field separator, as spreadsheets of such locales expect.
  const std::string sep = model::IsDecimalComma() ? ";" : ",";
  std::string out;
  for (int i = 1; i <= s.VibCount; ++i) {
    out += std::to_string(i) + sep + localeNumber(value(s.VibFreq, i)) + sep +
           localeNumber(value(s.VibIR, i));
    for (VibKind kind : {VibKind::Raman, VibKind::DepolP, VibKind::DepolU, VibKind::VCD})
      // A column only for the kinds the output carries, so the table has no empty columns.
      if (vibIntensityCount(kind) > 0) out += sep + localeNumber(value(vibIntensities(kind), i));
    // Last, the scaled frequency, the one the mode list and the curve use.
    out += sep + localeNumber(scale * value(s.VibFreq, i)) + "\r\n";
  }
  for (int k = 1; k <= kVibGridLast; ++k) {
    const auto at = static_cast<std::size_t>(k);
    out += std::to_string(k) + sep + localeNumber(grid[at]) + sep + localeNumber(ir[at]);
    if (second) out += sep + localeNumber((*second)[at]);
    out += sep + localeNumber(grid[at] * scale) + "\r\n";
  }
  return out;
}

int nextVibSceneSlot() {
  int& slot = model::Store().VibSceneSlot;
  // Seven window slots, reused in turn, so new viewer windows cascade instead of stacking.
  slot = slot >= 7 ? 1 : slot + 1;
  return slot;
}

std::string vibPositionLine(int slot) {
  // The first slot's window sits 10 pixels from the top, each next one 100 lower.
  return "@position 300 " + std::to_string(100 * slot - 90);
}

namespace {

std::string commentLine(int mode) {
  return "@com Normal Mode #" + std::to_string(mode) + " " +
         model::FormatFloatDot("###0.0", value(model::Store().VibFreq, mode)) + "(1/cm)\n";
}

std::string displacement(double v) {
  return dotted(model::FormatFloat("###0.00000", v));
}

double vector(const model::StoreArray<model::StoreArray<double>>& v, int atom, int mode) {
  // An atom past the vectors read has no displacement.
  return atom < v.size() ? value(v[atom], mode) : 0.0;
}

}  // namespace

std::string vibVectorScene(int mode, double d, const std::string& title) {
  const model::MoleculeStore& s = model::Store();
  std::ostringstream out;
  out << commentLine(mode) << "@bs 0.15 0.2\n@size 400 430\n"
      << vibPositionLine(nextVibSceneSlot()) << "\n";
  fileio::WriteGldFrame(out, title);
  out << "@vibration vectors\n";
  for (int i = 1; i <= s.AtomCount; ++i)
    out << displacement(d * vector(s.VibVecX, i, mode)) << ' '
        << displacement(d * vector(s.VibVecY, i, mode)) << ' '
        << displacement(d * vector(s.VibVecZ, i, mode)) << "\n";
  return out.str();
}

std::string vibAnimationScene(int mode, double d, const std::string& title) {
  model::MoleculeStore& s = model::Store();
  std::ostringstream out;
  out << commentLine(mode) << "@round\n@speed 455\n@nopanel\n@size 400 430\n"
      << vibPositionLine(nextVibSceneSlot()) << "\n@start\n";
  // Nine frames from +d through 0 to -d: one swing of the mode.
  for (int n = 4; n >= -4; --n) {
    out << "@frame\n";
    for (int i = 1; i <= s.AtomCount; ++i) {
      const double f = d * n / 4;
      // Only the shown positions move; AtomCoord keeps the equilibrium geometry.
      s.AtomX[i] = s.AtomCoord[1][i] + f * vector(s.VibVecX, i, mode);
      s.AtomY[i] = s.AtomCoord[2][i] + f * vector(s.VibVecY, i, mode);
      s.AtomZ[i] = s.AtomCoord[3][i] + f * vector(s.VibVecZ, i, mode);
    }
    fileio::WriteGldFrame(out, title);
    // The viewer takes the next frame only after the "@end" that closes this one.
    out << "@end\n";
  }
  return out.str();
}

}  // namespace orbitals
