#include "engines/md/gromacs/gromacs_run.h"

#include <gtest/gtest.h>

#include "engines/md/gromacs/gromacs.h"

namespace gromacs {
namespace {}  // namespace
}  // namespace gromacs
