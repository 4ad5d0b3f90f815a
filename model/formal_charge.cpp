#include "model/formal_charge.h"

namespace model {

namespace {

// Elements 9, 17, 35, 53: the halogens that stand alone only as halide ions.
bool isHalogen(int element) {
  return element == 9 || element == 17 || element == 35 || element == 53;
}

}  // namespace

int formalChargeOf(int element, int valence) {
  switch (element) {
    case 7:
    case 15:
      return valence == 4 ? 1 : valence == 2 ? -1 : 0;
    case 8:
    case 16:
      return valence == 3 ? 1 : valence == 1 ? -1 : 0;
    default:
      // A halogen with no bond at all is a halide ion.
      return isHalogen(element) && valence == 0 ? -1 : 0;
  }
}

}  // namespace model
