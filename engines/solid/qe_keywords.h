// The keyword dialog's state that outlives it (saved parameters and run control, the species
// tables) and the writers of the pw.x, bands.x and dos.x inputs built on it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engines/solid/qe_attribute.h"
#include "engines/solid/qe_note.h"
#include "engines/solid/qe_params.h"
#include "fileio/molecule_data.h"

namespace solid {

// The main window's two keyword texts as the pw.x writer takes them: the namelists (the
// header) and the K_POINTS card (the footer), CR LF after each line.
struct QEKeywordTexts {
  std::string header;
  std::string footer;
  bool operator==(const QEKeywordTexts&) const = default;
};

struct QEKeywords {
  TQEParams Saved;
  TQECtrl SavedCtrl;
  QEAttributeTables Attributes;
  // Set by the remote-job dialog while it saves the .pwin: outdir is the folder's own name
  // and pseudo_dir ".".
  bool bSaveForRemote = false;
  // Where the format table's writer (a Save As of a .pwin) sends the writer's notes: the
  // keyword window shows them in a box. Empty: standard error.
  QENote saveNote;
  // The species tables were built at least once (the dialog's first show, or a save).
  bool attributesBuilt = false;
  // The output folder the last "Continue" decision of a start found in its input
  // (TQE::SetOutputDir); empty when it found none. Kept until the next decision.
  std::string ContinueOutDir;

  // Header lines and footer lines of Saved as the main window's memos take them.
  QEKeywordTexts MainWindowKeywords() const;
  // The run's output folder by SavedCtrl.TypeOutDir; workdir_tmp is the default work folder.
  std::string GetOutDirName(const std::string& workdir_tmp) const;
  // cp.x beside pwProgram (the configured pw.x) for Car-Parrinello MD, else pwProgram.
  std::string GetExecName(const std::string& pwProgram) const;
  // Writes the pw.x input of the molecule `m` in its cell (m.cell) under the keyword lines
  // `header` and `footer` (the main window's memos, CR LF between lines), with this record's
  // species and folders; the species' files are those of the pseudopotential folder
  // `pseudoDir`, which pseudo_dir names (but for a remote run). Throws std::runtime_error with
  // the message ("ERROR: Set a simulation cell." for a molecule without one, "ERROR: Set
  // attributes." when the species tables do not match it, and so on) and writes nothing then;
  // model::FileError when the file cannot be written. A cell no Bravais lattice fits is
  // written with ibrav 0 after the note "… could not classify this system …" (standard error
  // when the note is empty).
  void MakeInputFilePW(const fileio::MoleculeData& m, const std::string& header,
                       const std::string& footer, const std::string& infile,
                       const std::string& workdir_tmp, const std::string& pseudoDir,
                       const QENote& note = {});
  // Post-processing inputs; throw std::runtime_error ("ERROR: failed to save <file> (…)") when
  // the file cannot be saved.
  static void MakeInputFileBands(const std::string& infile, const std::string& workdir,
                                 const std::string& datfile, const std::string& prefix);
  static void MakeInputFileDos(const std::string& infile, const std::string& workdir,
                               const std::string& datfile, const std::string& prefix);
};

// Why the writer refuses the pw.x namelists `header` (the keyword lines before the species):
// a cut-off below the minimum a chosen pseudopotential file names. Empty when it takes them.
// The writer and the keyword dialog's Set and Start ask this one check.
std::string QEKeywordsRefusal(const std::vector<std::string>& header,
                              const QEAttributeTables& attributes, const std::string& pseudoDir);

// Raises cut-offs below the largest minimum the chosen pseudopotential files name to half as
// much again (to the next 5 Ry), the charge density's to 4 times the wave functions' at least;
// cut-offs at or above it stay as typed. The files are those of the folder pseudoDir.
void RaiseCutoffsToPseudoFloor(TQEParams& params, const QEAttributeTables& attributes,
                               const std::string& pseudoDir);

// The element of each atom of the molecule, spelt as the species tables spell it.
std::vector<std::string> MoleculeAtomElements(const fileio::MoleculeData& molecule);

// The species of a molecule as the tables name them: the distinct elements of its atom labels
// in atom order.
std::vector<std::string> MoleculeSpecies(const fileio::MoleculeData& molecule);

// The species of a molecule whose labels tell atoms of one element apart, in order of first
// appearance: an element whose atoms all carry one label is one species named by its symbol
// ("Fe" for Fe1, fe1 and FE1); an element whose atoms carry several labels has one species per
// label ("Fe1" and "Fe2" of an antiferromagnet), spelt with the element's symbol and the
// label's digits or "_"/"-" tail (pw.x takes 3 characters at most), else numbered.
struct LabelSpecies {
  std::vector<std::string> species;
  std::vector<std::string> element;      // per species, as the tables spell it
  std::vector<std::size_t> atomSpecies;  // per atom, its index in species
};
LabelSpecies LabelSpeciesOfMolecule(const fileio::MoleculeData& molecule);

// True when the pw.x keywords number more species than the elements give: a typed ntyp of
// that count, or a per-species keyword (starting_magnetization(i), Hubbard_U(i), ...) of an
// index past the elements. Labels of one element (a CIF's Si1 and Si2) are then the species
// the keywords number; otherwise they are one species, as a site label is.
bool KeywordsNumberLabelSpecies(const std::vector<std::string>& header, std::size_t elements,
                                std::size_t labels);

// Why a cell cannot have fixed occupations: "Al is a metal", "the cell has an odd number of
// electrons (13)"; empty when it can. elements: the element of each atom written; charge: the total
// charge. An element without a chosen file, or a file without its valence, counts as not known
// (no odd count is claimed then); the files are those of the folder pseudoDir.
// countElectrons false: only a metal is judged (the tables are not the cell's).
std::string SmearingNeed(const QEAttributeTables& attributes, const std::string& pseudoDir,
                         const std::vector<std::string>& elements, double charge,
                         bool countElectrons = true);

// The refusal of fixed occupations (none written, or 'fixed') for a cell that needs smearing,
// naming the Occupations setting; empty when the occupations suit the cell.
std::string OccupationsRefusal(const std::string& occupations, const std::string& need);

// OccupationsRefusal for a pw.x input file as it stands (one the user wrote or edited), its
// atoms those of `molecule` (the one read back from it); the valences come from the tables
// when they cover the molecule's species, else only a metal is judged. Empty for a file that
// cannot be read.
std::string PwInputOccupationsRefusal(const std::string& path, const fileio::MoleculeData& molecule,
                                      const QEAttributeTables& attributes,
                                      const std::string& pseudoDir);

// Fits saved or working parameters to the chosen files and the molecule: the cut-offs raised
// to the files' floor, and "(default)" occupations made "Smearing" (at the dialog's own
// smearing and width) for a cell that needs it. Car-Parrinello keeps its fixed occupations.
// The chosen files are those of the folder pseudoDir (as for the functions below).
void FitParamsToSpecies(TQEParams& params, const QEAttributeTables& attributes,
                        const std::string& pseudoDir, const fileio::MoleculeData& molecule);

// The keyword texts a save of `molecule` puts in the main window first when `header` (the
// window's namelists) holds no pw.x keywords: the saved parameters' texts, their cut-offs
// raised to what the chosen files ask and a metal smeared (the species tables are built
// first when they never were; their notes go to `note`). None when the window's texts stay.
std::optional<QEKeywordTexts> KeywordsToFillForSave(const fileio::MoleculeData& molecule,
                                                    const std::string& header, QEKeywords& keywords,
                                                    const std::string& pseudoDir,
                                                    const QENote& note = {});

// Save As of a .pwin for `molecule` under the window's keyword texts `memos`: the file's
// default work folder (<folder>/<base>_qe_data) and MakeInputFilePW with the pseudopotential
// folder pseudoDir. `keywords` is the record the keyword dialog edits. The writer's notes go
// to `note` as they arise (standard error when it is empty). The window's own door
// (forms/qe_main_window.h) fills its memos first.
void SavePwin(const std::string& path, const fileio::MoleculeData& molecule,
              const QEKeywordTexts& memos, QEKeywords& keywords, const std::string& pseudoDir,
              const QENote& note = {});

}  // namespace solid
