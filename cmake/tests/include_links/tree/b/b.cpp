#include "b/b.h"
#include <vector>
