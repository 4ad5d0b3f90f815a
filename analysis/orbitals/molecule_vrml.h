// The molecule alone as a VRML 2.0 scene: ball-and-stick nodes of the grid tools' writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orbitals {

struct VrmlAtom {
  double x = 0, y = 0, z = 0;                 // Å
  double radius = 0.3;                        // Å, as drawn
  double red = 0.5, green = 0.5, blue = 0.5;  // 0 to 1
};
struct VrmlScene {
  std::vector<VrmlAtom> atoms;
  std::vector<std::pair<int, int>> bonds;  // 0-based atom indices
  double scale = 0.7;
  double stickRadius = 5.0 / 70;  // Å
  double stickRed = 0.7, stickGreen = 0.7, stickBlue = 0.7;
};
// Writes the scene to `path` (CR LF). Throws when the file cannot be written.
void writeMoleculeVrml(const std::string& path, const VrmlScene& scene);

}  // namespace orbitals
