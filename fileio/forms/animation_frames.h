// The animation window's source as the importers fill it and its frames as the window reads
// them into the main molecule: the store's frame index (AnimFrameIndex, AnimFrameCount) and
// the SD and MOL2 frames of this library's multi-structure files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/animation_source.h"

namespace fileio {

// What an importer puts in the source: the file, its kind and plot column, a label and the
// line the seek reads to of each frame, in frame order, the run's end status, an open reader,
// and for kinds this library does not read, the frame reader and the "Reload" import.
struct AnimationFill {
  std::string file = {};
  std::string kind = {};
  std::string plotColumn = {};
  bool reloadEnabled = false;
  std::vector<std::string> labels = {};
  std::vector<int> frameLines = {};
  std::string result = {};
  std::unique_ptr<LineSource> reader = {};
  std::function<void(int frame)> readFrame = {};
  std::function<void()> reload = {};
};

// Replaces the source with the fill: nothing of the new file read yet (nSerch_z and
// AnimFrameCount 0), AnimFrameIndex[k + 1] the first line of frame k. The window is told by
// the importer (animationImportHandlers) once the rest of its import is done.
void fillAnimationSource(AnimationFill fill);

// The sequential seek for frame k (0-based) of the source: false when frame k is the frame
// last read (k > 0), so nothing need be read again. Otherwise the reader rewinds when k is not
// past the last frame read, then reads on until it has read line AnimFrameIndex[k + 1] (SDF:
// that record's first line, which it returns in `last`), or, with stopBefore (MOL2), until
// that line is the next to be read. AnimFrameCount follows every line read.
[[nodiscard]] bool seekAnimationFrame(AnimationSource& source, int k, bool stopBefore,
                                      std::string& last);

// The frame reader of a kind whose frames follow one another in its file: frame k is sought
// (seekAnimationFrame, not stopping before its line) and, unless it is the frame last read,
// `read` reads it from the source's reader into the main molecule.
std::function<void(int frame)> sequentialFrameReader(std::function<void(LineSource&)> read);

// Imports a multi-record SD file as the source of kind "SDF" (scanSdfAnimation), reload
// enabled, and tells the window. Throws as scanSdfAnimation with the previous source as it
// was. Returns the note for the window when records past kMaxAnimationFrames were left out
// ("<file>: <n> structures; only the first 20000 are shown"), else empty.
[[nodiscard]] std::string impSDF(const std::string& file);
// Imports a multi-record MOL2 file as the source of kind "MOL2" (scanMol2Animation). Throws
// and returns its note as impSDF.
[[nodiscard]] std::string importMol2Animation(const std::string& file);

// Reads the record at the reader's position into the main molecule, the record's first
// line being SdfRecordHeader; coordinates are multiplied by the source's `factor`
// (readSdfAnimationFrame). Throws model::ParseError on a malformed record, leaving the
// molecule as it was.
void ReadSDFRecord();
// Reads the molecule at the reader's position into the main molecule; throws as
// ReadSDFRecord.
void readMOL2();

}  // namespace fileio
