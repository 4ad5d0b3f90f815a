// The one call that installs the conformer search's operators (and the force field's
// monitors they measure with) into the molecule model. Programs and tests make it first: a
// static registration inside a static library could be dropped by the linker.
#pragma once

namespace conformer::search {

void installSearchOperators();

}  // namespace conformer::search
