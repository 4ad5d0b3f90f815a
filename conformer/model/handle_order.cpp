/*
 * Numbers handles from 1 upwards, so null, which counts as 0, sorts before them.
 */
#include "conformer/model/handle_order.h"

#include <atomic>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"

namespace conformer::model {

std::uint64_t nextHandleSerial() {
  static std::atomic<std::uint64_t> next{1};
  // Relaxed order suffices: the atomic add alone keeps numbers unique.
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t handleSerial(const Atom* atom) {
  return atom ? atom->m_serial : 0;
}

std::uint64_t handleSerial(const Bond* bond) {
  return bond ? bond->m_serial : 0;
}

}  // namespace conformer::model
