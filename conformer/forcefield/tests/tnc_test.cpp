/*
 * Runs a bound-constrained truncated Newton minimiser on small objectives whose minima are known
 * beforehand. One callback object is both objective and log: the solver reaches it through an
 * opaque state pointer, so a test can compare what the solver reports with what was really
 * evaluated. Most checks go through the complete minimiser and look at its return code, counters,
 * final point and printed text. The later ones call the direction and line search steps directly,
 * on a fixture that wires up the problem description the solver would otherwise prepare.
 */
#include "conformer/forcefield/tnc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "conformer/forcefield/tnc_steps.h"

namespace conformer::forcefield {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// sum_j w_j (x_j - c_j)^2 (plus a quartic coupling when `coupled`), recording every point it
// is asked for; returns nonzero from call `abortAt` on.
struct Recorder {
  // The abort count starts at 1, so 4 lets three calls succeed and refuses the fourth; the default
  // -1 switches it off.
  Recorder(std::vector<double> c, std::vector<double> w, bool couple = false, int abort = -1)
      : centre(std::move(c)), weights(std::move(w)), coupled(couple), abortAt(abort) {}

  std::vector<double> centre, weights;
  bool coupled;
  int abortAt;
  // Gains an entry on every call, while values gains one only on success, so values[p] belongs to
  // points[p] up to the first refusal.
  std::vector<std::vector<double>> points;
  std::vector<double> values;

  static int call(double x[], double* f, double g[], void* state) {
    auto& self = *static_cast<Recorder*>(state);
    // The callback is given no dimension, so n comes from centre. It must match the solver's n
    // whenever a call is made, or x and g would be overrun.
    const std::size_t n = self.centre.size();
    // Logged before the abort test, so the refused call counts too.
    self.points.emplace_back(x, x + n);
    if (self.abortAt >= 0 && static_cast<int>(self.points.size()) >= self.abortAt) return 1;
    double sum = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      const double d = x[j] - self.centre[j];
      sum += self.weights[j] * d * d;
      g[j] = 2.0 * self.weights[j] * d;
    }
    // Adds (x0 x1)^2 after the loop, because g must already hold the quadratic part. At (-1.2, 2)
    // c is -2.4: sum grows by 5.76, g[0] changes by -9.6 and g[1] by 5.76.
    if (self.coupled && n >= 2) {
      const double c = x[0] * x[1];
      sum += c * c;
      g[0] += 2.0 * c * x[1];
      g[1] += 2.0 * c * x[0];
    }
    *f = sum;
    self.values.push_back(sum);
    return 0;
  }
};

struct TncOutcome {
  int rc = 0;
  double f = 0.0;
  int nfeval = 0;
  std::vector<double> x, g;
  std::string output;
};

// x is taken by value and minimised in place, so the caller's start stays available for
// comparison. A null low or up means no bounds on that side.
TncOutcome runTnc(Recorder& recorder, std::vector<double> x, const std::vector<double>* low,
                  const std::vector<double>* up, int messages = 0, int maxnfeval = -1) {
  TncOutcome run;
  run.g.assign(x.size(), 0.0);
  std::ostringstream out;
  run.rc =
      tnc(static_cast<int>(x.size()), x.data(), &run.f, run.g.data(), &Recorder::call, &recorder,
          low ? low->data() : nullptr, up ? up->data() : nullptr, nullptr, nullptr, messages, -1,
          maxnfeval, -1.0, 0.0, 0.0, 0.0, 1e-12, -1.0, 1e-10, -1.0, &run.nfeval, &out);
  run.x = x;
  run.output = out.str();
  return run;
}

TEST(TncTest, MinimisesAnUnboundedQuadratic) {
  Recorder recorder{{1.0, -2.0, 3.0, 0.5}, {1.0, 10.0, 0.1, 4.0}};
  const TncOutcome run = runTnc(recorder, {0.0, 0.0, 0.0, 0.0}, nullptr, nullptr);
  EXPECT_TRUE(run.rc == kTncLocalMinimum || run.rc == kTncFunctionConverged) << run.rc;
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(run.x[j], recorder.centre[j], 1e-4);
  EXPECT_NEAR(run.f, 0.0, 1e-8);
  // The reported count has to include the evaluations spent inside the direction computation, not
  // just the line search trials.
  EXPECT_EQ(run.nfeval, static_cast<int>(recorder.points.size()));
}

TEST(TncTest, KeepsEveryEvaluationInsideActiveBounds) {
  struct Case {
    const char* label;
    std::vector<double> start, low, up, expected;
  };
  // Uncoupled, the objective is separable, so the constrained minimum is the centre clamped
  // variable by variable: (2, -3, 2) in [-1, 0.5], [-1, 0.5], [-1, 5] gives (0.5, -1, 2). In the
  // second case the start value -9 lies below -0.25 and has to be moved inside before the first
  // evaluation.
  const Case cases[] = {
      {"minimum beyond an upper and a lower bound",
       {0.0, 0.0, 0.0},
       {-1.0, -1.0, -1.0},
       {0.5, 0.5, 5.0},
       {0.5, -1.0, 2.0}},
      {"minimum below a lower bound, start outside",
       {9.0, -9.0, 0.0},
       {-0.5, -0.25, -kInf},
       {kInf, kInf, kInf},
       {2.0, -0.25, 2.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Recorder recorder{{2.0, -3.0, 2.0}, {1.0, 2.0, 3.0}};
    const TncOutcome run = runTnc(recorder, k.start, &k.low, &k.up);
    // Codes 0 to 2 are the convergence results; negative codes are errors.
    EXPECT_GE(run.rc, 0) << tncReturnText(run.rc);
    EXPECT_LE(run.rc, 2) << tncReturnText(run.rc);
    // The log holds every requested point, so intermediate trial points are held to the bounds as
    // strictly as the final x.
    for (const auto& point : recorder.points)
      for (std::size_t j = 0; j < point.size(); ++j) {
        EXPECT_GE(point[j], k.low[j]);
        EXPECT_LE(point[j], k.up[j]);
      }
    for (std::size_t j = 0; j < k.expected.size(); ++j) EXPECT_NEAR(run.x[j], k.expected[j], 1e-5);
  }
}

TEST(TncTest, ConvergesOnACoupledObjective) {
  Recorder recorder{{1.0, 1.0}, {1.0, 1.0}, true};
  const TncOutcome run = runTnc(recorder, {-1.2, 2.0}, nullptr, nullptr);
  EXPECT_LE(run.rc, 2) << tncReturnText(run.rc);
  // Gradient of (x-1)^2 + (y-1)^2 + x^2 y^2 vanishes at x = y with 2(x-1) + 2x^3 = 0.
  EXPECT_NEAR(run.x[0], run.x[1], 1e-4);
  // This is half the gradient at x = y, so x^3 + x - 1 = 0, with its real root near 0.6823.
  EXPECT_NEAR(run.x[0] - 1.0 + run.x[0] * run.x[0] * run.x[0], 0.0, 1e-4);
}

TEST(TncTest, SetUpCodes) {
  struct Case {
    const char* label;
    int n;
    std::vector<double> low, up;
    int maxnfeval;
    int rc;
    int evaluations;
  };
  // Equal bounds still cost one evaluation, and so does a limit of 0; the refused inputs and n = 0
  // end before the callback is reached.
  const Case cases[] = {
      {"no variables", 0, {}, {}, -1, kTncConstant, 0},
      {"negative dimension", -1, {}, {}, -1, kTncInvalidParameters, 0},
      {"crossed bounds", 2, {0.0, 1.0}, {1.0, 0.0}, -1, kTncInfeasible, 0},
      {"all bounds equal", 2, {0.5, 0.25}, {0.5, 0.25}, -1, kTncConstant, 1},
      {"no evaluation allowed beyond the first",
       2,
       {-5.0, -5.0},
       {5.0, 5.0},
       0,
       kTncMaxFunctionEvaluations,
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Recorder recorder{{3.0, 3.0}, {1.0, 1.0}};
    std::vector<double> x = {1.0, 1.0}, g(2, 0.0);
    double f = -1.0;
    // Starts at -1 so that an early return which forgot to write the count would fail against the
    // expected 0.
    int nfeval = -1;
    const int rc =
        tnc(k.n, x.data(), &f, g.data(), &Recorder::call, &recorder,
            k.low.empty() ? nullptr : k.low.data(), k.up.empty() ? nullptr : k.up.data(), nullptr,
            nullptr, 0, -1, k.maxnfeval, -1.0, 0.0, 0.0, 0.0, -1.0, -1.0, -1.0, -1.0, &nfeval);
    EXPECT_EQ(rc, k.rc) << tncReturnText(rc);
    EXPECT_EQ(nfeval, k.evaluations);
    EXPECT_EQ(static_cast<int>(recorder.points.size()), k.evaluations);
  }
}

TEST(TncTest, ACallbackAbortLeavesTheLastAcceptedPoint) {
  for (int abortAt : {1, 4, 7, 12}) {
    SCOPED_TRACE(abortAt);
    Recorder recorder{{1.0, -2.0, 3.0}, {1.0, 10.0, 0.1}, true, abortAt};
    const std::vector<double> start = {0.0, 0.0, 0.0};
    const TncOutcome run = runTnc(recorder, start, nullptr, nullptr);
    EXPECT_EQ(run.rc, kTncUserAbort);
    // Equality shows that no further call follows the refused one.
    ASSERT_EQ(static_cast<int>(recorder.points.size()), abortAt);
    if (abortAt == 1) {
      EXPECT_EQ(run.x, start);
      continue;
    }
    // x is one of the points evaluated before the abort, and f and g belong to it.
    bool found = false;
    // The bound drops the last point, the refused one, which has no entry in values. For abortAt
    // 4, p runs over 0, 1 and 2.
    for (std::size_t p = 0; p + 1 < recorder.points.size(); ++p) {
      double distance = 0.0;
      for (std::size_t j = 0; j < 3; ++j)
        distance = std::fmax(distance, std::fabs(recorder.points[p][j] - run.x[j]));
      if (distance < 1e-12 && std::fabs(recorder.values[p] - run.f) < 1e-12) found = true;
    }
    EXPECT_TRUE(found);
    // A fresh recorder is needed here: the used one is at its abort count and would refuse again
    // before computing g.
    Recorder check{recorder.centre, recorder.weights, true};
    std::vector<double> x = run.x, g(3);
    double f = 0.0;
    Recorder::call(x.data(), &f, g.data(), &check);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(run.g[j], g[j], 1e-9);
  }
}

TEST(TncTest, AllMessagesFramedByVersionAndExitText) {
  Recorder recorder{{1.0, -2.0}, {1.0, 3.0}};
  const TncOutcome run = runTnc(recorder, {0.0, 0.0}, nullptr, nullptr, kTncMessagesAll);
  const std::string& out = run.output;
  EXPECT_EQ(out.rfind("tnc: Version 1.3, ", 0), 0u) << out;
  // regex_match has to consume the whole output: banner, heading, the row for iteration 0 after 1
  // evaluation, then any mix of rows and messages. A stray line anywhere fails the test.
  const std::regex frame(
      "tnc: Version 1\\.3, [^\n]+\n"
      "tnc: RCS ID: [^\n]+\n"
      "  NIT   NF   F                       GTG\n"
      "(    0    1 [ -]\\d\\.\\d{15}E[+-]\\d\\d   \\d\\.\\d{8}E[+-]\\d\\d\n)"
      "(( {1,4}\\d+ {1,4}\\d+ [ -]\\d\\.\\d{15}E[+-]\\d\\d   \\d\\.\\d{8}E[+-]\\d\\d\n)|"
      "(tnc: [^\n]+\n))*");
  EXPECT_TRUE(std::regex_match(out, frame)) << out;
  const std::string ending = std::string("tnc: ") + tncReturnText(run.rc) + "\n";
  // Guards the unsigned subtraction below, which would wrap round if the output were shorter than
  // the ending.
  ASSERT_GE(out.size(), ending.size());
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
}

TEST(TncTest, OnlyTheStepLimitRaisesTheStepLimit) {
  struct Case {
    const char* label;
    std::vector<double> low, up;
    double stepmx;
    bool raised;
  };
  // From (0, 0) the free minimum (1, 1) is about 1.41 away, so a limit of 0.01 has to grow. In the
  // second case the box stops each variable at 0.25, and steps shortened that way must not count
  // as a sign that stepmx is too small.
  const Case cases[] = {
      {"a small limit cuts the steps", {}, {}, 0.01, true},
      {"bounds cut the steps", {-0.5, -0.5}, {0.25, 0.25}, 10.0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Recorder recorder{{1.0, 1.0}, {1.0, 2.0}};
    std::vector<double> x = {0.0, 0.0}, g(2);
    double f = 0.0;
    std::ostringstream out;
    tnc(2, x.data(), &f, g.data(), &Recorder::call, &recorder,
        k.low.empty() ? nullptr : k.low.data(), k.up.empty() ? nullptr : k.up.data(), nullptr,
        nullptr, kTncMessageInfo, -1, -1, -1.0, k.stepmx, 0.0, 0.0, -1.0, -1.0, -1.0, -1.0, nullptr,
        &out);
    EXPECT_EQ(out.str().find("tnc: stepmx = ") != std::string::npos, k.raised) << out.str();
    const double expected = k.low.empty() ? 1.0 : 0.25;
    EXPECT_NEAR(x[0], expected, 1e-5);
    EXPECT_NEAR(x[1], expected, 1e-5);
  }
}

TEST(TncTest, ReturnTexts) {
  // The codes are literal numbers, so a shift is noticed even if the constants and their texts
  // move together.
  const std::pair<int, const char*> texts[] = {
      {-3, "Memory allocation failed"},
      {-2, "Invalid parameters (n<0)"},
      {-1, "Infeasible (low bound > up bound)"},
      {0, "Local minima reach (|pg| ~= 0)"},
      {1, "Converged (|f_n-f_(n-1)| ~= 0)"},
      {2, "Converged (|x_n-x_(n-1)| ~= 0)"},
      {3, "Maximum number of function evaluations reached"},
      {4, "Linear search failed"},
      {5, "All lower bounds are equal to the upper bounds"},
      {6, "Unable to progress"},
      {7, "User requested end of minimization"},
  };
  for (const auto& [code, text] : texts) EXPECT_STREQ(tncReturnText(code), text);
}

// The steps on a 2-variable quadratic with everything free and unit scaling.
class TncStepsTest : public ::testing::Test {
 protected:
  // problem keeps raw pointers into the fixture's vectors. Tests may change elements, as with
  // pivot[1] = 1, but must not resize the vectors.
  TncStepsTest() {
    problem.n = 2;
    problem.function = &Recorder::call;
    problem.state = &recorder;
    problem.low = low.data();
    problem.up = up.data();
    problem.xscale = xscale.data();
    problem.xoffset = xoffset.data();
    problem.pivot = pivot.data();
  }
  Recorder recorder{{1.0, 2.0}, {1.0, 4.0}};
  std::vector<double> low{-kInf, -kInf}, up{kInf, kInf}, xscale{1.0, 1.0}, xoffset{0.0, 0.0};
  std::vector<int> pivot{0, 0};
  TncProblem problem;
};

TEST_F(TncStepsTest, ZeroInnerIterationsGiveTheProjectedSteepestDescent) {
  // Holding variable 1 turns the gradient (-2, -16) into (-2, 0). Hence the norm 2.0 passed in,
  // and the direction (2, 0).
  pivot[1] = 1;
  std::vector<double> zsol(2), diagb{1.0, 1.0}, x{0.0, 0.0}, g{-2.0, -16.0}, zero(2, 0.0);
  int nfeval = 0;
  EXPECT_EQ(tncDirection(zsol.data(), diagb.data(), x.data(), g.data(), problem, 0, -1, &nfeval,
                         true, 0.0, 0.0, zero.data(), zero.data(), zero.data(), zero.data(), false,
                         1e-8, 2.0, 0.0),
            0);
  EXPECT_EQ(zsol, (std::vector<double>{2.0, 0.0}));
  EXPECT_EQ(nfeval, 0);
}

TEST_F(TncStepsTest, TheDirectionKeepsOneEvaluationForTheLineSearch) {
  std::vector<double> zsol(2), diagb{1.0, 1.0}, x{0.0, 0.0}, g{-2.0, -16.0}, zero(2, 0.0);
  // Four of five evaluations are used. A Hessian product would spend the last one, so the
  // direction falls back to minus the gradient, (2, 16).
  int nfeval = 4;
  EXPECT_EQ(tncDirection(zsol.data(), diagb.data(), x.data(), g.data(), problem, 2, 5, &nfeval,
                         true, 0.0, 0.0, zero.data(), zero.data(), zero.data(), zero.data(), false,
                         1e-8, std::hypot(2.0, 16.0), 0.0),
            0);
  EXPECT_EQ(nfeval, 4);
  EXPECT_EQ(zsol, (std::vector<double>{2.0, 16.0}));
  nfeval = 0;
  tncDirection(zsol.data(), diagb.data(), x.data(), g.data(), problem, 2, -1, &nfeval, true, 0.0,
               0.0, zero.data(), zero.data(), zero.data(), zero.data(), false, 1e-8,
               std::hypot(2.0, 16.0), 0.0);
  // Two Hessian products solve the 2-variable quadratic: the Newton step to the centre.
  EXPECT_EQ(nfeval, 2);
  // The second derivatives are 2 and 8, so the Newton step is 2 / 2 = 1 and 16 / 8 = 2.
  EXPECT_NEAR(zsol[0], 1.0, 1e-5);
  EXPECT_NEAR(zsol[1], 2.0, 1e-5);
}

TEST_F(TncStepsTest, LineSearchEdgeCases) {
  struct Case {
    const char* label;
    std::vector<double> zsol;
    double alpha, xbnd;
    int maxnfeval, nfeval;
    TncLineSearchResult result;
    int evaluations;
  };
  // Along (1, 2) the slope is -2 * 1 - 16 * 2 = -34, a descent; with the signs reversed it is +34
  // and is refused without an evaluation. A step of 1 lands exactly on the centre.
  const Case cases[] = {
      {"ascent direction", {-1.0, -2.0}, 1.0, 10.0, -1, 0, TncLineSearchResult::Fail, 0},
      {"evaluation limit reached", {1.0, 2.0}, 1.0, 10.0, 3, 3, TncLineSearchResult::MaxFun, 0},
      {"non-positive step", {1.0, 2.0}, 0.0, 10.0, -1, 0, TncLineSearchResult::Fail, 0},
      {"the Newton step is taken at once",
       {1.0, 2.0},
       1.0,
       10.0,
       -1,
       0,
       TncLineSearchResult::Ok,
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // The cases share the fixture's recorder, so its log is emptied before each count.
    recorder.points.clear();
    std::vector<double> x{0.0, 0.0}, gfull{-2.0, -16.0};
    // 17 is the value at the origin, 1 * 1 + 4 * 4, matching gfull; the failing cases must hand it
    // back unchanged.
    double f = 17.0, alpha = k.alpha;
    int nfeval = k.nfeval;
    EXPECT_EQ(tncLineSearch(problem, 0.25, 1e-12, k.xbnd, k.zsol.data(), x.data(), &f, &alpha,
                            gfull.data(), k.maxnfeval, &nfeval),
              k.result);
    EXPECT_EQ(static_cast<int>(recorder.points.size()), k.evaluations);
    if (k.result == TncLineSearchResult::Ok) {
      EXPECT_EQ(alpha, k.alpha);
      EXPECT_NEAR(x[0], 1.0, 1e-12);
      EXPECT_NEAR(x[1], 2.0, 1e-12);
      EXPECT_NEAR(f, 0.0, 1e-20);
    } else {
      EXPECT_EQ(x, (std::vector<double>{0.0, 0.0}));
      EXPECT_EQ(f, 17.0);
    }
  }
}

TEST_F(TncStepsTest, AStepBeyondTheBoundIsCutToIt) {
  std::vector<double> x{0.0, 0.0}, gfull{-2.0, -16.0}, zsol{1.0, 2.0};
  // The minimum along zsol is at step 1, beyond xbnd, so f is still falling at the limit. Since x
  // starts at 0 and zsol[0] is 1, point[0] equals the step length: the first trial must be 0.25,
  // not 3.
  double f = 17.0, alpha = 3.0;
  int nfeval = 0;
  const double xbnd = 0.25;
  EXPECT_EQ(tncLineSearch(problem, 0.25, 1e-12, xbnd, zsol.data(), x.data(), &f, &alpha,
                          gfull.data(), -1, &nfeval),
            TncLineSearchResult::Ok);
  ASSERT_FALSE(recorder.points.empty());
  EXPECT_DOUBLE_EQ(recorder.points[0][0], xbnd);
  for (const auto& point : recorder.points) EXPECT_LE(point[0], xbnd);
  EXPECT_LE(alpha, xbnd);
}

}  // namespace
}  // namespace conformer::forcefield
