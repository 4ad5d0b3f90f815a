#include "fileio/forms/group_attach.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/mol2_format.h"
#include "fileio/parts_file.h"
#include "model/edit_host.h"
#include "model/element_table.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parts_files.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_renumber.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "model/view_frame.h"
#include "platform/file_masks.h"

namespace fileio {

namespace {

using model::TVector3;

TVector3 displayPosition(int i) {
  const model::MoleculeStore& s = model::Store();
  return {s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
}

// A unit vector at right angles to u (a unit vector).
TVector3 perpendicular(const TVector3& u) {
  const TVector3 trial = std::fabs(u.x) < 0.9 ? TVector3{1, 0, 0} : TVector3{0, 1, 0};
  return TVector3::OuterProd(u, trial).GetNormalized();
}

// The part of v at right angles to the unit vector u, normalised; the zero vector when v is
// (nearly) along u.
TVector3 across(const TVector3& v, const TVector3& u) {
  const TVector3 p = v - u * (v * u);
  return p.Norm() > 1e-6 ? p.GetNormalized() : TVector3{};
}

double covalentRadius(int element) {
  return element > 0 && element < model::nel ? model::ElementCovRadius[element] : 0.0;
}

// Parts files named by the program ("-CH-.XJY") may differ in case from the shipped ones.
std::string existingName(const std::string& file) {
  return platform::findNoCase(file).string();
}

// Parts files carry coordinates only, so a ring such as the phenyl's comes in with single
// bonds. Carbon and nitrogen atoms of the group one bond short of their valence are paired
// along single bonds into double bonds, by augmenting paths; only a pairing that leaves none
// short is taken, so a group that needs no double bond, or cannot take one, stays as read.
void pairUnsaturatedAtoms(const std::vector<int>& atoms) {
  model::MoleculeStore& s = model::Store();
  std::vector<int> valence(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  for (int k = 1; k <= s.BondCount; ++k) {
    // A link adds nothing; an aromatic bond counts as 2, so a ring atom with two of them is never
    // short.
    const int order = s.BondType[k] == 5 ? 0 : s.BondType[k] == 4 ? 2 : s.BondType[k];
    valence[static_cast<std::size_t>(s.BondAtom1[k])] += order;
    valence[static_cast<std::size_t>(s.BondAtom2[k])] += order;
  }
  std::vector<int> shortAtoms;
  for (int a : atoms) {
    const int element = s.AtomElement[a];
    const int full = element == 6 ? 4 : element == 7 ? 3 : 0;
    if (full > 0 && valence[static_cast<std::size_t>(a)] == full - 1) shortAtoms.push_back(a);
  }
  // An odd number of short atoms cannot all be paired.
  if (shortAtoms.empty() || shortAtoms.size() % 2 != 0) return;
  std::vector<int> index(static_cast<std::size_t>(s.AtomCount) + 1, -1);
  for (std::size_t i = 0; i < shortAtoms.size(); ++i)
    index[static_cast<std::size_t>(shortAtoms[i])] = static_cast<int>(i);
  // The single bonds between short atoms, per short atom.
  std::vector<std::vector<std::pair<int, int>>> along(shortAtoms.size());
  for (int k = 1; k <= s.BondCount; ++k) {
    const int i = index[static_cast<std::size_t>(s.BondAtom1[k])],
              j = index[static_cast<std::size_t>(s.BondAtom2[k])];
    if (s.BondType[k] != 1 || i < 0 || j < 0) continue;
    along[static_cast<std::size_t>(i)].emplace_back(j, k);
    along[static_cast<std::size_t>(j)].emplace_back(i, k);
  }
  std::vector<int> partner(shortAtoms.size(), -1), bondOf(shortAtoms.size(), 0);
  std::vector<bool> seen;
  // Kuhn's augmenting path; the rings of parts files are even, where it finds the pairing.
  std::function<bool(int)> augment = [&](int i) {
    for (const auto& [j, k] : along[static_cast<std::size_t>(i)]) {
      if (seen[static_cast<std::size_t>(j)]) continue;
      seen[static_cast<std::size_t>(j)] = true;
      const int other = partner[static_cast<std::size_t>(j)];
      if (other == -1 || (other != i && augment(other))) {
        partner[static_cast<std::size_t>(j)] = i;
        partner[static_cast<std::size_t>(i)] = j;
        bondOf[static_cast<std::size_t>(i)] = bondOf[static_cast<std::size_t>(j)] = k;
        return true;
      }
    }
    return false;
  };
  for (std::size_t i = 0; i < shortAtoms.size(); ++i) {
    if (partner[i] != -1) continue;
    seen.assign(shortAtoms.size(), false);
    seen[i] = true;
    if (!augment(static_cast<int>(i))) return;
  }
  for (std::size_t i = 0; i < shortAtoms.size(); ++i)
    if (partner[static_cast<std::size_t>(partner[i])] != static_cast<int>(i)) return;
  for (std::size_t i = 0; i < shortAtoms.size(); ++i) s.BondType[bondOf[i]] = 2;
}

}  // namespace

int AttachGroupFile(const std::string& file) {
  const PartsGroup group = readPartsFile(existingName(file));
  model::RemoveDipoleArrow();
  model::MoleculeStore& s = model::Store();
  model::EditHost& host = model::editHost();
  const int n = model::moleculeAtomCount();
  const int t = s.CurAtomIndex + 1;
  if (t < 1 || t > n) throw std::runtime_error("Select the atom to replace");
  host.no_temp = std::to_string(group.continuation);
  const std::vector<MoleculeAtom>& atoms = group.molecule.atoms;

  // The group's frame: x from its atom 1 to atom 2, y the file's y made perpendicular.
  const TVector3 g1{atoms[0].x, atoms[0].y, atoms[0].z}, g2{atoms[1].x, atoms[1].y, atoms[1].z};
  TVector3 gx = g2 - g1;
  gx = gx.Norm() > 1e-9 ? gx.GetNormalized() : TVector3{1, 0, 0};
  TVector3 gy = across({0, 1, 0}, gx);
  if (gy.Norm() == 0.0) gy = across({0, 0, 1}, gx);
  const TVector3 gz = TVector3::OuterProd(gx, gy);

  // The molecule's frame: x from T's neighbour to T, y towards the neighbour's first other
  // neighbour.
  std::vector<int> around;
  const int anchor = model::FindNeighbours(t, around) > 0 ? around[1] : 0;
  TVector3 ex{1, 0, 0}, ey{0, 1, 0};
  TVector3 place = displayPosition(t);
  if (anchor > 0) {
    const TVector3 a = displayPosition(anchor);
    ex = place - a;
    ex = ex.Norm() > 1e-9 ? ex.GetNormalized() : TVector3{1, 0, 0};
    std::vector<int> second;
    const int count = model::FindNeighbours(anchor, second);
    // The lowest-numbered neighbour first, whatever order the bonds were found in: Build
    // Ring's bridges must face the ring partner, which precedes the hydrogens in the
    // molecules it is meant for.
    std::sort(second.begin() + 1, second.begin() + 1 + count);
    ey = {};
    for (int k = 1; k <= count && ey.Norm() == 0.0; ++k)
      if (second[static_cast<std::size_t>(k)] != t)
        ey = across(displayPosition(second[static_cast<std::size_t>(k)]) - a, ex);
    if (ey.Norm() == 0.0) ey = perpendicular(ex);
    // The group's second atom takes T's place, so the bond to the anchor gets that atom's length;
    // the file's own length serves when a radius is missing.
    double bond = covalentRadius(s.AtomElement[anchor]) + covalentRadius(atoms[1].element);
    if (bond <= 0) bond = (g2 - g1).Norm();
    place = a + ex * bond;
  }
  const TVector3 ez = TVector3::OuterProd(ex, ey);
  const auto mapped = [&](const MoleculeAtom& atom) {
    const TVector3 local = TVector3{atom.x, atom.y, atom.z} - g2;
    return place + ex * (local * gx) + ey * (local * gy) + ez * (local * gz);
  };

  const auto setAtom = [&](int i, const MoleculeAtom& atom) {
    const TVector3 p = mapped(atom);
    s.AtomSymbol[i] = atom.symbol;
    s.AtomElement[i] = atom.element;
    s.AtomX[i] = p.x;
    s.AtomY[i] = p.y;
    s.AtomZ[i] = p.z;
  };
  setAtom(t, atoms[1]);
  const int appendedBehind = s.AtomCount - n;
  std::vector<std::size_t> newAtoms;
  // The group's atom 1 stands for T's neighbour: a lone T has none, and it is left out, so a
  // lone oxygen given "-OH" becomes O-H and not water.
  for (std::size_t k = 2; k < atoms.size(); ++k) newAtoms.push_back(k);
  for (std::size_t k : newAtoms) {
    const int i = model::addAtom(atoms[k].symbol, atoms[k].element, 0, 0, 0);
    setAtom(i, atoms[k]);
  }
  const int added = static_cast<int>(newAtoms.size());
  if (appendedBehind > 0) {
    // The cell corners and the arrow stay the last atoms.
    std::vector<int> map(static_cast<std::size_t>(s.AtomCount) + 1);
    for (int i = 1; i <= s.AtomCount; ++i)
      map[static_cast<std::size_t>(i)] = i <= n                    ? i
                                         : i <= n + appendedBehind ? i + added
                                                                   : i - appendedBehind;
    model::permuteAtoms(map);
  }
  const int last = n + added;
  if (anchor > 0) {
    const int k = model::FindBond(t, anchor);
    // T may have been bound by a double bond (an =O replaced); the group hangs on a single one.
    if (k > 0) s.BondType[k] = 1;
  }
  model::MakeBondsToAtom(t, n + 1, last);
  model::addDistanceBonds(n + 1, last);
  if (!host.buildRingChecked && model::SuspendUpdates != 1)
    for (int i = n + 1; i <= last; ++i) model::MakeBondsToAtom(i, 1, n);
  if (!host.buildRingChecked) {
    std::vector<int> groupAtoms = {t};
    for (int i = n + 1; i <= last; ++i) groupAtoms.push_back(i);
    pairUnsaturatedAtoms(groupAtoms);
  }
  model::RegenerateZmatrix();
  s.MoleculeChanged = 1;

  int chainEnd = 0;
  int f = 0;
  if (model::TryStrToInt(host.no_temp, f) && f != 0) {
    // Group atom f (counted from 1) was appended as n + f - 2: the first is left out and the second
    // took T's place.
    chainEnd = n + f - 2;
    s.CurAtomIndex = chainEnd - 1;
    if (model::hooks().selectAtom) model::hooks().selectAtom(chainEnd);
    host.no_temp = "0";
  } else {
    chainEnd = n == 2 ? 2 : last;
  }
  host.nend = std::to_string(chainEnd);
  return added;
}

bool ReplaceWithPartsFile() {
  const model::MoleculeStore& s = model::Store();
  model::EditHost& host = model::editHost();
  const int t = s.CurAtomIndex + 1;
  if (t < 1 || t > model::moleculeAtomCount()) return false;
  if (model::SuspendUpdates != 1 && model::CountAtomBondsOf(t) >= 2)
    throw std::runtime_error(model::Language == "JP" ? "末端原子ではありません"
                                                     : "Not Terminal Atom!");
  std::string file;
  if (host.groupComboText == "_FERRUNEL") {
    const model::Hooks& hooks = model::hooks();
    if (hooks.chooseOpenFile)
      file = hooks.chooseOpenFile(model::fragmentFolder(model::AppPath), "*.xjy",
                                  "Parts(*.xjy)|*.xjy*|All(*.*)|*.*");
    if (file.empty()) return false;
  } else {
    file = model::AppPath + model::LowerCase(host.groupComboText) + ".xjy";
  }
  // A file that cannot be read changes nothing, and leaves no undo state behind either: its
  // error goes to the caller before the edit begins.
  (void)readPartsFile(existingName(file));
  model::BeginModelEdit();
  bool attached = false;
  try {
    model::PushUndo(0);
    attached = AttachGroupFile(file) >= 0;
  } catch (...) {
    // Changed on disk since it was read above: the edit still ends.
    model::EndModelEdit();
    throw;
  }
  model::EndModelEdit();
  return attached;
}

bool SavePartsFile() {
  return SavePartsFile(model::AtomPositions());
}

bool SavePartsFile(const std::vector<model::TVector3>& positions) {
  model::MoleculeStore& s = model::Store();
  model::EditHost& host = model::editHost();
  const int n = model::moleculeAtomCount();
  const int start = s.CurAtomIndex + 1;
  const model::Hooks& hooks = model::hooks();
  if (start < 1 || start > n || !hooks.chooseSaveFile) return false;
  std::string path = hooks.chooseSaveFile(model::AppPath, "", "Parts(*.xjy)|*.xjy");
  if (path.empty()) return false;
  if (!HasFormatExtension("parts", path)) path += "." + Formats().row("parts").extensions.front();

  // The reordering and the new frame are for the file only; the store is put back after.
  const model::StoreData kept = s;
  const int given = std::min(s.AtomCount, static_cast<int>(positions.size()));
  for (int i = 1; i <= given; ++i) {
    const model::TVector3& p = positions[static_cast<std::size_t>(i - 1)];
    s.AtomX[i] = p.x;
    s.AtomY[i] = p.y;
    s.AtomZ[i] = p.z;
  }
  const bool polymer = host.polymerDialogShown;
  const int tail = host.no_z;
  // A 2 in AtomWork marks the polymer's tail so it can be found after the reordering.
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
  if (polymer && tail >= 1 && tail <= n) s.AtomWork[tail] = 2;
  model::ReorderAtomsFrom(start);
  int continuation = 0;
  for (int i = 1; i <= n; ++i)
    if (s.AtomWork[i] == 2) continuation = i;
  // A continuation must be one of the atoms the group adds.
  if (continuation < 3) continuation = 0;

  MoleculeData group = moleculeFromStore();
  group.title = model::UpperCase(model::ChangeFileExt(model::ExtractFileName(path), ""));
  // Written in the group's own frame (atom 1 at the origin, atom 2 on +x), so the file does not
  // depend on where the molecule stood.
  if (group.atoms.size() >= 2) {
    const auto at = [&](std::size_t k) {
      return TVector3{group.atoms[k].x, group.atoms[k].y, group.atoms[k].z};
    };
    const TVector3 origin = at(0);
    TVector3 ex = at(1) - origin;
    ex = ex.Norm() > 1e-9 ? ex.GetNormalized() : TVector3{1, 0, 0};
    TVector3 ey{};
    for (std::size_t k = 2; k < group.atoms.size() && ey.Norm() == 0.0; ++k)
      ey = across(at(k) - origin, ex);
    if (ey.Norm() == 0.0) ey = perpendicular(ex);
    const TVector3 ez = TVector3::OuterProd(ex, ey);
    for (std::size_t k = 0; k < group.atoms.size(); ++k) {
      const TVector3 d = at(k) - origin;
      group.atoms[k].x = d * ex;
      group.atoms[k].y = d * ey;
      group.atoms[k].z = d * ez;
    }
  }
  std::string failure;
  try {
    writePartsFile(path, group, continuation);
    if (polymer) SaveMol2(model::ChangeFileExt(path, ".mol2"));
  } catch (const std::exception& e) {
    failure = std::string("Failed to Save\n") + e.what();
  }
  // The molecule on screen comes back before any failure goes on.
  static_cast<model::StoreData&>(s) = kept;
  if (!failure.empty()) throw std::runtime_error(failure);
  return true;
}

}  // namespace fileio
