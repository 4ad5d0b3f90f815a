// The graph matcher's search for atom mappings between two molecule views, which the model
// calls and the SMARTS library, which owns the matcher, installs.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "conformer/model/handle_order.h"

namespace conformer::model {

class Atom;
class MatchMolWrapper;

// A GraphMatcher::Mapping of two views: position k of `first` (atoms of the first view)
// goes to position k of `second` (atoms of the second view); the pairs stand in the order
// the search added them.
using AtomMapping = std::pair<std::vector<Atom*>, std::vector<Atom*>>;

// Whether an atom of the first view may go to an atom of the second.
using AtomTest = bool (*)(Atom* first, Atom* second);

// GraphMatcher::match over the two views' getAtoms lists: the induced mappings (bonded
// atoms go to atoms whose bond passes Bond::hasSameType, unbonded ones to unbonded ones)
// whose pairs pass `test`, in search order. Mappings of fewer than `minSize` atoms are not recorded
// (0: the smaller atom count); with `raiseMinimum` each recorded mapping's size becomes the
// minimum; the search stops after `maxMappings` mappings (0: no limit). Empty views give no
// mapping.
// The SMARTS library's matcher over its GraphMatcher (Hooks::viewMatcher).
using ViewMatcher = std::function<std::vector<AtomMapping>(
    MatchMolWrapper& first, MatchMolWrapper& second, AtomTest test, unsigned minSize,
    bool raiseMinimum, unsigned maxMappings)>;

}  // namespace conformer::model
