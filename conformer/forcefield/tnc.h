// Bound-constrained truncated-Newton minimisation (tnc, version 1.3) with its return codes
// and messages.
#pragma once

#include <iosfwd>

namespace conformer::forcefield {

// Evaluates at x (n doubles): the value into *f, the gradient into g; returns 0, or nonzero to
// end the minimisation with code 7.
using TncFunction = int (*)(double x[], double* f, double g[], void* state);

// Bits of the messages argument.
inline constexpr int kTncMessagesNone = 0;
inline constexpr int kTncMessageIterations = 1;
inline constexpr int kTncMessageInfo = 2;
inline constexpr int kTncMessageVersion = 4;
inline constexpr int kTncMessageExit = 8;
inline constexpr int kTncMessagesAll = 15;

// Return codes.
inline constexpr int kTncLowestCode = -3;
inline constexpr int kTncNoMemory = -3;
inline constexpr int kTncInvalidParameters = -2;
inline constexpr int kTncInfeasible = -1;
inline constexpr int kTncLocalMinimum = 0;
inline constexpr int kTncFunctionConverged = 1;
inline constexpr int kTncStepConverged = 2;
inline constexpr int kTncMaxFunctionEvaluations = 3;
inline constexpr int kTncLineSearchFailed = 4;
inline constexpr int kTncConstant = 5;
inline constexpr int kTncNoProgress = 6;
inline constexpr int kTncUserAbort = 7;

// The text of a return code; "Unknown return code" outside -3..7.
const char* tncReturnText(int code);

// Minimises the callback's function over low <= x <= up from x, which holds the solution on
// return, with *f and g (may be null) the value and gradient there. low, up (null: no bound),
// scale (null: from the bounds; 0 fixes a variable) and offset (null: from the bounds) are
// read only. The messages bits select what goes to `output` (nothing when it is null): 1 the
// iteration table, 2 information lines, 4 the version lines, 8 the exit text. Negative maxCGit,
// eta outside [0, 1), stepmx, accuracy, ftol, xtol, pgtol and rescale below their floors take
// their defaults; a negative maxnfeval sets no limit. *nfeval (may be null) counts the calls of
// the callback. Returns one of the codes above; the callback is never called outside the bounds.
int tnc(int n, double x[], double* f, double g[], TncFunction function, void* state,
        const double low[], const double up[], const double scale[], const double offset[],
        int messages, int maxCGit, int maxnfeval, double eta, double stepmx, double accuracy,
        double fmin, double ftol, double xtol, double pgtol, double rescale, int* nfeval,
        std::ostream* output = nullptr);

}  // namespace conformer::forcefield
