// The cube of an orbital or the density from an NWChem result: a DPLOT job on the saved
// orbital vectors, run through a batch file, its cube turned into the phi grid file for017.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/qm/library_core_potentials.h"
#include "fileio/molecule_data.h"

namespace qm::nwchem {

// What the MO plot window gives the cube job.
struct CubeSettings {
  std::string kind = "MO";  // kindCombo1: "MO" or "Density"
  bool alpha = true;        // alphabeta_1: alpha spin, else beta
  int orbital = 1;          // EditNumMO
  double margin = 0.0;      // EditScale, Å around the atoms (0.5 is added)
  int points = 40;          // EditPoints: grid points along the longest box edge
  bool keep = false;        // savecube: keep a copy of the cube
};

struct CubeHost {
  std::function<void(const std::string& text)> status;  // LabelMsg
  bool debugShown = false;  // the main window's debug memo: keep the job's input and batch
  std::string appPath;      // the suite's program folder, separator included: mirtolk's
  std::string basisLabel;   // the basis of the output, as its import read it
  std::string nwchemPath;   // the NWChem program the job runs
};

// The job's input: the atoms (dummies "X" and "Z" left out), the basis of the run (pure when
// `spherical`, as the vectors were made) with the core potentials the basis-set library
// `libraryFolder` gives its elements (an ECP block, else NWChem would take every electron of
// an atom whose basis stands for the valence only), the grid box and the DPLOT block for the
// settings. CR LF line ends.
std::string cubeInput(const std::vector<fileio::MoleculeAtom>& atoms, const CubeSettings& settings,
                      const std::string& basisLabel, const std::string& baseName,
                      bool spherical = false,
                      const std::string& libraryFolder = qm::basisLibraryFolder());
// The batch lines of the job. Throws platform::UnsafeBatchNameError for a name that cannot
// stand in a line.
std::vector<std::string> cubeBatchLines(const std::string& nwchemPath, const std::string& baseName);

// What the cube job came to.
struct CubeJob {
  bool made = false;
  // What the window shows: why no cube was made, or why the kept copy of a made one could not
  // be written; empty when there is nothing to say.
  std::string message;
};

// True when the MO plot's buttons take the cube job on the NWChem output `output`: the folder
// of `moLogFile` (the orbitals' file read last) holds its base name + ".movecs" and the NWChem
// program `nwchemPath` exists.
bool NWChemCubeAvailable(const std::string& output, const std::string& moLogFile,
                         const std::string& nwchemPath);

// Runs the job on `output`, the NWChem output read last (the current file): its last coordinate
// block (the engine's frame, which its vectors belong to, however the view is turned) gives the
// atoms and the box. Writes quorva_temp.cube and, through mirtolk, for017 into the output's
// folder, which the window's later commands then work in. Not made, with "nwCubeGen Error!"
// for the window to show, when NWChem wrote no cube or an empty one. Throws model::FileError
// or model::ParseError when the output cannot be read, and platform::StartError when the
// batch or mirtolk cannot be started.
[[nodiscard]] CubeJob MakeNWChemCube(const std::string& output, const CubeSettings& settings,
                                     const CubeHost& host);

}  // namespace qm::nwchem
