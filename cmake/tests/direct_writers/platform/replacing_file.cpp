// A sample for the direct-writer check: the writer itself is not named.
#include <fcntl.h>

int openTemporary(const char* folder) { return ::open(folder, O_TMPFILE | O_WRONLY); }
