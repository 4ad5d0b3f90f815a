// The GROMACS full-precision trajectory (.trr) reader: box and coordinates of every frame.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/vector3.h"

namespace gromacs {

struct TrrFrame {
  int step = 0;
  double time = 0;  // ps
  bool hasBox = false;
  std::array<model::TVector3, 3> box{};  // Å
  std::vector<model::TVector3> x;        // Å, atoms from 0; empty when the frame has none
};

struct TrrReadResult {
  std::vector<TrrFrame> frames;  // every frame read completely, coordinates or not
  // Empty when the whole file was read; else the user's message ("The magic number not found",
  // "Invalid number of atoms", "Invalid float presision", or that the file ends inside a frame)
  // and where it was found (the file, the frame from 0 and its byte offset).
  std::string error, detail;
};

// Reads the frames of a .trr whose frames must each hold natoms atoms. Native little-endian
// and XDR (big-endian) files of single or double precision are read; every block size is
// checked against natoms and a real size of 4 or 8, and against what is left of the file,
// before anything is allocated, so a damaged file gives an error and the frames before it.
// Throws model::FileError when the file cannot be opened.
// With onFrame, each frame is handed over as soon as it is read instead of kept in frames.
TrrReadResult readTrrFile(const std::string& path, int natoms,
                          const std::function<void(TrrFrame&)>& onFrame = {});

}  // namespace gromacs
