#include "mainwindow/superimpose/superimpose_set.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "fileio/atomic_file.h"
#include "mainwindow/current_file.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/text_routines.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace superimpose {

namespace {

struct Angles {
  double x = 0, y = 0, z = 0;
};

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

void turnBy(double x, double y, double z) {
  model::MoleculeStore& s = model::Store();
  s.ViewAngleX = x;
  s.ViewAngleY = y;
  s.ViewAngleZ = z;
  model::RotateMoleculeToView(0);
}

// Turns the molecule back by angles OrientByThreeAtoms gave, so that its three atoms lie as
// they define.
void turnBackBy(const Angles& a) {
  // The three turns undone in the reverse order of their making, z first.
  turnBy(0, 0, -a.z);
  turnBy(0, -a.y, 0);
  turnBy(-a.x, 0, 0);
}

Angles orientationOfFirstThree() {
  model::MoleculeStore& s = model::Store();
  // Fewer than three atoms make no frame: no turn.
  if (s.AtomCount < 3) return {};
  model::OrientByThreeAtoms(1, 2, 3);
  return {s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ};
}

// After a rebuild: the new set is turned into its own three-atom frame, then by the angles
// the old display had, so it is seen from the same direction.
void restoreDirection(const Angles& kept) {
  if (model::Store().AtomCount < 3) return;
  turnBackBy(orientationOfFirstThree());
  turnBy(kept.x, kept.y, kept.z);
}

SuperimposeEntry entryOfMainMolecule(bool cartesian) {
  const model::MoleculeStore& s = model::Store();
  SuperimposeEntry e;
  e.name = model::CurrentFile;
  // Entry 0 takes the copy made before the last alignment moved the molecule.
  for (int i = 1; i <= s.AtomCount; ++i) {
    model::MoleculeAtom& a = e.atoms.emplace_back();
    a.element = s.AtomElement[i];
    a.x = cartesian ? s.AtomCoord[1][i] : s.AtomX[i];
    a.y = cartesian ? s.AtomCoord[2][i] : s.AtomY[i];
    a.z = cartesian ? s.AtomCoord[3][i] : s.AtomZ[i];
  }
  for (int b = 1; b <= s.BondCount; ++b)
    e.bonds.push_back({s.BondAtom1[b], s.BondAtom2[b], s.BondType[b]});
  return e;
}

void notify(bool on) {
  if (superimposeViewChanged()) superimposeViewChanged()(on);
}

std::string field9(double value) {
  // Nine characters a coordinate, padded or cut, so the columns of every file line up.
  std::string text = model::FormatFloatDot("###0.000000", value);
  text.resize(9, ' ');
  return text;
}

}  // namespace

SuperimposeSet& superimposeSet() {
  static SuperimposeSet set;
  return set;
}

std::function<void(bool on)>& superimposeViewChanged() {
  static std::function<void(bool)> changed;
  return changed;
}

void AlignOnThreeAtoms(int a, int b, int c, bool keepViewFrame) {
  model::MoleculeStore& s = model::Store();
  // Kept aside: orienting turns the view frame with the molecule.
  const auto frameX = s.ViewFrameX, frameY = s.ViewFrameY, frameZ = s.ViewFrameZ;
  model::OrientByThreeAtoms(a, b, c);
  turnBackBy({s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ});
  // Atom a to the origin.
  const double x = s.AtomX[a], y = s.AtomY[a], z = s.AtomZ[a];
  for (int i = 1; i <= s.AtomCount; ++i) {
    s.AtomX[i] -= x;
    s.AtomY[i] -= y;
    s.AtomZ[i] -= z;
  }
  if (keepViewFrame) {
    s.ViewFrameX = frameX;
    s.ViewFrameY = frameY;
    s.ViewFrameZ = frameZ;
  }
}

bool SuperimposeAdd(int no, int no_z, int no_z2) {
  model::MoleculeStore& s = model::Store();
  const int a = no_z2, b = no_z, c = no;
  const auto inRange = [&](int i) { return i >= 1 && i <= s.AtomCount; };
  if (a == b || b == c || a == c || !inRange(a) || !inRange(b) || !inRange(c)) return false;
  model::RemoveDipoleArrow();
  model::CalcViewAngles();
  // The copy keeps the molecule as it was, before the alignment below moves it.
  model::StoreCartesianCopy();
  AlignOnThreeAtoms(a, b, c, false);
  superimposeSet().entries.push_back(entryOfMainMolecule(false));
  return true;
}

void BuildSuperimposeView(int order, const Shift& shift) {
  SuperimposeSet& set = superimposeSet();
  const int n = set.SuperimposeCount();
  if (n == 0) return;
  model::MoleculeStore& s = model::Store();
  const bool opening = !set.viewOn;
  if (opening) {
    set.SuperimposeSavedCharges = {s.MullikenCount, s.EspCount, s.LowdinCount, s.UserChargeCount,
                                   s.DipoleArrowShown};
    // The arrow's two display atoms are no atoms of the molecule: kept in entry 0 they would
    // come back as atoms of it, and the arrow drawn again beside them. Its flag above brings it
    // back.
    model::RemoveDipoleArrow();
    // The molecule as shown is kept from the Cartesian copy, which the combined display
    // below overwrites.
    set.entries[0] = entryOfMainMolecule(true);
    set.shownBefore = model::TakeStoreSnapshot();
    set.entryZeroStored = true;
    // Charges belong to the one molecule, not to the set; entry 0 brings them back.
    model::ClearCharges();
  }
  // The combined display takes the main molecule's place.
  s.AtomCount = 0;
  s.BondCount = 0;
  for (int k = 0; k < n; ++k) {
    // Order 1 lays the last added first; the display-atom lookups below count the same way.
    const int e = order == 1 ? n - k : k + 1;
    // Entry 1 stays in place, each later one a shift further.
    const double m = e - 1;
    const int offset = s.AtomCount;
    for (const model::MoleculeAtom& a : set.entries[at(e)].atoms)
      (void)model::addAtom(model::ElementSymbol[a.element], a.element, m * shift.x + a.x,
                           m * shift.y + a.y, m * shift.z + a.z);
    for (const model::MoleculeBond& b : set.entries[at(e)].bonds)
      // Bond atoms count within their entry: offset by the atoms laid before it.
      (void)model::addBond(b.atom1 + offset, b.atom2 + offset, b.type);
  }
  model::CenterMolecule(0);
  if (!opening) return;
  set.viewOn = true;
  notify(true);
  model::CenterMolecule(0);
  MarkEntry(0);
}

void SuperimposeAddMolecule(int order, const Shift& shift) {
  const Angles kept = orientationOfFirstThree();
  BuildSuperimposeView(order, shift);
  restoreDirection(kept);
}

std::array<int, 2> EntryOfDisplayAtom(int atom) {
  const SuperimposeSet& set = superimposeSet();
  int first = 1;
  // From the last entry down, as display order 1 lays them.
  for (int e = set.SuperimposeCount(); e >= 1; --e) {
    const int count = static_cast<int>(set.entries[at(e)].atoms.size());
    if (atom >= first && atom < first + count) return {e, atom - first + 1};
    first += count;
  }
  return {0, 0};
}

void MarkEntry(int chosen) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i)
    s.AtomWork[i] = chosen != 0 && EntryOfDisplayAtom(i)[0] == chosen ? 1 : 0;
}

bool DeleteEntry(int a) {
  SuperimposeSet& set = superimposeSet();
  if (a < 1 || a > set.SuperimposeCount()) return false;
  set.entries.erase(set.entries.begin() + a);
  return true;
}

bool RearrangeEntry(int no, int no_z, int no_z2, const Shift& shift, std::string& error) {
  const std::array<int, 2> c = EntryOfDisplayAtom(no), b = EntryOfDisplayAtom(no_z),
                           a = EntryOfDisplayAtom(no_z2);
  if (c[0] == 0 || c[0] != b[0] || c[0] != a[0]) {
    error = "reset error";
    for (const std::array<int, 2>& p : {c, b, a})
      error += "\r\n" + std::to_string(p[0]) + " " + std::to_string(p[1]);
    return false;
  }
  if (a[1] == b[1] || b[1] == c[1] || a[1] == c[1]) {
    error = "3points Error";
    return false;
  }
  const Angles kept = orientationOfFirstThree();
  SuperimposeEntry& entry = superimposeSet().entries[at(c[0])];
  model::MoleculeStore& s = model::Store();
  // The entry's atoms go through the store for the alignment and come back aligned.
  s.AtomCount = static_cast<int>(entry.atoms.size());
  for (int i = 1; i <= s.AtomCount; ++i) {
    s.AtomX[i] = entry.atoms[at(i - 1)].x;
    s.AtomY[i] = entry.atoms[at(i - 1)].y;
    s.AtomZ[i] = entry.atoms[at(i - 1)].z;
  }
  // The view frame belongs to the combined display and must not turn with one entry.
  AlignOnThreeAtoms(a[1], b[1], c[1], true);
  for (int i = 1; i <= s.AtomCount; ++i) {
    entry.atoms[at(i - 1)].x = s.AtomX[i];
    entry.atoms[at(i - 1)].y = s.AtomY[i];
    entry.atoms[at(i - 1)].z = s.AtomZ[i];
  }
  BuildSuperimposeView(1, shift);
  restoreDirection(kept);
  return true;
}

void SuperimposeOneMol() {
  SuperimposeSet& set = superimposeSet();
  if (!set.entryZeroStored) return;
  model::MoleculeStore& s = model::Store();
  const SuperimposeEntry& e = set.entries[0];
  // The view's angles and the cell's corners as drawn belong to the display now on screen,
  // which the frame below is turned to match, not to the moment the view opened.
  const double angleX = s.ViewAngleX, angleY = s.ViewAngleY, angleZ = s.ViewAngleZ;
  const model::CellCorners corners = model::CellCorner;
  model::ApplyStoreSnapshot(set.shownBefore);
  s.ViewAngleX = angleX;
  s.ViewAngleY = angleY;
  s.ViewAngleZ = angleZ;
  model::CellCorner = corners;
  model::CurrentFile = e.name;
  // Shown where the Cartesian copy had the molecule when the view opened, each atom named by
  // the element table as the set names it.
  const int n = std::min(s.AtomCount, static_cast<int>(e.atoms.size()));
  for (int i = 1; i <= n; ++i) {
    const model::MoleculeAtom& a = e.atoms[at(i - 1)];
    s.AtomElement[i] = a.element;
    s.AtomSymbol[i] = model::ElementSymbol[a.element];
    s.AtomX[i] = s.AtomDrawX[i] = a.x;
    s.AtomY[i] = s.AtomDrawY[i] = a.y;
    s.AtomZ[i] = s.AtomDrawZ[i] = a.z;
  }
  s.MullikenCount = set.SuperimposeSavedCharges[0];
  s.EspCount = set.SuperimposeSavedCharges[1];
  s.LowdinCount = set.SuperimposeSavedCharges[2];
  s.UserChargeCount = set.SuperimposeSavedCharges[3];
  s.DipoleArrowShown = set.SuperimposeSavedCharges[4];
  // The frame follows the orientation the molecule had when it was shown.
  model::ResetViewFrame();
  for (int p = 0; p <= 3; ++p) {
    const double x = s.ViewFrameX[p], y = s.ViewFrameY[p], z = s.ViewFrameZ[p];
    model::RotateXYZ(s.ViewFrameX[p], s.ViewFrameY[p], s.ViewFrameZ[p], x, y, z, s.UndoAngleX,
                     s.UndoAngleY, s.UndoAngleZ);
  }
  model::CenterMolecule(0);
}

void EndSuperimposeView() {
  SuperimposeSet& set = superimposeSet();
  if (!set.viewOn) return;
  set.viewOn = false;
  notify(false);
}

void WriteMatchedMopacInputs(const std::string& folder) {
  const SuperimposeSet& set = superimposeSet();
  const model::MoleculeStore& s = model::Store();
  const int n = set.SuperimposeCount();
  // Display order: entry q starts after the atoms of the entries above it.
  const auto firstOf = [&](int q) {
    int first = 1;
    for (int e = n; e > q; --e) first += static_cast<int>(set.entries[at(e)].atoms.size());
    return first;
  };
  const auto atomLine = [&](int i) {
    // A 1 after each coordinate: MOPAC optimises it.
    return model::AlignLeft(s.AtomSymbol[i], 2) + " " + field9(s.AtomX[i]) + " 1 " +
           field9(s.AtomY[i]) + " 1 " + field9(s.AtomZ[i]) + " 1\r\n";
  };
  // One head for every file, so the matched inputs run alike: keywords, an empty title line and
  // a comment.
  const std::string head = "AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF\r\n\r\nQuorvalen\r\n";
  const auto path = [&](const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
  };
  const int refFirst = firstOf(1), refCount = static_cast<int>(set.entries[1].atoms.size());
  std::string reference = head;
  for (int j = 0; j < refCount; ++j) reference += atomLine(refFirst + j);
  fileio::writeFileAtomically(path("quorva_1.dat"), reference + "\r\n");
  for (int q = 2; q <= n; ++q) {
    const int first = firstOf(q), count = static_cast<int>(set.entries[at(q)].atoms.size());
    std::vector<bool> matched(at(count), false);
    std::string input = head, pairs;
    for (int j = 0; j < refCount; ++j) {
      const int r = refFirst + j;
      int best = -1;
      // Partners further apart than 1 Å are no match.
      double bestDistance = 1.0;
      for (int k = 0; k < count; ++k) {
        // Each atom of q is matched once at most.
        if (matched[at(k)]) continue;
        const int i = first + k;
        const double d = model::PointDistance(s.AtomX[r], s.AtomY[r], s.AtomZ[r], s.AtomX[i],
                                              s.AtomY[i], s.AtomZ[i]);
        if (d < bestDistance) {
          bestDistance = d;
          best = k;
        }
      }
      // A reference atom with no partner gets no line here.
      if (best < 0) continue;
      matched[at(best)] = true;
      const int i = first + best;
      // The matched atoms come in entry 1's order, so atom j is the same atom in every file; the
      // unmatched follow at the end.
      input += atomLine(i);
      pairs += std::to_string(j + 1) + "," + model::AlignLeft(s.AtomSymbol[r], 2) + "," +
               field9(s.AtomX[r]) + "," + field9(s.AtomY[r]) + "," + field9(s.AtomZ[r]) + "," +
               std::to_string(best + 1) + "," + model::AlignLeft(s.AtomSymbol[i], 2) + "," +
               field9(s.AtomX[i]) + "," + field9(s.AtomY[i]) + "," + field9(s.AtomZ[i]) + "," +
               field9(s.AtomX[r] - s.AtomX[i]) + "," + field9(s.AtomY[r] - s.AtomY[i]) + "," +
               field9(s.AtomZ[r] - s.AtomZ[i]) + "," + field9(bestDistance) + "\r\n";
    }
    for (int k = 0; k < count; ++k)
      if (!matched[at(k)]) input += atomLine(first + k);
    fileio::writeFileAtomically(path("quorva_" + std::to_string(q) + ".dat"), input + "\r\n");
    fileio::writeFileAtomically(path("quorva_1-" + std::to_string(q) + ".csv"), pairs);
  }
}

}  // namespace superimpose
