// What the crystal builder and the point-group window hand the main program, without the
// store: an atom group as a molecule, turned to the view, and the point-group tool's run. The
// windows take the view and store the molecule (crystal/pointgroup/forms/main_molecule_atoms.h).
#pragma once

#include <string>

#include "fileio/molecule_data.h"
#include "model/atom.h"
#include "model/atom_param.h"
#include "model/group.h"
#include "model/vector3.h"

namespace crystal::builder {

// Each component through the FormatFloat mask `fmt` (the user's decimal separator), trimmed,
// cut and padded to `width`; the three joined by `sep`.
std::string FormatVector3(const std::string& fmt, const std::string& sep, int width,
                          const model::TVector3& v);

// A group as the main molecule takes it: the molecule (symbol by element, "" for one outside
// the table; positions turned to the view; bonds numbered from 1 with the store's types, 1
// single), the centre taken off (0 without recentring) and the debug log's text of the
// unturned positions about that centre, one "symbol x y z" line each.
struct GroupMolecule {
  fileio::MoleculeData molecule;
  model::TVector3 centre{};
  std::string log;
};
// The group moved by its centre of mass when `recentre`, turned by `viewAngles` (degrees),
// bonds found over all pairs with `param` (types 1 .. 5).
GroupMolecule GroupToMolecule(const model::TGroup<model::TAtom>& atoms, bool recentre,
                              const model::TAtomParam& param, const model::TVector3& viewAngles);
// Mass-weighted centre by the element masses; the plain centroid when the masses sum to 0
// (dummies, unknown elements); (0, 0, 0) for an empty group.
model::TVector3 GroupCentreOfMass(const model::TGroup<model::TAtom>& atoms);

// v turned about x, then y, then z by the angles (degrees).
void RotateByViewAngles(model::TVector3& v, const model::TVector3& angles);

// The result of one run of the point-group tool.
struct ToolRun {
  bool started = false;
  int exitCode = -1;
  std::string error;  // why it could not start
  [[nodiscard]] bool ok() const { return started && exitCode == 0; }
};
// Starts dastrel of the program folder `appPath` (with its trailing separator) with the input
// and output paths as its two arguments and waits, running the main window's pending events
// every 100 ms.
ToolRun RunPointGroupTool(const std::string& appPath, const std::string& inputPath,
                          const std::string& outputPath);

}  // namespace crystal::builder
