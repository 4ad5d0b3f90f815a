// The folders a test program reads: its library's tests/data, the build tree's program folder
// and the source tree. Each test program gets a small generated source that defines the three,
// so the compiled tests themselves never hold the checkout's path and a fresh clone still
// finds them in the compiler cache.
#pragma once

const char* qvTestDataDir();
const char* qvProgramDir();
const char* qvSourceDir();
// The source tree's folder + "/" + relative, kept for the life of the program.
const char* qvSourcePath(const char* relative);
