// ChainGrowth: joins the units of one chain in turn and steps back past dead ends.
#pragma once

#include <vector>

#include "tools/polymer/dl_system.h"
#include "tools/polymer/random_generator.h"
#include "tools/polymer/unit_attachment.h"

namespace polymer {

class ChainGrowth {
 public:
  // Grows `chain` (held by reference, normally empty at the start) with bonds of `ccdistance`
  // Å; `spread` is the clash distance of AttachUnit.
  ChainGrowth(TDLSystem& chain, double ccdistance, double spread, RandomGenerator& random);

  // Joins `unit` (kept by reference until the growth ends) behind the chain. When no torsion
  // fits, the units joined before it are taken back and placed anew, newest first, within a
  // budget of steps back for the whole chain. False when the budget runs out or the first
  // unit alone leaves no room; the chain then holds a part of the units.
  [[nodiscard]] bool join(const TDLSystem& unit, bool reverse);

  int stepsBack() const { return m_stepsBack; }

 private:
  struct Placement {
    const TDLSystem* unit;
    bool reverse;
    JoinMark mark;
  };

  TDLSystem& m_chain;
  double m_ccdistance;
  double m_spread;
  RandomGenerator& m_random;
  std::vector<Placement> m_placed;
  int m_stepsBack = 0;
};

}  // namespace polymer
