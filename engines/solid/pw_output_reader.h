// The pw.x output reader and the trajectory files of an MD run (.pos, .cel), read whole into
// frames before anything of the process changes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engines/md/cell/md_cell.h"
#include "engines/solid/qe.h"
#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"

namespace solid {

// One frame as the readers build it: positions of atoms 1 .. nat (entry 0 unused), the cell
// vectors and origin (Å) and the periodicity flags ("p" periodic). The readers' frames start at
// entry 1 of their vectors; the window stores them from there (md::storeTrajectory).
using TrajectoryFrame = md::TrajectoryFrame;

// The stress pw.x prints after a self-consistent step with tstress (every step of a
// variable-cell run): the pressure and the Cartesian tensor, both in kbar.
struct PwStress {
  bool read = false;
  double pressure = 0;
  std::array<std::array<double, 3>, 3> tensor{};
};

struct PwOutput {
  TQEAnimInfo info;
  std::vector<std::string> symbols;  // atoms 1 .. nat in entries 0 .. nat - 1
  std::vector<int> elements;
  // Frames 1 .. n in entries 1 .. n; entry 0 is unused.
  std::vector<TrajectoryFrame> frames;
  // The stress of each frame's structure, entries as frames; read false where none was printed.
  std::vector<PwStress> stress;
  // The valences less the electrons counted; the multiplicity from the last total
  // magnetization of a spin-polarised run, else 0 (the lowest).
  fileio::SpinState spin;
};

// Throws model::ParseError naming the file, the line and what was wrong there, and
// model::FileError when the file cannot be read.
PwOutput readPwoutFile(const std::string& path);

// The frames of a .pos and a .cel file for nat atoms: positions in bohr per atom in the
// species-grouped order, mapped back with indexConv (entry k: the input index of atom k);
// labels "Nstep= <step> t= <time> ps". Frames 1 .. n in entries 1 .. n. Throws
// model::ParseError on a file whose shape does not fit.
struct MdTrajectory {
  std::vector<std::string> labels;
  std::vector<TrajectoryFrame> frames;
};
MdTrajectory readPosCel(const std::string& pos, const std::string& cel, int nat,
                        const std::vector<int>& indexConv);

// A cp.x or pw.x MD run's frames (.pos and .cel of the input's prefix) read with its input: the
// input's molecule at frame 1's positions, its species labels in file order, the table from
// the species-grouped order of the trajectory back to the input's (indexConv) and the frames.
// Throws the readers' model::ParseError, and one naming the input when an atom's symbol is
// of no species.
struct QEMDAnimation {
  fileio::MoleculeData molecule;
  std::vector<std::string> species;
  std::vector<int> indexConv;
  MdTrajectory trajectory;
};
QEMDAnimation readQEMDAnimation(const std::string& pwin, const std::string& pos,
                                const std::string& cel);

// The format table's reader: the last frame, and the output (PwOutput) whose frames the
// window's commit stores as the trajectory.
fileio::FormatReadResult pwoutReadResult(const std::string& path);

// The molecule of frame k (1-based) with the output's atoms.
fileio::MoleculeData frameMolecule(const PwOutput& output, std::size_t k);

}  // namespace solid
