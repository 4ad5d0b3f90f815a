// A sample for the direct-writer check: listed, but writing nothing directly any more.
#include "model/replacing_file.h"

void save(const char* path) { model::WriteFileReplacing(path, "x"); }
