// The formal charge an atom's bonds give it: the rule the SDF step's structure checks and the
// MOL2 reader share.
#pragma once

namespace model {

// The formal charge of an atom of the element (atomic number) whose bonds add up to the
// valence: four bonds to N or P, and three to O or S, give +1; two to N, one to O or S, and
// none to a lone halogen give -1; anything else 0.
int formalChargeOf(int element, int valence);

}  // namespace model
