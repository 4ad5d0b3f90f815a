#include "model/store_residues.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/amino_acids.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace model {

namespace {

void addResidue(FixedArray<int, 0, 2000>& list, int& count, int residue, const char* name,
                std::vector<std::string>& notes) {
  // Counting goes on past the list, so the warning comes once, at the first residue too many.
  if (count >= list.high()) {
    if (count == list.high())
      notes.push_back(std::string("WARNING: more than 2000 ") + name +
                      " residues; only the first 2000 are listed.");
    ++count;
    return;
  }
  list[++count] = residue;
}

}  // namespace

std::string ResidueNameOf(const std::string& field) {
  // A field such as "A_ASP" has a one-letter prefix before the name.
  if (field.size() >= 2 && field[1] == '_') return UpperCase(Copy(field, 3, 3));
  return UpperCase(Copy(field, 1, 3));
}

CallbackList<>& pdbCheckHandlers() {
  static CallbackList<> handlers;
  return handlers;
}

std::vector<std::string> pdbCheck() {
  pdbCheckHandlers().call();
  std::vector<std::string> notes;
  MoleculeStore& s = Store();
  s.AspResCount = s.GluResCount = s.HisResCount = s.CysResCount = s.GlyResCount = 0;
  std::string previous;
  for (int i = 1; i <= s.AtomCount; ++i) {
    const std::string name = ResidueNameOf(s.AtomFlagText[2][i]);
    if (AminoAcidIndex(name) == 0) {
      // 9 marks an atom of no amino acid; 1, 2 and 3 below the backbone's N, CA and C.
      s.AtomBackbone[i] = 9;
      continue;
    }
    const std::string atom = UpperCase(Trim(s.AtomFlagText[3][i]));
    s.AtomBackbone[i] = atom == "N" ? 1 : atom == "CA" ? 2 : atom == "C" ? 3 : 0;
    // A residue is counted once, at its first atom.
    const std::string key = s.AtomFlagText[1][i] + "|" + s.AtomFlagText[2][i];
    if (key == previous) continue;
    previous = key;
    int number = 0;
    (void)TryStrToInt(s.AtomFlagText[1][i], number);
    if (name == "ASP") addResidue(s.AspResList, s.AspResCount, number, "ASP", notes);
    if (name == "GLU") addResidue(s.GluResList, s.GluResCount, number, "GLU", notes);
    // HIP and CYX are Amber's names for protonated histidine and disulfide-bonded cysteine.
    if (name == "HIS" || name == "HIP")
      addResidue(s.HisResList, s.HisResCount, number, "HIS", notes);
    if (name == "CYS" || name == "CYX") ++s.CysResCount;
    if (name == "GLY") ++s.GlyResCount;
  }
  s.AspResCount = std::min(s.AspResCount, 2000);
  s.GluResCount = std::min(s.GluResCount, 2000);
  s.HisResCount = std::min(s.HisResCount, 2000);
  return notes;
}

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
