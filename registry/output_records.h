// The records of the results files that bring no molecule of their own: the format table's
// readers give them, and their commits hand the file to the engine's import or window once
// the read is committed (registry/forms/output_commits.h).
#pragma once

#include <string>

namespace registry {

// A CNDO/S listing of the molecule on show: its results into the store, then its plot files.
struct CndosListingFile {
  std::string path;
};
// A MOPAC graphics file: the orbital import, which runs the grid tools.
struct MopacGraphicsFile {
  std::string path;
};
// A MOSF output: its transitions for the UV-Vis window.
struct MosfOutputFile {
  std::string path;
};
// A GAMESS output: the animation window reads its frames.
struct GamessOutputFile {
  std::string path;
};

}  // namespace registry
