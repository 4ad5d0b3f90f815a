// Checks tnc against SciPy's truncated-Newton minimiser with simple bounds on the same
// problems with the same settings: the same return code, solution and evaluation count, and
// where the paths stay in step, the same iteration table and exit text line for line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/tnc.h"
#include "platform/run_captured.h"

namespace conformer::forcefield {
namespace {

const std::string kScript = std::string(QV_TEST_DATA_DIR) + "/tnc_peer.py";
constexpr double kInf = std::numeric_limits<double>::infinity();

int rosenbrock(double x[], double* f, double g[], void*) {
  const double a = 1.0 - x[0], b = x[1] - x[0] * x[0];
  *f = a * a + 100.0 * b * b;
  g[0] = -2.0 * a - 400.0 * x[0] * b;
  g[1] = 200.0 * b;
  return 0;
}

int quadratic(double x[], double* f, double g[], void*) {
  const double c[] = {1.0, -2.0, 3.0, 0.5}, w[] = {1.0, 10.0, 0.1, 4.0};
  *f = 0.0;
  for (int j = 0; j < 4; ++j) {
    *f += w[j] * (x[j] - c[j]) * (x[j] - c[j]);
    g[j] = 2.0 * w[j] * (x[j] - c[j]);
  }
  return 0;
}

// One line of the messages: an iteration row with its counts and function value, or a text
// line without the number an information line ends with.
struct MessageLine {
  std::string text;
  int iteration = -1, evaluations = -1;
  double value = 0.0;
};

std::vector<MessageLine> parseMessages(const std::string& messages) {
  std::vector<MessageLine> lines;
  std::istringstream in(messages);
  std::string line;
  while (std::getline(in, line)) {
    MessageLine parsed;
    std::istringstream fields(line);
    if (line.rfind("tnc: ", 0) != 0 &&
        fields >> parsed.iteration >> parsed.evaluations >> parsed.value) {
      lines.push_back(parsed);
      continue;
    }
    const std::size_t equals = line.rfind(" = ");
    parsed.iteration = parsed.evaluations = -1;
    parsed.text =
        line.substr(0, equals == std::string::npos || line.back() == ')' ? line.size() : equals);
    lines.push_back(parsed);
  }
  return lines;
}

// The two runs take the same steps and print the same lines; the function values agree to
// about seven digits, as the last digits drift apart through the finite-difference Hessian
// products, and the sums of squares and the numbers of the information lines are not
// compared.
void expectSameMessages(const std::string& ours, const std::string& theirs) {
  const auto a = parseMessages(ours), b = parseMessages(theirs);
  ASSERT_EQ(a.size(), b.size()) << ours << "\n" << theirs;
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(a[i].text, b[i].text);
    EXPECT_EQ(a[i].iteration, b[i].iteration);
    EXPECT_EQ(a[i].evaluations, b[i].evaluations);
    EXPECT_NEAR(a[i].value, b[i].value, 1e-6 * std::fabs(b[i].value));
  }
}

TEST(TncPeerTest, AgreesWithScipy) {
  struct Case {
    const char* name;
    TncFunction function;
    std::vector<double> start, low, up;
    int maxfun;
    // Whether the iteration tables are compared; the runs without bounds are long enough
    // for the drift of the last digits to change the later steps.
    bool sameTable;
  };
  const Case cases[] = {
      {"rosenbrock", rosenbrock, {-1.2, 1.0}, {}, {}, 1000, false},
      {"rosenbrock-box", rosenbrock, {-1.2, 2.0}, {-2.0, 1.5}, {2.0, 3.0}, 1000, true},
      {"quadratic-box",
       quadratic,
       {0.0, 0.0, 0.0, 0.0},
       {-1.0, -1.0, -kInf, 0.0},
       {0.5, 1.0, kInf, 5.0},
       1000,
       true},
      {"rosenbrock", rosenbrock, {-1.2, 1.0}, {}, {}, 12, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " maxfun " + std::to_string(k.maxfun));
    const int messages =
        k.sameTable ? kTncMessageIterations | kTncMessageInfo | kTncMessageExit : kTncMessagesNone;
    ASSERT_EQ(k.low.empty(), k.up.empty());
    const auto peer = platform::runCaptured(
        "/usr/bin/python3", {kScript, k.name, std::to_string(messages), std::to_string(k.maxfun)});
    ASSERT_EQ(peer.exitCode, 0) << peer.err;
    std::istringstream answer(peer.out);
    int peerRc = 0, peerNfeval = 0;
    answer >> peerRc >> peerNfeval;
    std::vector<double> peerX(k.start.size());
    for (double& v : peerX) answer >> v;
    ASSERT_TRUE(answer) << peer.out;

    std::vector<double> x = k.start, g(x.size());
    double f = 0.0;
    int nfeval = 0;
    std::ostringstream out;
    const int rc = tnc(static_cast<int>(x.size()), x.data(), &f, g.data(), k.function, nullptr,
                       k.low.empty() ? nullptr : k.low.data(), k.up.empty() ? nullptr : k.up.data(),
                       nullptr, nullptr, messages, -1, k.maxfun, -1.0, 0.0, 0.0, 0.0, -1.0, -1.0,
                       -1.0, -1.0, &nfeval, &out);
    EXPECT_EQ(rc, peerRc) << tncReturnText(rc);
    for (std::size_t j = 0; j < x.size(); ++j) EXPECT_NEAR(x[j], peerX[j], 1e-3);
    if (k.sameTable) {
      expectSameMessages(out.str(), peer.err);
      EXPECT_EQ(nfeval, peerNfeval);
    } else {
      EXPECT_NEAR(nfeval, peerNfeval, 0.1 * peerNfeval + 2);
    }
  }
}

}  // namespace
}  // namespace conformer::forcefield
