#include "conformer/forcefield/truncated_newton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iomanip>
#include <ostream>

#include "conformer/model/numeric_utilities.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// DBL_EPSILON, spelled out so the tolerance resets below read as multiples of it.
constexpr double kEpsilon = 2.220446049250313e-16;

double dot(int n, const double* a, const double* b) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

const char* lineSearchText(int info) {
  switch (info) {
    case 0:
      return "TN: Improper input parameters in line search.";
    case 2:
      return "TN: Relative width of the interval of uncertainty in line search is at most xtol.";
    case 3:
      return "TN: Maximum number of function evaluations exceeded in line search.";
    case 4:
      return "TN: The step in the line search is too small.";
    case 5:
      return "TN: The step in the line search is too large.";
    case 6:
      return "TN: Rounding errors prevent further progress in line search.";
    case 7:
      return "TN: Line search detected a non-descent direction.";
    default:
      return "TN: Unknown error code.";
  }
}

}  // namespace

// Slices of the real workspace (all of length n unless said) and of the integer one.
struct TN::Slices {
  double* p;
  double* r;
  double* d;
  double* q;
  double* z;
  double* savedP;
  double* point;     // scratch point of the finite-difference products
  double* pointG;    // the gradient there
  double* start;     // the line search's start point
  double* m;         // the preconditioner's packed upper triangle, n + nz values
  double* factor;    // its dense L D L^T factor, n x n
  int* permutation;  // n
};

long TN::realWorkspaceNeeded(long n, long nz) {
  return nz + 10 * n + 4 * std::max(n, nz);
}

long TN::integerWorkspaceNeeded(long n, long nz) {
  return nz + 7 * n + 4 * std::max(n, nz) + 1;
}

void TN::message(const char* text) const {
  if (output) *output << text << std::endl;
}

bool TN::checkParameters(int n) {
  inform = -10;
  functionEvaluations = newtonIterations = cgIterations = 0;
  if (n <= 0) {
    inform = -2;
    return false;
  }
  m_sqrtN = std::sqrt(double(n));
  if (verbosity < 0 || verbosity > 2) {
    verbosity = 0;
    message("TN: Invalid verbosity level. Set to 0 (quiet).");
  }
  if (printFrequency < 0) {
    printFrequency = 0;
    message("TN: Invalid print frequency. Set to 0 (quiet).");
  }
  if (maxNewtonIterations <= 0 || maxCGIterations <= 0 || maxFunctionEvaluations <= 0) {
    message("TN: Invalid number of allowed iterations.");
    inform = -2;
    return false;
  }
  if (!usePreconditioner) reorder = printPermutation = permutationKnown = false;
  if (!reorder) printPermutation = permutationKnown = false;
  const auto reset = [this](const char* text, double value) {
    if (output) *output << text << value << std::endl;
  };
  if (maxLineSearchEvaluations <= 0) {
    maxLineSearchEvaluations = 20;
    reset(
        "TN: Number of allowed function calls in the line search at each Newton iteration was "
        "<= 0. Reset to ",
        20);
  } else if (maxLineSearchEvaluations > 40) {
    message(
        "TN: Warning! Number of allowed function calls in the line search at each Newton "
        "iteration is very high.");
  }
  if (functionTol < kEpsilon) {
    // The defaults below are 100 eps, 10 sqrt(eps) and sqrt(eps) / 10.
    functionTol = 2.220446049250313e-14;
    reset("TN: Function reduction convergence limit was less than machine accuracy. Reset to ",
          functionTol);
  }
  if (gradientTol < kEpsilon) {
    gradientTol = 1.4901161193847656e-7;
    reset("TN: Gradient norm convergence limit was less than machine accuracy. Reset to ",
          gradientTol);
  }
  if (residualTruncation < 0.0 || residualTruncation > 1.0) {
    residualTruncation = 0.5;
    reset("TN: Truncation parameter for residual test out of bounds (0,1). Reset to ", 0.5);
  } else if (residualTruncation < 1e-4) {
    message("TN: Warning! A small 'residualTruncation' value may inhibit efficient truncation.");
  }
  if (curvatureTol < kEpsilon) {
    curvatureTol = 1.4901161193847657e-9;
    reset("TN: 'curvatureTol' less than machine accuracy. Reset to ", curvatureTol);
  }
  // Wolfe conditions need 0 <= ftol < gtol <= 1, or no step can satisfy both.
  if (ftol < 0.0 || gtol < 0.0 || ftol > 1.0 || gtol > 1.0 || ftol >= gtol) {
    ftol = 1e-4;
    gtol = 0.9;
    message("TN: Warning! 'ftol' and/or 'gtol' out of bounds. Both reset to default values.");
  }
  if (tau < 0.0) {
    tau = 10.0;
    reset("TN: Warning! Negative 'tau' not allowed. Reset to ", 10);
  }
  return true;
}

bool TN::checkWorkspace(int n, int nz, int lw, int liw) {
  const long realNeed = realWorkspaceNeeded(n, nz);
  const long intNeed = integerWorkspaceNeeded(n, nz);
  if (n >= 1 && nz >= 0 && lw >= realNeed && liw >= intNeed) return true;
  if (output)
    *output << "TN: Insufficient workspace: real " << lw << ", needed " << realNeed << ", integer "
            << liw << ", needed " << intNeed << std::endl;
  inform = -3;
  return false;
}

int TN::run(int* nPointer, double* x, double* f, double* g, int* nzPointer, double* w, int* lw,
            int* iw, int* liw, Problem& problem) {
  const int n = nPointer ? *nPointer : 0;
  if (!checkParameters(n)) return inform;
  ++callCount;
  const int nz = nzPointer ? *nzPointer : -1;
  double* real = w;
  int* integer = iw;
  int realLength = lw ? *lw : 0;
  int intLength = liw ? *liw : 0;
  if (!w || !iw || !lw || !liw) {
    // Without nz the own workspace cannot be sized; the check reports the shortfall (-3).
    if (nz < 0) {
      checkWorkspace(n, nz, 0, 0);
      return inform;
    }
    const auto realNeed = std::size_t(realWorkspaceNeeded(n, nz));
    const auto intNeed = std::size_t(integerWorkspaceNeeded(n, nz));
    if (m_ownReal.size() < realNeed) m_ownReal.resize(realNeed);
    if (m_ownInteger.size() < intNeed) m_ownInteger.resize(intNeed);
    real = m_ownReal.data();
    integer = m_ownInteger.data();
    realLength = int(std::min<std::size_t>(m_ownReal.size(), INT_MAX));
    intLength = int(std::min<std::size_t>(m_ownInteger.size(), INT_MAX));
  }
  if (!checkWorkspace(n, nz, realLength, intLength)) return inform;
  Slices s{};
  double* cursor = real;
  for (double** slice : {&s.p, &s.r, &s.d, &s.q, &s.z, &s.savedP, &s.point, &s.pointG, &s.start}) {
    *slice = cursor;
    cursor += n;
  }
  s.m = cursor;
  // The preconditioner's packed triangle takes n + nz slots; the dense factor follows it.
  cursor += n + nz;
  s.factor = cursor;
  s.permutation = integer;
  newtonLoop(n, x, f, g, nz, s, problem);
  return inform;
}

void TN::newtonLoop(int n, double* x, double* f, double* g, int nz, Slices& s, Problem& problem) {
  // The stopping tests scale with sqrt and cbrt of the function tolerance (Gill, Murray and
  // Wright's tests on decrease, step and gradient).
  const double ftol12 = std::sqrt(functionTol);
  const double ftol13 = std::cbrt(functionTol);
  if (usePreconditioner) {
    // The pattern is the full upper triangle; any order of a full pattern fills in alike, so
    // the minimum-degree order is the identity.
    const long length = long(n) * (n + 1) / 2;
    if (length > long(n) + nz) {
      if (output)
        *output << "Insufficient storage for M, of length" << length << ", storage available "
                << n + nz << std::endl;
      inform = -4;
      return;
    }
    if (!permutationKnown)
      for (int i = 0; i < n; ++i) s.permutation[i] = i;
    if (reorder && printPermutation && !permutationKnown && output) {
      *output << "Permutation array from MinimumDegreeDriver:\n";
      for (int i = 0; i < n; ++i) *output << " " << s.permutation[i] + 1;
      *output << std::endl;
    }
  }
  problem.evaluate(x, f, g, s.m, usePreconditioner ? 3 : 2);
  functionEvaluations = 1;
  gradientRMS = enorm(n, g) / m_sqrtN;
  // Relative to 1 + |f| so the test works for energies near zero and far from it.
  if (gradientRMS < gradientTol * (1.0 + std::fabs(*f))) {
    inform = 0;
    if (output)
      *output << "TN: inform = " << 0 << ", on Newton iteration " << 0
              << ": |g(x0)| = " << gradientRMS << " sufficiently small. Function value = " << *f
              << std::endl;
    return;
  }
  const bool talk = output && verbosity > 0;
  if (talk)
    *output << "\niteration function    |gradient|  CG       mode |r|     lambda  func_evals\n";
  int info = 0;
  bool c1 = false, cAbs = false, c2 = false, c3 = false, c4 = false;
  for (;;) {
    ++newtonIterations;
    if (newtonIterations > maxNewtonIterations) {
      inform = -5;
      message("TN: Maximum Newton iterations exceeded.");
      return;
    }
    if (functionEvaluations > maxFunctionEvaluations) {
      inform = -6;
      message("TN: Maximum function evaluations exceeded.");
      return;
    }
    int k = 0;
    double residual = 0.0;
    const int mode = innerCG(n, x, g, s, problem, k, residual);
    // Each finite-difference Hessian product costs one gradient evaluation.
    if (finiteDifferenceHessian) functionEvaluations += k;
    cgIterations += k;
    const double fPrevious = *f;
    double stp = 1.0;
    int evaluations = 0;
    info = lineSearch(n, x, f, g, s.p, stp, s, problem, evaluations);
    functionEvaluations += evaluations;
    gradientRMS = enorm(n, g) / m_sqrtN;
    const double xRMS = enorm(n, x) / m_sqrtN;
    if (talk && printFrequency > 0 && newtonIterations % printFrequency == 0) {
      std::ostream& o = *output;
      const char fill = o.fill(' ');
      o << std::setw(7) << newtonIterations << ' ' << std::setw(12) << *f << ' ' << std::setw(12)
        << gradientRMS << ' ' << std::setw(8) << k << ' ' << std::setw(5) << mode << ' '
        << std::setw(8) << residual << ' ' << std::setw(8) << stp << ' ' << std::setw(8)
        << functionEvaluations << std::endl;
      o.fill(fill);
    }
    const double decrease = fPrevious - *f;
    c1 = decrease < functionTol * (1.0 + std::fabs(*f));
    cAbs = decrease < minDecrease;
    c2 = stp * enorm(n, s.p) / m_sqrtN < ftol12 * (1.0 + xRMS);
    c3 = gradientRMS < ftol13 * (1.0 + std::fabs(*f));
    c4 = gradientRMS < gradientTol * (1.0 + std::fabs(*f));
    // Small decrease, small step and small gradient together, or a gradient small enough alone.
    const bool converged = ((c1 || cAbs) && c2 && c3) || c4;
    if (info == 1) {
      if (converged) {
        inform = 1;
        break;
      }
      // Refresh the Hessian (or the preconditioner) at the new point before the next inner solve;
      // with only finite differences nothing needs to be refreshed.
      if (usePreconditioner || !finiteDifferenceHessian) {
        problem.evaluate(x, f, g, s.m, !usePreconditioner ? 4 : finiteDifferenceHessian ? 6 : 5);
        ++functionEvaluations;
      }
    } else {
      // A failed line search still counts as a weak success when the gradient is already small.
      inform = c3 || c4 ? 2 : 3;
      if (talk) message(lineSearchText(info));
      break;
    }
  }
  if (!talk) return;
  std::ostream& o = *output;
  o << "TN: " << cgIterations << " CG iterations, inform = " << inform << std::endl;
  if (info != 1 && inform != 1)
    o << "Check line search parameters, try relaxing convergence criteria, and try a different "
         "truncation parameter."
      << std::endl;
  if (c1) o << "TN: Line search convergence criterion 1 satisfied." << std::endl;
  if (cAbs) o << "TN: Absolute function decrease convergence criterion satisfied." << std::endl;
  if (c2) o << "TN: Line search convergence criterion 2 satisfied." << std::endl;
  if (c3) o << "TN: Line search convergence criterion 3 satisfied." << std::endl;
  if (c4) o << "TN: Line search convergence criterion 4 satisfied." << std::endl;
  if (verbosity >= 2) {
    o << "TN: Line search final x:";
    for (int i = 0; i < n; ++i) o << " " << x[i];
    o << std::endl;
  }
}

// Says how the inner loop ended, the iteration table's mode: 0 residual small enough,
// 1 steepest descent on the first iteration, 2 negative curvature, 3 iteration limit or no
// preconditioner factor, 4 no further descent, 5 Krylov space exhausted.
int TN::innerCG(int n, const double* x, const double* g, Slices& s, Problem& problem, int& k,
                double& residual) {
  for (int i = 0; i < n; ++i) {
    s.p[i] = 0.0;
    s.r[i] = -g[i];
  }
  bool preconditioned = false;
  if (usePreconditioner) {
    preconditioned = factorPreconditioner(n, s);
    if (!preconditioned) {
      if (output)
        *output << "TN: In CG, sflag = " << 7 * n + 1
                << ", insufficient storage for YSMP (increase nz) or duplicate entry in a."
                << std::endl;
      k = 0;
      residual = enorm(n, s.r);
      return 3;
    }
  }
  if (preconditioned)
    solvePreconditioner(n, s, s.r, s.z);
  else
    std::copy(s.r, s.r + n, s.z);
  std::copy(s.z, s.z + n, s.d);
  // Inner CG solves H p = -g from p = 0, stopping early (the truncation) once the residual
  // is small against the gradient.
  double dd = dot(n, s.d, s.d);
  double rz = dot(n, s.r, s.z);
  double rr = dot(n, s.r, s.r);
  double previousR = rr;  // the first singularity test squares r.r
  const double gNorm = enorm(n, g);
  residual = std::sqrt(rr);
  k = 0;
  if (maxCGIterations < 1) return 3;
  double descentBound = 0.0;
  const auto steepest = [&]() {
    for (int i = 0; i < n; ++i) s.p[i] = -g[i];
  };
  for (k = 1;; ++k) {
    if (k > maxCGIterations) {
      k = maxCGIterations;
      return 3;
    }
    if (finiteDifferenceHessian) {
      // 2 sqrt(eps) scaled by 1 + |x|: the usual forward-difference step, kept above 1 % of it.
      const double sigma = 2.9802322387695312e-08 * (1.0 + enorm(n, x));
      const double h = std::max(0.01 * sigma, sigma / std::max(enorm(n, s.d), 10.0 * sigma));
      for (int i = 0; i < n; ++i) s.point[i] = x[i] + h * s.d[i];
      double fh = 0.0;
      problem.valueAndGradient(s.point, &fh, s.pointG);
      for (int i = 0; i < n; ++i) s.q[i] = (s.pointG[i] - g[i]) / h;
    } else {
      problem.hessianTimes(s.d, s.q);
    }
    const double delta = dot(n, s.d, s.q);
    // A vanishing r.z or d.Hd means the Krylov space is exhausted: keep what was built so far.
    if (!standardModifiedCholesky &&
        (1e-20 * previousR * previousR >= std::fabs(rz) || std::fabs(delta) <= 1e-20)) {
      if (k == 1) {
        steepest();
        return 1;
      }
      return 5;
    }
    if (negativeCurvatureTest && delta <= curvatureTol * dd) {
      // Negative curvature: a first-iteration fallback to steepest descent keeps the step a
      // descent.
      if (k == 1) {
        steepest();
        return 1;
      }
      std::copy(s.d, s.d + n, s.p);
      return 2;
    }
    const double alpha = rz / delta;
    std::copy(s.p, s.p + n, s.savedP);
    for (int i = 0; i < n; ++i) s.p[i] += alpha * s.d[i];
    // Without the curvature test, make sure every extension still lowers g.p.
    if (!negativeCurvatureTest) {
      const double pg = dot(n, s.p, g);
      if (pg >= descentBound) {
        if (k == 1) {
          steepest();
          return 1;
        }
        std::copy(s.savedP, s.savedP + n, s.p);
        return 4;
      }
      descentBound = pg - 1e-20;
    }
    for (int i = 0; i < n; ++i) s.r[i] -= alpha * s.q[i];
    residual = enorm(n, s.r);
    previousR = residual;
    // Forcing sequence min(|g|, c / k): loose early, tighter as the Newton iterations converge.
    if (residual <= gNorm * std::min(gNorm, residualTruncation / double(newtonIterations)))
      return 0;
    if (preconditioned)
      solvePreconditioner(n, s, s.r, s.z);
    else
      std::copy(s.r, s.r + n, s.z);
    const double rzNew = dot(n, s.r, s.z);
    const double beta = rzNew / rz;
    rz = rzNew;
    for (int i = 0; i < n; ++i) s.d[i] = s.z[i] + beta * s.d[i];
    dd = dot(n, s.d, s.d);
  }
}

// A dense L D L^T factor of the packed preconditioner whose pivots are raised so that the
// product is positive definite.
bool TN::factorPreconditioner(int n, Slices& s) {
  const auto m = [&](int i, int j) {
    if (i > j) std::swap(i, j);
    // Row i of the packed upper triangle starts after i rows of n, n-1, ... entries.
    return s.m[i * n - i * (i - 1) / 2 + (j - i)];
  };
  double* L = s.factor;  // L[i * n + j], i > j; D on the diagonal
  double gamma = 0.0, xi = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) {
      const double v = std::fabs(m(i, j));
      if (!std::isfinite(v)) return false;
      if (i == j)
        gamma = std::max(gamma, v);
      else
        xi = std::max(xi, v);
    }
  // Gill-Murray bounds: beta^2 from the largest diagonal and off-diagonal entries keeps the
  // factor's growth bounded while raising the pivots no more than needed.
  const double beta2 = std::max({gamma, xi / double(n), 1e-6});
  const double delta = std::max(1e-6 * std::max(gamma, xi), 1e-6);
  for (int j = 0; j < n; ++j) {
    double cjj = m(j, j);
    for (int k = 0; k < j; ++k) cjj -= L[j * n + k] * L[j * n + k] * L[k * n + k];
    double theta = 0.0;
    for (int i = j + 1; i < n; ++i) {
      double cij = m(i, j);
      for (int k = 0; k < j; ++k) cij -= L[i * n + k] * L[j * n + k] * L[k * n + k];
      L[i * n + j] = cij;
      theta = std::max(theta, std::fabs(cij));
    }
    double dj;
    if (standardModifiedCholesky)
      dj = std::max({std::fabs(cjj), theta * theta / beta2, delta});
    else
      dj = cjj > delta ? cjj : std::max(std::fabs(cjj), tau * delta);
    L[j * n + j] = dj;
    for (int i = j + 1; i < n; ++i) L[i * n + j] /= dj;
  }
  return true;
}

void TN::solvePreconditioner(int n, Slices& s, const double* r, double* z) const {
  const double* L = s.factor;
  const int* perm = s.permutation;
  // Forward solve with L, then the diagonal, then back solve with L^T, all in the permuted order.
  for (int i = 0; i < n; ++i) {
    double v = r[perm[i]];
    for (int k = 0; k < i; ++k) v -= L[i * n + k] * z[perm[k]];
    z[perm[i]] = v;
  }
  for (int i = 0; i < n; ++i) z[perm[i]] /= L[i * n + i];
  for (int i = n - 1; i >= 0; --i) {
    double v = z[perm[i]];
    for (int k = i + 1; k < n; ++k) v -= L[k * n + i] * z[perm[k]];
    z[perm[i]] = v;
  }
}

int TN::lineSearch(int n, double* x, double* f, double* g, const double* p, double& stp, Slices& s,
                   Problem& problem, int& evaluations) {
  evaluations = 0;
  if (n < 1 || ftol < 0.0 || gtol < 0.0 || xtol < 0.0 || minStep < 0.0 || maxStep < minStep ||
      maxLineSearchEvaluations < 1)
    return 0;
  // This is the More-Thuente line search (MINPACK's cvsrch); its step codes match info.
  const double dg0 = dot(n, g, p);
  if (dg0 >= 0.0) return 7;
  bool bracketed = false, stageOne = true;
  int stepInfo = 1;
  const double f0 = *f;
  const double dgTest = ftol * dg0;
  double width = maxStep - minStep;
  double previousWidth = 2.0 * width;
  std::copy(x, x + n, s.start);
  double stx = 0.0, fx = f0, dgx = dg0;
  double sty = 0.0, fy = f0, dgy = dg0;
  for (;;) {
    double stmin, stmax;
    if (bracketed) {
      stmin = std::min(stx, sty);
      stmax = std::max(stx, sty);
    } else {
      stmin = stx;
      stmax = stp + extrapolationFactor * (stp - stx);
    }
    stp = std::min(std::max(stp, minStep), maxStep);
    // Out of room: fall back to the best step found, so the last evaluation is a useful one.
    if ((bracketed && (stp <= stmin || stp >= stmax)) ||
        evaluations >= maxLineSearchEvaluations - 1 || stepInfo == 0 ||
        (bracketed && stmax - stmin <= xtol * stmax))
      stp = stx;
    for (int i = 0; i < n; ++i) x[i] = s.start[i] + stp * p[i];
    problem.valueAndGradient(x, f, g);
    ++evaluations;
    const double dg = dot(n, g, p);
    const double fTest = f0 + stp * dgTest;
    int info = 0;
    if ((bracketed && (stp <= stmin || stp >= stmax)) || stepInfo == 0) info = 6;
    if (stp == maxStep && *f <= fTest && dg <= dgTest) info = 5;
    if (stp == minStep && (*f > fTest || dg >= dgTest)) info = 4;
    if (evaluations >= maxLineSearchEvaluations) info = 3;
    if (bracketed && stmax - stmin <= xtol * stmax) info = 2;
    const bool curvature =
        strongWolfe ? std::fabs(dg) <= -gtol * dg0 : dg >= gtol * dg0 || dg <= (2.0 - gtol) * dg0;
    if (*f <= fTest && curvature) info = 1;
    if (info != 0) return info;
    if (stageOne && *f <= fTest && dg >= std::min(ftol, gtol) * dg0) stageOne = false;
    // While the modified function psi(stp) = f - stp * ftol * g0.p is not yet below zero, the
    // step is chosen on psi; this avoids stalling when f decreases but not sufficiently.
    if (stageOne && *f <= fx && *f > fTest) {
      double fm = *f - stp * dgTest;
      double fxm = fx - stx * dgTest, fym = fy - sty * dgTest;
      double dgm = dg - dgTest, dgxm = dgx - dgTest, dgym = dgy - dgTest;
      stepInfo =
          lineSearchStep(stx, fxm, dgxm, sty, fym, dgym, stp, fm, dgm, bracketed, stmin, stmax);
      fx = fxm + stx * dgTest;
      fy = fym + sty * dgTest;
      dgx = dgxm + dgTest;
      dgy = dgym + dgTest;
    } else {
      stepInfo = lineSearchStep(stx, fx, dgx, sty, fy, dgy, stp, *f, dg, bracketed, stmin, stmax);
    }
    if (bracketed) {
      // Bisect when two steps have not shrunk the interval below two thirds of its width.
      if (std::fabs(sty - stx) >= 0.66 * previousWidth) stp = stx + 0.5 * (sty - stx);
      previousWidth = width;
      width = std::fabs(sty - stx);
    }
  }
}

// One step of MINPACK's cstep: narrows the interval between stx and sty and picks the next
// trial stp. Returns which of its four cases applied, or 0 for inconsistent input.
int TN::lineSearchStep(double& stx, double& fx, double& dx, double& sty, double& fy, double& dy,
                       double& stp, double fp, double dp, bool& bracketed, double stpmin,
                       double stpmax) const {
  if ((bracketed && (stp <= std::min(stx, sty) || stp >= std::max(stx, sty))) ||
      dx * (stp - stx) >= 0.0 || stpmax < stpmin)
    return 0;
  // Negative when the slopes at stx and stp differ in sign.
  const double sgnd = dp * (dx / std::fabs(dx));
  int info;
  bool bound;
  double stpf;
  if (fp > fx) {
    // A higher value: the minimum is bracketed.
    info = 1;
    bound = true;
    // The cubic and quadratic interpolating minimisers; the 'scaled' gamma avoids overflow.
    const double theta = 3.0 * (fx - fp) / (stp - stx) + dx + dp;
    const double s = std::max({std::fabs(theta), std::fabs(dx), std::fabs(dp)});
    double gamma = s * std::sqrt(std::max(0.0, (theta / s) * (theta / s) - (dx / s) * (dp / s)));
    if (stp < stx) gamma = -gamma;
    const double p = (gamma - dx) + theta;
    const double q = ((gamma - dx) + gamma) + dp;
    const double stpc = stx + (p / q) * (stp - stx);
    const double stpq = stx + ((dx / ((fx - fp) / (stp - stx) + dx)) / 2.0) * (stp - stx);
    // The cubic step when it is nearer stx, else halfway from it towards the quadratic one.
    stpf = std::fabs(stpc - stx) < std::fabs(stpq - stx) ? stpc : stpc + (stpq - stpc) / 2.0;
    if (!strongWolfe) {
      // Without strong Wolfe the step keeps at least 0.1 % of the way from stx.
      const double least = stx + 0.001 * (stp - stx);
      stpf = stp > stx ? std::max(stpf, least) : std::min(stpf, least);
    }
    bracketed = true;
  } else if (sgnd < 0.0) {
    // Derivatives of opposite sign: bracketed too.
    info = 2;
    bound = false;
    const double theta = 3.0 * (fx - fp) / (stp - stx) + dx + dp;
    const double s = std::max({std::fabs(theta), std::fabs(dx), std::fabs(dp)});
    double gamma = s * std::sqrt(std::max(0.0, (theta / s) * (theta / s) - (dx / s) * (dp / s)));
    if (stp > stx) gamma = -gamma;
    const double p = (gamma - dp) + theta;
    const double q = ((gamma - dp) + gamma) + dx;
    const double stpc = stp + (p / q) * (stx - stp);
    const double stpq = stp + (dp / (dp - dx)) * (stx - stp);
    // Of the cubic and secant steps, the one farther from stp.
    stpf = std::fabs(stpc - stp) > std::fabs(stpq - stp) ? stpc : stpq;
    bracketed = true;
  } else if (std::fabs(dp) < std::fabs(dx)) {
    // Same sign, the derivative's magnitude falls.
    info = 3;
    bound = true;
    const double theta = 3.0 * (fx - fp) / (stp - stx) + dx + dp;
    const double s = std::max({std::fabs(theta), std::fabs(dx), std::fabs(dp)});
    double gamma = s * std::sqrt(std::max(0.0, (theta / s) * (theta / s) - (dx / s) * (dp / s)));
    if (stp > stx) gamma = -gamma;
    const double p = (gamma - dp) + theta;
    const double q = (gamma + (dx - dp)) + gamma;
    const double r = p / q;
    double stpc;
    if (r < 0.0 && gamma != 0.0)
      stpc = stp + r * (stx - stp);
    else
      stpc = stp > stx ? stpmax : stpmin;
    const double stpq = stp + (dp / (dp - dx)) * (stx - stp);
    if (bracketed)
      stpf = std::fabs(stp - stpc) < std::fabs(stp - stpq) ? stpc : stpq;
    else
      stpf = std::fabs(stp - stpc) > std::fabs(stp - stpq) ? stpc : stpq;
  } else {
    // Same sign, the derivative's magnitude does not fall.
    info = 4;
    bound = false;
    if (bracketed) {
      const double theta = 3.0 * (fp - fy) / (sty - stp) + dy + dp;
      const double s = std::max({std::fabs(theta), std::fabs(dy), std::fabs(dp)});
      double gamma = s * std::sqrt(std::max(0.0, (theta / s) * (theta / s) - (dy / s) * (dp / s)));
      if (stp > sty) gamma = -gamma;
      const double p = (gamma - dp) + theta;
      const double q = ((gamma - dp) + gamma) + dy;
      stpf = stp + (p / q) * (sty - stp);
    } else {
      stpf = stp > stx ? stpmax : stpmin;
    }
  }
  // The new point replaces the end it belongs with, so stx stays the best point so far.
  if (fp > fx) {
    sty = stp;
    fy = fp;
    dy = dp;
  } else {
    if (sgnd < 0.0) {
      sty = stx;
      fy = fx;
      dy = dx;
    }
    stx = stp;
    fx = fp;
    dx = dp;
  }
  stpf = std::max(stpmin, std::min(stpmax, stpf));
  stp = stpf;
  // Keep the next trial step within two thirds of the interval so it keeps shrinking.
  if (bracketed && bound) {
    if (sty > stx)
      stp = std::min(stx + 0.66 * (sty - stx), stp);
    else
      stp = std::max(stx + 0.66 * (sty - stx), stp);
  }
  return info;
}

}  // namespace conformer::forcefield
