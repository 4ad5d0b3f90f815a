// What makes a molecule a monomer: its backbone from head to tail over its bonds, and the
// checks its ends must pass, over the bonds and counts given.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mdtools {

// Bonds as atom-number pairs (from 1), in the molecule's bond order.
using MonomerBonds = std::vector<std::pair<int, int>>;

// The atoms of the shortest bond path from head to tail, head first: breadth first from the
// tail over the bond list, the first bond in list order that reaches an atom fixing its
// predecessor. Bonds naming an atom outside 1..atomCount are passed over. Empty when the head
// cannot be reached.
std::vector<int> BackbonePath(const MonomerBonds& bonds, int atomCount, int head, int tail);

// Why head and tail cannot end a monomer of `molecules` molecules and `atoms` atoms (the
// dipole arrow's left out), in the order the window asks: one molecule, both ends atoms of it,
// neither bonded twice. Empty when they can.
std::string MonomerEndsRefusal(const MonomerBonds& bonds, int molecules, int atoms, int head,
                               int tail);

}  // namespace mdtools
