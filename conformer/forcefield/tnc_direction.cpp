#include <algorithm>
#include <cmath>
#include <vector>

#include "conformer/forcefield/tnc_steps.h"

namespace conformer::forcefield {

void TncProblem::project(double* v) const {
  for (int i = 0; i < n; ++i)
    if (pivot[i] != 0) v[i] = 0.0;
}

int TncProblem::evaluate(const double* y, double* point, double* value, double* gradient) const {
  // Clipped into the bounds, so a difference step never asks the function outside them.
  for (int i = 0; i < n; ++i) point[i] = std::clamp(y[i] * xscale[i] + xoffset[i], low[i], up[i]);
  return function(point, value, gradient, state);
}

void TncProblem::scaleGradient(const double* gradient, double* scaled) const {
  for (int i = 0; i < n; ++i) scaled[i] = gradient[i] * xscale[i] * fscale;
}

double tncNorm(int n, const double* v) {
  // One pass: the running scale grows with the largest magnitude seen, and the sum of
  // squared ratios is rescaled when it does.
  double scale = 0.0, sum = 1.0;
  for (int i = 0; i < n; ++i) {
    if (v[i] == 0.0) continue;
    const double magnitude = std::fabs(v[i]);
    if (scale < magnitude) {
      const double ratio = scale / magnitude;
      sum = 1.0 + sum * ratio * ratio;
      scale = magnitude;
    } else {
      const double ratio = magnitude / scale;
      sum += ratio * ratio;
    }
  }
  return scale * std::sqrt(sum);
}

double tncDot(int n, const double* a, const double* b) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

namespace {

// One BFGS update of an inverse applied to a vector: hv + delta s + beta hy.
void bfgsUpdate(int n, const double* s, const double* hv, const double* hy, double ys, double yhy,
                double vs, double vhy, double* out) {
  double delta = 0.0, beta = 0.0;
  if (ys != 0.0) {
    delta = (yhy / ys + 1.0) * vs / ys - vhy / ys;
    beta = -vs / ys;
  }
  for (int i = 0; i < n; ++i) out[i] = hv[i] + delta * s[i] + beta * hy[i];
}

}  // namespace

int tncApplyPreconditioner(const double* v, double* out, int n, const double* sk, const double* yk,
                           const double* diagb, const double* sr, const double* yr, double yksk,
                           double yrsr, bool lreset) {
  std::vector<double> hv(n), hyk(n);
  for (int i = 0; i < n; ++i) {
    hv[i] = v[i] / diagb[i];
    hyk[i] = yk[i] / diagb[i];
  }
  // Without a reset the accumulated pair (sr, yr) goes on first, to v and yk alike, and the
  // latest pair on top of it.
  if (!lreset) {
    std::vector<double> hyr(n), updated(n);
    for (int i = 0; i < n; ++i) hyr[i] = yr[i] / diagb[i];
    const double yrhyr = tncDot(n, yr, hyr.data());
    bfgsUpdate(n, sr, hv.data(), hyr.data(), yrsr, yrhyr, tncDot(n, v, sr),
               tncDot(n, v, hyr.data()), updated.data());
    const double yksr = tncDot(n, yk, sr), ykhyr = tncDot(n, yk, hyr.data());
    hv.swap(updated);
    bfgsUpdate(n, sr, hyk.data(), hyr.data(), yrsr, yrhyr, yksr, ykhyr, updated.data());
    hyk.swap(updated);
  }
  bfgsUpdate(n, sk, hv.data(), hyk.data(), yksk, tncDot(n, yk, hyk.data()), tncDot(n, v, sk),
             tncDot(n, v, hyk.data()), out);
  return 0;
}

int tncDirection(double* zsol, double* diagb, const double* x, const double* g,
                 const TncProblem& problem, int maxCGit, int maxnfeval, int* nfeval, bool upd1,
                 double yksk, double yrsr, const double* sk, const double* yk, const double* sr,
                 const double* yr, bool lreset, double accuracy, double gnorm, double xnorm) {
  const int n = problem.n;
  auto steepestDescent = [&] {
    for (int i = 0; i < n; ++i) zsol[i] = -g[i];
    problem.project(zsol);
  };
  // No inner iterations asked for: plain steepest descent.
  if (maxCGit == 0) {
    steepestDescent();
    return 0;
  }
  std::vector<double> r(n), v(n, 0.0), zk(n), emat(n), gv(n), xv(n), point(n);
  auto applyInverse = [&](const double* in, double* out) {
    if (upd1) {
      for (int i = 0; i < n; ++i) out[i] = in[i] / diagb[i];
    } else {
      tncApplyPreconditioner(in, out, n, sk, yk, diagb, sr, yr, yksk, yrsr, lreset);
    }
  };

  // The preconditioner's diagonal: the BFGS-updated diagb, refined below by each curvature
  // seen.
  if (upd1) {
    std::copy(diagb, diagb + n, emat.begin());
  } else {
    std::vector<double> bsk(n);
    // A zero curvature product would divide by zero; 1 stands in, as for sds below.
    const double ykskSafe = yksk == 0.0 ? 1.0 : yksk;
    if (lreset) {
      for (int i = 0; i < n; ++i) bsk[i] = diagb[i] * sk[i];
      double sds = tncDot(n, sk, bsk.data());
      if (sds == 0.0) sds = 1.0;
      for (int i = 0; i < n; ++i)
        emat[i] = diagb[i] - diagb[i] * diagb[i] * sk[i] * sk[i] / sds + yk[i] * yk[i] / ykskSafe;
    } else {
      for (int i = 0; i < n; ++i) bsk[i] = diagb[i] * sr[i];
      double sds = tncDot(n, sr, bsk.data());
      if (sds == 0.0) sds = 1.0;
      const double srds = tncDot(n, sk, bsk.data());
      const double yrsk = tncDot(n, yr, sk);
      const double yrsrSafe = yrsr == 0.0 ? 1.0 : yrsr;
      for (int i = 0; i < n; ++i) {
        bsk[i] = diagb[i] * sk[i] - bsk[i] * srds / sds + yr[i] * yrsk / yrsrSafe;
        emat[i] = diagb[i] - diagb[i] * diagb[i] * sr[i] * sr[i] / sds + yr[i] * yr[i] / yrsrSafe;
      }
      sds = tncDot(n, sk, bsk.data());
      if (sds == 0.0) sds = 1.0;
      for (int i = 0; i < n; ++i) emat[i] += -bsk[i] * bsk[i] / sds + yk[i] * yk[i] / ykskSafe;
    }
  }

  for (int i = 0; i < n; ++i) {
    r[i] = -g[i];
    zsol[i] = 0.0;
  }
  const double rhsnrm = gnorm;
  double qold = 0.0, rzold = 0.0;
  // Preconditioned conjugate gradients on H z = -g, kept to the free variables by projecting
  // every vector.
  for (int k = 0; k < maxCGit; ++k) {
    problem.project(r.data());
    applyInverse(r.data(), zk.data());
    problem.project(zk.data());
    const double rz = tncDot(n, r.data(), zk.data());
    // Stop once the residual is negligible, or with one evaluation left for the line search; a
    // stop at the first step falls back to steepest descent.
    if (rz / rhsnrm < 1e-12 || (maxnfeval >= 0 && *nfeval >= maxnfeval - 1)) {
      if (k == 0) steepestDescent();
      break;
    }
    const double beta = k == 0 ? 0.0 : rz / rzold;
    for (int i = 0; i < n; ++i) v[i] = zk[i] + beta * v[i];
    problem.project(v.data());

    // H v by a forward difference of the gradient.
    // The difference step grows with |x|, so it stays clear of rounding for large coordinates.
    const double delta = accuracy * (xnorm + 1.0);
    for (int i = 0; i < n; ++i) xv[i] = x[i] + delta * v[i];
    double ignored = 0.0;
    const int abort = problem.evaluate(xv.data(), point.data(), &ignored, gv.data());
    ++*nfeval;
    if (abort != 0) return 1;
    // Into the scaled variables, as g is.
    for (int i = 0; i < n; ++i)
      gv[i] = problem.xscale[i] == 0.0
                  ? 0.0
                  : (gv[i] * problem.xscale[i] * problem.fscale - g[i]) / delta;
    problem.project(gv.data());

    const double vgv = tncDot(n, v.data(), gv.data());
    // No positive curvature along v: the model has no minimum that way. At the first step the
    // preconditioned steepest descent is taken instead.
    if (vgv / rhsnrm < 1e-12) {
      if (k == 0) {
        applyInverse(g, zsol);
        for (int i = 0; i < n; ++i) zsol[i] = -zsol[i];
        problem.project(zsol);
      }
      break;
    }
    const double vr = tncDot(n, v.data(), r.data());
    for (int i = 0; i < n; ++i) {
      // Each curvature seen refines the diagonal; one too small to divide by falls back to 1.
      emat[i] += -r[i] * r[i] / vr + gv[i] * gv[i] / vgv;
      if (emat[i] <= 1e-6) emat[i] = 1.0;
    }
    const double alpha = rz / vgv;
    for (int i = 0; i < n; ++i) {
      zsol[i] += alpha * v[i];
      r[i] -= alpha * gv[i];
    }
    const double gtp = tncDot(n, zsol, g);
    const double pr = tncDot(n, r.data(), zsol);
    // The quadratic model's value at zsol. Nash and Sofer's truncation test stops once the
    // relative reduction per inner step falls off.
    const double qnew = 0.5 * (gtp + pr);
    const double qtest = (k + 1) * (1.0 - qold / qnew);
    if (qtest <= 0.5) break;
    // A direction no longer downhill drops the last step.
    if (gtp > 0.0) {
      for (int i = 0; i < n; ++i) zsol[i] -= alpha * v[i];
      break;
    }
    qold = qnew;
    rzold = rz;
  }
  std::copy(emat.begin(), emat.end(), diagb);
  return 0;
}

}  // namespace conformer::forcefield
