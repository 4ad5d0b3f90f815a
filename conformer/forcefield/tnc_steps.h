// The parts of one tnc iteration: the problem as the steps see it, the search direction with
// its preconditioner, and the line search. Internal to tnc.cpp and its tests.
#pragma once

#include <vector>

#include "conformer/forcefield/tnc.h"

namespace conformer::forcefield {

// 2^-52 and its square root.
inline constexpr double kTncEpsmch = 2.220446049250313e-16;
inline constexpr double kTncRteps = 1.4901161193847656e-08;

// The function in tnc's scaled variables y = (x - xoffset) / xscale, with the active set.
struct TncProblem {
  int n = 0;
  TncFunction function = nullptr;
  void* state = nullptr;
  const double* low = nullptr;  // n doubles, -inf for none
  const double* up = nullptr;   // n doubles, +inf for none
  const double* xscale = nullptr;
  const double* xoffset = nullptr;
  double fscale = 1.0;
  // 0 free, -1 at its lower bound, 1 at its upper bound, 2 fixed.
  const int* pivot = nullptr;

  // Sets to 0 every component of a held variable.
  void project(double* v) const;
  // Unscales the point y into `point`, clips it into the bounds and calls the function;
  // `gradient` receives the unscaled gradient. Returns the callback's result.
  int evaluate(const double* y, double* point, double* value, double* gradient) const;
  // g_i * xscale_i * fscale: an unscaled gradient in the scaled variables.
  void scaleGradient(const double* gradient, double* scaled) const;
};

// Euclidean norm scaled by the largest magnitude, so the squares neither overflow nor
// underflow.
double tncNorm(int n, const double* v);
double tncDot(int n, const double* a, const double* b);

// out = M^-1 v for the diagonal diagb updated by one (lreset) or two BFGS corrections from
// the last step (sk, yk) and the accumulated steps (sr, yr). Returns 0.
int tncApplyPreconditioner(const double* v, double* out, int n, const double* sk, const double* yk,
                           const double* diagb, const double* sr, const double* yr, double yksk,
                           double yrsr, bool lreset);

// Approximately solves H z = -g on the free variables by preconditioned conjugate gradients
// with Hessian-vector products from differences of the gradient; at most maxCGit inner steps.
// On 0 zsol holds the direction and diagb the refined diagonal; 1 when the callback asked to
// stop (diagb unchanged).
int tncDirection(double* zsol, double* diagb, const double* x, const double* g,
                 const TncProblem& problem, int maxCGit, int maxnfeval, int* nfeval, bool upd1,
                 double yksk, double yrsr, const double* sk, const double* yk, const double* sr,
                 const double* yr, bool lreset, double accuracy, double gnorm, double xnorm);

enum class TncLineSearchResult { Ok = 0, MaxFun = 1, Fail = 2, UserAbort = 3, ENoMem = 4 };

// Looks for a step alpha in (0, xbnd] along zsol from x with sufficient decrease of the
// scaled value f and a small enough directional derivative. alpha is the first step on
// entry. On Ok x, f, alpha and gfull (the unscaled gradient) describe the new point;
// otherwise they are unchanged.
TncLineSearchResult tncLineSearch(const TncProblem& problem, double eta, double ftol, double xbnd,
                                  const double* zsol, double* x, double* f, double* alpha,
                                  double* gfull, int maxnfeval, int* nfeval);

}  // namespace conformer::forcefield
