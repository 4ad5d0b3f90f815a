// TQE: the class-level Quantum ESPRESSO operations: cell conventions (ibrav and celldm),
// output folders and prefixes, the pseudopotential folder, and the pw.x input and output
// readers with the animation imports.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engines/solid/qe_note.h"
#include "fileio/molecule_data.h"
#include "model/crystal.h"
#include "model/vector3.h"

namespace solid {

struct QEKeywords;
struct TQECtrl;

using model::TCrystal;
using model::TVector3;

// celldm(1) .. celldm(6) in entries 0 .. 5; celldm(1) in bohr, the others ratios or cosines.
using Celldm = std::array<double, 6>;

// Å per bohr and bohr per Å, the two constants the program converts lengths with: not
// model::kBohrInAngstrom, as the pw.x inputs' celldm(1) and bohr positions have always been
// written with these seven digits, and a longer value changes the digits written.
inline constexpr double kAngstromPerBohr = 0.5291772;  // the pw.x files' own value, see above
inline constexpr double kBohrPerAngstrom = 1.8897261635610907;  // 1 / 0.5291772

// What the Löwdin-charge post-processing leaves for the window: the output it opened in the
// main window, which the window is to hold, and the charges of that molecule's atoms, one per
// atom in order, for the window to put in the Löwdin set and show. No charges when they could
// not be had; the reason went to the note.
struct QELowdinCharges {
  std::string file;
  std::vector<double> charges;
};

// What a start leaves for the window.
struct QEStart {
  // Once the hooks' Save As made another file current, the file the window is to hold: the
  // .pwin saved, or the path started from again when the run then stopped. None when no Save
  // As happened.
  std::optional<std::string> currentFile;
  // The input's folder once the checks passed: the window's later commands work there.
  std::string workFolder;
  // Why the run did not start ("Cannot calculate", "ERROR: Invalid setting for MPI.", …);
  // empty when it started or the user stopped it.
  std::string failure;
};

// Whether a start may go on with the run control's output folder.
struct QEOutputDirCheck {
  bool goOn = true;
  // Why not, when a fault stops it ("ERROR: Specified output directory was not found.", …);
  // empty when the user said No.
  std::string failure;
  // For "Continue", whatever the outcome: the output folder found in the input, empty when
  // none was (QEKeywords::ContinueOutDir is to take it). None for the other choices.
  std::optional<std::string> continueOutDir;
  explicit operator bool() const { return goOn; }
};

// What a start is given of the main window as it stands: its molecule with its MD cell, its
// pw.x keyword namelists (the first keyword text) and the configured pw.x.
struct QEStartModel {
  fileio::MoleculeData molecule;
  std::string keywordText;
  std::string pwProgram;
};

struct TQEAnimInfo {
  std::vector<std::string> sl_label;  // one label per frame
  std::string anim_status = "Unknown status";
  bool succeed = false;
};

class TQE {
 public:
  // Cell vectors (Å) of pw.x's lattice ibrav; any other ibrav (0 included) leaves the vectors
  // as passed.
  static void GetCellParam(int ibrav, const Celldm& celldm, TVector3& v1, TVector3& v2,
                           TVector3& v3);
  // celldm of a conventional cell: lengths in Å, angles in degrees.
  static Celldm GetCelldmByConvenctionalCell(int ibrav, double a, double b, double c, double alpha,
                                             double beta, double gamma);
  static Celldm GetCelldmByPrimitiveCell(int ibrav, const TVector3& v1, const TVector3& v2,
                                         const TVector3& v3);
  // Classifies the crystal (atoms in m_CartAsym with m_iCoordType 1, or in m_FracAsym) into
  // an ibrav, 0 when none fits. On success with a conventional cell the crystal is turned
  // into pw.x's primitive cell, atoms fractional in m_FracAsym; celldm is set for a
  // non-zero result and kept otherwise.
  static int CheckIBRAV(TCrystal& crystal, Celldm& celldm);

  // Folders and prefixes. Their warnings and reasons go to the note.
  // The pseudopotential folder of the pw.x `pwProgram` (the configured one; when it names no
  // file, the pw.x on PATH): the user's chosen folder while it exists, else the "pseudo"
  // folder of the installation pw.x is in, ESPRESSO_PSEUDO or the installation's
  // share/espresso/pseudo; empty when no pw.x is known.
  static std::string GetPseudoDir(const std::string& pwProgram);
  // The pseudopotential folder the user chose in the Setup dialog, kept in the user's settings
  // folder; GetPseudoDir takes it first while it exists. Throws std::runtime_error (naming the
  // file) when it cannot be kept.
  static void SetPseudoDir(const std::string& folder);
  static std::string ChosenPseudoDir();
  [[nodiscard]] static bool IsValidQEOutputDir(const std::string& folder, const QENote& note);
  static std::string GetPrefixFromOutputDirectory(const std::string& folder, const QENote& note);
  static std::string GetPrefixFromInputFile(const std::string& file, const QENote& note);
  static std::string GetOutdirFromFile(const std::string& file, const QENote& note);
  // The output folder a post-processing dialog starts in for the window's file path.
  static std::string GetDefaultOutdirForPostProcess(const std::string& path, const QENote& note);
  // Whether the main window's first keyword text holds pw.x namelists (&control and &system).
  static bool CheckMainWindowHasPwinKeywords(const std::string& keywordText);
  // The Fermi energy (eV) a pw.x output prints: the highest occupied level of an insulator,
  // else the Fermi energy of a metal; the last one printed. 0 (with a warning to the note) when
  // the file is missing or prints none, worded in the language ("JP" or another).
  static double GetFermiEnergyQE(const std::string& file, const QENote& note,
                                 const std::string& language);

  // The post-processing of a finished run, each in the output folder the user picks
  // (qe_post.h's hooks): the electron density as a cube through pp.x, completed and opened;
  // the Löwdin charges of the output's structure through projwfc.x, for the `atomCount` atoms
  // (asked once the output is the main molecule) that the window then commits. A failure before
  // anything is opened throws std::runtime_error with its message (an input that cannot be saved
  // with the write's failure nested in it; a file that cannot be opened, the reader's error); the
  // folder checks' reasons, and a failure of the charges once the output is open, go to the note as
  // they arise. The folder is first offered for path, the main window's file. Each returns the file
  // it opened in the main window (the cube, the output), which the window is to hold; none when it
  // opened nothing. pp.x and projwfc.x are looked for beside the configured pw.x `qePath` first.
  static std::optional<std::string> ElectronDensity(const std::string& path, const QENote& note,
                                                    const std::string& qePath);
  static std::optional<QELowdinCharges> LowdinCharge(const std::string& path,
                                                     const std::function<int()>& atomCount,
                                                     const QENote& note, const std::string& qePath);
  // See CompleteCubeGridFile of qe_post.h.
  [[nodiscard]] static bool CompleteCubeGrid(const std::string& input, const std::string& output);

  // The number after the first "=" of the line; throws model::ConvertError when it is none.
  static double GetFloat(const std::string& line);
  // The window's IndexConvTable from its QESpecies and the atom labels of the molecule; throws
  // std::runtime_error with the message when they do not match. The window's: defined beside
  // those tables (forms/qe_main_window.cpp, library qv_engines_solid_record).
  static void SetIndexConvTable(const fileio::MoleculeData& m);
  // Reads a pw.x output into the stored trajectory, the info's labels and, from its last
  // frame, the main molecule and MD cell. Bad input throws the reader's error (model::ParseError,
  // model::FileError, naming the file and line) for the caller to show; the info's succeed
  // stays false and nothing of the store changes. The window's: defined beside the other reads
  // into the main molecule (forms/pwin_import.cpp, library qv_engines_solid_forms).
  static void ReadPwout(const std::string& file, TQEAnimInfo& info);

  // Saves the model as a .pwin beside path (the main window's file; `window` its molecule,
  // first keyword text and pw.x at the start) and runs pw.x (or cp.x) on it through the batch
  // interpreter, directly or through the job manager (qe_run.h). A refusal starts nothing and
  // comes back as the start's failure; the folder checks' reasons go to the note as they
  // arise, before the questions that follow them, and so does the reader's error when the
  // input cannot be read back (pw.x still gets it). The run is set up by `keywords`, the
  // record the keyword dialog edits (its program, run control and species tables; the output
  // folder "Continue" finds is kept there).
  static QEStart Start(const std::string& path, const QEStartModel& window, QEKeywords& keywords,
                       const QENote& note);
  // Whether the run may go on with the output folder of the run control `ctrl` (the record's
  // saved one); for "Continue" the folder found in the input at path comes back with it.
  [[nodiscard]] static QEOutputDirCheck SetOutputDir(const std::string& path, const TQECtrl& ctrl,
                                                     const QENote& note);
};

}  // namespace solid
