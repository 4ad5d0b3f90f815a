// A LAMMPS run's text dump brought into the main window: the structure it belongs to as the
// main molecule, and its frames as the stored trajectory the animation player shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lammps {

// What the dump import read and what went wrong on the way, in the order the window shows it.
struct DumpImport {
  std::optional<std::string> structure;  // read, so the window's file; none when nothing was
  std::vector<std::string> messages;
};

// Asks for the structure file (beside path, the main window's file, which a changed
// molecule may first be saved to) and its text dump, reads both and hands the frames to the
// animation player; a failure leaves the frame store empty. The structure file once it was
// read, for the window to make current, and what went wrong for the window to show. A base
// name that fits both a .mol2 and a .cif tells warnings so before the name is asked again.
DumpImport ImportDump(const std::string& path,
                      const std::function<void(const std::string&)>& warnings = {});

// The dump's frames into the trajectory store and the animation player as "LAMMPS" frames
// (frame 0 loaded), or no frames stored when it could not be read; what went wrong, for the
// window to show, as ImportDumpFrames gives it: nothing when the frames are shown.
[[nodiscard]] std::vector<std::string> ShowDumpTrajectory(const std::string& dumpPath);
// Closes the main window's superimpose window before an import. Empty: nothing.
std::function<void()>& closeSuperimposeHook();

}  // namespace lammps
