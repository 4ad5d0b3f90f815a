// A sample for the direct-writer check: a test's fixture file is not named.
#include <fstream>

void fixture() { std::ofstream("fixture.txt") << "x"; }
