// Unconstrained truncated-Newton minimisation: outer Newton iterations whose equations are
// solved approximately by a truncated (optionally preconditioned) conjugate-gradient loop,
// each followed by a More-Thuente line search. For smooth functions of a few variables
// that supply their Hessian, such as the shape overlay's seven pose parameters.
#pragma once

#include <iosfwd>
#include <vector>

namespace conformer::forcefield {

// Every parameter is a public member set before minimize(); out-of-range values are reset
// with a message, never refused (except the iteration limits). All messages begin "TN: " and
// go to `output`; a null stream keeps the minimiser silent.
class TN {
 public:
  // What the minimiser asks of the function. Modes of evaluate: 2 at the start point and 4
  // after an accepted step without a preconditioner, 3 at the start and 5 after a step with
  // one (6 with finite-difference products); modes 3 and 5 also ask for the packed upper
  // triangle of the Hessian (row by row) in `packed`, modes above 3 for no value.
  class Problem {
   public:
    virtual ~Problem() = default;
    virtual void evaluate(double* x, double* f, double* g, double* packed, int mode) = 0;
    virtual void valueAndGradient(double* x, double* f, double* g) = 0;
    // q = H d with the Hessian of the last evaluate().
    virtual void hessianTimes(const double* d, double* q) = 0;
  };

  double tau = 10.0;
  double residualTruncation = 0.5;
  double ftol = 1e-4;
  double gtol = 0.9;
  double curvatureTol = 1e-10;
  double xtol = 1e-17;
  double minStep = 1e-20;
  double maxStep = 1e20;
  double extrapolationFactor = 4.0;
  double gradientTol = 1.4901161193847656e-8;
  double functionTol = 1e-10;
  double minDecrease = 2.2250738585072014e-308;
  bool strongWolfe = true;
  bool standardModifiedCholesky = true;
  bool negativeCurvatureTest = true;
  // The number of Newton steps a run may make.
  int maxNewtonIterations = 700;
  int maxCGIterations = 70;
  int maxLineSearchEvaluations = 20;
  int maxFunctionEvaluations = 700;
  int printFrequency = 1;
  // 0 quiet, 1 the iteration table and the summary, 2 also the final x.
  int verbosity = 0;
  bool usePreconditioner = false;
  bool reorder = false;
  bool printPermutation = false;
  bool permutationKnown = false;
  bool finiteDifferenceHessian = false;
  std::ostream* output = nullptr;
  int storageRatio = 1;

  // Results of the last call (see minimize()).
  int inform = -10;
  int functionEvaluations = 0;
  int newtonIterations = 0;
  int cgIterations = 0;
  double gradientRMS = 0.0;
  int callCount = 0;

  // The workspace needs for n variables and nz preconditioner entries beyond the diagonal.
  static long realWorkspaceNeeded(long n, long nz);
  static long integerWorkspaceNeeded(long n, long nz);

  // Minimises from x (n values), leaving the last point of the last line search in x (the
  // start when none ran), its value in *f and gradient in g. w/iw with lengths *lw/*liw are
  // the caller's workspace; when either is null the object's own is used. The objective
  // offers objectiveGradientHessian(x, f, g, packed, mode), objectiveAndGradient(x, f, g) and
  // hessianVectorProduct(d, q). Sets inform: 0 start already stationary, 1 converged, 2 the
  // line search stopped but the gradient is small, 3 the line search failed, -2 n < 1 or an
  // iteration limit < 1, -3 too little workspace, -4 preconditioner storage too small, -5
  // Newton limit reached, -6 evaluation limit reached.
  template <class Objective>
  int minimize(int* n, double* x, double* f, double* g, int* nz, double* w, int* lw, int* iw,
               int* liw, Objective& evaluator, Objective& /*patternSupplier*/,
               Objective& hessianSupplier) {
    struct Bound : Problem {
      Objective& e;
      Objective& h;
      Bound(Objective& evaluator, Objective& products) : e(evaluator), h(products) {}
      void evaluate(double* x, double* f, double* g, double* packed, int mode) override {
        e.objectiveGradientHessian(x, f, g, packed, mode);
      }
      void valueAndGradient(double* x, double* f, double* g) override {
        e.objectiveAndGradient(x, f, g);
      }
      void hessianTimes(const double* d, double* q) override { h.hessianVectorProduct(d, q); }
    } problem(evaluator, hessianSupplier);
    return run(n, x, f, g, nz, w, lw, iw, liw, problem);
  }

  int run(int* n, double* x, double* f, double* g, int* nz, double* w, int* lw, int* iw, int* liw,
          Problem& problem);

 private:
  struct Slices;
  bool checkParameters(int n);
  bool checkWorkspace(int n, int nz, int lw, int liw);
  void newtonLoop(int n, double* x, double* f, double* g, int nz, Slices& s, Problem& problem);
  // Returns the exit mode; k the CG iterations made.
  int innerCG(int n, const double* x, const double* g, Slices& s, Problem& problem, int& k,
              double& residual);
  int lineSearch(int n, double* x, double* f, double* g, const double* p, double& stp, Slices& s,
                 Problem& problem, int& evaluations);
  // The safeguarded step of the line search; 0 on failure.
  int lineSearchStep(double& stx, double& fx, double& dx, double& sty, double& fy, double& dy,
                     double& stp, double fp, double dp, bool& bracketed, double stpmin,
                     double stpmax) const;
  bool factorPreconditioner(int n, Slices& s);
  void solvePreconditioner(int n, Slices& s, const double* r, double* z) const;
  void message(const char* text) const;

  double m_sqrtN = 1.0;
  std::vector<double> m_ownReal;
  std::vector<int> m_ownInteger;
};

}  // namespace conformer::forcefield
