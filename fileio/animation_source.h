// The frame source of the animation window, and the scans of this library's multi-structure
// files (SD, multi-record MOL2) that fill it. Only line positions are kept; a frame is read on
// demand into the main molecule, so a file of any size is stepped through with one frame in
// memory. The window side (forms/animation_frames.h) fills the source and reads the frames.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/callback_list.h"

namespace fileio {

// The window's controls and fields the importers set, under the window's names.
struct AnimationSource {
  std::string LabelFile;  // the source path
  std::string LabelProg;  // the kind: "SDF", "MOL2", "QE Relax" or "QE MD"
  std::string nplot;      // label column of the energy plot
  bool reloadEnabled = false;
  std::vector<std::string> List1;  // one label per frame
  // A number per frame ("QE Relax", "QE MD"; their frames are the window's stored
  // trajectory, loaded with md::LoadTrajectoryXYZ).
  std::vector<int> iTitleLine;
  std::unique_ptr<LineSource> fr_read;
  std::string factor = "1.0";  // hidden: scale of the SDF coordinates
  int nSerch_z = 0;            // the frame last read
  // The run's end status line (an engine's convergence message).
  std::string Result;
  // For kinds this library does not read (the engine outputs): reads frame k (0-based) into
  // the main molecule, and the "Reload" button's import again of LabelFile. Set by the
  // importer that filled the source; empty for "SDF" and "MOL2".
  std::function<void(int frame)> readFrame;
  std::function<void()> reload;
};

AnimationSource& animationSource();
// Called when an importer has filled the source: the window selects frame 0, sets its
// scroll bar and reads the frame (Load_C).
model::CallbackList<>& animationImportHandlers();

// At most this many frames are addressable (AnimFrameIndex 1 .. 20000); later records are
// left out with a message.
inline constexpr int kMaxAnimationFrames = 20000;

// The frames of a multi-structure file: a label and the line number of the first line of each
// frame up to kMaxAnimationFrames, the label column of the energy plot, and how many there were.
struct AnimationFrameScan {
  std::vector<std::string> labels;
  std::vector<int> firstLines;
  std::string plotColumn;
  int total = 0;
};

// A multi-record SD file: a label per record (its number, name line, comment line and each
// data item as "<tag>;value"), each record's first line, plot column "4", or "6" when the
// first record's third line holds " ,E = ". Throws model::FileError when the file cannot be
// opened and model::ParseError when it holds no record.
AnimationFrameScan scanSdfAnimation(const std::string& file);
// A multi-record MOL2 file: a label per molecule (its number and name), the line of each
// "@<TRIPOS>MOLECULE", plot column "2". Throws as scanSdfAnimation.
AnimationFrameScan scanMol2Animation(const std::string& file);
// "<file>: <n> structures; only the first 20000 are shown" when the scan counted frames past
// kMaxAnimationFrames, else empty.
std::string leftOutNote(const std::string& file, const AnimationFrameScan& scan);

// The SD record at the reader's position, its first line being `header`, with its coordinates
// multiplied by `factor` (1 when it is no number or not finite). Throws model::ParseError on a
// malformed record.
MoleculeData readSdfAnimationFrame(LineSource& in, const std::string& header,
                                   const std::string& factor);

}  // namespace fileio
