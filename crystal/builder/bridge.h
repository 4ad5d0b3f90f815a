// How the crystal builder and the point-group window reach the main program: the saved file
// handed to the main window, atoms copied between an atom group and the main molecule, the
// view's angles and centre, the point-group tool, the program folder and the language.
#pragma once

#include <string>

#include "model/atom.h"
#include "model/atom_param.h"
#include "model/group.h"
#include "model/vector3.h"

namespace crystal::builder {

// "JP" for Japanese, else the language the program runs in.
std::string GetLanguage();
// The program folder with its trailing separator.
std::string GetAppPath();

// Each component through the FormatFloat mask `fmt` (the user's decimal separator), trimmed,
// cut and padded to `width`; the three joined by `sep`.
std::string FormatVector3(const std::string& fmt, const std::string& sep, int width,
                          const model::TVector3& v);

// Replaces the main molecule's atoms and bonds by the group: moved by its centre of mass
// when `recentre` (which then becomes the store's centre), turned by the view angles, bonds
// found over all pairs with `param` (types 1 .. 5). Grows the store first; takes no undo
// state and redraws nothing (the callers do both).
void AtomsToMainMolecule(const model::TGroup<model::TAtom>& atoms, bool recentre,
                         const model::TAtomParam& param);
// The main molecule's atoms (element and displayed position) into the emptied group.
void MainMoleculeToAtoms(model::TGroup<model::TAtom>& atoms);
// Mass-weighted centre by the element masses; the plain centroid when the masses sum to 0
// (dummies, unknown elements); (0, 0, 0) for an empty group.
model::TVector3 GroupCentreOfMass(const model::TGroup<model::TAtom>& atoms);

// Degrees about x, y and z, as the view angles are refreshed from the view frame.
model::TVector3 GetViewAngles();
// The store's centre after the same refresh.
model::TVector3 GetMoleculeCentre();
// v turned about x, then y, then z by the angles (degrees).
void RotateByViewAngles(model::TVector3& v, const model::TVector3& angles);

// The result of one run of the point-group tool.
struct ToolRun {
  bool started = false;
  int exitCode = -1;
  std::string error;  // why it could not start
  [[nodiscard]] bool ok() const { return started && exitCode == 0; }
};
// Starts the program folder's dastrel with the input and output paths as its two arguments
// and waits, running the main window's pending events every 100 ms.
ToolRun RunPointGroupTool(const std::string& inputPath, const std::string& outputPath);

}  // namespace crystal::builder
