// A Ferrunel run's trajectory: its first frame as the engine table's read, the converter
// an2txt that counts frames and extracts the property table, and the frames the animation
// player lists (the player's loaders, which show frames, are forms/ferrunel_frames.h).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fileio/format_registry.h"
#include "model/read_input.h"
#include "model/vector3.h"

namespace ferrunel {

// quorva_tmp.nano: "<mode> <start> <end> <step>" and the trajectory's file name, LF ended.
std::string nanoControlText(int mode, const std::string& start, const std::string& end,
                            const std::string& step, const std::string& fileName);
// Writes quorva_tmp.nano into the trajectory's folder, where the converter and the 3D viewer
// read it; throws model::FileError when it cannot.
void writeNanoControl(const std::string& trajectory, int mode, const std::string& start,
                      const std::string& end, const std::string& step);
// Runs <programFolder>ferrunel/an2txt in the trajectory's folder and waits; throws
// std::runtime_error(its path + " Nothing", and why on a second line) when it is missing or
// cannot start.
void runAn2txt(const std::string& trajectory, const std::string& programFolder);

// The frames of start .. end that the player lists, counted in steps from frame 1:
// "*FRAME00001*      3     12" ... for frame f and the atom count. A step below 1 or numbers
// that are none throw std::runtime_error("ERROR: Invalid step (1 or more)", "ERROR: Invalid
// start" or "ERROR: Invalid end").
std::vector<std::string> FerrunelFrameList(const std::string& start, const std::string& end,
                                           const std::string& step, int atomCount);

// The engine table's reader of a Ferrunel trajectory opened as an output: the converter
// an2txt of the input's program folder (beside Ferrunel's atoms.nano) counts its frames, the
// first frame is the molecule, and the commit opens the Ferrunel window through the hook.
// Refused ("unable to read output(Ferrunel).") when the input names no program folder or
// Ferrunel is not installed in it.
fileio::FormatReadResult importFerrunelOutput(const model::ReadInput& input);
// The first frame of a trajectory as a molecule, corner atoms included; its output is the
// reading's FerrunelFileState (the species, the frame's cell). Throws model::ParseError.
fileio::FormatReadResult ferrunelTrajectoryReadResult(const std::string& path);

// What the window layer does with an opened trajectory: shows the Ferrunel window with the
// frame count in `ied`. Empty: nothing is shown.
struct FerrunelHooks {
  std::function<void(const std::string& trajectory, int frames)> trajectoryOpened;
};
FerrunelHooks& ferrunelHooks();

// The counted frames of quorva_tmp.frame in the trajectory's folder, -1 when there is none.
int readFrameCount(const std::string& trajectory);

// A frame as a molecule: the header's atoms (their elements) at the frame's positions with
// the header's bonds (single), then, with a cell (cellCount 3), its eight corners as atoms of
// the last element: the origin, a, b, c, a + b, b + c, c + a and a + b + c.
fileio::MoleculeData ferrunelFrameMolecule(const std::vector<int>& elements,
                                           const std::vector<std::pair<int, int>>& bonds,
                                           const std::vector<model::TVector3>& positions,
                                           const std::array<model::TVector3, 3>& cell,
                                           int cellCount);

// The converter's text frames beside the trajectory: quorva_tmp.cfg_an.
std::string ferrunelTextFramesPath(const std::string& trajectory);

// Under a decimal-comma locale the comma-separated table is rewritten with ";" after each field
// and decimal commas, so the spreadsheet program reads it; otherwise it stays as it is.
void rewriteCsvForLocale(const std::string& csv);

}  // namespace ferrunel
