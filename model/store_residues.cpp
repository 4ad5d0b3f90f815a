#include "model/store_residues.h"

#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace model {

int AminoAcidIndex(std::string_view name) {
  std::string upper = UpperCase(name);
  if (upper == "CYX") upper = "CYS";
  if (upper == "HIP") upper = "HIS";
  for (int i = 1; i <= 20; ++i)
    if (AminoAcidNames[i] == upper) return i;
  return 0;
}

void ClearBackboneMarks() {
  MoleculeStore& s = Store();
  s.PdbMode = false;
  for (int i = 1; i <= s.AtomCount && i < s.AtomBackbone.size(); ++i) s.AtomBackbone[i] = 0;
}

}  // namespace model
