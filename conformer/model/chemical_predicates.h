// Functional-group and ring predicates over single atoms and pairs of atoms, used by the
// backbone perception, atom typing and the stereo tools.
#pragma once

#include <vector>

#include "conformer/model/handle_order.h"
#include "conformer/model/ring_set.h"

namespace conformer::model {

class Atom;

// Null gives false for these four.
bool isCarbonylCarbon(const Atom* atom);
bool isCarbonylOxygen(const Atom* atom);
bool isAlphaCarbon(const Atom* atom);
bool isDivalentOxygen(const Atom* atom);
// These need an atom.
bool isCarboxylicAcidOxygen(const Atom* atom);
bool isAmideNitrogen(const Atom* atom);
bool isSulfoneSulfur(const Atom* atom);
bool isSulfoxideSulfur(const Atom* atom);
int countSp2OxygenNeighbours(const Atom* atom);

// The chain's ring-atom test, optionally with the first ring holding the atom.
bool isRingAtom(const Atom* atom, AtomSet* ring = nullptr);
// Whether a ring of `size` atoms (0: any) holds the atom; the output receives all of them.
bool isInRingOfSize(const Atom* atom, unsigned size, RingList* rings = nullptr);
// True for a centre with at least four ring-system neighbours that fall into two or more
// groups of two or more not joined except through the centre (a spiro-type centre).
bool groupRingNeighbours(const Atom* atom, AtomSet* ringSystem = nullptr,
                         std::vector<AtomSet>* groups = nullptr);
// One atom list per ring, each sorted by atom index, the lists in lexicographic order.
void getRingAtomLists(const RingList& rings, std::vector<std::vector<Atom*>>& lists);
bool findCommonAtom(const AtomSet& a, const AtomSet& b, Atom** common = nullptr);
bool findSharedRings(const Atom* a, const Atom* b, RingList* rings = nullptr);
int getSharedRingSystemSize(const Atom* a, const Atom* b, AtomSet* ringSystem = nullptr);
int getSharedRingSize(const Atom* a, const Atom* b, AtomSet* ring = nullptr);

}  // namespace conformer::model
