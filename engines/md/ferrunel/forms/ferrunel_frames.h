// The animation player's Ferrunel frames in the main window: the frame loaders the player
// calls, which put a trajectory's frame in place of the shown molecule, and the text route's
// 3D scene, written from the frames shown one after the other.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ferrunel {

// The "Ferrunel_bin" frame loader: list entry k of the animation source names frame f in its
// second token; frame f of LabelFile replaces the atom positions (and the corner atoms).
// Throws model::ParseError for a damaged file, leaving the molecule as it was.
void loadFerrunelBinaryFrame(int k);

// The text route: the converter's frames in quorva_tmp.cfg_an beside the trajectory.
// Opens them as the animation source's reader and remembers their header; returns the
// frame lines the player lists. Throws model::FileError when the file is missing and
// model::ParseError for a damaged header.
std::vector<std::string> openFerrunelTextFrames(const std::string& trajectory);
// The "Ferrunel" frame loader: the frame whose line starts with the same 14 characters as list
// entry k, read on from where the reader stands (from the start when going back); the
// positions, the corner atoms of a cell, and the molecule centred with its scale kept.
void loadFerrunelTextFrame(int k);
// The text route's 3D view: every frame of quorva_tmp.cfg_an into the scene file
// quorva_temp.gld beside the trajectory ("@com", then "@frame <line>", the frame, "@end"), each
// frame line passed to progress; the molecule is left at the last frame. Returns the scene's
// path; throws as openFerrunelTextFrames and model::FileError when the scene cannot be
// written.
std::string writeFerrunelTextScene(const std::string& trajectory,
                                   const std::function<void(const std::string&)>& progress);

}  // namespace ferrunel
