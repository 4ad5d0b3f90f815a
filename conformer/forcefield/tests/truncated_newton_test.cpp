/*
 * Checks a truncated Newton minimiser from end to end on Rosenbrock's function and a
 * seven-variable quadratic, judging it by its result code, counters and printed text. One object
 * plays three roles for the solver: full evaluation with Hessian, plain value and gradient, and
 * Hessian-vector products. The products read the matrix kept by the latest full evaluation, so one
 * of those has to come first. A shared helper sizes the workspace, captures the output and returns
 * the end state, while settings and counters stay on the solver object, where the tests read them
 * afterwards.
 */
#include "conformer/forcefield/truncated_newton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace conformer::forcefield {
namespace {

// A function with its gradient and full Hessian, which it keeps from the last full
// evaluation for the products, as the shape overlay does.
struct Smooth {
  int n;
  std::function<double(const double*)> value;
  std::function<void(const double*, double*)> gradient;
  std::function<void(const double*, std::vector<double>&)> hessian;  // row-major n x n
  std::vector<double> h;
  // Counts both kinds of evaluation, whereas modes logs the full ones alone, so the two can
  // differ.
  int evaluations = 0;
  std::vector<int> modes;

  // Modes 3 and 5 also want the upper triangle packed row by row, which for n = 2 is h00, h01,
  // h11. h is refreshed in every mode, because later products depend on it.
  void objectiveGradientHessian(double* x, double* f, double* g, double* packed, int mode) {
    ++evaluations;
    modes.push_back(mode);
    gradient(x, g);
    hessian(x, h);
    if (mode == 3 || mode == 5)
      for (int i = 0, k = 0; i < n; ++i)
        for (int j = i; j < n; ++j) packed[k++] = h[std::size_t(i * n + j)];
    // Modes 4 and 5 leave *f unwritten, so the caller must already hold the value for this point.
    if (mode <= 3) *f = value(x);
  }
  // Leaves h alone: products made after this call still belong to the point of the last full
  // evaluation.
  void objectiveAndGradient(double* x, double* f, double* g) {
    ++evaluations;
    *f = value(x);
    gradient(x, g);
  }
  // h is empty until the first full evaluation, so a product asked for earlier would read past its
  // end.
  void hessianVectorProduct(const double* d, double* q) {
    for (int i = 0; i < n; ++i) {
      q[i] = 0.0;
      for (int j = 0; j < n; ++j) q[i] += h[std::size_t(i * n + j)] * d[j];
    }
  }
};

Smooth rosenbrock() {
  Smooth s;
  s.n = 2;
  s.value = [](const double* x) {
    // At the start used below, (-1.2, 1), this is 100 * 0.44^2 + 2.2^2 = 19.36 + 4.84 = 24.2.
    return 100.0 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1.0 - x[0], 2);
  };
  s.gradient = [](const double* x, double* g) {
    // At (-1.2, 1) the gradient is (-215.6, -88).
    g[0] = -400.0 * x[0] * (x[1] - x[0] * x[0]) - 2.0 * (1.0 - x[0]);
    g[1] = 200.0 * (x[1] - x[0] * x[0]);
  };
  s.hessian = [](const double* x, std::vector<double>& h) {
    // Both off-diagonal entries are stored, as the product loops over full rows. At (-1.2, 1) the
    // matrix is 1330, 480, 480, 200.
    h = {1200.0 * x[0] * x[0] - 400.0 * x[1] + 2.0, -400.0 * x[0], -400.0 * x[0], 200.0};
  };
  return s;
}

// 1/2 (x - c)^T A (x - c) with a dense, positive definite, badly scaled A.
Smooth quadratic7() {
  Smooth s;
  s.n = 7;
  // Held by shared pointers because the lambdas outlive this function; copies of the returned
  // object then share one matrix and one centre.
  auto a = std::make_shared<std::vector<double>>(49);
  // The diagonal doubles from 1 to 64, while the other entries fall from 0.15 between neighbours
  // to about 0.043 between the first and last variable. Depending on |i - j| alone keeps A
  // symmetric, without which A (x - c) would not be the gradient.
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j)
      (*a)[std::size_t(i * 7 + j)] = i == j ? double(1 << i) : 0.3 / (1.0 + std::abs(i - j));
  auto c = std::make_shared<std::vector<double>>(std::vector<double>{1, -2, 3, -4, 5, -6, 7});
  s.gradient = [a, c](const double* x, double* g) {
    for (int i = 0; i < 7; ++i) {
      g[i] = 0.0;
      for (int j = 0; j < 7; ++j)
        g[i] += (*a)[std::size_t(i * 7 + j)] * (x[j] - (*c)[std::size_t(j)]);
    }
  };
  s.value = [a, c](const double* x) {
    double f = 0.0;
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 7; ++j)
        f += 0.5 * (x[i] - (*c)[std::size_t(i)]) * (*a)[std::size_t(i * 7 + j)] *
             (x[j] - (*c)[std::size_t(j)]);
    return f;
  };
  // The Hessian of a quadratic is the same everywhere, so the point is ignored.
  s.hessian = [a](const double*, std::vector<double>& h) { h = *a; };
  return s;
}

struct Outcome {
  std::vector<double> x;
  double f = 0.0;
  int inform = 0;
  std::string text;
};

// tn comes by reference so that a test can set it up before the run and read its counters after
// it. nz adds to n in the preconditioner's storage: 7 + 20 gives 27 entries.
Outcome minimise(TN& tn, Smooth& s, std::vector<double> x, int nz = 25) {
  std::ostringstream text;
  // A stream set by the caller is kept, and the returned text is then empty.
  if (!tn.output) tn.output = &text;
  std::vector<double> g(x.size());
  int n = int(x.size());
  double f = 0.0;
  std::vector<double> w(std::size_t(TN::realWorkspaceNeeded(n, nz)));
  std::vector<int> iw(std::size_t(TN::integerWorkspaceNeeded(n, nz)));
  int lw = int(w.size()), liw = int(iw.size());
  tn.minimize(&n, x.data(), &f, g.data(), &nz, w.data(), &lw, iw.data(), &liw, s, s, s);
  Outcome o{x, f, tn.inform, text.str()};
  // The local stream dies on return while tn lives on, so the pointer must not be left behind.
  if (tn.output == &text) tn.output = nullptr;
  return o;
}

TEST(TruncatedNewtonTest, ConvergesOnRosenbrockAndA7DQuadratic) {
  struct Case {
    const char* name;
    // A maker, not a ready object, so each case begins with zero counts and an empty mode log.
    Smooth (*make)();
    std::vector<double> start;
    std::vector<double> minimum;
    bool preconditioner;
    bool finiteDifferences;
  };
  const Case cases[] = {
      {"rosenbrock", rosenbrock, {-1.2, 1.0}, {1, 1}, false, false},
      {"rosenbrock, preconditioned", rosenbrock, {-1.2, 1.0}, {1, 1}, true, false},
      {"quadratic", quadratic7, {0, 0, 0, 0, 0, 0, 0}, {1, -2, 3, -4, 5, -6, 7}, false, false},
      {"quadratic, preconditioned",
       quadratic7,
       {0, 0, 0, 0, 0, 0, 0},
       {1, -2, 3, -4, 5, -6, 7},
       true,
       false},
      {"quadratic, difference products",
       quadratic7,
       {0, 0, 0, 0, 0, 0, 0},
       {1, -2, 3, -4, 5, -6, 7},
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Smooth s = c.make();
    TN tn;
    tn.usePreconditioner = c.preconditioner;
    tn.finiteDifferenceHessian = c.finiteDifferences;
    const Outcome o = minimise(tn, s, c.start);
    EXPECT_TRUE(o.inform == 1 || o.inform == 2) << o.inform << "\n" << o.text;
    for (std::size_t i = 0; i < c.minimum.size(); ++i) EXPECT_NEAR(o.x[i], c.minimum[i], 1e-5);
    EXPECT_NEAR(o.f, 0.0, 1e-9);
    EXPECT_GT(tn.newtonIterations, 0);
    // The solver's own count may fall short of the calls the object saw, but must not exceed it.
    EXPECT_LE(tn.functionEvaluations, s.evaluations);
    // Only the start point asks for the value together with the Hessian.
    EXPECT_EQ(s.modes.front(), c.preconditioner ? 3 : 2);
    // Later full evaluations skip the value; the preconditioned runs use the odd modes, as they
    // need the packed triangle.
    for (std::size_t k = 1; k < s.modes.size(); ++k)
      EXPECT_EQ(s.modes[k], c.preconditioner ? 5 : 4);
    EXPECT_EQ(o.text, "");  // quiet at verbosity 0
  }
}

TEST(TruncatedNewtonTest, StationaryStartAndIterationLimits) {
  {
    // Starting on the centre makes the gradient exactly zero, so a single evaluation settles the
    // run and no Newton step follows.
    Smooth s = quadratic7();
    TN tn;
    const Outcome o = minimise(tn, s, {1, -2, 3, -4, 5, -6, 7});
    EXPECT_EQ(o.inform, 0);
    EXPECT_EQ(tn.functionEvaluations, 1);
    EXPECT_EQ(o.text.rfind("TN: inform = 0, on Newton iteration 0: |g(x0)| = 0 sufficiently small. "
                           "Function value = 0\n",
                           0),
              0u)
        << o.text;
  }
  // The limit is the number of Newton steps made: one step leaves Rosenbrock's start.
  for (int limit : {1, 2, 3}) {
    SCOPED_TRACE(limit);
    Smooth s = rosenbrock();
    TN tn;
    // A run with the default limits supplies the value that the cut-off run has to stay above.
    const Outcome o = minimise(tn, s, {-1.2, 1.0});
    TN limited;
    limited.maxNewtonIterations = limit;
    Smooth t = rosenbrock();
    const Outcome l = minimise(limited, t, {-1.2, 1.0});
    EXPECT_EQ(l.inform, -5);
    // The counter has already moved on to the refused step: a limit of 1 ends with 2.
    EXPECT_EQ(limited.newtonIterations, limit + 1);
    EXPECT_NE(l.text.find("TN: Maximum Newton iterations exceeded.\n"), std::string::npos);
    EXPECT_LT(l.f, 24.2);  // the start's value is 24.2
    EXPECT_GT(l.f, o.f);
  }
  // These limits are rejected up front, which is why no evaluation is made and x comes back as it
  // was.
  for (const auto& set : std::vector<std::function<void(TN&)>>{
           [](TN& t) { t.maxNewtonIterations = 0; }, [](TN& t) { t.maxCGIterations = 0; },
           [](TN& t) { t.maxFunctionEvaluations = -1; }}) {
    Smooth s = rosenbrock();
    TN tn;
    set(tn);
    const Outcome o = minimise(tn, s, {-1.2, 1.0});
    EXPECT_EQ(o.inform, -2);
    EXPECT_EQ(o.text, "TN: Invalid number of allowed iterations.\n");
    EXPECT_EQ(s.evaluations, 0);
    EXPECT_EQ(o.x, (std::vector<double>{-1.2, 1.0}));
  }
  {
    Smooth s = rosenbrock();
    TN tn;
    // Three evaluations are too few from this start; running out of them has its own code, -6,
    // distinct from -5 for the Newton limit.
    tn.maxFunctionEvaluations = 3;
    const Outcome o = minimise(tn, s, {-1.2, 1.0});
    EXPECT_EQ(o.inform, -6);
    EXPECT_NE(o.text.find("TN: Maximum function evaluations exceeded.\n"), std::string::npos);
  }
}

TEST(TruncatedNewtonTest, OutOfRangeParametersAreResetWithTheirMessages) {
  struct Case {
    std::function<void(TN&)> set;
    std::string message;
    std::function<bool(const TN&)> after;
  };
  // Each row upsets one setting or pair. Several resets are multiples of machine epsilon,
  // 2.22e-16, or of its root, 1.49e-8: functionTol gets 100 epsilon, gradientTol 10 roots and
  // curvatureTol a tenth of the root. The settings 50 and 1e-5 draw a warning but are kept.
  const Case cases[] = {
      {[](TN& t) { t.verbosity = 5; }, "TN: Invalid verbosity level. Set to 0 (quiet).\n",
       [](const TN& t) { return t.verbosity == 0; }},
      {[](TN& t) { t.printFrequency = -1; }, "TN: Invalid print frequency. Set to 0 (quiet).\n",
       [](const TN& t) { return t.printFrequency == 0; }},
      {[](TN& t) { t.maxLineSearchEvaluations = 0; },
       "TN: Number of allowed function calls in the line search at each Newton iteration was <= "
       "0. Reset to 20\n",
       [](const TN& t) { return t.maxLineSearchEvaluations == 20; }},
      {[](TN& t) { t.maxLineSearchEvaluations = 50; },
       "TN: Warning! Number of allowed function calls in the line search at each Newton "
       "iteration is very high.\n",
       [](const TN& t) { return t.maxLineSearchEvaluations == 50; }},
      {[](TN& t) { t.functionTol = 0.0; },
       "TN: Function reduction convergence limit was less than machine accuracy. Reset to "
       "2.22045e-14\n",
       [](const TN& t) { return t.functionTol == 2.220446049250313e-14; }},
      {[](TN& t) { t.gradientTol = 1e-20; },
       "TN: Gradient norm convergence limit was less than machine accuracy. Reset to "
       "1.49012e-07\n",
       [](const TN& t) { return t.gradientTol == 1.4901161193847656e-7; }},
      {[](TN& t) { t.residualTruncation = 1.5; },
       "TN: Truncation parameter for residual test out of bounds (0,1). Reset to 0.5\n",
       [](const TN& t) { return t.residualTruncation == 0.5; }},
      {[](TN& t) { t.residualTruncation = 1e-5; },
       "TN: Warning! A small 'residualTruncation' value may inhibit efficient truncation.\n",
       [](const TN& t) { return t.residualTruncation == 1e-5; }},
      {[](TN& t) { t.curvatureTol = 0.0; },
       "TN: 'curvatureTol' less than machine accuracy. Reset to 1.49012e-09\n",
       [](const TN& t) { return t.curvatureTol == 1.4901161193847657e-9; }},
      {[](TN& t) { t.ftol = t.gtol = 0.5; },
       "TN: Warning! 'ftol' and/or 'gtol' out of bounds. Both reset to default values.\n",
       [](const TN& t) { return t.ftol == 1e-4 && t.gtol == 0.9; }},
      {[](TN& t) { t.tau = -1.0; }, "TN: Warning! Negative 'tau' not allowed. Reset to 10\n",
       [](const TN& t) { return t.tau == 10.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Smooth s = quadratic7();
    TN tn;
    c.set(tn);
    const Outcome o = minimise(tn, s, {0, 0, 0, 0, 0, 0, 0});
    // Searching backwards from position 0 can match only at the start, so the message must come
    // first but other text may follow.
    EXPECT_EQ(o.text.rfind(c.message, 0), 0u) << o.text;
    EXPECT_TRUE(c.after(tn));
    EXPECT_NEAR(o.x[6], 7.0, 1e-4);  // never fatal
  }
}

TEST(TruncatedNewtonTest, WorkspaceIsCheckedAndOwnWorkspaceServesNullArrays) {
  Smooth s = quadratic7();
  TN tn;
  std::ostringstream text;
  tn.output = &text;
  // For n = 7 and nz = 25 the solver needs 195 reals and 175 integers, so lw is one short and liw
  // just fits. The check goes by lw, not by the 202 elements w really has.
  int n = 7, nz = 25, lw = 194, liw = 175;
  std::vector<double> x(7, 0.0), g(7), w(202);
  std::vector<int> iw(175);
  double f = 0.0;
  tn.minimize(&n, x.data(), &f, g.data(), &nz, w.data(), &lw, iw.data(), &liw, s, s, s);
  EXPECT_EQ(tn.inform, -3);
  EXPECT_EQ(text.str(),
            "TN: Insufficient workspace: real 194, needed 195, integer 175, needed 175\n");
  EXPECT_EQ(s.evaluations, 0);

  // Emptied so that the next prefix test sees the new message alone. The same tn is used
  // throughout, which lets callCount add up.
  text.str("");
  nz = -1;
  // Lengths passed as null are reported as 0, and a negative nz is refused even though the solver
  // could supply its own arrays.
  tn.minimize(&n, x.data(), &f, g.data(), &nz, nullptr, nullptr, nullptr, nullptr, s, s, s);
  EXPECT_EQ(tn.inform, -3);
  EXPECT_EQ(text.str().rfind("TN: Insufficient workspace: real 0,", 0), 0u) << text.str();

  // With a valid nz the same null arrays are accepted and the run converges.
  nz = 25;
  tn.minimize(&n, x.data(), &f, g.data(), &nz, nullptr, nullptr, nullptr, nullptr, s, s, s);
  EXPECT_EQ(tn.inform, 1);
  EXPECT_NEAR(x[3], -4.0, 1e-6);
  EXPECT_EQ(tn.callCount, 3);  // the refused calls passed the parameter checks

  // A dimension of 0 fails the parameter check, -2, which is distinct from the workspace refusal,
  // -3.
  n = 0;
  tn.minimize(&n, x.data(), &f, g.data(), &nz, w.data(), &lw, iw.data(), &liw, s, s, s);
  EXPECT_EQ(tn.inform, -2);
}

TEST(TruncatedNewtonTest, TableAndReportFollowVerbosityAndPrintFrequency) {
  struct Case {
    int verbosity;
    int printFrequency;
    bool rows;
    bool finalX;
  };
  // Frequency 1 prints a row for each iteration, 2 for every second one and 0 for none, though the
  // heading and the summary remain. The final x is expected at verbosity 2 but not at 1.
  for (const Case& c :
       {Case{1, 1, true, false}, Case{1, 0, false, false}, Case{2, 2, true, true}}) {
    SCOPED_TRACE(c.printFrequency);
    Smooth s = rosenbrock();
    TN tn;
    tn.verbosity = c.verbosity;
    tn.printFrequency = c.printFrequency;
    const Outcome o = minimise(tn, s, {-1.2, 1.0});
    EXPECT_EQ(o.text.rfind("\niteration function    |gradient|  CG       mode |r|     lambda  "
                           "func_evals\n",
                           0),
              0u)
        << o.text;
    EXPECT_NE(o.text.find("CG iterations, inform = " + std::to_string(o.inform) + "\n"),
              std::string::npos);
    EXPECT_NE(o.text.find("TN: Line search convergence criterion"), std::string::npos);
    // A row begins with the iteration number right-aligned in seven columns.
    EXPECT_EQ(o.text.find("\n      1 ") != std::string::npos, c.rows && c.printFrequency == 1);
    // Iteration 2 is a multiple of both 1 and 2, so its row appears in both printing cases; the
    // row of iteration 1 tells them apart.
    EXPECT_EQ(o.text.find("\n      2 ") != std::string::npos, c.rows);
    EXPECT_EQ(o.text.find("TN: Line search final x: 1") != std::string::npos, c.finalX);
  }
}

TEST(TruncatedNewtonTest, PreconditionerStorageAndOrdering) {
  {
    // The full upper triangle of 7 x 7 needs 28 entries: 7 + 20 is too little.
    Smooth s = quadratic7();
    TN tn;
    tn.usePreconditioner = true;
    const Outcome o = minimise(tn, s, {0, 0, 0, 0, 0, 0, 0}, 20);
    EXPECT_EQ(o.inform, -4);
    EXPECT_EQ(o.text, "Insufficient storage for M, of length28, storage available 27\n");
    // Storage is checked before the first evaluation, so nothing has been computed when the run is
    // refused.
    EXPECT_EQ(s.evaluations, 0);
  }
  {
    Smooth s = rosenbrock();
    TN tn;
    tn.usePreconditioner = true;
    tn.reorder = true;
    tn.printPermutation = true;
    const Outcome o = minimise(tn, s, {-1.2, 1.0});
    // The permutation is the entire output at this verbosity. It is numbered from 1, so 1 2 means
    // the order is unchanged.
    EXPECT_EQ(o.text, "Permutation array from MinimumDegreeDriver:\n 1 2\n");
    EXPECT_EQ(o.inform, 1);
  }
  {
    // Without the preconditioner the ordering switches are cleared.
    Smooth s = rosenbrock();
    TN tn;
    tn.reorder = tn.printPermutation = tn.permutationKnown = true;
    const Outcome o = minimise(tn, s, {-1.2, 1.0});
    // The switches are cleared on the caller's own object, so they have to be set again before a
    // later preconditioned run.
    EXPECT_FALSE(tn.reorder || tn.printPermutation || tn.permutationKnown);
    EXPECT_EQ(o.text, "");
  }
}

TEST(TruncatedNewtonTest, ZeroDirectionEndsInTheLineSearch) {
  // A Hessian that is not finite makes the preconditioner fail, the CG returns no step and
  // the line search finds no descent.
  Smooth s = rosenbrock();
  // Replaces the Hessian alone; value and gradient stay finite, so the start point itself is
  // evaluated normally.
  s.hessian = [](const double*, std::vector<double>& h) { h = {std::nan(""), 0.0, 0.0, 1.0}; };
  TN tn;
  tn.usePreconditioner = true;
  // At this level the line search reports its reason, which the text check below relies on.
  tn.verbosity = 1;
  const Outcome o = minimise(tn, s, {-1.2, 1.0});
  EXPECT_TRUE(o.inform == 2 || o.inform == 3);
  EXPECT_NE(o.text.find("TN: Line search detected a non-descent direction.\n"), std::string::npos);
  // A zero direction has slope 0, which is not a descent, so no step is accepted and x is still
  // exactly the start.
  EXPECT_EQ(o.x, (std::vector<double>{-1.2, 1.0}));
}

}  // namespace
}  // namespace conformer::forcefield
