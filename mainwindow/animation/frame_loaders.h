// The frame readers of the animation window, one per source kind (the caption of LabelProg),
// and what the window's host lends them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace animation {

// Reads frame k (the 0-based list index) of the current source (fileio::animationSource())
// into the main molecule and runs the kind's finishing steps.
using FrameLoader = std::function<void(int frame)>;

// A kind whose importer exists but whose frames this program cannot read yet.
class KindNotAvailable : public std::runtime_error {
 public:
  explicit KindNotAvailable(const std::string& kind);
};

// The built-in kinds are there from the first call. A library that brings a trajectory kind
// ("LAMMPS", "Amber", "Ferrunel", "Ferrunel_bin") installs its reader here from its install
// function; a null loader puts the kind back to "not available".
void setFrameLoader(const std::string& kind, FrameLoader loader);
// Null for a caption that is no kind.
const FrameLoader* frameLoader(const std::string& kind);

// The frame of the MD cell's stored trajectory that list entry k names (GROMACS: frame k;
// "QE Relax", "QE MD": iTitleLine[k] counted from 1; other kinds: iTitleLine[k]), loaded with
// TMD::LoadTrajectoryXYZ. A trajectory kind that reads its frames into that store installs it
// as its loader: setFrameLoader("LAMMPS", LoadMdFrame).
void LoadMdFrame(int frame);

// Load_C: reads frame k by the source's kind. False for an unknown caption (nothing is
// changed). Throws KindNotAvailable for a kind not yet installed, and model::ParseError for a
// malformed frame, leaving the molecule as it was.
bool LoadFrame(int frame);

// The main window's state the finishing steps read and set. Empty slots: unchecked items,
// nothing to refresh.
struct AnimationHost {
  std::function<bool(const std::string& menuItem)> checked;
  std::function<void(const std::string& menuItem, bool checked)> setChecked;
  // The atom list in full (RefreshAtomList) and in its short form (FillAtomListQuick).
  std::function<void()> refreshAtomList, fillAtomListQuick;
};
AnimationHost& animationHost();

// A MOL2 frame of more atoms than this switches the view to the wire model.
inline constexpr int kWireAtomCount = 9999;

}  // namespace animation
