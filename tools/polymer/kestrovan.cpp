#include "tools/polymer/kestrovan.h"

#include <cmath>
#include <numbers>

#include "tools/polymer/input_settings.h"
#include "tools/polymer/pallomir.h"
#include "tools/polymer/unit_attachment.h"

namespace polymer {
namespace {

constexpr double kClose = 1e-10;

// Turns +z onto the unit vector d by a half turn about the bisector.
void turnZOnto(const TDLVector& d, TDLSystem& system) {
  const TDLVector bisector = d + TDLVector{0, 0, 1};
  if (Dot(bisector, bisector) > kClose)
    RotateAllAtoms(bisector, std::numbers::pi, system);
  else
    RotateAllAtoms({1, 0, 0}, std::numbers::pi, system);
}

// Puts the caps' midpoint at the origin and the head-to-tail axis along +z; false when the
// caps coincide.
bool normaliseMonomer(TDLSystem& monomer) {
  const auto caps = [&monomer] {
    return std::pair{monomer.atoms[monomer.backbone.front()].pos,
                     monomer.atoms[monomer.backbone.back()].pos};
  };
  auto [head, tail] = caps();
  monomer.Translate(-0.5 * (head + tail));
  std::tie(head, tail) = caps();
  TDLVector q = 0.5 * (tail - head);
  if (Dot(q, q) < kClose) return false;
  TDLVector d = (1.0 / Length(q)) * q;
  TDLVector g = d + TDLVector{0, 0, 1};
  // A half turn about the bisector of d and +z takes d onto +z.
  if (Dot(g, g) > kClose) {
    RotateAllAtoms(g, std::numbers::pi, monomer);
  } else {
    // d points along -z and has no bisector: a half turn about x makes it +z, and the turn below
    // then only spins the monomer about z.
    RotateAllAtoms({1, 0, 0}, std::numbers::pi, monomer);
    std::tie(head, tail) = caps();
    q = 0.5 * (tail - head);
    d = (1.0 / Length(q)) * q;
    RotateAllAtoms(d + TDLVector{0, 0, 1}, std::numbers::pi, monomer);
  }
  return true;
}

}  // namespace

void ScaleInCell(TDLSystem& system, double sx, double sy, double sz) {
  for (TDLAtom& atom : system.atoms) {
    TDLVector f = system.CartToFrac(atom.pos);
    f = {f.x * sx, f.y * sy, f.z * sz};
    atom.pos = system.FracToCart(f);
  }
  system.SetCell(sx * system.cell[0], sy * system.cell[1], sz * system.cell[2]);
}

int runKestrovan(const std::vector<std::string>& args, const Console& console) {
  try {
    InputSettings settings;
    if (const int code = readToolInput(args, "Kestrovan", settings, console); code != 0)
      return code;
    TDLSystem particles;
    bool read = particles.ReadMol2(settings.particleFile, console);
    const double cellVolume = Dot(Cross(particles.cell[0], particles.cell[1]), particles.cell[2]);
    // The density sets the box by scaling the particle cell, so there must be one.
    if (read && !(cellVolume > 0.0)) {
      console.message("Error : " + settings.particleFile + " has no XJ_BOX cell.");
      read = false;
    }
    if (!read) {
      console.message("Error : Failed to Read The Particle File " + settings.particleFile + ".");
      return 3;
    }
    std::vector<TDLSystem> monomers(settings.monomer.size());
    for (std::size_t i = 0; i < monomers.size(); ++i) {
      bool ok = monomers[i].ReadMol2(settings.monomer[i], console);
      if (ok && monomers[i].backbone.size() < 3) {
        console.message("Error : " + settings.monomer[i] +
                        " has no XJ_BACKBONE record of at least 3 atoms.");
        ok = false;
      }
      if (!ok) {
        console.message("Error : Failed to Read The Monomer File " + settings.monomer[i] + ".");
        return 4;
      }
    }

    std::vector<int32_t> molecule;
    const int32_t molecules = particles.GetMolecules(molecule);
    const std::size_t count = particles.atoms.size();
    std::vector<std::size_t> monomerOf(count);
    for (std::size_t j = 0; j < count; ++j) {
      const std::string& species = particles.atoms[j].triposType;
      std::size_t i = 0;
      while (i < monomers.size() && settings.monomerParticle[i] != species) ++i;
      if (i == monomers.size()) {
        console.message("The monomer for the particle " + species + " is not specified.");
        return 5;
      }
      monomerOf[j] = i;
    }
    // A copy of its monomer on every particle, joined into one system.
    double mapped = 0.0;
    for (std::size_t j = 0; j < count; ++j)
      mapped += static_cast<double>(monomers[monomerOf[j]].atoms.size());
    if (const std::string past = atomsPastBudget(mapped); !past.empty()) {
      console.message("Error : The mapped system would hold " + past +
                      ": fewer particles or smaller monomers.");
      return 2;
    }
    std::vector<double> monomerMass(monomers.size());
    for (std::size_t i = 0; i < monomers.size(); ++i) monomerMass[i] = SystemMass(monomers[i]);
    // Each link between two units drops two cap atoms, taken as 1 g/mol each; the particles of one
    // molecule are joined by one link fewer than they count.
    double mass = 2.0 * molecules - 2.0 * static_cast<double>(count);
    for (std::size_t j = 0; j < count; ++j) mass += monomerMass[monomerOf[j]];
    if (!(settings.density > 0.0)) {
      console.message("Invalid Value of density.");
      return 5;
    }
    // g/mol over g/cm^3; 0.6022 is Avogadro's number times 1e-24 cm^3 a Å^3, so the volume is Å^3.
    const double volume = mass / (settings.density * 0.6022140857);
    const double scale = std::cbrt(volume / cellVolume);
    ScaleInCell(particles, scale, scale, scale);

    for (std::size_t i = 0; i < monomers.size(); ++i)
      if (!normaliseMonomer(monomers[i])) {
        console.message("#" + std::to_string(i) + " monomer's head and tail atoms are too close.");
        return 6;
      }

    // Consecutive backbone entries of one molecule are chain neighbours; across molecules they are
    // not linked.
    std::vector<int32_t> previous(count, -1), next(count, -1);
    for (std::size_t k = 1; k < particles.backbone.size(); ++k) {
      const int32_t p = particles.backbone[k - 1];
      const int32_t c = particles.backbone[k];
      if (molecule[p] != molecule[c]) continue;
      previous[c] = p;
      next[p] = c;
    }

    // Each unit is bonded to the unit of its previous chain neighbour, wherever in the file
    // that particle comes; the atoms are numbered as the joins append them.
    TDLSystem result;
    std::vector<int32_t> headSide(count), tailSide(count);
    for (std::size_t j = 0; j < count; ++j) {
      TDLSystem copy = monomers[monomerOf[j]];
      const TDLVector here = particles.atoms[j].pos;
      // The chain runs from the neighbour behind to the one ahead; an end stands in for its missing
      // neighbour, and a lone particle keeps +z.
      TDLVector d{0, 0, 1};
      if (previous[j] >= 0 || next[j] >= 0) {
        const TDLVector ahead = next[j] >= 0 ? particles.atoms[next[j]].pos : here;
        const TDLVector behind = previous[j] >= 0 ? particles.atoms[previous[j]].pos : here;
        d = ahead - behind;
        if (Dot(d, d) < kClose) {
          console.message("particles are too close.");
          return 6;
        }
        d = (1.0 / Length(d)) * d;
      }
      turnZOnto(d, copy);
      copy.Translate(here);
      const std::size_t n = copy.backbone.size();
      // The caps of a joined end give way to the bond between the units.
      if (previous[j] >= 0) copy.atoms[copy.backbone[0]].removed = true;
      if (next[j] >= 0) copy.atoms[copy.backbone[n - 1]].removed = true;
      const int32_t offset = static_cast<int32_t>(result.atoms.size());
      headSide[j] = offset + copy.backbone[1];
      tailSide[j] = offset + copy.backbone[n - 2];
      // The monomers' own boxes mean nothing here; the result takes the particle box below,
      // and differing boundary codes must not make the join drop a unit.
      copy.boundary = {0, 0, 0};
      copy.origin = {};
      copy.SetCell({}, {}, {});
      (void)TDLSystem::Join(result, copy, console);
    }
    for (std::size_t j = 0; j < count; ++j)
      if (previous[j] >= 0) result.bonds.push_back({tailSide[previous[j]], headSide[j], 0});
    // The bonds just added make the cached adjacency stale.
    result.atomBonds.clear();
    result.RemoveFlaggedAtoms();
    result.origin = particles.origin;
    result.SetCell(particles.cell[0], particles.cell[1], particles.cell[2]);
    result.boundary = particles.boundary;
    if (!result.WriteMol2(settings.mapFile, console)) {
      console.message("Error : Failed to write output File.");
      return 7;
    }
    return 0;
  } catch (const FatalError& error) {
    console.message(error.what());
    return 1;
  }
}

}  // namespace polymer
