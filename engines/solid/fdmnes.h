// FDMNES, the X-ray absorption engine: its settings, the input written from the model and its
// cell, the run's list file and batch, the start, and the readers of the spectrum it leaves.
#pragma once

#include <string>
#include <vector>

#include "engines/solid/qe_note.h"
#include "engines/solid/qe_post.h"
#include "model/job_queue.h"

namespace solid {

struct TFDMNESParam {
  int TargetAtom = 1;              // the absorbing atom, 1 .. AtomCount
  int Method = 0;                  // 0 multiple scattering, muffin-tin; 1 finite differences
  int Definition = 0;              // energies: 0 relative to the edge, 1 photon energy
  std::string Edge = "K";          // "K" or "L"
  std::string RangeLow = "-10.0";  // eV
  std::string RangeHigh = "40.0";  // eV
  std::string Radius = "3.0";      // cluster radius, Å
  bool Convolution = true;
  bool LDOS = false;
  bool Debug = false;  // writes a copper test cell instead of the model

  friend bool operator==(const TFDMNESParam&, const TFDMNESParam&) = default;
};

// The settings a run takes: the dialog keeps the ones in force for the program's life (not
// stored on disk) and hands them to the input writer and the start.
struct FDMNESKeywords {
  TFDMNESParam ParamSave;
  bool bFirstTime = true;
};

void SetDefaultParams(TFDMNESParam& param);
// The messages of the checks Set makes ("ERROR: invalid range.", "ERROR: invalid radius.",
// "ERROR: invalid target atom."); empty when the settings may be kept.
std::vector<std::string> FDMNESParamErrors(const TFDMNESParam& param, int atomCount);
// The range line: steps of 0.2 eV up to 0, 0.5 eV up to 10 and 1 eV beyond for a range from
// below 0 to above 10, else one step of 0.5 eV.
std::string FDMNESRangeLine(const TFDMNESParam& param);
// The model as FDMNES reads it, in the model's own frame (not as the view has turned it): the
// cell's lengths (Å) and angles (degrees), and each atom's atomic number and fractional
// coordinates; or, in `failure`, why the cell gives none (a cell without volume).
struct FDMNESCrystal {
  double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
  struct Site {
    int element = 0;
    double x = 0, y = 0, z = 0;
  };
  std::vector<Site> sites = {};
  std::string failure = {};
};
// The input's lines for the settings and the crystal (unused in debug mode, which writes its
// own copper cell). Throws std::runtime_error with the message for a bound that is no number
// or a crystal's failure.
std::vector<std::string> FDMNESInputLines(const TFDMNESParam& param, const std::string& base,
                                          const FDMNESCrystal& crystal);
// Writes the input of the saved settings of `k` (the defaults the first time, noted in `k`) and
// the crystal to path, the outputs named by its base name (the structure's); empty, or the
// reason nothing was written ("ERROR: failed to generate " + path, …).
[[nodiscard]] std::string MakeInputFile(FDMNESKeywords& k, const FDMNESCrystal& crystal,
                                        const std::string& path);
// The batch lines of a run in `folder`. Throws platform::UnsafeBatchNameError for a name that
// cannot stand in a batch line.
std::vector<std::string> FDMNESBatchLines(const std::string& folder, const std::string& program,
                                          const std::string& appPath, const std::string& log);
// A run's start beside path, the main window's file, in two steps, so that the model is taken
// only for an input that is written. The first makes the checks and asks the windows
// (qeStartHooks()): the cell (`cellSet`: the main molecule has one), the superimposition, saving a
// changed model there first when the user agrees, the batch names, overwriting an earlier input or
// spectrum. It gives the names and batch lines of the run, or `ready` false with the refusal's
// message (empty when the user declined; a save that failed: "Failed to Save" with the writer's
// reason on the next line, or "Save Type Error").
struct FDMNESStart {
  bool ready = false;
  std::string failure = {};
  std::string folder = {}, base = {}, input = {}, batch = {};
  std::vector<std::string> batchLines = {};
  std::string userName = {};        // the queue's user
  model::JobQueuePlace queue = {};  // where the job manager's queue and program are
  bool toJobManager = false;        // the main window's "Run with JM" as the start found it
};
// `cellSet`: the main molecule has an MD cell.
[[nodiscard]] FDMNESStart PrepareFDMNESStart(const std::string& path, FDMNESKeywords& k,
                                             const std::string& program, bool cellSet,
                                             const QENote& note);
// The second writes the input of the crystal under the keywords `k` (the record the keyword
// window edits), the list file and the batch, and starts the run directly or through the job
// manager. Empty, or the refusal's message; warnings and the reasons of a file not written go
// to the note as they arise.
[[nodiscard]] std::string FinishFDMNESStart(const FDMNESStart& start, FDMNESKeywords& k,
                                            const FDMNESCrystal& crystal, const QENote& note);

// The XAFS window's readers: the last "Efermi = … eV" / "E_edge = … eV" of FDMNES's _bav.txt
// (0 when none; a file that cannot be read tells the note "ERROR: unable to load " + path).
double ReadFermiEnergy(const std::string& path, const QENote& note);
double ReadEdgeEnergy(const std::string& path, const QENote& note);
// The Grace file of a _conv.txt spectrum with its world box. A spectrum that cannot be read
// throws std::runtime_error ("ERROR: failed to load the FDMNES output file."), a damaged line
// model::ParseError naming its file and line; nothing is written then. A Grace file that
// cannot be saved throws as model::WriteStringListLf.
void WriteXafsGraph(const std::string& spectrum, const std::string& grace, GraceBox& box);

}  // namespace solid
