#include "test_paths.h"

#include <mutex>
#include <set>
#include <string>

const char* qvSourcePath(const char* relative) {
  // A set's nodes never move, so the texts handed out stay valid.
  static std::mutex guard;
  static std::set<std::string> paths;
  const std::lock_guard<std::mutex> lock(guard);
  return paths.insert(std::string(qvSourceDir()) + "/" + relative).first->c_str();
}
