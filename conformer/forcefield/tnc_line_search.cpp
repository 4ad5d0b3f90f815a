#include <algorithm>
#include <cmath>
#include <vector>

#include "conformer/forcefield/tnc_steps.h"

namespace conformer::forcefield {

namespace {

enum class Selection { Evaluate, Success, Failure };

// The safeguarded step selection: cubic fits through the best two points, bisection-like
// steps otherwise, within a bracket [a, b] measured from the best point xmin.
class StepSelector {
 public:
  // False when the search cannot start: no positive step, a bound below the tiny tolerance
  // or an ascent direction.
  bool start(double alpha, double f, double gu, double xbnd, double reltolIn, double abstolIn,
             double tnytolIn, double eta, double fpresnIn) {
    reltol = reltolIn;
    abstol = abstolIn;
    tnytol = tnytolIn;
    fpresn = fpresnIn;
    bound = xbnd;
    if (alpha <= 0.0 || xbnd <= tnytol || gu > 0.0) return false;
    abstol = std::min(abstol, xbnd);
    tol = abstol;
    a = 0.0;
    xw = 0.0;
    xmin = 0.0;
    oldf = fmin = fw = f;
    gmin = gw = gu;
    step = alpha;
    factor = 5.0;
    bracketed = false;
    scxbnd = xbnd;
    // b starts just past the bound, so the bound itself can be tried.
    b = scxbnd + reltol * std::fabs(scxbnd) + abstol;
    e = b + b;
    b1 = b;
    // gtest1 is the sufficient-decrease slope (mu = 1e-4); gtest2 that of the test |g| <= eta |g0|.
    gtest1 = -kRmu * gu;
    gtest2 = -eta * gu;
    nextTrial();
    return true;
  }

  // The trial at xmin + u gave fu and the slope gu. `accepted` tells whether it became the
  // best point.
  Selection select(double fu, double gu, bool& accepted) {
    accepted = false;
    bool decreased = false;
    if (fu <= fmin) {
      const double chordu = oldf - (xmin + u) * gtest1;
      // Accepted only below the chord of sufficient decrease from the start.
      if (fu <= chordu) {
        fw = fmin;
        fmin = fu;
        gw = gmin;
        gmin = gu;
        xmin += u;
        a -= u;
        b -= u;
        xw = -u;
        scxbnd -= u;
        // Still downhill at the new best point: the minimum lies further on. Uphill: bracketed.
        if (gu <= 0.0) {
          a = 0.0;
        } else {
          b = 0.0;
          bracketed = true;
        }
        tol = std::fabs(xmin) * reltol + abstol;
        accepted = decreased = true;
      } else {
        // Not enough decrease: the chord's value and slope stand in for the trial's.
        const double chordm = oldf - xmin * gtest1;
        gu = -gmin;
        double denom = chordm - fmin;
        if (std::fabs(denom) < 1e-15) denom = denom < 0.0 ? -1e-15 : 1e-15;
        if (xmin != 0.0) gu = gmin * (chordu - fu) / denom;
        fu = std::max(0.5 * u * (gmin + gu) + fmin, fmin);
      }
    }
    if (!decreased) {
      if (u < 0.0) {
        a = u;
      } else {
        b = u;
        bracketed = true;
      }
      xw = u;
      fw = fu;
      gw = gu;
    }
    double twotol = tol + tol;
    const double xmidpt = 0.5 * (a + b);
    // Converged when the bracket has shrunk to the tolerance, or when the best point passes the
    // slope test with a decrease and is not just held at the bound.
    const bool converged =
        std::fabs(xmidpt) <= twotol - 0.5 * (b - a) ||
        (std::fabs(gmin) <= gtest2 && fmin < oldf && (std::fabs(xmin - bound) > tol || !bracketed));
    if (converged) {
      if (xmin != 0.0) return Selection::Success;
      // No decrease yet: a change of f larger than the precision means tol was too large.
      if (std::fabs(oldf - fw) <= fpresn) return Selection::Failure;
      tol *= 0.1;
      if (tol < tnytol) return Selection::Failure;
      reltol *= 0.1;
      abstol *= 0.1;
      twotol *= 0.1;
    }

    double r = 0.0, q = 0.0, s = 0.0;
    bool cubic = std::fabs(e) > tol;
    if (cubic) {
      // The cubic through the best point and w from their values and slopes.
      r = 3.0 * (fmin - fw) / xw + gmin + gw;
      q = std::fabs(r);
      if (gw != 0.0 && gmin != 0.0) {
        s = std::sqrt(std::fabs(gmin)) * std::sqrt(std::fabs(gw));
        // Slopes of one sign: the cubic has a minimum only when |r| >= s.
        if ((gw < 0.0) == (gmin < 0.0)) {
          if (r >= s || r <= -s) {
            q = std::sqrt(std::fabs(r + s)) * std::sqrt(std::fabs(r - s));
          } else {
            r = q = 0.0;
            cubic = false;
          }
        } else {
          q = safeHypotenuse(std::fabs(r), s);
        }
      }
      if (cubic) {
        if (xw < 0.0) q = -q;
        s = xw * (gmin - r - q);
        q = gw - gmin + q + q;
        if (q > 0.0) s = -s;
        q = std::fabs(q);
        r = e;
        if (b1 != step || bracketed) e = step;
      }
    }

    double a1 = a;
    b1 = b;
    step = xmidpt;
    // Where the midpoint is no use (no bracket yet, or w outside it) another step is chosen:
    // inside the bracket from the ratio of distances, or, unbracketed, five times further each
    // time up to the bound.
    if (!bracketed || (a == 0.0 && xw < 0.0) || (b == 0.0 && xw > 0.0)) {
      if (bracketed) {
        const double d2 = a == 0.0 ? b : a;
        const double ratio = -xw / d2;
        step = ratio < 1.0 ? 0.5 * d2 * std::sqrt(ratio) : 5.0 * d2 * (0.1 + 1.0 / ratio) / 11.0;
      } else {
        step = std::min(-factor * xw, scxbnd);
        if (step != scxbnd) factor *= 5.0;
      }
      if (step <= 0.0)
        a1 = step;
      else
        b1 = step;
    }
    // The cubic's step is taken only inside the bracket and when shorter than half the step
    // before last; else the fallback stands.
    if (std::fabs(s) <= std::fabs(0.5 * q * r) || s <= q * a1 || s >= q * b1) {
      e = b - a;
    } else {
      step = s / q;
      // Never closer than tol to an end of the bracket.
      if (step - a < twotol || b - step < twotol) step = xmidpt <= 0.0 ? -tol : tol;
    }
    nextTrial();
    return Selection::Evaluate;
  }

  double trialDistance() const { return xmin + u; }
  double best() const { return xmin; }
  double bestValue() const { return fmin; }

 private:
  static constexpr double kRmu = 1e-4;
  static constexpr double kBig = 1.0 / (kTncEpsmch * kTncEpsmch);

  // sqrt(x^2 + y^2) scaled by the larger, the smaller ignored when negligible; capped at big.
  static double safeHypotenuse(double x, double y) {
    const double larger = std::max(x, y), smaller = std::min(x, y);
    double root = 1.0;
    if (smaller >= larger * kTncEpsmch) {
      const double ratio = smaller / larger;
      root = std::sqrt(1.0 + ratio * ratio);
    }
    return larger < kBig / root ? larger * root : kBig;
  }

  // Keeps the next step inside the bound and away from the best point by at least tol.
  void nextTrial() {
    if (step >= scxbnd) {
      step = scxbnd;
      // A trial at the bound pulls the bound in a little, so the same place is not tried twice.
      scxbnd -= (reltol * std::fabs(bound) + abstol) / (1.0 + reltol);
    }
    u = step;
    if (std::fabs(step) < tol) u = step < 0.0 ? -tol : tol;
  }

  double reltol = 0, abstol = 0, tnytol = 0, fpresn = 0, bound = 0, tol = 0;
  double a = 0, b = 0, b1 = 0, e = 0, xw = 0, xmin = 0, u = 0, step = 0, factor = 5;
  double oldf = 0, fmin = 0, fw = 0, gmin = 0, gw = 0, gtest1 = 0, gtest2 = 0, scxbnd = 0;
  bool bracketed = false;
};

}  // namespace

TncLineSearchResult tncLineSearch(const TncProblem& problem, double eta, double ftol, double xbnd,
                                  const double* zsol, double* x, double* f, double* alpha,
                                  double* gfull, int maxnfeval, int* nfeval) {
  // A cap on the trials, whatever the tolerances say.
  constexpr int kMaxEvaluations = 64;
  const int n = problem.n;
  std::vector<double> trial(n), point(n), trialGradient(n), bestGradient(n), scaled(n);

  problem.scaleGradient(gfull, scaled.data());
  double gu = tncDot(n, zsol, scaled.data());
  std::copy(x, x + n, scaled.begin());
  problem.project(scaled.data());
  const double xnorm = tncNorm(n, scaled.data());
  const double pe = tncNorm(n, zsol) + kTncEpsmch;
  // Tolerances along the step, in units of the direction's length: relative, absolute (from
  // f's precision and the slope) and the tiniest step worth taking.
  const double reltol = kTncRteps * (xnorm + 1.0) / pe;
  const double abstol = -kTncEpsmch * (1.0 + std::fabs(*f)) / (gu - kTncEpsmch);
  const double tnytol = kTncEpsmch * (xnorm + 1.0) / pe;

  StepSelector selector;
  if (!selector.start(*alpha, *f, gu, xbnd, reltol, abstol, tnytol, eta, ftol))
    return TncLineSearchResult::Fail;
  for (int evaluations = 0;; ++evaluations) {
    if (evaluations >= kMaxEvaluations) return TncLineSearchResult::Fail;
    if (maxnfeval >= 0 && *nfeval >= maxnfeval) return TncLineSearchResult::MaxFun;
    const double distance = selector.trialDistance();
    for (int i = 0; i < n; ++i) trial[i] = x[i] + distance * zsol[i];
    double value = 0.0;
    const int abort = problem.evaluate(trial.data(), point.data(), &value, trialGradient.data());
    ++*nfeval;
    if (abort != 0) return TncLineSearchResult::UserAbort;
    problem.scaleGradient(trialGradient.data(), scaled.data());
    gu = tncDot(n, zsol, scaled.data());
    bool accepted = false;
    // Values are compared in tnc's scaled units.
    const Selection selection = selector.select(value * problem.fscale, gu, accepted);
    if (accepted) bestGradient = trialGradient;
    if (selection == Selection::Failure) return TncLineSearchResult::Fail;
    if (selection == Selection::Success) break;
  }
  *f = selector.bestValue();
  const double step = selector.best();
  for (int i = 0; i < n; ++i) x[i] += step * zsol[i];
  *alpha = step;
  std::copy(bestGradient.begin(), bestGradient.end(), gfull);
  return TncLineSearchResult::Ok;
}

}  // namespace conformer::forcefield
