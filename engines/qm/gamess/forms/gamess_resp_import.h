// The RESP charges of a GAMESS punch file brought into the main molecule: the "RESP charges"
// command's route (gamess_resp.h) and the read of the MOL2 it ends with.
#pragma once

#include <string>

#include "engines/qm/gamess/gamess_resp.h"

namespace qm::gamess {

// makeRespMol2 on the punch the user chose, then the read of <base>.mol2 into the main
// molecule, which the window makes current (noteMoleculeReadFrom), and
// host.showUserCharges. Throws what makeRespMol2 throws, and the reader's error for a MOL2
// that cannot be read; returns true when the charges were loaded, false when the user kept
// the old MOL2.
bool ImportRespCharges(const std::string& punchPath, const RespHost& host);

}  // namespace qm::gamess
