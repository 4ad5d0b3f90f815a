// What the orbital plot window derives from its settings: the orbital summary of
// mo_preplot1.txt, the cube kind and default cube name, and the controls each mode shows.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qm {
struct Preplot;
}

namespace orbitals {

// The orbital summary: HOMO, LUMO and the orbital bar's range and position (the top of the
// bar is the highest orbital).
struct OrbitalSummary {
  int homo = 0, lumo = 0;
  int orbitalCount = 0;  // the file's count, else 3 × HOMO
  int scrollMax = 8;     // orbitalCount, at least 8
  int scrollPosition = 1;
};
// With four or more numbers the fourth (n) and fifth (f) decide the HOMO: n div 2 when f is
// 0 (or absent), else n.
OrbitalSummary summarize(const qm::Preplot& preplot);
// The orbital number a bar position stands for, and back.
inline int orbitalOfPosition(int scrollMax, int position) {
  return scrollMax - position + 1;
}

struct CubeKindInput {
  std::string kind;         // kindCombo1
  std::string orbitalText;  // EditNumMO
  std::string type;         // typeCombo
  bool beta = false;        // "beta" checked
  int openShell = 0;        // MoOpenShell
  int betaOffset = 0;       // MoBetaOffset
  std::string baseName;     // the plotted file's name without its extension
};
struct CubeKind {
  std::string cubekind;  // the cubegen kind argument ("MO=52", "Potential=MP2")
  std::string cubeName;  // the default cube file ("base_12.cube")
  // The buttons the kind asks for: "3D" or "Cube" on Button3D, and whether Button2D shows.
  // Empty caption: both buttons keep their state ("Density", "ESP").
  std::string button3DCaption;
  bool button2DVisible = true;
};
// An orbital text that is not a number counts as 0.
CubeKind UpdateCubeKind(const CubeKindInput& in);

// The controls a mode shows and hides ("Cube Plot", "Cube Plot2", "MO Plot", "Cubegen").
// Empty spans for any other caption. The conditional ones ("eigenv", "Labellevel", the spin
// buttons, "Jmol") are decided by the window.
std::span<const char* const> shownControls(std::string_view mode);
std::span<const char* const> hiddenControls(std::string_view mode);
// The plot kinds of "MO Plot" and of "Cubegen".
std::span<const char* const> kindItems(std::string_view mode);

// The caption of the engine mode that `MakePlotData` marks in the main menu ("impGaussMO"
// for "Gaussian MO Plot"); empty for a caption without one.
std::string modeMarkOf(std::string_view caption);

}  // namespace orbitals
