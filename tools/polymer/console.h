// Where the polymer library reports: progress lines, messages and fatal errors.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

namespace polymer {

// The two streams a tool reports on: progress on `out`, messages on `err`. Every line is
// flushed as it is written, so a log that merges both keeps their order.
struct Console {
  std::ostream& out;
  std::ostream& err;

  void progress(const std::string& line) const;
  void message(const std::string& line) const;

  // Standard output and standard error.
  static const Console& standard();
};

// A fault that ends the tool with exit code 1 (an invalid type code, a missing force-field
// parameter). what() is the full line the tool prints on standard error.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace polymer
