#include "analysis/plot.h"
