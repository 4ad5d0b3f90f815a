// A sample for the direct-writer check: an append and a write-only open are named.
#include <cstdio>
#include <fcntl.h>

void append(const char* path) {
  std::FILE* f = std::fopen(path, "a");
  const int fd = ::open(path, O_WRONLY);
}
