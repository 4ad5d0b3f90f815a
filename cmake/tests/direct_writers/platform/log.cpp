// A sample for the direct-writer check: a listed file's live log is not named.
#include <fcntl.h>

int openLog(const char* path) { return ::open(path, O_WRONLY | O_APPEND); }
