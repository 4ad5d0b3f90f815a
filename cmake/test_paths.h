// The folders a test program reads: its library's tests/data and the build tree's program
// folder. Each test program gets a small generated source that defines both, so the compiled
// tests themselves never hold the checkout's path and a fresh clone still finds them in the
// compiler cache.
#pragma once

const char* qvTestDataDir();
const char* qvProgramDir();
