# Runs SciPy's truncated-Newton minimiser with simple bounds on one of the peer test's
# problems and prints "rc nfeval x..." on stdout; its own messages go to stderr.
# Usage: tnc_peer.py problem messages maxfun
import sys

import numpy as np
from scipy.optimize import fmin_tnc


def rosenbrock(x):
    a = 1.0 - x[0]
    b = x[1] - x[0] * x[0]
    return a * a + 100.0 * b * b, np.array([-2.0 * a - 400.0 * x[0] * b, 200.0 * b])


def quadratic(x):
    c = [1.0, -2.0, 3.0, 0.5]
    w = [1.0, 10.0, 0.1, 4.0]
    f = sum(w[j] * (x[j] - c[j]) ** 2 for j in range(4))
    return f, np.array([2.0 * w[j] * (x[j] - c[j]) for j in range(4)])


PROBLEMS = {
    "rosenbrock": (rosenbrock, [-1.2, 1.0], None),
    "rosenbrock-box": (rosenbrock, [-1.2, 2.0], [(-2.0, 2.0), (1.5, 3.0)]),
    "quadratic-box": (quadratic, [0.0, 0.0, 0.0, 0.0],
                      [(-1.0, 0.5), (-1.0, 1.0), (None, None), (0.0, 5.0)]),
}

function, start, bounds = PROBLEMS[sys.argv[1]]
x, nfeval, rc = fmin_tnc(function, start, bounds=bounds, messages=int(sys.argv[2]),
                         maxfun=int(sys.argv[3]))
print(rc, nfeval, " ".join(repr(float(v)) for v in x))
