// TAtomParam: an element table of its own, read from the element and settings file.
#pragma once

#include <string>

#include "model/element_table.h"
#include "model/fixed_array.h"
#include "model/rgb.h"

namespace model {

class TAtomParam {
 public:
  // An empty table.
  static TAtomParam Create() { return TAtomParam(); }

  // When the file exists, reads its table: the second field of the first line is the element
  // count (above 200 taken as 101), then one line per element from index 0 (index, symbol,
  // radius, colour RRRGGGBBB, mass, covalent radius, optional type), then, when present, the
  // background, bond and text colour lines. A missing file leaves the table as it was; a
  // malformed line throws ParseError and also leaves it as it was. The flag changes nothing.
  void ReadParam(const std::string& fileName, int flag);
  // Covalent radius of element index i (0 .. 299) in Å; RangeError outside.
  double GetCovalentRadius(int i) const { return m_covalentRadius[i]; }
  // No element of this table counts as a dummy.
  bool IsDummyAtom(int i) const {
    (void)i;
    return false;
  }

  int m_count = 0;
  ElementTexts m_element;
  ElementValues m_radius;
  FixedArray<TRGB, 0, kLastElementIndex> m_rgb;
  ElementValues m_mass;
  ElementValues m_covalentRadius;
  ElementTexts m_type;
  TRGB m_rgbBack{200, 255, 255};
  TRGB m_rgbBond{200, 200, 200};
  TRGB m_rgbText{0, 0, 0};
};

// A colour written as nine digits RRRGGGBBB (the first nine characters of `text`); nothing
// when they are not nine digits with each channel within 0 .. 255.
[[nodiscard]] bool ParseRgb9(const std::string& text, TRGB& colour);

}  // namespace model
