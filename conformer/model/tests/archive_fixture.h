// Molecules through binary archives for the tests: the bytes of one, and a read that may be
// cut short. Such a read leaves the objects it had created without an owner (the library
// cannot hand them back), so the leak checker is paused while it runs; the deep copies only
// ever read archives they have just written whole.
#pragma once

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <memory>
#include <sstream>
#include <string>

#include "conformer/model/molecule.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define QV_HAS_LSAN 1
#endif
#endif

namespace conformer::model::testing {

inline std::string archiveOf(const Molecule* m) {
  std::ostringstream bytes;
  {
    boost::archive::binary_oarchive out(bytes);
    out << m;
  }
  return bytes.str();
}

// Throws the library's archive exception when `bytes` end early.
inline std::unique_ptr<Molecule> readArchive(const std::string& bytes) {
  struct LeaksIgnored {
#ifdef QV_HAS_LSAN
    LeaksIgnored() {
      __lsan_disable();
    }
    ~LeaksIgnored() {
      __lsan_enable();
    }
#endif
  } ignored;
  (void)ignored;
  std::istringstream in(bytes);
  boost::archive::binary_iarchive archive(in);
  Molecule* m = nullptr;
  archive >> m;
  return std::unique_ptr<Molecule>(m);
}

}  // namespace conformer::model::testing
