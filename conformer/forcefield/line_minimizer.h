// The restriction of an n-dimensional objective to a line, and the line searches built on it.
//
// An objective type T offers value(const double* x) -> double and, for the derivative
// variant, gradient(const double* x, double* g). Evaluating leaves the objective at the last
// point asked for, which need not be the minimum returned.
#pragma once

#include <vector>

#include "conformer/forcefield/line_minimization.h"

namespace conformer::forcefield {

// f(t) = objective.value(origin + t * direction).
template <class T>
struct LineFunction {
  explicit LineFunction(int dimension)
      : n(dimension), origin(dimension), direction(dimension), point(dimension) {}

  // An objective that knows its own form along a line (beginLine, valueAlong) is told the
  // line once and then asked by t.
  static constexpr bool kAlongLine = requires(T & o, const double* p, double t) {
    o.beginLine(p, p);
    o.valueAlong(t);
  };

  void begin() {
    if constexpr (kAlongLine) objective->beginLine(origin.data(), direction.data());
  }

  double value(double t) {
    if constexpr (kAlongLine) {
      return objective->valueAlong(t);
    } else {
      for (int j = 0; j < n; ++j) point[j] = origin[j] + t * direction[j];
      return objective->value(point.data());
    }
  }

  int n;
  std::vector<double> origin;
  std::vector<double> direction;
  std::vector<double> point;
  // Not owned; null until a search starts.
  T* objective = nullptr;
};

// f'(t) = gradient(origin + t * direction) . direction.
template <class U>
struct LineDerivative {
  explicit LineDerivative(int dimension)
      : n(dimension),
        origin(dimension),
        direction(dimension),
        point(dimension),
        gradient(dimension) {}

  double derivative(double t) {
    for (int j = 0; j < n; ++j) point[j] = origin[j] + t * direction[j];
    objective->gradient(point.data(), gradient.data());
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += gradient[j] * direction[j];
    return sum;
  }

  int n;
  std::vector<double> origin;
  std::vector<double> direction;
  std::vector<double> point;
  std::vector<double> gradient;
  U* objective = nullptr;
};

// Line search on values only: bracket from the steps 0 and 1, then Brent's method.
template <class T>
class LineMinimizer {
 public:
  static constexpr double kTolerance = 2.0e-4;
  static constexpr int kMaxIterations = 100;

  explicit LineMinimizer(int dimension) : line(dimension), n(dimension) {}

  // Searches from point along direction (both n doubles); on return direction holds the step
  // taken and point the new point. Returns the objective value there.
  double minimize(double* point, double* direction, T* objective) {
    return search(point, direction, objective, nullptr);
  }
  // The same with the objective's value at point already known (from the search that led
  // there, or the caller's start), which is then not evaluated again.
  double minimize(double* point, double* direction, T* objective, double valueAtPoint) {
    return search(point, direction, objective, &valueAtPoint);
  }

  double b = 1.0;
  double xmin = 0.0;
  double fb = 0.0, fc = 0.0, fa = 0.0;
  double c = 0.0;
  double a = 0.0;
  LineFunction<T> line;
  int n;

 private:
  double search(double* point, double* direction, T* objective, const double* valueAtPoint) {
    for (int j = 0; j < n; ++j) {
      line.origin[j] = point[j];
      line.direction[j] = direction[j];
    }
    line.objective = objective;
    line.begin();
    a = 0.0;
    b = 1.0;
    // origin + 0 * direction is the point itself, so its known value stands for f(0).
    if (valueAtPoint) {
      fa = *valueAtPoint;
      bracketMinimumFrom(a, b, c, fa, fb, fc, line);
    } else {
      bracketMinimum(a, b, c, fa, fb, fc, line);
    }
    // Bracketing leaves f(b) in fb.
    const double fret = brentMinimizeFrom(a, b, c, fb, line, kTolerance, xmin, kMaxIterations);
    for (int j = 0; j < n; ++j) {
      direction[j] *= xmin;
      point[j] += direction[j];
    }
    return fret;
  }
};

// Line search that also uses the derivative along the line: bracket on values, then Brent's
// method with derivatives.
template <class T, class U>
class LineMinimizerWithGradient {
 public:
  static constexpr int kMaxIterations = 100;

  explicit LineMinimizerWithGradient(int dimension)
      : line(dimension), derivative(dimension), n(dimension) {}

  // As LineMinimizer::minimize with the given fractional tolerance; the value goes to *fret.
  void minimize(double* point, double* direction, double* fret, T* objective,
                U* derivativeObjective, double tolerance) {
    for (int j = 0; j < n; ++j) {
      line.origin[j] = derivative.origin[j] = point[j];
      line.direction[j] = derivative.direction[j] = direction[j];
    }
    line.objective = objective;
    line.begin();
    derivative.objective = derivativeObjective;
    double a = 0.0, b = 1.0, c = 0.0, fa = 0.0, fb = 0.0, fc = 0.0, xmin = 0.0;
    bracketMinimum(a, b, c, fa, fb, fc, line);
    *fret = lineMinimizeWithGradient(a, b, c, line, derivative, tolerance, xmin, kMaxIterations);
    for (int j = 0; j < n; ++j) {
      direction[j] *= xmin;
      point[j] += direction[j];
    }
  }

  LineFunction<T> line;
  LineDerivative<U> derivative;
  int n;
};

}  // namespace conformer::forcefield
