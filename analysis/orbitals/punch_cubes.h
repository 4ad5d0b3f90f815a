// The cube blocks of a GAMESS punch file, split into cube files (pun2cube).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbitals {

// Splits the $CUBE and $SCUBE blocks of `punchFile` into files of `folder` named after
// `cubeFile`'s name (x.cube: the first block x.cube, later ones x_2.cube, x_3.cube ...). Once
// a $SCUBE block was met, blocks are written as x_i.scube and converted into x_i.cube by
// GAMESS's scubecon (`gamessProgram`'s folder + "Utilities/fmo/fmocube/scubecon.exe")
// through a one-line batch file quorva_temp.bat. Returns the cube files written. Throws
// model::FileError when the punch file cannot be read and platform::UnsafeBatchNameError when
// a name cannot go into the batch line.
std::vector<std::string> pun2cube(const std::string& punchFile, const std::string& cubeFile,
                                  const std::filesystem::path& folder,
                                  const std::string& gamessProgram);

}  // namespace orbitals
