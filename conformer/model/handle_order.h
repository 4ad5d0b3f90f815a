// The order of atom and bond handles in the model's sets and maps (std::set<Atom*>,
// std::map<Bond*, …>): the order in which the objects were made, not that of their addresses.
// Ring perception, symmetry classes and the SMILES and SMARTS code walk these containers, so
// with address order their results would follow the allocator: a copy of a molecule could list
// a ring's atoms in another order than its source, and the optimised build (whose allocator
// hands freed blocks out again at once) would choose otherwise than a build that never does.
// Every header that declares Atom or Bond includes this one, so no container of handles is
// made without it.
#pragma once

#include <cstdint>
#include <functional>

namespace conformer::model {
class Atom;
class Bond;

// A number no other atom or bond of the process has, rising in the order they are made.
std::uint64_t nextHandleSerial();
// The object's number (0 for null).
std::uint64_t handleSerial(const Atom* atom);
std::uint64_t handleSerial(const Bond* bond);

struct HandleOrder {
  template <class T>
  bool operator()(const T* a, const T* b) const {
    return handleSerial(a) < handleSerial(b);
  }
};
}  // namespace conformer::model

template <>
struct std::less<conformer::model::Atom*> : conformer::model::HandleOrder {};
template <>
struct std::less<const conformer::model::Atom*> : conformer::model::HandleOrder {};
template <>
struct std::less<conformer::model::Bond*> : conformer::model::HandleOrder {};
template <>
struct std::less<const conformer::model::Bond*> : conformer::model::HandleOrder {};
