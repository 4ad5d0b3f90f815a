// TGromacs: the GROMACS run, the .gro reader and writer of the central reader and writer, and
// the groups of an index file. Bringing a run's results into the main window is
// forms/gromacs_import.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_context.h"
#include "engines/md/gromacs/gromacs_error.h"
#include "fileio/format_registry.h"

namespace gromacs {

class GromacsKeywords;

struct TGromacs {
  // "n : name" for each group of an index file, numbered from 0 in file order. A missing file
  // throws std::runtime_error ("<ndx> not found."), a bad one its GromacsParseError (shown as
  // its message()) or model::FileError.
  static std::vector<std::string> FindGroups(const std::string& ndx);

  // Runs GROMACS on the main window's file (path) with the keywords `k` (the record the keyword
  // dialog edits; the hooks of gromacs_run.h) and the context the window started it in: saves
  // the molecule, writes <base>.sh and starts it or queues it to the job manager. A refusal throws
  // md::RunError with the text to show ("Cannot calculate", the missing force field, a failed
  // check, a failed save of the molecule with the save's text, …), any other failure on the way
  // "Error: Failed to excecute Gromacs."; a question answered Cancel returns quietly.
  static void Start(const std::string& path, const GromacsKeywords& k,
                    const md::RunContext& context);
  // Writes the run script for the input structure of the molecule `m` under the keywords `k`
  // with CR LF line ends; mode 0 local, 1 PBS, 2 LSF, 3 SGE; userFolder (with its trailing "/")
  // is the user's folder the script's steps may name; pdb2gmx merges the chains `m`
  // links (a disulfide between chains). Throws model::FileError, UnsafeSettingError for a
  // setting that cannot stand in a command, or md::RunError for a link between chains pdb2gmx
  // cannot make. The paths are named as the bash of the Cygwin folder `cygwinRoot` sees them.
  // The work folder is "<runName>_gmx_tmp" (empty: the input's base name).
  static void MakeScript(const fileio::MoleculeData& m, const GromacsKeywords& k,
                         const std::string& shfile, const std::string& inputfile, int mode,
                         const std::string& userFolder, const std::string& cygwinRoot,
                         const std::string& runName = {});
  static std::vector<std::string> GetRemoteScriptHeader(int mode, int procs, int threads);
  // True when the work folder is absent, or its gmx_tmp_mdrun.gro is not older than its .tpr.
  static bool IsGromacsRunFinished(const std::string& folder);
};

// The .gro file as a molecule with residue fields and its box as a periodic cell (origin 0);
// touches nothing of the process until it is stored, when the bonds are found by distance
// (a lone-atom residue, an ion, bonded to nothing). Throws GromacsParseError / model::FileError.
fileio::FormatReadResult groReadResult(const std::string& path);
// The system written to path as .gro (dummy atoms left out, positions taken relative to the
// cell origin, the molecule number as residue unless in PDB mode). Throws model::FileError.
void writeGroFile(const md::MdSystem& system, const std::string& path);
// How the main molecule is taken for writeGroFile: its molecules found first unless the
// residues stand for them.
inline constexpr md::MdSystemRequest kGroSystem{md::MdSystemRequest::Numbers::FoundOutsidePdb};

}  // namespace gromacs
