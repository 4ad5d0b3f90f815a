#include "mdtools/monomer_registration.h"

#include <filesystem>
#include <system_error>

#include "engines/md/cell/run_utilities.h"
#include "fileio/settings_file.h"
#include "model/hooks.h"
#include "model/md_cell.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/store_molecules.h"

namespace mdtools {

std::vector<int> BackbonePath(int head, int tail) {
  model::MoleculeStore& s = model::Store();
  const int n = s.AtomCount;
  // The store's atoms are 1-based, so slot 0 is unused; a 0 in before means "no atom", which
  // ends the walk back.
  std::vector<int> distance(static_cast<std::size_t>(n) + 1, -1), before(distance.size(), 0);
  // Breadth-first from the tail, one bond layer a pass; a path has at most n - 1 bonds, so n passes
  // always reach the head if it can be reached.
  distance[static_cast<std::size_t>(tail)] = 0;
  for (int k = 0; k <= n && distance[static_cast<std::size_t>(head)] < 0; ++k) {
    for (int b = 1; b <= s.BondCount; ++b) {
      const int p = s.BondAtom1[b], q = s.BondAtom2[b];
      // A bond naming an atom outside 1..n would reach past the arrays; it is skipped.
      if (p < 1 || q < 1 || p > n || q > n) continue;
      auto& dp = distance[static_cast<std::size_t>(p)];
      auto& dq = distance[static_cast<std::size_t>(q)];
      if (dp == k && dq < 0) {
        dq = k + 1;
        before[static_cast<std::size_t>(q)] = p;
      }
      if (dq == k && dp < 0) {
        dp = k + 1;
        before[static_cast<std::size_t>(p)] = q;
      }
    }
  }
  std::vector<int> path;
  if (distance[static_cast<std::size_t>(head)] < 0) return path;
  // Walking back from the head gives the path head first, tail last.
  for (int atom = head; atom != 0; atom = before[static_cast<std::size_t>(atom)]) {
    path.push_back(atom);
    if (atom == tail) break;
  }
  return path;
}

MonomerHost& monomerHost() {
  static MonomerHost host;
  return host;
}

void MarkMonomerBackbone(const MonomerHost& host) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomMark[i] = 0;
  const std::vector<int>& backbone = model::MonomerBackbone;
  // Fewer than two atoms means no path (or none found yet): everything stays unmarked.
  if (backbone.size() >= 2) {
    for (int atom : backbone)
      if (atom >= 1 && atom <= s.AtomCount) s.AtomMark[atom] = 1;
    if (host.selectAtom) {
      host.selectAtom(backbone.front());
      host.selectAtom(backbone.back());
    }
  }
  if (host.redraw) host.redraw();
}

std::string RegisterMonomer(const MonomerHost& host) {
  model::MoleculeStore& s = model::Store();
  // The dipole arrow's two atoms are no part of the molecule.
  const bool arrow = s.DipoleArrowShown == 1 && s.AtomCount >= 2;
  if (arrow) s.AtomCount -= 2;
  model::SplitIntoMolecules();
  // Head and tail must be atoms of the molecule, not of the arrow.
  const int atoms = s.AtomCount;
  if (arrow) s.AtomCount += 2;
  if (s.nmols > 1) {
    return "Monomer must be a single molecule.";
  }
  const int head = host.headAtom ? host.headAtom() : 0;
  const int tail = host.tailAtom ? host.tailAtom() : 0;
  if (head < 1 || head > atoms || tail < 1 || tail > atoms) {
    return "Select head and tail atoms.";
  }
  int headBonds = 0, tailBonds = 0;
  for (int b = 1; b <= s.BondCount; ++b)
    for (int end : {s.BondAtom1[b], s.BondAtom2[b]}) {
      headBonds += end == head;
      tailBonds += end == tail;
    }
  if (headBonds >= 2) {
    return "The head atom is not a terminal atom.";
  }
  if (tailBonds >= 2) {
    return "The tail atom is not a terminal atom.";
  }
  model::MonomerBackbone = BackbonePath(head, tail);
  // Marked before the name is asked, so the user sees the backbone while naming the monomer.
  MarkMonomerBackbone(host);
  const std::string name = host.askName ? host.askName(head, tail) : "";
  if (name.empty()) return "";
  const std::string file = fileio::MonomerFolder + "/" + name + ".xjo";
  if (model::FileExists(file) &&
      !model::askYesNo(model::Language == "JP" ? file + "は既に存在します。上書きしますか？"
                                               : file + " already exists. Overwrite?"))
    return "";
  std::error_code ec;
  if (!std::filesystem::is_directory(fileio::MonomerFolder, ec) &&
      !std::filesystem::create_directory(fileio::MonomerFolder, ec)) {
    return fileio::MonomerFolder + ": cannot create the folder: " + ec.message();
  }
  // A copy in the monomer folder: the molecule stays the window's file's, as changed as it was.
  const int changed = s.MoleculeChanged;
  try {
    md::SaveMoleculeForRun(file);
  } catch (const md::RunError& e) {
    // The save's one box, and nothing after it.
    s.MoleculeChanged = changed;
    return e.what();
  }
  s.MoleculeChanged = changed;
  return file + " saved successfully.";
}

}  // namespace mdtools
