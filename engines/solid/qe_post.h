// The results of a finished Quantum ESPRESSO run: the post-processing programs (pp.x,
// projwfc.x, bands.x, dos.x, average.x) run in the output folder, the readers of what they
// write, and the Grace files drawn from them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engines/solid/qe_note.h"
#include "model/vector3.h"

namespace solid {

using model::TVector3;

enum TQEAnalysis { QEAnalysisBand, QEAnalysisDOS, QEAnalysisPotential, QEAnalysisESM1 };

// One k-point of a band structure: its energies (eV), one per band, and the k-point as read.
struct TQEBand {
  std::vector<double> energy;
  TVector3 coor;
};

// The world box of a Grace graph.
struct GraceBox {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// What the post-processing asks of the windows above it. An empty slot behaves as written.
struct QEPostHooks {
  // The folder browser with the caption, opened on the folder; nothing on Cancel. Empty:
  // cancelled.
  std::function<std::optional<std::string>(const std::string& caption,
                                           const std::string& initialDir)>
      chooseFolder;
  // The open dialog: title, initial folder, file name and filter ("text|mask|…", the first
  // selected); empty on Cancel. Empty: cancelled.
  std::function<std::string(const std::string& title, const std::string& initialDir,
                            const std::string& fileName, const std::string& filter)>
      chooseOpenFile;
  // Whether the file at `path`, which is there, may be overwritten, asked in the user's
  // language; true goes on. Empty: No.
  std::function<bool(const std::string& path)> confirmOverwrite;
  // Opens the file (the cube, the output) in the main window through the central reader: false
  // when nothing was read; throws the reader's error. Empty: nothing is opened.
  std::function<bool(const std::string& path)> readIntoMainMolecule;
};
QEPostHooks& qePostHooks();

// The program `name` (pp.x, projwfc.x, …) in the folder of the configured pw.x `qePath`; when
// that folder has none, the one on PATH; else the name in that folder (so the start reports
// it).
std::string QEPostProgram(const std::string& name, const std::string& qePath);

// Runs the program with the argument vector in `workDir` while the main window keeps its
// events going, its standard input from `inputFile` when one is given, its standard output
// and error written into `logFile`; gives up after `timeoutMilliseconds` (0: waits for the
// end), ending the program. Returns the exit code (-1 after a time-out). Throws
// platform::StartError when it cannot be started, model::FileError when a file cannot be
// opened.
int RunLogged(const std::string& program, const std::vector<std::string>& args,
              const std::string& workDir, const std::string& inputFile, const std::string& logFile,
              int timeoutMilliseconds = 0);

// A program's input with LF line ends (model::WriteStringListLf). A failure throws
// std::runtime_error "ERROR: failed to save " + path with the write's own failure nested in
// it, which a window shows first.
void SaveProgramInput(const std::vector<std::string>& lines, const std::string& path);

// The cube of pp.x (a periodic grid without its far faces) copied into one whose last plane
// on each axis repeats the first. False (the output may be left partly written) when the
// input cannot be read, a count or value is no number, or the values do not fill the grid.
[[nodiscard]] bool CompleteCubeGridFile(const std::string& input, const std::string& output);

// Valences (lower-cased species label to valence) of a pw.x output's "atomic species
// valence" table and the species count of "number of atomic types"; -1 when that line is
// missing.
struct QEValences {
  int speciesCount = -1;
  std::map<std::string, double> valence;
};
QEValences ReadValences(const std::vector<std::string>& pwoutLines);
// The Löwdin charges of projwfc.x's log, entry i - 1 for atom i of 1 .. atomCount: the
// species' valence minus the atom's total charge. Throws model::ParseError (file and line)
// for an atom number outside 1 .. atomCount, an atom whose species has no valence, or a
// charge that is no number; model::FileError when the file cannot be read.
std::vector<double> ReadLowdinCharges(const std::string& logFile, const QEValences& valences,
                                      int atomCount);

// The four programs of the analyses, each run in `dir` with its input, log and data file
// there. A failure throws std::runtime_error with its message ("ERROR: failed to execute
// pp.x", "ERROR: failed to create …"); RunPP and RunAverage return false when the user keeps
// the file they would overwrite. `qePath` is the configured pw.x (QEPostProgram).
void RunBands(const std::string& dir, const std::string& qePath);
void RunDos(const std::string& dir, const std::string& qePath);
[[nodiscard]] bool RunPP(const std::string& dir, int outputFormat, const std::string& qePath);
[[nodiscard]] bool RunAverage(const std::string& dir, const std::string& qePath);
// potential.dat from average.x's log: its data lines, or when it has none those of avg.dat
// (average.x 6 writes its averages there). Throws as the programs above.
void MakePotentialFile(const std::string& log, const std::string& avg,
                       const std::string& potential);
// Throws std::runtime_error ("ERROR: failed to load …", "ERROR: # of meshes in … must be the
// same.", "ERROR: failed to save …").
void JoinESM1Files(const std::string& first, const std::string& second, const std::string& output);

// bands.dat of bands.x: nks entries of nbnd energies. Throws model::ParseError naming the
// file and line ("ERROR: failed to read nks." / "… nbnd." for a bad first line).
std::vector<TQEBand> ReadBandsFile(const std::string& file);

// The Grace files of the four analyses, the world box set from the data. Data that cannot be
// read throw std::runtime_error with the message, a damaged data file model::ParseError naming
// its file and line; nothing is written then. A Grace file that cannot be saved throws as
// model::WriteStringListLf. The Fermi energy's warnings go to the note, in the language.
void PlotBands(const std::string& data, const std::string& grace, const std::string& pwout,
               GraceBox& box, const QENote& note, const std::string& language);
void PlotDos(const std::string& data, const std::string& grace, const std::string& pwout,
             GraceBox& box, const QENote& note, const std::string& language);
void PlotPotential(const std::string& data, const std::string& grace, const std::string& pwout,
                   GraceBox& box, const QENote& note, const std::string& language);
void PlotESM1(const std::string& data, const std::string& grace, GraceBox& box);
// The header of a one-curve Grace graph over energies (eV) with the y label, up to its set
// line "@ s0" (the DOS and the XAFS spectrum).
std::vector<std::string> GraceCurveHeader(const std::string& yLabel);
// The largest macroscopic average of potential.dat less the Fermi energy, "%7.2f" (eV);
// "N/A" when the file is missing or damaged (the reason to the note then).
std::string EstimateWorkFunction(const std::string& pwout, const std::string& potential,
                                 const QENote& note, const std::string& language);

bool IsHalfIntegerKPoint(const TVector3& k);
std::string FractionLabel(double v);
std::string KPointLabel(const TVector3& k);

// gracebat draws the Grace file into the PNG within the world box (its messages go to
// xmgrace.out beside the Grace file) and mogrify scales the picture to fit width × height,
// keeping its aspect. Both run from argument vectors; their failures go to the note (the
// caller finds the picture missing, or unscaled).
void DrawGraceGraph(const std::string& grace, const std::string& png, int width, int height,
                    double xmin, double ymin, double xmax, double ymax, const QENote& note);

}  // namespace solid
