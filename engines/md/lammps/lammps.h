// TLammps: the LAMMPS front end's operations on the main molecule, and the reader row the
// format table installs for LAMMPS data files.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_context.h"
#include "fileio/format_registry.h"

namespace lammps {

class LammpsKeywords;

// A data file as a molecule with its cell: positions from the box's low corner, a cuboid
// periodic cell of the box's edges, the charges of the "charge" style, bonds of type 1. Throws
// model::ParseError naming the file and line, model::FileError when it cannot be read.
fileio::FormatReadResult lammpsDataReadResult(const std::string& path);

// A run or data file that stopped before it was made, with the text the window shows.
class RunStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Warnings let the work go on: each is told to `warnings` when it happens (empty: dropped).
struct TLammps {
  // A run of the main window's file (path) under the keywords `k` (the record the keyword
  // dialog edits; a template read from a file is taken once) goes in three steps, which the
  // window's lammps::Start takes: CheckStart, the data file (lammps::WriteDataFile, unless
  // the keywords name one) and StartWithData. Every failure ends the run before it starts
  // and throws RunStopped with its text ("Error: Failed to excecute LAMMPS." for one the run
  // did not foresee); a declined question ends it quietly.
  // The checks before the data file: not while superimposing, a file on a local disk, the
  // styles the program has, a loaded template's lines outside LAMMPS confirmed, and a box
  // LAMMPS takes unless the keywords name a data file. The data file the keywords name (""
  // when they name none), nothing when the user declined.
  static std::optional<std::string> CheckStart(const std::string& path, LammpsKeywords& k,
                                               const md::RunContext& context);
  // Writes the run files beside dataFile and starts the batch (or queues it). gromacsSuffix
  // ("_d" for double precision) names the GROMACS programs of the index script an xtc dump
  // asks for; atomTypes are the molecule's (as WriteInFile takes them); the context is the
  // window's where the run was started.
  static void StartWithData(const std::string& dataFile, LammpsKeywords& k,
                            const std::string& gromacsSuffix,
                            const std::vector<std::string>& atomTypes,
                            const md::RunContext& context,
                            const std::function<void(const std::string&)>& warnings = {});
  // The input script from the template of the keywords `k`, a many-body potential's types
  // being atomTypes (the data file's, in its order); throws model::FileError when it was not
  // written. datafile is not used: the script names <infile base>.data.
  static void WriteInFile(const LammpsKeywords& k, const std::string& infile,
                          const std::string& datafile, const std::vector<std::string>& atomTypes);
  // The clean-up script of the final data file, LF line ends; one that cannot be saved tells
  // warnings "ERROR: failed to save <script>".
  // The data file is named in its bash form for the Cygwin folder `cygwinRoot`.
  static void GenScriptModifyData(const std::string& sFileSh, const std::string& sFileData,
                                  const std::string& cygwinRoot,
                                  const std::function<void(const std::string&)>& warnings = {});
};

}  // namespace lammps

namespace dpd {
class DPDPotentialHolder;
}

namespace lammps {

// An atom label the data file has no mass for: "Failed to write data file. Unknown atom <label>".
class UnknownAtomError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The own writer of the system for the units "metal" (element masses) and "lj" (DPD masses
// and coefficients from dpdPotential, which "lj" needs): atom types are the distinct labels,
// the box from the system's cell. Returns path. Throws UnknownAtomError for a label without a
// mass (before anything is written; an element label's own reason told to warnings first) and
// model::FileError when the file cannot be written; an existing file is replaced only once the
// new one is complete. A label the potential lacks is told to warnings (its species 0 is used).
std::string writeOwnDataFile(const md::MdSystem& system, const std::string& path,
                             const std::string& units, const std::string& atomStyle,
                             const dpd::DPDPotentialHolder* dpdPotential,
                             const std::function<void(const std::string&)>& warnings = {});
// The atom types of a data file, numbered from 1 in this order, with their masses.
struct DataFileTypes {
  std::vector<std::string> labels;
  std::vector<double> masses;
};
// The types of labels in units as writeOwnDataFile takes them; throws UnknownAtomError for a
// label without a mass, its element's reason told to warnings first.
DataFileTypes dataFileTypes(const std::vector<std::string>& labels, const std::string& units,
                            const dpd::DPDPotentialHolder* dpdPotential,
                            const std::function<void(const std::string&)>& warnings = {});
// writeOwnDataFile with the types found first (the labels of system, in its order).
std::string writeOwnDataFile(const md::MdSystem& system, const DataFileTypes& types,
                             const std::string& path, const std::string& units,
                             const std::string& atomStyle,
                             const dpd::DPDPotentialHolder* dpdPotential,
                             const std::function<void(const std::string&)>& warnings = {});
// The first half of the main molecule's data file beside its structure file, in the units,
// atom style and DPD potential of the keywords: for "real" units Corvenal's file (a file
// other than .mol2 first saved as one), else the own writer's path and types, after saving a
// changed molecule when the user agrees (the context says whether it changed, and in which
// language to ask). atomTypes are the distinct labels of the molecule's own atoms
// (md::atomTypeList): a label without a mass refuses the write here, before the molecule is
// taken, so the caller numbers its molecules or turns it only for a file that will be written.
struct DataFilePlan {
  // "" when the user declined.
  std::string path;
  // The own writer writes the molecule next (writePlannedDataFile); Corvenal's file is made.
  bool ownWriter = false;
  std::string units, atomStyle;
  DataFileTypes types;
  // The keywords' DPD potential in lj units.
  const dpd::DPDPotentialHolder* potential = nullptr;
};
// Failures throw RunStopped; the DPD potential's warnings go to warnings. potentials is the
// holder the lj units' potential is loaded into (the window's, which the editor shares).
DataFilePlan planDataFile(LammpsKeywords& k, dpd::DPDPotentialHolder& potentials,
                          const std::string& structure, const std::vector<std::string>& atomTypes,
                          const md::RunContext& context,
                          const std::function<void(const std::string&)>& warnings = {});
// The second half: the own writer's file of system as planned (Corvenal's as it was made).
// Its path, or "" when the user declined; a file that cannot be written throws RunStopped.
std::string writePlannedDataFile(const DataFilePlan& plan, const md::MdSystem& system,
                                 const std::function<void(const std::string&)>& warnings = {});
// Inside a catch: the exception as a run's start reports it (RunStopped and md::RunError as
// they are, any other std::exception as "Error: Failed to excecute LAMMPS.").
[[noreturn]] void rethrowAsRunStopped();

// How the main molecule is taken for writeOwnDataFile: positions in the cell's frame, and for
// the bond style (which numbers the molecules) its molecules found first.
inline md::MdSystemRequest dataFileSystem(const std::string& atomStyle) {
  using N = md::MdSystemRequest::Numbers;
  return {atomStyle == "bond" ? N::Found : N::AsStored, true};
}

}  // namespace lammps
