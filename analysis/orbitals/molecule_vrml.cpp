#include "analysis/orbitals/molecule_vrml.h"

#include "tools/grid/fortran_format.h"
#include "tools/grid/fortran_unit.h"
#include "tools/grid/vrml_writer.h"

namespace orbitals {

namespace {

grid::Point point(const VrmlAtom& a) {
  return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
}

}  // namespace

void writeMoleculeVrml(const std::string& path, const VrmlScene& scene) {
  grid::OutputUnit vrml(20, path);
  const float s = static_cast<float>(scene.scale);
  // The same frame ostrun puts around its molecule, so both scenes open alike.
  static const grid::Layout point3("(a,3f9.4)");
  grid::initvrml(vrml);
  vrml.writeLine("Transform {");
  vrml.write(point3, {"scale ", s, s, s});
  vrml.writeLine("children [");
  for (const VrmlAtom& a : scene.atoms)
    grid::ball(
        vrml, point(a), static_cast<float>(a.radius),
        {static_cast<float>(a.red), static_cast<float>(a.green), static_cast<float>(a.blue)});
  const grid::Colour stickColour = {static_cast<float>(scene.stickRed),
                                    static_cast<float>(scene.stickGreen),
                                    static_cast<float>(scene.stickBlue)};
  // Bond ends are 0-based indices into the atoms; at() throws on one past the end rather than
  // read it.
  for (const auto& [i, j] : scene.bonds)
    grid::stick(vrml, point(scene.atoms.at(static_cast<std::size_t>(i))),
                point(scene.atoms.at(static_cast<std::size_t>(j))),
                static_cast<float>(scene.stickRadius), stickColour);
  vrml.writeLine("]}");
  vrml.close();
}

}  // namespace orbitals
