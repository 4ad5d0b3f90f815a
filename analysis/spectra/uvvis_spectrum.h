// The UV-Vis spectrum without a window: the Gaussian-broadened curve, the plot's pixel maps
// and ticks, the peak list and the CSV rows, all from the molecule's electronic transitions.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace spectra {

// One electronic transition: its wavelength (nm) and oscillator strength.
struct UvTransition {
  double lambda = 0;
  double strength = 0;
};

inline constexpr int kUvCurveLast = 1000;  // points 0 .. 1000
struct UvCurve {
  std::array<float, kUvCurveLast + 1> x{}, y{};
};

// sigma = w / 2.35482; y_i = sum over the transitions of f exp(-(x_i - l)^2 / (2 sigma^2)),
// x_i = xmin + i (xmax - xmin) / 1000 (nm). No area normalisation.
UvCurve uvvisCurve(const std::vector<UvTransition>& transitions, double xmin, double xmax,
                   double fwhm);

// The picture's maps for a W x H paint box, wavelength xmin .. xmax nm and intensity 0 ..
// ymax. `valid()` is false for ymax <= 0 or xmax <= xmin, which nothing may draw.
struct UvAxes {
  int width = 0, height = 0;
  double xmin = 100, xmax = 300, ymax = 2;
  bool valid() const { return ymax > 0 && xmax > xmin; }
  int ipx(double x) const;
  int ipy(double y) const;
  int x0() const;  // nint(0.1 W)
  int yb() const;  // nint(0.78 H)
  double sx() const;
  double sy() const;
};

// The intensity tick step for ymax (0.5, 0.2, 0.05 or 0.02) and the labels "#0.00".
double uvTickStep(double ymax);
std::vector<std::string> uvIntensityLabels(double ymax);
// The wavelength ticks every 50 nm inside the axis, with their labels ("" below xmin).
struct UvTick {
  double lambda;
  int px;  // p of the axis, before rounding to ipx
  std::string label;
};
std::vector<UvTick> uvWavelengthTicks(const UvAxes& axes);

// A peak-list line: k right-aligned in 3, wavelength "####.00" in 8, strength "#0.00000" in
// 9, in the program's number form with commas as dots when `dots`.
std::string uvPeakLine(int k, double lambda, double strength, bool dots);
// The peak lines the plot lists: the first `peaks` transitions (all when fewer).
std::vector<std::string> uvPeakLines(const std::vector<UvTransition>& transitions, int peaks);

// The CSV: per transition k, 1240 / l, l, f; then 1001 rows i, x, y of the curve. ";" and
// decimal commas under a decimal-comma locale.
std::string uvCsvText(const std::vector<UvTransition>& transitions, const UvCurve& curve);

}  // namespace spectra
