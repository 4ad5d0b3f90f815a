#include "analysis/spectra/uvvis_spectrum.h"

#include <cmath>

#include "model/number_text.h"
#include "model/text_routines.h"

namespace spectra {

namespace {

int nint(double v) {
  return static_cast<int>(model::Round(v));
}

std::string localeNumber(double v) {
  return model::ToLocaleDecimal(model::FloatToStrDot(v));
}

}  // namespace

UvCurve uvvisCurve(const std::vector<UvTransition>& transitions, double xmin, double xmax,
                   double fwhm) {
  // FWHM = 2√(2 ln 2) σ ≈ 2.35482 σ for a Gaussian band.
  const double sigma = fwhm / 2.35482;
  const double twoSigma2 = 2 * sigma * sigma;
  UvCurve c;
  for (int i = 0; i <= kUvCurveLast; ++i) {
    // kUvCurveLast + 1 points, both ends of the range included.
    const double x = xmin + i * (xmax - xmin) / kUvCurveLast;
    double y = 0;
    for (const UvTransition& t : transitions) {
      const double d = x - t.lambda;
      // Peak heights are the oscillator strengths; overlapping bands add.
      y += t.strength * std::exp(-d * d / twoSigma2);
    }
    c.x[static_cast<std::size_t>(i)] = static_cast<float>(x);
    c.y[static_cast<std::size_t>(i)] = static_cast<float>(y);
  }
  return c;
}

int UvAxes::ipx(double x) const {
  // The plot fills the middle 80 % of the width and from 8 % to 78 % of the height.
  const int l = nint(0.1 * width), r = 9 * width / 10;
  return l + nint((r - l) * (x - xmin) / (xmax - xmin));
}

int UvAxes::ipy(double y) const {
  const int t = nint(0.08 * height), b = 78 * height / 100;
  // Pixel rows grow downward: 0 sits on the bottom line b, ymax on the top line t.
  return b + nint((t - b) * y / ymax);
}

int UvAxes::x0() const {
  return nint(0.1 * width);
}
int UvAxes::yb() const {
  return nint(0.78 * height);
}
double UvAxes::sx() const {
  return 0.8 * width / (xmax - xmin);
}
double UvAxes::sy() const {
  return 0.7 * height / ymax;
}

double uvTickStep(double ymax) {
  // Steps that give a handful of labels whatever the scale, on round values.
  double step = 0.5;
  if (ymax < 1.0001) step = 0.2;
  if (ymax < 0.2001) step = 0.05;
  if (ymax < 0.1001) step = 0.02;
  return step;
}

std::vector<std::string> uvIntensityLabels(double ymax) {
  std::vector<std::string> labels;
  const double step = uvTickStep(ymax);
  // At most 20 labels; the 0.0001 lets the top label through when j * step rounds just above.
  for (int j = 0; j <= 19; ++j) {
    const double v = j * step;
    if (v > ymax + 0.0001) break;
    labels.push_back(model::FormatFloatDot("#0.00", v));
  }
  return labels;
}

std::vector<UvTick> uvWavelengthTicks(const UvAxes& a) {
  std::vector<UvTick> ticks;
  const double right = a.x0() + (a.xmax - a.xmin) * a.sx();
  // A tick every 50 nm up to 2000 nm, stopping at the plot's right edge.
  for (int j = 1; j <= 40; ++j) {
    const double lambda = 50.0 * j;
    const double p = a.x0() + (lambda - a.xmin) * a.sx();
    if (p > right) break;
    // Labels start 7 pixels left of their tick; ticks left of the range get no label.
    ticks.push_back({lambda, nint(p - 7), lambda >= a.xmin ? model::FloatToStrDot(lambda) : ""});
  }
  return ticks;
}

std::string uvPeakLine(int k, double lambda, double strength, bool dots) {
  std::string line = model::AlignRight(std::to_string(k), 3) +
                     model::AlignRight(model::FormatFloat("####.00", lambda), 8) +
                     model::AlignRight(model::FormatFloat("#0.00000", strength), 9);
  // The peak list always shows points, whatever the locale.
  if (dots)
    for (char& c : line)
      if (c == ',') c = '.';
  return line;
}

std::vector<std::string> uvPeakLines(const std::vector<UvTransition>& transitions, int peaks) {
  std::vector<std::string> lines;
  for (int k = 1; k <= static_cast<int>(transitions.size()) && k <= peaks; ++k) {
    const UvTransition& t = transitions[static_cast<std::size_t>(k - 1)];
    lines.push_back(uvPeakLine(k, t.lambda, t.strength, true));
  }
  return lines;
}

std::string uvCsvText(const std::vector<UvTransition>& transitions, const UvCurve& curve) {
  // With a decimal comma the fields part at ";", so each number stays one field, as spreadsheets
  // in such locales expect.
  const std::string sep = model::IsDecimalComma() ? ";" : ",";
  std::string out;
  for (std::size_t k = 0; k < transitions.size(); ++k) {
    const double l = transitions[k].lambda;
    // 1240 / λ(nm) is the energy in eV (hc ≈ 1239.84 eV·nm).
    // A zero wavelength writes 0 eV rather than dividing by zero.
    out += std::to_string(k + 1) + sep + localeNumber(l == 0 ? 0 : 1240 / l) + sep +
           localeNumber(l) + sep + localeNumber(transitions[k].strength) + "\r\n";
  }
  // The curve's rows follow the peaks', numbered from 1 again.
  for (int i = 1; i <= kUvCurveLast + 1; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    out += std::to_string(i) + sep + localeNumber(curve.x[at]) + sep + localeNumber(curve.y[at]) +
           "\r\n";
  }
  return out;
}

}  // namespace spectra
