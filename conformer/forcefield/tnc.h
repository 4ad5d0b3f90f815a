// Bound-constrained truncated-Newton minimisation (tnc, version 1.3) with its return codes
// and messages.
#pragma once

#include <iosfwd>

namespace molecule {

// Evaluates at x (n doubles): the value into *f, the gradient into g; returns 0, or nonzero to
// end the minimisation with code 7.
using TncFunction = int (*)(double x[], double* f, double g[], void* state);

enum TncMessages {
  TNC_MSG_NONE = 0,
  TNC_MSG_ITER = 1,
  TNC_MSG_INFO = 2,
  TNC_MSG_VERS = 4,
  TNC_MSG_EXIT = 8,
  TNC_MSG_ALL = 15
};

enum TncReturnCode {
  TNC_MINRC = -3,
  TNC_ENOMEM = -3,
  TNC_EINVAL = -2,
  TNC_INFEASIBLE = -1,
  TNC_LOCALMINIMUM = 0,
  TNC_FCONVERGED = 1,
  TNC_XCONVERGED = 2,
  TNC_MAXFUN = 3,
  TNC_LSFAIL = 4,
  TNC_CONSTANT = 5,
  TNC_NOPROGRESS = 6,
  TNC_USERABORT = 7
};

// The text of a return code; "Unknown return code" outside -3..7.
const char* tncReturnText(int code);

// Minimises the callback's function over low <= x <= up from x, which holds the solution on
// return, with *f and g (may be null) the value and gradient there. low, up (null: no bound),
// scale (null: from the bounds; 0 fixes a variable) and offset (null: from the bounds) are
// read only. The messages bits select what goes to `output` (nothing when it is null): 1 the
// iteration table, 2 information lines, 4 the version lines, 8 the exit text. Negative maxCGit,
// eta outside [0, 1), stepmx, accuracy, ftol, xtol, pgtol and rescale below their floors take
// their defaults; a negative maxnfeval sets no limit. *nfeval (may be null) counts the calls of
// the callback. Returns a TncReturnCode; the callback is never called outside the bounds.
int tnc(int n, double x[], double* f, double g[], TncFunction function, void* state,
        const double low[], const double up[], const double scale[], const double offset[],
        int messages, int maxCGit, int maxnfeval, double eta, double stepmx, double accuracy,
        double fmin, double ftol, double xtol, double pgtol, double rescale, int* nfeval,
        std::ostream* output = nullptr);

}  // namespace molecule
