// Reading scene files (GLD and the older MLD layout) into the viewer model, and the
// choice of reader by a file's extension.
#pragma once

#include <string>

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
// and the frames stored before stay; returns false then. A kind of None reads nothing.
bool OpenSceneFile(ViewerModel& m);
bool OpenSceneFile(ViewerModel& m, SceneKind kind);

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
