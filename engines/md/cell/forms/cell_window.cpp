#include "engines/md/cell/forms/cell_window.h"

#include <utility>
#include <vector>

#include "engines/md/cell/md_cell.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/settings_location.h"

namespace md {

RunContext runContextFromWindow(bool runWithJM) {
  RunContext context;
  context.moleculeChanged = model::Store().MoleculeChanged;
  context.language = model::Language;
  context.userName = model::UserName;
  context.appPath = model::AppPath;
  context.queueFolder = model::UserFolder();
  context.jobManager = runWithJM;
  context.setMoleculeChanged = [](int mark) { model::Store().MoleculeChanged = mark; };
  return context;
}

void PackPBC() {
  model::MoleculeStore& s = model::Store();
  std::vector<TVector3> positions;
  positions.reserve(static_cast<std::size_t>(s.AtomCount));
  for (int i = 1; i <= s.AtomCount; ++i) positions.push_back({s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
  std::vector<std::pair<int, int>> bonds;
  bonds.reserve(static_cast<std::size_t>(s.BondCount));
  for (int b = 1; b <= s.BondCount; ++b) bonds.emplace_back(s.BondAtom1[b], s.BondAtom2[b]);
  const std::vector<TVector3> drawn = TMD::PackedPositions(positions, bonds);
  for (int i = 1; i <= s.AtomCount; ++i) {
    const TVector3& p = drawn[static_cast<std::size_t>(i - 1)];
    s.AtomDrawX[i] = p.x;
    s.AtomDrawY[i] = p.y;
    s.AtomDrawZ[i] = p.z;
  }
}

}  // namespace md
