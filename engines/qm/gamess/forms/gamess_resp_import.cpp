/*
 * Has the punch file turned into a MOL2 and reads that as the main molecule; the charges are shown
 * only after a successful read.
 */
#include "engines/qm/gamess/forms/gamess_resp_import.h"

#include <optional>

#include "engines/qm/hooks.h"
#include "fileio/forms/main_molecule_io.h"

namespace qm::gamess {

bool ImportRespCharges(const std::string& punchPath, const RespHost& host) {
  const std::optional<std::string> mol2 = makeRespMol2(punchPath, host);
  if (!mol2 || !fileio::readMolecule(*mol2)) return false;
  noteMoleculeReadFrom(*mol2);
  if (host.showUserCharges) host.showUserCharges();
  return true;
}

}  // namespace qm::gamess
