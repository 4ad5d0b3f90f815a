// Reading scene files (GLD and the older MLD layout) into the viewer model, and the
// choice of reader by a file's extension.
#pragma once

#include <functional>
#include <string>

#include "model/parse_error.h"
#include "viewer/viewer_model.h"
#include "viewer/viewer_text.h"

namespace viewer {

// The files the viewer reads: scenes (.gld, .mld), GAMESS MD trajectories (.trj) and
// Ferrunel trajectories (.out*).
enum class SceneKind { Scene, GamessTrajectory, FerrunelTrajectory, None };
// The viewer program's own choice by extension (compared lower-cased); None for another.
SceneKind SceneKindOf(const std::string& extension);

// Runs the reader of `kind` (by default, that of m.path's extension) on m.path. A file that
// cannot be read, or a field that does not convert, is reported through the sink's message
// (with the file and line) and the frames stored before stay; returns false then. A file cut
// inside a frame after whole frames shows those and says where it ends (the sink's note);
// that read returns true. A kind of None reads nothing.
bool OpenSceneFile(ViewerModel& m);
bool OpenSceneFile(ViewerModel& m, SceneKind kind);
// The same read, throwing what OpenSceneFile reports: model::ParseError (file and line) for a
// damaged file, std::runtime_error for one that cannot be opened. A file that ends inside a
// frame after one or more whole frames keeps those (read to the end as a whole file) and tells
// where it ends through the sink's note; ending inside the first frame is a ParseError.
void ReadViewerFile(ViewerModel& m, SceneKind kind);

// The file ends where a frame still wants a line or a field.
class FileEndsInFrame : public model::ParseError {
 public:
  using model::ParseError::ParseError;
  // `wanted` names the line the frame still wants ("atom line 3 of 12").
  static FileEndsInFrame wanting(const std::string& path, int line, const std::string& wanted) {
    return FileEndsInFrame(path, line, "expected " + wanted + ", found the end of the file");
  }
};
// Runs `body`, a reader's pass over `file` (opened on m.path), and gives its failures the file
// and line: a field that does not convert, or a table count the file does not hold, becomes a
// model::ParseError at the line read last. A file that ends inside a frame after whole frames
// keeps them: the note tells where it ended, and `finish` ends the read as at the file's end.
void ReadWithLines(ViewerModel& m, LineFile& file, const std::function<void()>& body,
                   const std::function<void()>& finish);
// What the read tells and goes past: the sink's note, or its message when no note is set.
void TellNote(ViewerModel& m, const std::string& text);
// "the frame before it is read", "the 3 frames before it are read": what a cut file keeps.
std::string FramesKeptText(int frames);

// The whole scene file at m.path; throws on a bad field (see OpenSceneFile).
void ReadSceneFile(ViewerModel& m);
// One frame's atoms, bonds and vibration, then its block section.
void ReadSceneFrame(ViewerModel& m, LineFile& file, const std::string& openingLine,
                    std::string& lastLine);

// The block section that may close a frame: surfaces, colours and the volume grid.
void ReadFrameBlocks(ViewerModel& m, LineFile& file);
void ComputeFaceNormals(ViewerModel& m);
void ComputeVertexNormals(ViewerModel& m);
Vec3f TriangleNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c);

void Rotate2DSingle(float x, float y, float theta, float& xr, float& yr);

// Splits m.path into folder, file name, base name and extension.
void SplitCurrentPath(ViewerModel& m);

}  // namespace viewer
