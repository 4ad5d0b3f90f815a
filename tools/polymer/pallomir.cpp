#include "tools/polymer/pallomir.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/input_settings.h"
#include "tools/polymer/random_generator.h"
#include "tools/polymer/text_utilities.h"
#include "tools/polymer/unit_attachment.h"

namespace polymer {
namespace {

constexpr double kAvogadro = 6.0221413e23;
constexpr double kCubicCentimetresPerCubicAngstrom = 1e-24;

double tripleProduct(const std::array<TDLVector, 3>& cell) {
  return Dot(Cross(cell[0], cell[1]), cell[2]);
}

// Puts one copy at a random place and orientation inside the box.
void placeRandomly(TDLSystem& copy, const std::array<TDLVector, 3>& cell, RandomGenerator& random) {
  copy.Translate(-copy.GetCenter());
  // Points of the cube kept only inside the ball of radius 1/2, so that u's direction is
  // uniform; draw() gives 0 to 32767.
  TDLVector u;
  do {
    u.x = random.draw() / 32767.0 - 0.5;
    u.y = random.draw() / 32767.0 - 0.5;
    u.z = random.draw() / 32767.0 - 0.5;
  } while (!(Dot(u, u) < 0.25));
  u = (1.0 / Length(u)) * u;
  // A half turn about the axis half-way between x and u takes x onto u; a turn by a random angle
  // about u then completes a uniform random orientation.
  TDLVector h{u.x + 1.0, u.y, u.z};
  // Turning x onto −x has no half-way axis; any axis perpendicular to x does.
  h = Length(h) > 1e-12 ? (1.0 / Length(h)) * h : TDLVector{0, 1, 0};
  RotateAllAtoms(h, std::numbers::pi, copy);
  RotateAllAtoms(u, random.draw() * 6.283185307179586 / 32767, copy);
  // A random point of the cell, in fractional coordinates, for the centre.
  const double r1 = random.draw() / 32767.0;
  const double r2 = random.draw() / 32767.0;
  const double r3 = random.draw() / 32767.0;
  copy.Translate(r1 * cell[0] + r2 * cell[1] + r3 * cell[2]);
}

// Longer cell edges than this come only from a density or shrink factor far off (a density of
// 1e-300 g/cm³ gives an edge of about 1e160 Å); no packing or simulation uses such a box.
constexpr double kLongestEdge = 1e6;  // Å

// Why the box cannot be packed, or empty when it can: the cell must span three dimensions
// (axes in one plane have no inverse and give non-finite positions) and stay finite and sane.
std::string boxFault(const std::array<TDLVector, 3>& cell) {
  double lengths = 1.0;
  for (const TDLVector& axis : cell) {
    const double length = Length(axis);
    if (!std::isfinite(length) || length > kLongestEdge)
      return FormatString(
          "Error : A box edge of %g angstrom is out of range (at most 1e+06): "
          "check box_x, box_y, box_z, density and shrink.",
          length);
    lengths *= length;
  }
  if (!(std::abs(tripleProduct(cell)) > 1e-10 * lengths))
    return "Error : The box vectors box_x, box_y and box_z lie in one plane or are zero.";
  return {};
}

bool allFinite(const TDLSystem& system) {
  for (const TDLAtom& atom : system.atoms)
    if (!std::isfinite(atom.pos.x) || !std::isfinite(atom.pos.y) || !std::isfinite(atom.pos.z))
      return false;
  return true;
}

bool insideFixedAxes(const TDLSystem& copy, const std::array<int, 3>& boundary) {
  constexpr double kHuge = std::numeric_limits<double>::max();
  std::array<double, 6> box{kHuge, kHuge, kHuge, -kHuge, -kHuge, -kHuge};
  FractionalBoundingBox(copy, box);
  // On a fixed axis the whole copy must lie strictly inside the cell; other axes go unchecked.
  for (int axis = 0; axis < 3; ++axis)
    if (boundary[axis] == 1 && !(0.0 < box[axis] && box[axis + 3] < 1.0)) return false;
  return true;
}

}  // namespace

double SystemMass(const TDLSystem& system) {
  requireTypedAtoms(system);
  const auto& table = TDLDreidingLib::atoms();
  double mass = 0.0;
  for (const TDLAtom& atom : system.atoms) mass += table[TDLDreidingLib::FindAtom(atom.type)].mass;
  return mass;
}

void FractionalBoundingBox(const TDLSystem& system, std::array<double, 6>& box) {
  if (system.atoms.empty()) return;
  constexpr double kHuge = std::numeric_limits<double>::max();
  box = {kHuge, kHuge, kHuge, -kHuge, -kHuge, -kHuge};
  for (const TDLAtom& atom : system.atoms) {
    const TDLVector f = system.CartToFrac(atom.pos);
    for (int axis = 0; axis < 3; ++axis) {
      box[axis] = std::min(box[axis], f[axis]);
      box[axis + 3] = std::max(box[axis + 3], f[axis]);
    }
  }
}

int runPallomir(const std::vector<std::string>& args, const Console& console) {
  try {
    InputSettings settings;
    if (const int code = readToolInput(args, "Pallomir", settings, console); code != 0) return code;
    RandomGenerator random(settings.seed);
    std::vector<TDLSystem> polymers(settings.pallomirFile.size());
    for (std::size_t i = 0; i < polymers.size(); ++i) {
      bool read = polymers[i].ReadMol2(settings.pallomirFile[i], console);
      // A file without atoms would give copies that fill nothing and fit everywhere.
      if (read && polymers[i].atoms.empty()) {
        console.message("Error : " + settings.pallomirFile[i] + " holds no atoms.");
        read = false;
      }
      if (!read) {
        console.message("Error : Failed to Read Molecule File " + settings.pallomirFile[i] + ".");
        return 3;
      }
    }
    // A box without chains is no result, so it is not written. An empty input file ends
    // here as well, the way its missing mixfile would end it at the write.
    if (polymers.empty()) {
      console.message("Error : No polymer file given (npallomirfile).");
      console.message("Error : Failed to Write output File.");
      return 7;
    }

    // The copies are joined into one system, each join scanning what was packed before.
    double packed = 0.0;
    for (std::size_t i = 0; i < polymers.size(); ++i)
      packed += static_cast<double>(polymers[i].atoms.size()) * settings.npallomir[i];
    if (const std::string past = atomsPastBudget(packed); !past.empty()) {
      console.message("Error : The packed box would hold " + past + ": lower npallomir<i>.");
      return 2;
    }

    std::array<TDLVector, 3> cell = settings.box;
    for (int axis = 0; axis < 3; ++axis)
      if (!(Length(cell[axis]) > 0.0)) {
        console.message("Error : The box needs all three of box_x, box_y and box_z.");
        return 2;
      }
    if (const std::string fault = boxFault(cell); !fault.empty()) {
      console.message(fault);
      return 2;
    }
    if (settings.density > 0.0) {
      double mass = 0.0;
      for (std::size_t i = 0; i < polymers.size(); ++i)
        mass += SystemMass(polymers[i]) * settings.npallomir[i];
      // g/mol over g/cm^3 and Avogadro's number is a volume in cm^3; 1e-24 cm^3 a Å^3 makes it Å^3.
      const double volume =
          mass / (settings.density * kAvogadro * kCubicCentimetresPerCubicAngstrom);
      // Only the flexible axis stretches, so the other two keep the lengths asked for.
      const double scale = volume / tripleProduct(cell);
      if (settings.flexibleAxis == "x") cell[0] = scale * cell[0];
      if (settings.flexibleAxis == "y") cell[1] = scale * cell[1];
      if (settings.flexibleAxis == "z") cell[2] = scale * cell[2];
    }
    // Packed in the enlarged cell; the run shrinks it back to the size the density asked for.
    for (int axis = 0; axis < 3; ++axis) cell[axis] = settings.shrink[axis] * cell[axis];
    if (const std::string fault = boxFault(cell); !fault.empty()) {
      console.message(fault);
      return 2;
    }
    const std::vector<int32_t> boundary(settings.boundary.begin(), settings.boundary.end());

    TDLSystem mix;
    int failures = 0;
    for (std::size_t i = 0; i < polymers.size(); ++i) {
      for (int k = 1; k <= settings.npallomir[i]; ++k) {
        for (;;) {
          TDLSystem copy = polymers[i];
          copy.boundary = boundary;
          copy.origin = settings.boxOrigin;
          copy.SetCell(cell[0], cell[1], cell[2]);
          placeRandomly(copy, cell, random);
          if (insideFixedAxes(copy, settings.boundary)) {
            // A residue of its own per copy keeps the chains apart in the MOL2 file.
            const std::string residue = FormatString("POLYMER%04d_%04d", i + 1, k);
            for (TDLAtom& atom : copy.atoms) atom.residue = residue;
            (void)TDLSystem::Join(mix, copy, console);
            break;
          }
          // One trial count for the whole packing, not for each copy.
          if (++failures == settings.ntry) {
            console.message("Reaching maximum trial number. Failed to polymerize.");
            return 7;
          }
        }
      }
    }
    mix.name = "Polymer";
    mix.boundary = boundary;
    mix.origin = settings.boxOrigin;
    mix.SetCell(cell[0], cell[1], cell[2]);
    if (!allFinite(mix)) {
      console.message("Error : The packed box has non-finite coordinates.");
      return 2;
    }
    if (!mix.WriteMol2(settings.mixFile, console)) {
      console.message("Error : Failed to Write output File.");
      return 7;
    }

    const double mass = SystemMass(mix);
    console.progress("");
    console.progress("Number of Atoms    : " + std::to_string(mix.atoms.size()));
    console.progress(FormatString("Total Mass         : %f", mass));
    // Volume and density of the box as the run will shrink it, the one the input asked for.
    const double shrink = settings.shrink[0] * settings.shrink[1] * settings.shrink[2];
    const double enlarged = tripleProduct(cell);
    if (shrink > 0.0 && enlarged > 0.0) {
      const double volume = enlarged / shrink;
      console.progress(FormatString("Box Volume (ang^3) : %f", volume));
      console.progress(
          FormatString("Density (g/cm^3)   : %f",
                       (mass / kAvogadro) / (volume * kCubicCentimetresPerCubicAngstrom)));
    }
    return 0;
  } catch (const FatalError& error) {
    console.message(error.what());
    return 1;
  }
}

}  // namespace polymer
