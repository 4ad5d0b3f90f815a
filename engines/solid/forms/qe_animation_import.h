// The window's imports of Quantum ESPRESSO runs as frames of the animation window: a pw.x
// relaxation's steps and a cp.x or pw.x MD run's trajectory (pw_output_reader.h reads them).
#pragma once

#include <string>

namespace solid {

// The relaxation steps of a pw.x output as the animation source "QE Relax"; the model
// shows frame 1, and the window then holds file. Throws as the reader; nothing changes then.
void importQERelaxAnimation(const std::string& file);
// The frames of a cp.x or pw.x MD run (.pos and .cel of the input's prefix) as the source
// "QE MD"; the model is the input's molecule at frame 1's positions, and the window then
// holds pwin. Throws as readQEMDAnimation; nothing changes then.
void importQEMDAnimation(const std::string& pwin, const std::string& pos, const std::string& cel);

}  // namespace solid
