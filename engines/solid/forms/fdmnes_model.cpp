#include "engines/solid/forms/fdmnes_model.h"

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_cell.h"
#include "model/store_symbols.h"
#include "model/view_frame.h"

namespace solid {

FDMNESCrystal fdmnesCrystalOfModel() {
  FDMNESCrystal crystal;
  try {
    // The cell is stored in the model's own frame, not as the view has turned it; the atoms
    // are taken into that frame on copies, so the shown molecule does not move.
    const std::vector<model::TVector3> own =
        model::StoredOrientationPositions(model::moleculeAtomCount());
    const char* const axes = "xyz";
    for (int k = 0; k < 3; ++k)
      model::WriteDebugLog(std::string("cellorg") + axes[k] + " " +
                           model::FloatToStrDot(model::MDCellOrigin[k]));
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k)
        model::WriteDebugLog("cellvec" + std::to_string(v + 1) + axes[k] + " " +
                             model::FloatToStrDot(model::MDCellVectors[v][k]));
    const model::MoleculeCell cell = md::mainCell();
    (void)md::TMD::GetLengthAngles(cell, crystal.a, crystal.b, crystal.c, crystal.alpha,
                                   crystal.beta, crystal.gamma);
    const model::MoleculeStore& s = model::Store();
    for (std::size_t i = 0; i < own.size(); ++i) {
      const model::TVector3 f = md::TMD::GetFractionalCoordinate(cell, own[i]);
      crystal.sites.push_back({s.AtomElement[static_cast<int>(i) + 1], f.x, f.y, f.z});
    }
  } catch (const std::exception& e) {
    crystal.sites.clear();
    crystal.failure = e.what();
  }
  return crystal;
}

FDMNESCrystal fdmnesCrystalFor(const FDMNESKeywords& k) {
  return k.ParamSave.Debug ? FDMNESCrystal{} : fdmnesCrystalOfModel();
}

std::string StartFDMNES(const std::string& path, FDMNESKeywords& k, const std::string& program,
                        const QENote& note) {
  const FDMNESStart start = PrepareFDMNESStart(path, k, program, model::MDCellSet, note);
  if (!start.ready) return start.failure;
  return FinishFDMNESStart(start, k, fdmnesCrystalFor(k), note);
}

}  // namespace solid
