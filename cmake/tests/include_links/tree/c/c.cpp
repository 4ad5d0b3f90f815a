#include "c/c.h"
#include "a/a.h"
#include "cmake/test_paths.h"
