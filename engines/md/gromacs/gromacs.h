// TGromacs: the GROMACS results brought into the main window, the .gro reader and writer of
// the central reader and writer, and the groups of an index file.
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

struct TrrImport {
  std::string gro;      // the structure opened, "" when none
  std::string failure;  // why the trajectory did not follow it, as the window shows it
};

struct TGromacs {
  // Asks for a run's .gro (in <base>_gmx_tmp beside the structure file path, the main
  // window's file, which a changed molecule may first be saved to) and opens it; the window's
  // file stays the structure file, and so does its folder as the one the window's later
  // commands work in. The chosen path, or "" when nothing was opened. A chosen file that is
  // not there throws std::runtime_error "<file> not found", a file the central reader refuses
  // its error (model::ParseError naming file and line, …), a failed save of the changed
  // molecule md::RunError with the save's text.
  static std::string ImportGRO(const std::string& path);
  // ImportGRO, then a .trr of that run into the stored trajectory and the animation window.
  // ImportGRO's answer, with the trajectory's failure when the structure came in but not it.
  static TrrImport ImportTRR(const std::string& path);
  // The .gro at path into the main molecule and its cell; throws model::ParseError.
  static void ReadGRO(const std::string& path);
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
  // with CR LF line ends; mode 0 local, 1 PBS, 2 LSF, 3 SGE; pdb2gmx merges the chains `m`
  // links (a disulfide between chains). Throws model::FileError, UnsafeSettingError for a
  // setting that cannot stand in a command, or md::RunError for a link between chains pdb2gmx
  // cannot make.
  static void MakeScript(const fileio::MoleculeData& m, const GromacsKeywords& k,
                         const std::string& shfile, const std::string& inputfile, int mode);
  static std::vector<std::string> GetRemoteScriptHeader(int mode, int procs, int threads);
  // True when the work folder is absent, or its gmx_tmp_mdrun.gro is not older than its .tpr.
  static bool IsGromacsRunFinished(const std::string& folder);
};

// What the imports ask of the main window. An empty slot behaves as written beside it.
struct ImportHooks {
  enum class Answer { Yes, No, Cancel };
  // The unsaved-changes question (a warning with Yes, No and Cancel). Empty: No.
  std::function<Answer()> askSaveChanges;
  // True while the main window shows a two-dimensional orbital plot. Empty: false.
  std::function<bool()> orbitalPlotShown;
};
ImportHooks& importHooks();

// Reads a .trr whose frames hold AtomCount atoms into the stored trajectory (cell vectors from
// each frame's box, origin 0, periodic "p" along a, b and c), frames without coordinates
// left out. Without error the animation source lists "frame %8d   time = %15.7f" titles as
// "Gromacs" frames and frame 0 is loaded; an error keeps the frames before it, opens no
// animation and comes back as its text and "Failed to read trajectory file : <path>".
Outcome importTrajectory(const std::string& path);

// Hands the stored trajectory to the animation player as frames of the kind, one title each
// (the kind's frame numbers in titleLines), loads frame 0 and marks the molecule unchanged.
void showTrajectory(const std::string& path, const std::vector<std::string>& titles,
                    const std::string& kind = "Gromacs", const std::vector<int>& titleLines = {});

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
