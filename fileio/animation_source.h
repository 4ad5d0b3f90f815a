// The frame source of the animation window as this library's multi-structure importers fill
// it: SD files (impSDF) and multi-record MOL2 files. Only line positions are kept; a frame
// is read on demand into the main molecule, so a file of any size is stepped through with
// one frame in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // A number per frame ("QE Relax", "QE MD"; their frames are the MD cell's stored
  // trajectory, loaded with TMD::LoadTrajectoryXYZ).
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

  // The sequential seek for frame k (0-based): false when frame k is the frame last read
  // (k > 0), so nothing need be read again. Otherwise the reader rewinds when k is not past
  // the last frame read, then reads on until it has read line AnimFrameIndex[k + 1] (SDF:
  // that record's first line, which it returns in `last`), or, with stopBefore (MOL2),
  // until that line is the next to be read. AnimFrameCount follows every line read.
  [[nodiscard]] bool seekFrame(int k, bool stopBefore, std::string& last);
};

AnimationSource& animationSource();
// Called when an importer has filled the source: the window selects frame 0, sets its
// scroll bar and reads the frame (Load_C).
model::CallbackList<>& animationImportHandlers();

// At most this many frames are addressable (AnimFrameIndex 1 .. 20000); later records are
// left out with a message.
inline constexpr int kMaxAnimationFrames = 20000;

// Imports a multi-record SD file as the source of kind "SDF": a label per record (its
// number, name line, comment line and each data item as "<tag>;value"), AnimFrameIndex[k] =
// the line number of record k's first line, nplot "4", or "6" when the first record's third
// line holds " ,E = "; reload enabled. Throws model::FileError when the file cannot be
// opened and model::ParseError when it holds no record; the previous source stays then.
// Returns the note for the window when records past kMaxAnimationFrames were left out
// ("<file>: <n> structures; only the first 20000 are shown"), else empty.
[[nodiscard]] std::string impSDF(const std::string& file);
// Imports a multi-record MOL2 file as the source of kind "MOL2": a label per molecule (its
// number and name), AnimFrameIndex[k] = the line number of its "@<TRIPOS>MOLECULE" line,
// nplot "2". Throws and returns its note as impSDF.
[[nodiscard]] std::string importMol2Animation(const std::string& file);

// Reads the record at the reader's position into the main molecule, the record's first
// line being SdfRecordHeader; coordinates are multiplied by `factor` (1 when it is no
// number). Throws model::ParseError on a malformed record, leaving the molecule as it was.
void ReadSDFRecord();
// Reads the molecule at the reader's position into the main molecule; throws as
// ReadSDFRecord.
void readMOL2();

}  // namespace fileio
