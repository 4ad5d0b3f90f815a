// A sample for the direct-writer check: an output stream is named, a read and a comment are not.
#include <cstdio>
#include <fstream>

void save(const char* path) {
  // A std::ofstream named in a comment alone is not named.
  std::ofstream out(path);
  std::FILE* in = std::fopen(path, "rb");
}
