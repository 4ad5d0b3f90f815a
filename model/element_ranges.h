// The parts of the element table's index range: what the records below the store need to know
// of an element number without the table itself.
#pragma once

namespace model {

inline constexpr int kLastElementIndex = 299;
// Entries 201 onward are the coarse-grained bead pseudo-elements.
inline constexpr int kFirstBeadElement = 201;
// The dummy entries at the end of the table's element part start here (the ghost atom;
// Gaussian's dummy atom -1 and ghost -2 are stored as 111 and 109).
inline constexpr int kFirstDummyElement = 109;

}  // namespace model
