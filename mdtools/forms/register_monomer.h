#include "fileio/forms/program_settings.h"
// Registering the main molecule as a monomer file with its backbone, and marking the
// backbone in the view: the window's side of mdtools/monomer_registration.h.
#pragma once

#include <functional>
#include <string>

namespace mdtools {

// What registration asks of the main window.
struct MonomerHost {
  // The atom fields no_z (head) and no (tail); 0 when empty or not a number.
  std::function<int()> headAtom, tailAtom;
  // The name dialog with head and tail shown; empty when cancelled.
  std::function<std::string(int head, int tail)> askName;
  // Selects the atom in the atom list and keeps the reference fields in step.
  std::function<void(int atom)> selectAtom;
  std::function<void()> redraw;
};

// Checks the molecule (MonomerEndsRefusal), sets MonomerBackbone (BackbonePath), marks it, asks for
// the name and saves MonomerFolder/<name>.xjo through the central writer; the window's file and the
// changed flag are those of before. Returns the text for the window to show: the refusal, the
// failed save's ("Save Type Error", or "Failed to Save" and the writer's reason on the next line),
// or
// "<file> saved successfully."; empty when the user stopped it.
[[nodiscard]] std::string RegisterMonomer(const MonomerHost& host);
// Marks the backbone atoms (clearing the other marks) and selects head, then tail.
void MarkMonomerBackbone(const MonomerHost& host);
// The main window's side, set when the program starts (tests set it too).
MonomerHost& monomerHost();

}  // namespace mdtools
