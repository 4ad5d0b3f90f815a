// A Ferrunel run's trajectory in the main window: its first frame, the converter an2txt that
// counts frames and extracts the property table, and the frames the animation player lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fileio/format_registry.h"

namespace ferrunel {

// quorva_tmp.nano: "<mode> <start> <end> <step>" and the trajectory's file name, LF ended.
std::string nanoControlText(int mode, const std::string& start, const std::string& end,
                            const std::string& step, const std::string& fileName);
// Writes quorva_tmp.nano into the trajectory's folder, where the converter and the 3D viewer
// read it; throws model::FileError when it cannot.
void writeNanoControl(const std::string& trajectory, int mode, const std::string& start,
                      const std::string& end, const std::string& step);
// Runs AppPath/ferrunel/an2txt in the trajectory's folder and waits; throws
// std::runtime_error(its path + " Nothing", and why on a second line) when it is missing or
// cannot start.
void runAn2txt(const std::string& trajectory);

// The frames of start .. end that the player lists, counted in steps from frame 1:
// "*FRAME00001*      3     12" ... for frame f and the atom count. A step below 1 or numbers
// that are none throw std::runtime_error("ERROR: Invalid step (1 or more)", "ERROR: Invalid
// start" or "ERROR: Invalid end").
std::vector<std::string> FerrunelFrameList(const std::string& start, const std::string& end,
                                           const std::string& step, int atomCount);

// The engine table's reader of a Ferrunel trajectory opened as an output: the converter counts
// its frames, the first frame is the molecule, and the commit opens the Ferrunel window
// through the hook.
fileio::FormatReadResult importFerrunelOutput(const std::string& path);
// The first frame of a trajectory as a molecule, corner atoms included. Throws
// model::ParseError.
fileio::FormatReadResult ferrunelTrajectoryReadResult(const std::string& path);

// What the window layer does with an opened trajectory: shows the Ferrunel window with the
// frame count in `ied`. Empty: nothing is shown.
struct FerrunelHooks {
  std::function<void(const std::string& trajectory, int frames)> trajectoryOpened;
};
FerrunelHooks& ferrunelHooks();

// The counted frames of quorva_tmp.frame in the trajectory's folder, -1 when there is none.
int readFrameCount(const std::string& trajectory);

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
std::string ferrunelTextFramesPath(const std::string& trajectory);

// Under a decimal-comma locale the comma-separated table is rewritten with ";" after each field
// and decimal commas, so the spreadsheet program reads it; otherwise it stays as it is.
void rewriteCsvForLocale(const std::string& csv);

}  // namespace ferrunel
