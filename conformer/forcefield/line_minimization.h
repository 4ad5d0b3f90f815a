// One-dimensional minimisation along a line: bracketing by golden-ratio expansion, Brent's
// method on values, and its variant that also uses the derivative.
//
// A line object offers value(t), the objective at start + t * direction; a derivative object
// offers derivative(t), the gradient there dotted with the direction. Both are template
// parameters, so each evaluation is a direct call into the client objective.
#pragma once

#include <cmath>
#include <utility>

namespace conformer::forcefield {

namespace line_search {

inline constexpr double kGold = 1.618034;
inline constexpr double kGrowLimit = 100.0;
inline constexpr double kGoldenFraction = 0.381966;
// 2^-26, the square root of the double epsilon: both the floor of the parabola's divisor
// and the absolute part of the tolerance.
inline constexpr double kTiny = 1.4901161193847656e-08;

// |a| carrying the sign of b (positive for b = 0).
inline double withSign(double a, double b) {
  return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

// What both of Brent's searches keep between iterations: the interval [a, b], the best point
// x so far, the second best w and the one before it v, their values, and the last two steps.
struct BrentState {
  double a, b, x, w, v, fx, fw, fv;
  double e = 0.0, d = 0.0;
  double xm = 0.0, tol1 = 0.0, tol2 = 0.0;

  BrentState(double ax, double bx, double cx, double fbx)
      : a(std::fmin(ax, cx)),
        b(std::fmax(ax, cx)),
        x(bx),
        w(bx),
        v(bx),
        fx(fbx),
        fw(fbx),
        fv(fbx) {}

  // Sets the midpoint and the tolerances about x; true when the interval has shrunk to them.
  bool converged(double tolerance) {
    xm = 0.5 * (a + b);
    tol1 = tolerance * std::fabs(x) + kTiny;
    tol2 = 2.0 * tol1;
    return std::fabs(x - xm) <= tol2 - 0.5 * (b - a);
  }

  enum class Took { X, W, V, None };
  // Narrows the interval with the new point u of value fu and says which of x, w and v took
  // it (the old ones moving down). `strict`: w and v take only a value below theirs, as the
  // derivative search wants; otherwise a tie will do.
  Took take(double u, double fu, bool strict) {
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        b = x;
      v = w;
      w = x;
      x = u;
      fv = fw;
      fw = fx;
      fx = fu;
      return Took::X;
    }
    if (u < x)
      a = u;
    else
      b = u;
    if ((strict ? fu < fw : fu <= fw) || w == x) {
      v = w;
      w = u;
      fv = fw;
      fw = fu;
      return Took::W;
    }
    if ((strict ? fu < fv : fu <= fv) || v == x || v == w) {
      v = u;
      fv = fu;
      return Took::V;
    }
    return Took::None;
  }
};

}  // namespace line_search

// bracketMinimum with fa already holding f(ax), which a caller often knows from the step
// before: the objective is then not asked for it again.
template <class Line>
void bracketMinimumFrom(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc,
                        Line& line) {
  using namespace line_search;
  fb = line.value(bx);
  if (fb > fa) {
    std::swap(ax, bx);
    std::swap(fa, fb);
  }
  cx = bx + kGold * (bx - ax);
  fc = line.value(cx);
  while (fb > fc) {
    const double r = (bx - ax) * (fb - fc);
    const double q = (bx - cx) * (fb - fa);
    const double s = withSign(std::fmax(std::fabs(q - r), kTiny), q - r);
    double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * s);
    const double ulim = bx + kGrowLimit * (cx - bx);
    double fu;
    if ((bx - u) * (u - cx) > 0.0) {
      fu = line.value(u);
      if (fu < fc) {
        ax = bx;
        bx = u;
        fa = fb;
        fb = fu;
        return;
      }
      if (fu > fb) {
        cx = u;
        fc = fu;
        return;
      }
      u = cx + kGold * (cx - bx);
      fu = line.value(u);
    } else if ((cx - u) * (u - ulim) > 0.0) {
      fu = line.value(u);
      if (fu < fc) {
        bx = cx;
        cx = u;
        u = cx + kGold * (cx - bx);
        fb = fc;
        fc = fu;
        fu = line.value(u);
      }
    } else if ((u - ulim) * (ulim - cx) >= 0.0) {
      u = ulim;
      fu = line.value(u);
    } else {
      u = cx + kGold * (cx - bx);
      fu = line.value(u);
    }
    ax = bx;
    bx = cx;
    cx = u;
    fa = fb;
    fb = fc;
    fc = fu;
  }
}

// On entry ax and bx are two abscissae; on exit ax, bx, cx bracket a minimum (bx between
// the others, f(bx) not above f(ax) or f(cx)) and fa, fb, fc hold the values there. Runs
// without a limit until the values stop decreasing; a NaN value ends it.
template <class Line>
void bracketMinimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc,
                    Line& line) {
  fa = line.value(ax);
  bracketMinimumFrom(ax, bx, cx, fa, fb, fc, line);
}

// brentMinimize with fbx = f(bx) already known, as bracketing leaves it in fb. Evaluating
// the same point again gives the same bits, so the results are those of brentMinimize; only
// the line may be left at another point when no iteration runs.
template <class Line>
double brentMinimizeFrom(double& ax, double& bx, double& cx, double fbx, Line& line,
                         double tolerance, double& xmin, int maxIterations) {
  using namespace line_search;
  BrentState s(ax, bx, cx, fbx);
  if (maxIterations <= 0) {
    xmin = bx;
    return s.fx;
  }
  for (int iteration = 1; iteration <= maxIterations; ++iteration) {
    if (s.converged(tolerance)) break;
    const double a = s.a, b = s.b, x = s.x, w = s.w, v = s.v;
    const double fx = s.fx, fw = s.fw, fv = s.fv, xm = s.xm, tol1 = s.tol1, tol2 = s.tol2;
    double& e = s.e;
    double& d = s.d;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double etemp = e;
      e = d;
      if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x))) {
        golden = false;
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = withSign(tol1, xm - x);
      }
    }
    if (golden) {
      e = x >= xm ? a - x : b - x;
      d = kGoldenFraction * e;
    }
    const double u = std::fabs(d) >= tol1 ? x + d : x + withSign(tol1, d);
    const double fu = line.value(u);
    (void)s.take(u, fu, false);
  }
  xmin = s.x;
  return s.fx;
}

// Brent's method on the bracket (ax, bx, cx) with the fractional tolerance (plus 2^-26
// absolute). Returns the smallest value found and stores its abscissa in xmin; a limit of 0
// or below returns f(bx) after that one evaluation, an exhausted limit the best point so far.
// The line is left at its last evaluation, which need not be xmin.
template <class Line>
double brentMinimize(double& ax, double& bx, double& cx, Line& line, double tolerance, double& xmin,
                     int maxIterations) {
  return brentMinimizeFrom(ax, bx, cx, line.value(bx), line, tolerance, xmin, maxIterations);
}

// Brent's method with derivatives: secant steps on f' where they fall inside the interval,
// bisection otherwise. Same contract as brentMinimize; `line` gives the values and `slope`
// the derivatives along the same line.
template <class Line, class Derivative>
double lineMinimizeWithGradient(double& ax, double& bx, double& cx, Line& line, Derivative& slope,
                                double tolerance, double& xmin, int maxIterations) {
  using namespace line_search;
  BrentState s(ax, bx, cx, line.value(bx));
  double dx = slope.derivative(s.x);
  double dw = dx, dv = dx;
  if (maxIterations <= 0) {
    xmin = bx;
    return s.fx;
  }
  for (int iteration = 1; iteration <= maxIterations; ++iteration) {
    if (s.converged(tolerance)) break;
    const double a = s.a, b = s.b, x = s.x, w = s.w, v = s.v;
    const double fx = s.fx, xm = s.xm, tol1 = s.tol1, tol2 = s.tol2;
    double& e = s.e;
    double& d = s.d;
    bool bisect = true;
    if (std::fabs(e) > tol1) {
      double d1 = 2.0 * (b - a), d2 = d1;
      if (dw != dx) d1 = (w - x) * dx / (dx - dw);
      if (dv != dx) d2 = (v - x) * dx / (dx - dv);
      const double u1 = x + d1, u2 = x + d2;
      const bool ok1 = (a - u1) * (u1 - b) > 0.0 && dx * d1 <= 0.0;
      const bool ok2 = (a - u2) * (u2 - b) > 0.0 && dx * d2 <= 0.0;
      const double olde = e;
      e = d;
      if (ok1 || ok2) {
        const double step = ok1 && ok2 ? (std::fabs(d1) < std::fabs(d2) ? d1 : d2) : ok1 ? d1 : d2;
        if (std::fabs(step) < std::fabs(0.5 * olde)) {
          bisect = false;
          d = step;
          const double u = x + d;
          if (u - a < tol2 || b - u < tol2) d = withSign(tol1, xm - x);
        }
      }
    }
    if (bisect) {
      e = dx > 0.0 ? a - x : b - x;
      d = 0.5 * e;
    }
    double u, fu;
    if (std::fabs(d) >= tol1) {
      u = x + d;
      fu = line.value(u);
    } else {
      u = x + withSign(tol1, d);
      fu = line.value(u);
      if (fu > fx) break;
    }
    const double du = slope.derivative(u);
    switch (s.take(u, fu, true)) {
      case BrentState::Took::X:
        dv = dw;
        dw = dx;
        dx = du;
        break;
      case BrentState::Took::W:
        dv = dw;
        dw = du;
        break;
      case BrentState::Took::V:
        dv = du;
        break;
      case BrentState::Took::None:
        break;
    }
  }
  xmin = s.x;
  return s.fx;
}

}  // namespace conformer::forcefield
