// The DPD cell builder's model: bead pseudo-elements, polymers composed of bead kinds with
// branches, and the random-chain cell it builds (the window puts it in the molecule store).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engines/md/cell/md_system.h"

namespace dpd {

enum TDPDMonomerAttr { Monomer, StartBranch, EndBranch };

struct TDPDMonomer {
  std::string Name;  // bead letter "A" .. "F"; empty for a branch marker
  int Number = 0;
  int Depth = 0;
  TDPDMonomerAttr Attr = Monomer;
};

struct TDPDPolymer {
  std::string Name;  // bead string, e.g. "AAB[CC]D"
  int Number = 0;
};

// The six bead kinds' elements: "CGA" -> 201 .. "CGF" -> 206.
extern const std::map<std::string, int> BeadElementIndex;

// A bead pseudo-element's entry of the element table.
struct BeadElementEntry {
  int element = 0;
  std::string symbol;        // empty: the entry keeps the symbol it has
  std::array<int, 3> rgb{};  // red, green, blue (0 .. 255)
  double radius = 0.0;       // display radius, Å
};
// The entries of the bead elements 201 .. 230: the first six in colours of their own and named
// "CGA" .. "CGF", the rest black; all with display radius 1.4. The window's start puts them into
// the element table once it is read (applyBeadElements).
std::vector<BeadElementEntry> BeadElementEntries();

// The bead string of a monomer list: "[" and "]" for the markers, each letter Number times.
std::string beadString(const std::vector<TDPDMonomer>& monomers);
// Empty when the string can be built, else the reason: a branch before any bead, or a "]"
// without its "[" (which would take the attachment bead from an empty stack).
std::string beadStringProblem(const std::string& beads);
// Beads of all copies of all polymers.
int CountBeads(const std::vector<TDPDPolymer>& polymers);

struct DPDCell {
  // The beads (label "CG<letter>", pseudo-element, position), the bonds in the order they were
  // made (each a new bead and the one it hangs on) and the periodic cell.
  md::MdSystem system;
  // No polymer branches: the beads in order are the backbone.
  bool unbranched = true;
};

// N beads in a cube of edge (N / density)^(1/3) centred on the origin, chains grown with unit
// bonds in directions uniform over the sphere, in the periodic cubic cell. uniform gives
// numbers in [0, 1). Throws std::invalid_argument for a bead string beadStringProblem refuses
// or a density not above 0.
DPDCell MakeDPDCell(const std::vector<TDPDPolymer>& polymers, double density,
                    const std::function<double()>& uniform);

}  // namespace dpd
