/*
 * Builds the builder's ten summary lines from a crystal model: the constants and cell vectors come
 * from the crystal it holds and share one three-decimal mask, while the atom count comes from the
 * model itself.
 */
#include "crystal/builder/summary.h"

#include "crystal/crystal_file.h"
#include "crystal/crystal_model.h"

namespace crystal::builder {

std::vector<std::string> MakeSummaryLines(const TCrystalModel& model) {
  const model::TCrystal& c = model.m_Crystal;
  const std::string mask = "###0.000";
  return {
      "Lattice Constants",
      VectorToText({c.GetAA(), c.GetBB(), c.GetCC()}, mask) + " " +
          VectorToText({c.GetAL(), c.GetBE(), c.GetGA()}, mask),
      "",
      "Translation Vector",
      VectorToText(c.m_vA, mask),
      VectorToText(c.m_vB, mask),
      VectorToText(c.m_vC, mask),
      "",
      "Number of Atoms (displayed)",
      std::to_string(model.GetVisibleAtomCount()),
  };
}

}  // namespace crystal::builder
