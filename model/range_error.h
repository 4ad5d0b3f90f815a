// The error the store's containers and value types throw for an index or value out of range.
#pragma once

#include <stdexcept>
#include <string>

namespace model {

// Thrown where the original run time raised its range-check error; the message names the
// index (or value) and the valid range.
class RangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

}  // namespace model
