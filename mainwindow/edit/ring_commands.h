// Which ring Build Ring closes between two terminal atoms, from their neighbours and
// distances.
#pragma once

namespace edit {

enum class RingKind {
  None,
  // Terminal atoms on two bonded atoms: each becomes "-CHCH-", six-membered.
  SixOnBondedPair,
  // Terminal atoms on two atoms with a common neighbour: "-CH-" and "-CHCH-", six-membered.
  SixAcrossCommon,
  // Terminal atoms on two atoms further apart: each becomes "-CH-", five-membered.
  Five,
  // Two terminal atoms almost on one spot: the first becomes "-CH-" bonded to the second's
  // neighbour, and the second goes.
  Overlapping,
};

struct RingPlan {
  RingKind kind = RingKind::None;
  int x = 0;  // the only neighbour of a
  int y = 0;  // the only neighbour of b
};

// The ring for terminal atoms a and b (display coordinates, Å). None unless each has exactly
// one neighbour, when both share that neighbour, or when no distance rule fits.
RingPlan PlanRing(int a, int b);

}  // namespace edit
