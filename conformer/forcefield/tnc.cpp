#include "conformer/forcefield/tnc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "conformer/forcefield/tnc_steps.h"
#include "model/number_text.h"
#include "model/stream_numbers.h"

namespace conformer::forcefield {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string scientific(double value, int precision, std::size_t width) {
  return padded(::model::printfReal(value, 'E', precision), width);
}

// The run's working state; the iteration works in the caller's x (scaled) and g (unscaled).
class TncRun {
 public:
  TncRun(int n, double* x, double* f, double* gfull, TncFunction function, void* state,
         std::vector<double>& low, std::vector<double>& up, std::vector<double>& xscale,
         std::vector<double>& xoffset, int messages, std::ostream* output)
      : m_n(n),
        m_x(x),
        m_f(f),
        m_gfull(gfull),
        m_low(low),
        m_up(up),
        m_xscale(xscale),
        m_xoffset(xoffset),
        m_messages(messages),
        m_output(output),
        m_pivot(n),
        m_g(n),
        m_zsol(n),
        m_diagb(n, 1.0),
        m_oldgv(n),
        m_sk(n, 0.0),
        m_yk(n, 0.0),
        m_sr(n, 0.0),
        m_yr(n, 0.0),
        m_temp(n) {
    m_problem.n = n;
    m_problem.function = function;
    m_problem.state = state;
    m_problem.low = m_low.data();
    m_problem.up = m_up.data();
    m_problem.xscale = m_xscale.data();
    m_problem.xoffset = m_xoffset.data();
    m_problem.pivot = m_pivot.data();
  }

  int minimize(int maxCGit, int maxnfeval, double eta, double stepmx, double accuracy, double fmin,
               double ftol, double xtol, double pgtol, double rescale, int* nfeval);

 private:
  bool wants(int bit) const { return m_output && (m_messages & bit); }
  void info(const std::string& line) {
    if (wants(kTncMessageInfo)) *m_output << "tnc: " << line << '\n';
  }
  void printIteration(int niter, int nfeval) {
    if (!wants(kTncMessageIterations)) return;
    double gtg = 0.0;
    for (int i = 0; i < m_n; ++i)
      if (m_pivot[i] == 0) gtg += m_gfull[i] * m_gfull[i];
    *m_output << ' ' << padded(std::to_string(niter), 4) << ' ' << padded(std::to_string(nfeval), 4)
              << ' ' << scientific(*m_f / m_problem.fscale, 15, 22) << "  "
              << scientific(gtg, 8, 15) << '\n';
  }
  double projectedNorm(const double* v) {
    std::copy(v, v + m_n, m_temp.begin());
    m_problem.project(m_temp.data());
    return tncNorm(m_n, m_temp.data());
  }
  void scaledGradient() { m_problem.scaleGradient(m_gfull, m_g.data()); }
  // Puts every free variable that reached the bound it moves towards into the active set.
  bool addConstraints();
  // Frees the held variable with the most negative multiplier, unless the active set still
  // pays off.
  bool releaseConstraint(double oldgtp, double gnorm, double pgtolScaled, double fLastConstraint);

  int m_n;
  double* m_x;
  double* m_f;
  double* m_gfull;
  std::vector<double>& m_low;
  std::vector<double>& m_up;
  std::vector<double>& m_xscale;
  std::vector<double>& m_xoffset;
  int m_messages;
  std::ostream* m_output;
  // Per variable: -1 held at its lower bound, 1 at its upper, 0 free, 2 fixed by a zero scale.
  std::vector<int> m_pivot;
  std::vector<double> m_g, m_zsol, m_diagb, m_oldgv, m_sk, m_yk, m_sr, m_yr, m_temp;
  TncProblem m_problem;
};

bool TncRun::addConstraints() {
  bool added = false;
  for (int i = 0; i < m_n; ++i) {
    if (m_pivot[i] != 0 || m_zsol[i] == 0.0) continue;
    const double position = m_x[i] * m_xscale[i] + m_xoffset[i];
    if (m_zsol[i] < 0.0 && m_low[i] != -kInfinity) {
      // Within ten machine epsilons of the bound (relative) counts as on it; the variable is then
      // set exactly onto it.
      if (position - m_low[i] <= 10.0 * kTncEpsmch * (std::fabs(m_low[i]) + 1.0)) {
        m_pivot[i] = -1;
        m_x[i] = (m_low[i] - m_xoffset[i]) / m_xscale[i];
        added = true;
      }
    } else if (m_zsol[i] > 0.0 && m_up[i] != kInfinity) {
      if (m_up[i] - position <= 10.0 * kTncEpsmch * (std::fabs(m_up[i]) + 1.0)) {
        m_pivot[i] = 1;
        m_x[i] = (m_up[i] - m_xoffset[i]) / m_xscale[i];
        added = true;
      }
    }
  }
  return added;
}

bool TncRun::releaseConstraint(double oldgtp, double gnorm, double pgtolScaled,
                               double fLastConstraint) {
  if (fLastConstraint - *m_f <= -0.5 * oldgtp && gnorm > pgtolScaled) return false;
  int best = -1;
  double most = 0.0;
  for (int i = 0; i < m_n; ++i) {
    if (m_pivot[i] == 2) continue;
    // A held variable's multiplier; negative when descent leads back inside the bounds. Free
    // variables give zero and are never picked.
    const double multiplier = -m_pivot[i] * m_g[i];
    if (multiplier < most) {
      most = multiplier;
      best = i;
    }
  }
  if (best < 0) return false;
  m_pivot[best] = 0;
  return true;
}

int TncRun::minimize(int maxCGit, int maxnfeval, double eta, double stepmx, double accuracy,
                     double fmin, double ftol, double xtol, double pgtol, double rescale,
                     int* nfeval) {
  const int n = m_n;
  double& fscale = m_problem.fscale;
  // From here on the iteration works on (x - offset) / scale, and on f times fscale.
  for (int i = 0; i < n; ++i)
    if (m_xscale[i] > 0.0) m_x[i] = (m_x[i] - m_xoffset[i]) / m_xscale[i];
  *m_f *= fscale;

  // Variables that start on a bound are held there; a zero scale fixes one for good.
  for (int i = 0; i < n; ++i) {
    const double position = m_x[i] * m_xscale[i] + m_xoffset[i];
    if (m_xscale[i] == 0.0)
      m_pivot[i] = 2;
    else if (m_low[i] != -kInfinity &&
             position - m_low[i] <= 10.0 * kTncEpsmch * (std::fabs(m_low[i]) + 1.0))
      m_pivot[i] = -1;
    else if (m_up[i] != kInfinity &&
             m_up[i] - position <= 10.0 * kTncEpsmch * (std::fabs(m_up[i]) + 1.0))
      m_pivot[i] = 1;
    else
      m_pivot[i] = 0;
  }

  scaledGradient();
  // A variable whose gradient leads away from its bound is freed again at once.
  for (int i = 0; i < n; ++i)
    if (-m_pivot[i] * m_g[i] < 0.0) m_pivot[i] = 0;
  m_problem.project(m_g.data());
  double gnorm = tncNorm(n, m_g.data());
  double fLastConstraint = *m_f, fLastReset = *m_f;
  double difnew = 0.0, difold = 0.0, epsred = 0.05, alpha = 0.0;
  double yksk = 0.0, yrsr = 0.0;
  int icycle = n - 1, niter = 0;
  bool upd1 = true, lreset = false, newcon = true;
  if (wants(kTncMessageIterations)) *m_output << "  NIT   NF   F                       GTG\n";
  printIteration(niter, *nfeval);

  int rc = kTncLocalMinimum;
  for (;;) {
    // The report gives the projected full gradient, back in the caller's units.
    if (gnorm <= pgtol * fscale) {
      for (int i = 0; i < n; ++i) m_g[i] = m_gfull[i];
      m_problem.project(m_g.data());
      info("|pg| = " + ::model::printfGeneral(tncNorm(n, m_g.data()) / fscale, 6) +
           " -> local minimum");
      rc = kTncLocalMinimum;
      break;
    }
    if (maxnfeval >= 0 && *nfeval >= maxnfeval) {
      rc = kTncMaxFunctionEvaluations;
      break;
    }
    const double size = gnorm;
    // When the gradient norm drifts more than `rescale` decades from 1, f is rescaled to bring
    // it back, and the preconditioner restarts from the identity.
    if (size > kTncEpsmch && std::fabs(std::log10(size)) > rescale) {
      const double factor = 1.0 / size;
      *m_f *= factor;
      fscale *= factor;
      gnorm *= factor;
      fLastConstraint *= factor;
      fLastReset *= factor;
      difnew *= factor;
      for (double& gi : m_g) gi *= factor;
      std::fill(m_diagb.begin(), m_diagb.end(), 1.0);
      upd1 = true;
      icycle = n - 1;
      newcon = true;
      info("fscale = " + ::model::printfGeneral(fscale, 6));
    }

    const double xnorm = projectedNorm(m_x);
    const int oldnfeval = *nfeval;
    const int direction =
        tncDirection(m_zsol.data(), m_diagb.data(), m_x, m_g.data(), m_problem, maxCGit, maxnfeval,
                     nfeval, upd1, yksk, yrsr, m_sk.data(), m_yk.data(), m_sr.data(), m_yr.data(),
                     lreset, accuracy, gnorm, xnorm);
    if (direction == -1) {
      rc = kTncNoMemory;
      break;
    }
    if (direction != 0) {
      rc = kTncUserAbort;
      break;
    }

    // The preconditioner's second update pair (sr, yr) sums the steps since its last reset; a
    // reset starts it again from the latest step.
    if (!newcon) {
      if (lreset) {
        m_sr = m_sk;
        m_yr = m_yk;
        icycle = 1;
        fLastReset = *m_f;
      } else {
        for (int i = 0; i < n; ++i) {
          m_sr[i] += m_sk[i];
          m_yr[i] += m_yk[i];
        }
        ++icycle;
      }
    }
    const double oldf = *m_f;
    m_oldgv = m_g;
    const double oldgtp = tncDot(n, m_zsol.data(), m_g.data());

    // The largest step the step limit allows, then the largest that also keeps every free
    // variable inside its bounds.
    const double unconstrained = stepmx / (tncNorm(n, m_zsol.data()) + kTncEpsmch);
    double spe = unconstrained;
    for (int i = 0; i < n; ++i) {
      if (m_pivot[i] != 0 || m_zsol[i] == 0.0) continue;
      const double bound = m_zsol[i] < 0.0 ? m_low[i] : m_up[i];
      const double t = (bound - m_xoffset[i]) / m_xscale[i] - m_x[i];
      if (m_zsol[i] < 0.0 ? spe * m_zsol[i] < t : spe * m_zsol[i] > t) spe = t / m_zsol[i];
    }

    if (spe > 0.0) {
      // A unit first step, shortened to 2 (f - fmin) / |g.p| when the linear model puts fmin that
      // close.
      const double d = std::fabs(*m_f - fmin / fscale);
      alpha = 2.0 * d <= -oldgtp && d >= kTncEpsmch ? -2.0 * d / oldgtp : 1.0;
      alpha = std::min(alpha, spe);
      const TncLineSearchResult search = tncLineSearch(
          m_problem, eta, ftol, spe, m_zsol.data(), m_x, m_f, &alpha, m_gfull, maxnfeval, nfeval);
      if (search == TncLineSearchResult::ENoMem) {
        rc = kTncNoMemory;
        break;
      }
      if (search == TncLineSearchResult::UserAbort) {
        rc = kTncUserAbort;
        break;
      }
      if (search == TncLineSearchResult::Fail) {
        rc = kTncLineSearchFailed;
        break;
      }
      // Only a step cut by the step limit says the limit is too small; one cut by a bound
      // says nothing about it.
      if (alpha >= 0.9 * unconstrained) {
        stepmx *= 100.0;
        info("stepmx = " + ::model::printfGeneral(stepmx, 6));
      }
      // A step that reached the nearest bound puts new variables on it.
      if (alpha - spe >= -10.0 * kTncEpsmch) {
        newcon = true;
      } else if (search == TncLineSearchResult::MaxFun) {
        rc = kTncMaxFunctionEvaluations;
        break;
      } else {
        newcon = false;
      }
    } else {
      newcon = true;
    }

    if (newcon) {
      // A new constraint gives another try; none, with no evaluation spent, means no progress.
      if (!addConstraints() && *nfeval == oldnfeval) {
        rc = kTncNoProgress;
        break;
      }
      fLastConstraint = *m_f;
    }

    ++niter;
    difold = difnew;
    difnew = oldf - *m_f;
    // epsred, the relative decrease below which the preconditioner resets, adapts once per cycle:
    // doubled when progress speeds up, halved when it slows.
    if (icycle == 1) {
      if (difnew > 2.0 * difold) epsred *= 2.0;
      if (difnew < 0.5 * difold) epsred *= 0.5;
    }

    scaledGradient();
    gnorm = projectedNorm(m_g.data());
    const bool released = releaseConstraint(oldgtp, gnorm, pgtol * fscale, fLastConstraint);
    if (released) {
      gnorm = projectedNorm(m_g.data());
      fLastConstraint = *m_f;
    }
    // After a change of the active set the last step says nothing about convergence.
    if (!released && !newcon) {
      if (std::fabs(difnew) <= ftol * fscale) {
        info("|fn-fn-1] = " + ::model::printfGeneral(std::fabs(difnew) / fscale, 6) +
             " -> convergence");
        rc = kTncFunctionConverged;
        break;
      }
      const double stepLength = alpha * tncNorm(n, m_zsol.data());
      if (stepLength <= xtol) {
        info("|xn-xn-1] = " + ::model::printfGeneral(stepLength, 6) + " -> convergence");
        rc = kTncStepConverged;
        break;
      }
    }
    m_problem.project(m_zsol.data());
    printIteration(niter, *nfeval);

    if (!newcon) {
      for (int i = 0; i < n; ++i) {
        m_yk[i] = m_g[i] - m_oldgv[i];
        m_sk[i] = alpha * m_zsol[i];
      }
      yksk = tncDot(n, m_yk.data(), m_sk.data());
      // Reset after n - 1 updates, when progress stalls, or when the pair would lose positive
      // definiteness.
      if (icycle == n - 1 || difnew < epsred * (fLastReset - *m_f)) {
        lreset = true;
      } else {
        yrsr = tncDot(n, m_yr.data(), m_sr.data());
        lreset = yrsr <= 0.0;
      }
      upd1 = false;
    }
  }

  printIteration(niter, *nfeval);
  // Back to the caller's variables, clamped against rounding past the bounds.
  for (int i = 0; i < n; ++i)
    m_x[i] = std::clamp(m_x[i] * m_xscale[i] + m_xoffset[i], m_low[i], m_up[i]);
  *m_f /= fscale;
  return rc;
}

}  // namespace

const char* tncReturnText(int code) {
  static const char* const kTexts[] = {"Memory allocation failed",
                                       "Invalid parameters (n<0)",
                                       "Infeasible (low bound > up bound)",
                                       "Local minima reach (|pg| ~= 0)",
                                       "Converged (|f_n-f_(n-1)| ~= 0)",
                                       "Converged (|x_n-x_(n-1)| ~= 0)",
                                       "Maximum number of function evaluations reached",
                                       "Linear search failed",
                                       "All lower bounds are equal to the upper bounds",
                                       "Unable to progress",
                                       "User requested end of minimization"};
  if (code < kTncLowestCode || code > kTncUserAbort) return "Unknown return code";
  return kTexts[code - kTncLowestCode];
}

int tnc(int n, double x[], double* f, double g[], TncFunction function, void* state,
        const double low[], const double up[], const double scale[], const double offset[],
        int messages, int maxCGit, int maxnfeval, double eta, double stepmx, double accuracy,
        double fmin, double ftol, double xtol, double pgtol, double rescale, int* nfeval,
        std::ostream* output) {
  int localNfeval = 0;
  if (!nfeval) nfeval = &localNfeval;
  *nfeval = 0;
  if (output && (messages & kTncMessageVersion))
    *output << "tnc: Version 1.3, truncated-Newton minimiser with simple bounds\n"
            << "tnc: RCS ID: quorvalen conformer/forcefield/tnc.cpp\n";

  int rc = kTncLocalMinimum;
  try {
    rc = [&]() -> int {
      if (n == 0) return kTncConstant;
      if (n < 0) return kTncInvalidParameters;
      // Copies, so that the bounds of fixed variables can be moved onto their start values.
      std::vector<double> lower(n, -kInfinity), upper(n, kInfinity);
      if (low) std::copy(low, low + n, lower.begin());
      if (up) std::copy(up, up + n, upper.begin());
      for (int i = 0; i < n; ++i)
        if (lower[i] > upper[i]) return kTncInfeasible;
      for (int i = 0; i < n; ++i) x[i] = std::clamp(x[i], lower[i], upper[i]);

      std::vector<double> ownGradient;
      if (!g) {
        ownGradient.resize(n);
        g = ownGradient.data();
      }
      const int abort = function(x, f, g, state);
      ++*nfeval;
      if (abort != 0) return kTncUserAbort;

      int fixed = 0;
      for (int i = 0; i < n; ++i)
        if (lower[i] == upper[i] || (scale && scale[i] == 0.0)) ++fixed;
      if (fixed == n) return kTncConstant;

      // A given scale keeps the offset the bounds would give, so that a scale without an
      // offset still centres the variable; a zero scale pins the variable at its start.
      std::vector<double> xscale(n), xoffset(n);
      for (int i = 0; i < n; ++i) {
        const bool bounded = lower[i] != -kInfinity && upper[i] != kInfinity;
        if (bounded) {
          xscale[i] = upper[i] - lower[i];
          xoffset[i] = 0.5 * (upper[i] + lower[i]);
        } else {
          // An unbounded variable is scaled by its size and centred on its start.
          xscale[i] = 1.0 + std::fabs(x[i]);
          xoffset[i] = x[i];
        }
        if (scale) {
          xscale[i] = std::fabs(scale[i]);
          if (xscale[i] == 0.0) xoffset[i] = lower[i] = upper[i] = x[i];
        }
        if (offset && xscale[i] != 0.0) xoffset[i] = offset[i];
      }

      // TNC's defaults for every argument left negative or out of range.
      if (stepmx < 10.0 * kTncRteps) stepmx = 10.0;
      if (eta < 0.0 || eta >= 1.0) eta = 0.25;
      if (rescale < 0.0) rescale = 1.3;
      if (maxCGit < 0) maxCGit = std::clamp(n / 2, 1, 50);
      if (maxCGit > n) maxCGit = n;
      if (accuracy <= kTncEpsmch) accuracy = kTncRteps;
      if (ftol < 0.0) ftol = accuracy;
      if (pgtol < 0.0) pgtol = 0.01 * std::sqrt(accuracy);
      if (xtol < 0.0) xtol = kTncRteps;

      TncRun run(n, x, f, g, function, state, lower, upper, xscale, xoffset, messages, output);
      return run.minimize(maxCGit, maxnfeval, eta, stepmx, accuracy, fmin, ftol, xtol, pgtol,
                          rescale, nfeval);
    }();
  } catch (const std::bad_alloc&) {
    rc = kTncNoMemory;
  }
  if (output && (messages & kTncMessageExit)) *output << "tnc: " << tncReturnText(rc) << '\n';
  return rc;
}

}  // namespace conformer::forcefield
