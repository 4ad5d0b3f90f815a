#include "engines/run.h"
