#include "analysis/orbitals/vib_spectrum.h"

#include <fstream>
#include <sstream>

#include "fileio/atomic_file.h"
#include "fileio/scene_file.h"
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

std::string vibCsvText(const std::vector<VibModeRow>& modes, double scale, const VibCurve& grid,
                       const VibCurve& ir, const VibCurve* second) {
  // A decimal comma needs another field separator, as spreadsheets of such locales expect.
  const std::string sep = model::IsDecimalComma() ? ";" : ",";
  std::string out;
  int i = 0;
  for (const VibModeRow& mode : modes) {
    out += std::to_string(++i) + sep + localeNumber(mode.frequency);
    for (double intensity : mode.intensities) out += sep + localeNumber(intensity);
    // Last, the scaled frequency, the one the mode list and the curve use.
    out += sep + localeNumber(scale * mode.frequency) + "\r\n";
  }
  for (int k = 1; k <= kVibGridLast; ++k) {
    const auto at = static_cast<std::size_t>(k);
    out += std::to_string(k) + sep + localeNumber(grid[at]) + sep + localeNumber(ir[at]);
    if (second) out += sep + localeNumber((*second)[at]);
    out += sep + localeNumber(grid[at] * scale) + "\r\n";
  }
  return out;
}

int nextVibSceneSlot(int slot) {
  // Seven window slots, reused in turn, so new viewer windows cascade instead of stacking.
  return slot >= 7 ? 1 : slot + 1;
}

std::string vibPositionLine(int slot) {
  // The first slot's window sits 10 pixels from the top, each next one 100 lower.
  return "@position 300 " + std::to_string(100 * slot - 90);
}

namespace {

std::string commentLine(const VibSceneMode& mode) {
  return "@com Normal Mode #" + std::to_string(mode.number) + " " +
         model::FormatFloatDot("###0.0", mode.frequency) + "(1/cm)\n";
}

std::string displacement(double v) {
  return dotted(model::FormatFloat("###0.00000", v));
}

std::array<double, 3> displacementOf(const VibSceneMode& mode, std::size_t atom) {
  // An atom past the vectors read has no displacement.
  return atom < mode.displacement.size() ? mode.displacement[atom] : std::array<double, 3>{};
}

}  // namespace

std::string vibVectorScene(const VibSceneMolecule& molecule, const VibSceneMode& mode, double d,
                           int slot, const std::string& title) {
  std::ostringstream out;
  out << commentLine(mode) << "@bs 0.15 0.2\n@size 400 430\n" << vibPositionLine(slot) << "\n";
  fileio::WriteGldFrame(out, molecule.atoms, molecule.bonds, title);
  out << "@vibration vectors\n";
  for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
    const std::array<double, 3> v = displacementOf(mode, i);
    out << displacement(d * v[0]) << ' ' << displacement(d * v[1]) << ' ' << displacement(d * v[2])
        << "\n";
  }
  return out.str();
}

std::string vibAnimationScene(const VibSceneMolecule& molecule, const VibSceneMode& mode, double d,
                              int slot, const std::string& title) {
  std::ostringstream out;
  out << commentLine(mode) << "@round\n@speed 455\n@nopanel\n@size 400 430\n"
      << vibPositionLine(slot) << "\n@start\n";
  std::vector<fileio::SceneAtom> frame = molecule.atoms;
  // Nine frames from +d through 0 to -d: one swing of the mode.
  for (int n = 4; n >= -4; --n) {
    out << "@frame\n";
    const double f = d * n / 4;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      const std::array<double, 3> v = displacementOf(mode, i);
      const std::array<double, 3> at =
          i < molecule.equilibrium.size() ? molecule.equilibrium[i] : std::array<double, 3>{};
      frame[i].x = at[0] + f * v[0];
      frame[i].y = at[1] + f * v[1];
      frame[i].z = at[2] + f * v[2];
    }
    fileio::WriteGldFrame(out, frame, molecule.bonds, title);
    // The viewer takes the next frame only after the "@end" that closes this one.
    out << "@end\n";
  }
  return out.str();
}

}  // namespace orbitals
