// A 64-bit FNV-1a checksum in hex, for tests that pin down outputs too large to keep as files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::testing {

inline std::string checksum(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  static const char digits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) hex[static_cast<std::size_t>(i)] = digits[h & 15];
  return hex;
}

}  // namespace platform::testing
