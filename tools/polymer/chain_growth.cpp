#include "tools/polymer/chain_growth.h"

namespace polymer {
namespace {

// Steps back a chain may take per unit joined. A dead end comes from the last few units, so
// a handful per unit frees a chain of gauche-capped units; past that the trial is lost and
// the chain builder starts its next one.
constexpr int kStepsBackPerUnit = 20;

}  // namespace

ChainGrowth::ChainGrowth(TDLSystem& chain, double ccdistance, double spread,
                         RandomGenerator& random)
    : m_chain(chain), m_ccdistance(ccdistance), m_spread(spread), m_random(random) {}

bool ChainGrowth::join(const TDLSystem& unit, bool reverse) {
  // The units still to place, the next one last: a step back puts the unit it takes away
  // on top, so that it is placed again before the one that found no room.
  std::vector<Placement> pending{{&unit, reverse, {}}};
  while (!pending.empty()) {
    Placement next = pending.back();
    next.mark = MarkChain(m_chain);
    if (AttachUnit(m_chain, *next.unit, next.reverse, m_ccdistance, m_spread, m_random)) {
      m_placed.push_back(next);
      pending.pop_back();
      continue;
    }
    // The first unit has no torsion of its own to draw again.
    const int budget = kStepsBackPerUnit * static_cast<int>(m_placed.size() + pending.size());
    if (m_placed.size() < 2 || m_stepsBack >= budget) return false;
    ++m_stepsBack;
    DetachLastUnit(m_chain, m_placed.back().mark, m_spread);
    pending.push_back(m_placed.back());
    m_placed.pop_back();
  }
  return true;
}

}  // namespace polymer
