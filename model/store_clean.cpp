#include "model/store_clean.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "model/clean_force_field.h"
#include "model/clean_minimizer.h"
#include "model/element_table.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"

namespace model {

namespace {

CleanForceFieldFactory& cleanForceField() {
  static CleanForceFieldFactory factory;
  return factory;
}

std::string& fallbackReason() {
  static std::string reason;
  return reason;
}

bool takesPart(int atom) {
  const MoleculeStore& s = Store();
  const int e = s.AtomElement[atom];
  // Dummies and "X" atoms have nothing physical to relax and stay out of the energy.
  return e > 0 && !IsDummyElement(e) && s.AtomSymbol[atom] != "X";
}

// Whether the atoms (x, y, z each in `x`) lie in one plane or on one line, to within
// `tolerance` Å, tilted or not; fewer than four always do.
bool liesInOnePlane(const std::vector<double>& x, double tolerance) {
  const std::size_t n = x.size() / 3;
  if (n < 4) return true;
  const auto at = [&x](std::size_t i, int c) { return x[3 * i + static_cast<std::size_t>(c)]; };
  const auto distance2 = [&](std::size_t i, std::size_t j) {
    double d = 0.0;
    for (int c = 0; c < 3; ++c) d += (at(i, c) - at(j, c)) * (at(i, c) - at(j, c));
    return d;
  };
  // The plane through the first atom, the atom farthest from it and the atom farthest from
  // the line through those two: the widest triangle, whose normal rounding spoils least.
  std::size_t far = 0;
  for (std::size_t i = 1; i < n; ++i)
    if (distance2(0, i) > distance2(0, far)) far = i;
  double u[3], best[3] = {0.0, 0.0, 0.0}, bestLength = 0.0;
  for (int c = 0; c < 3; ++c) u[c] = at(far, c) - at(0, c);
  for (std::size_t i = 1; i < n; ++i) {
    double v[3];
    for (int c = 0; c < 3; ++c) v[c] = at(i, c) - at(0, c);
    const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                              u[0] * v[1] - u[1] * v[0]};
    const double length =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (length > bestLength) {
      bestLength = length;
      for (int c = 0; c < 3; ++c) best[c] = normal[c];
    }
  }
  // All on one line: no plane is even needed.
  if (!(bestLength > tolerance * std::sqrt(distance2(0, far)))) return true;
  for (std::size_t i = 1; i < n; ++i) {
    double height = 0.0;
    for (int c = 0; c < 3; ++c) height += best[c] * (at(i, c) - at(0, c));
    if (std::fabs(height) > tolerance * bestLength) return false;
  }
  return true;
}

// The menu's Clean works on the molecule tilted by this much about each axis (degrees).
constexpr double kCleanTilt = 10.0;

void tilt(double& x, double& y, double& z) {
  RotateXYZ(x, y, z, x, y, z, kCleanTilt, kCleanTilt, kCleanTilt);
}

// The tilt undone one axis at a time, z first.
void untilt(double& x, double& y, double& z) {
  RotateXYZ(x, y, z, x, y, z, 0, 0, -kCleanTilt);
  RotateXYZ(x, y, z, x, y, z, 0, -kCleanTilt, 0);
  RotateXYZ(x, y, z, x, y, z, -kCleanTilt, 0, 0);
}

// Relaxes the atoms whose `moves` entry is set (1-based, the rest hold still) and writes
// their new display coordinates; `tilted` relaxes them in the tilted frame, on copies, so
// only the atoms that moved are written (turned back) and the rest keep every bit. Nothing
// changes unless the minimisation succeeds and the undo state is saved.
bool cleanAtoms(const std::vector<bool>& moves, bool tilted) {
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  // index maps store atoms to the minimiser's 0-based places (-1 for left out); atomOf is
  // the reverse.
  std::vector<int> index(static_cast<std::size_t>(n) + 1, -1), atomOf;
  CleanInput input;
  for (int i = 1; i <= n; ++i) {
    if (!takesPart(i)) continue;
    index[static_cast<std::size_t>(i)] = static_cast<int>(atomOf.size());
    atomOf.push_back(i);
    input.element.push_back(s.AtomElement[i]);
    input.covalentRadius.push_back(ElementCovRadius[s.AtomElement[i]]);
  }
  if (atomOf.size() < 2) return true;
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    // Bonds to the cell corners or the dipole arrow, past the molecule's atoms, are skipped.
    if (a < 1 || b < 1 || a > n || b > n) continue;
    const int ia = index[static_cast<std::size_t>(a)], ib = index[static_cast<std::size_t>(b)];
    // A bond to an atom left out goes with it.
    if (ia >= 0 && ib >= 0) input.bonds.push_back({ia, ib, s.BondType[k]});
  }
  std::vector<double> x;
  std::vector<bool> fixed;
  bool anyMoving = false;
  for (std::size_t k = 0; k < atomOf.size(); ++k) {
    const int i = atomOf[k];
    const bool moving = moves[static_cast<std::size_t>(i)];
    anyMoving = anyMoving || moving;
    fixed.push_back(!moving);
    double ax = s.AtomX[i], ay = s.AtomY[i], az = s.AtomZ[i];
    if (tilted) tilt(ax, ay, az);
    x.insert(x.end(), {ax, ay, az});
  }
  // Everything held still: no minimisation and no undo step.
  if (!anyMoving) return true;
  // A drawing has its heavy atoms in one plane (hydrogens added to it stand above and below
  // it alike), where the forces that would pucker it cancel exactly; a nudge of a few
  // hundredths of an Å, the same every time, lets the minimiser leave it. A structure in three
  // dimensions starts where it is: moved, it could settle in another minimum than the one the
  // user's start leads to.
  std::vector<double> heavy;
  for (std::size_t k = 0; k < atomOf.size(); ++k)
    if (input.element[k] > 1) heavy.insert(heavy.end(), &x[3 * k], &x[3 * k] + 3);
  if (liesInOnePlane(heavy, 1e-3)) {
    for (std::size_t k = 0; k < atomOf.size(); ++k) {
      if (fixed[k]) continue;
      const double nudge = 0.02 * std::sin(1.7 * static_cast<double>(k) + 0.3);
      x[3 * k] += nudge;
      x[3 * k + 1] -= nudge;
      x[3 * k + 2] += 1.5 * nudge;
    }
  }
  fallbackReason().clear();
  EnergyFunction energy;
  EnergyOnlyFunction energyAlone;
  MinimizeOptions options;
  if (cleanForceField()) {
    CleanEnergy given = cleanForceField()(atomOf, fallbackReason());
    energy = std::move(given.withGradient);
    energyAlone = std::move(given.alone);
    // A real force field has a true minimum to reach: the clean stops where RDKit's MMFF
    // minimisation would, by its own gradient test and tolerance.
    options.scaledGradientTest = true;
    options.gradientTolerance = 1e-4;
    options.maxIterations = 20000;
    // RDKit's minimiser at every size the force field takes (999 atoms, 72 MB of matrix):
    // a floppy molecule has many minima, and only RDKit's path from a start reaches RDKit's.
    options.denseAtoms = 999;
  }
  std::optional<CleanForceField> small;
  if (!energy) {
    // The small field starts from its own default options, not those set for the real one.
    options = MinimizeOptions();
    energyAlone = {};
    small.emplace(input);
    energy = [&small](const std::vector<double>& at, std::vector<double>& g) {
      return small->energy(at, g);
    };
  }
  const auto progress = [&options](int iteration) {
    if (iteration % 20 == 0) cleanProgressHandlers().call(iteration, options.maxIterations);
    return true;
  };
  const MinimizeResult result = minimizeEnergy(energy, energyAlone, x, fixed, options, progress);
  if (!result.ok) return false;
  // The undo state is saved only for a good result, so a failed clean leaves no step behind.
  PushUndo(0);
  for (std::size_t k = 0; k < atomOf.size(); ++k) {
    if (fixed[k]) continue;
    const int i = atomOf[k];
    double ax = x[3 * k], ay = x[3 * k + 1], az = x[3 * k + 2];
    if (tilted) untilt(ax, ay, az);
    s.AtomX[i] = ax;
    s.AtomY[i] = ay;
    s.AtomZ[i] = az;
  }
  RegenerateZmatrix();
  s.MoleculeChanged = 1;
  Redraw();
  return true;
}

}  // namespace

void SetCleanForceField(CleanForceFieldFactory factory) {
  cleanForceField() = std::move(factory);
}

const std::string& CleanFallbackReason() {
  return fallbackReason();
}

CallbackList<int, int>& cleanProgressHandlers() {
  static CallbackList<int, int> handlers;
  return handlers;
}

bool CleanMolecule() {
  const int n = moleculeAtomCount();
  return cleanAtoms(std::vector<bool>(static_cast<std::size_t>(n) + 1, true), false);
}

bool CleanMoleculeTilted() {
  // Tilted off the drawing's plane for the clean-up; the undo state, saved once the clean has
  // succeeded, is the molecule as the user sees it.
  const int n = moleculeAtomCount();
  return cleanAtoms(std::vector<bool>(static_cast<std::size_t>(n) + 1, true), true);
}

HeldView TiltForClean() {
  HeldView before = HoldView();
  RotateAtoms(kCleanTilt, kCleanTilt, kCleanTilt);
  return before;
}

void UntiltAfterClean(const HeldView& before) {
  RotateAtoms(0, 0, -kCleanTilt);
  RotateAtoms(0, -kCleanTilt, 0);
  RotateAtoms(-kCleanTilt, 0, 0);
  PutBackUnmoved(before, [](TVector3& p) {
    tilt(p.x, p.y, p.z);
    untilt(p.x, p.y, p.z);
  });
}

bool CleanGroup(int flag) {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  std::vector<bool> moves(static_cast<std::size_t>(n) + 1, false);
  bool any = false;
  for (int i = 1; i <= n; ++i) {
    moves[static_cast<std::size_t>(i)] = s.AtomWork[i] == 1;
    any = any || moves[static_cast<std::size_t>(i)];
  }
  if (!any) return false;
  if (flag == 1 && !askYesNo("Clean Group?")) return false;
  return cleanAtoms(moves, false);
}

}  // namespace model
