// Fortran records as a Ferrunel run writes them, for the tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace ferrunel::testing {

// Fortran records as a run writes them.
class Records {
 public:
  Records& ints(std::initializer_list<std::int32_t> v) { return add(v.begin(), v.size()); }
  Records& reals(std::initializer_list<float> v) { return add(v.begin(), v.size()); }
  Records& text(const std::string& s) { return raw(s); }
  Records& pairs(std::initializer_list<std::pair<std::int32_t, float>> v) {
    std::string r;
    for (const auto& [code, value] : v) {
      r.append(reinterpret_cast<const char*>(&code), 4);
      r.append(reinterpret_cast<const char*>(&value), 4);
    }
    return raw(r);
  }
  Records& raw(const std::string& r, std::int32_t claimed = -1) {
    const std::int32_t n = claimed >= 0 ? claimed : static_cast<std::int32_t>(r.size());
    m_bytes.append(reinterpret_cast<const char*>(&n), 4).append(r);
    m_bytes.append(reinterpret_cast<const char*>(&n), 4);
    return *this;
  }
  const std::string& bytes() const { return m_bytes; }

 private:
  template <class T>
  Records& add(const T* p, std::size_t n) {
    return raw(std::string(reinterpret_cast<const char*>(p), 4 * n));
  }
  std::string m_bytes;
};

// Record B: the entry count, one integer and 80 unused bytes.
inline std::string cellHeader(std::int32_t entries) {
  std::string r(88, '\0');
  std::memcpy(r.data(), &entries, 4);
  return r;
}

inline Records header() {
  Records r;
  r.ints({2, 3, 1}).text("Si   O    ").ints({1, 2, 2}).ints({1, 2});
  return r;
}

}  // namespace ferrunel::testing
