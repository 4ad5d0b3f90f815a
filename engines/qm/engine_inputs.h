// The keyword texts of the quantum-chemistry engines and the engine inputs of the main
// molecule: Gaussian, NWChem, Q-Chem, MOPAC (and MOSF in its layout) and GAMESS in MOPAC's
// Z-matrix; SaveGJF and SaveMOP pick among them by the registry's format of the extension.
#pragma once

#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace qm {

// The one copy of the main window's keyword text (the input head its Text1 shows) and of the
// text written after the molecule (its Text2). A Gaussian keyword text holds the Link 0
// lines, the route, a blank line, the title lines, a blank line and the charge and
// multiplicity line, CR LF between lines and none after the last.
extern std::string KeywordText;
extern std::string TailText;
// The copies of both texts that the keyword text "undo" exchanges with them.
extern std::string KeywordUndo1;
extern std::string KeywordUndo2;
// Keeps KeywordText and TailText in KeywordUndo1/2; every command that rewrites the texts
// calls it first, so "undo" brings back what the user had.
void undotextStack();
// The Gaussian head that batch runs write.
extern std::string GaussianKeywordText;
// The "Save As xyz" check: Cartesian coordinates instead of a Z-matrix.
extern bool SaveAsXyz;

// The lines of a text split at CR LF, LF or a lone CR; a final line end gives no empty line.
std::vector<std::string> keywordTextLines(const std::string& text);

// The first blank-separated token of a line, upper-cased.
std::string firstToken(const std::string& line);
// The geometry body of an NWChem deck starting at lines[start] (the line after "GEOMETRY"):
// the index of the END line that closes it, lines.size() when none does. ZMATRIX, ZMAT and
// ZMT open an inner block closed by END or ZEND, which does not close the body.
std::size_t geometryBodyEnd(const std::vector<std::string>& lines, std::size_t start);

struct GaussianInput {
  std::string keywords;  // Link 0, route, title and charge line, as in KeywordText
  std::string title;     // the last title line, trimmed
  fileio::MoleculeData molecule;  // title, charge, multiplicity and atoms
  std::string tail;               // everything after the geometry block, CR LF after each line
};
// Throws model::ParseError on a malformed or truncated input.
GaussianInput readGaussianInputFile(const model::ReadInput& input);
// The input read whole; its commit sets KeywordText (the keywords), TailText (the tail) and
// MolMultiplicity. Throws as readGaussianInputFile.
fileio::FormatReadResult gaussianInputResult(const model::ReadInput& input);
// Into the main molecule: keywords into KeywordText, the tail into TailText, the title into
// MolTitle, the charge into MolCharge and the multiplicity into MolMultiplicity.
void ReadGaussianInput(const std::string& path);

// Whether `text` is an input head of `engine` (the engine table's id): DetectInputType's
// engine, and not empty (an empty text falls to MOPAC but is no one's head).
bool isEngineHead(const std::string& engine, const std::string& text);
// The head every input of `engine` is written with, whichever door it leaves by (Save As of
// the engine's extension, Start, the setup window's Set, the job queue, the Batch Queue's save
// and the animation window's inputs per record all end in the engine's writer, which asks this
// and nothing else): the keyword text when it is that engine's head; else the engine's setup
// window (hooks().keywordSetup), after which the keyword text must be the engine's. In a batch
// mode Gaussian takes GaussianKeywordText and no window is shown. Throws std::runtime_error
// naming the engine when no head is at hand: no setup window, one closed without Set, or a
// batch mode, which cannot ask.
std::string engineHead(const std::string& engine);

// Writes the Gaussian (.gjf, .com), NWChem (.nw) or Q-Chem (.in) input of the main molecule
// with KeywordText as head (GaussianKeywordText in batch mode) and TailText after it; a
// Gaussian head without title and charge line gets the molecule's (MolTitle, MolCharge,
// MolMultiplicity) rather than a second copy of them. An NWChem deck gets the atoms (Å) in its
// own GEOMETRY block, replacing what the block held (a deck without one gets a block before
// its first TASK line), and a CHARGE line ahead of the block when it has none. A Q-Chem head
// that ends with its "$molecule" line and charge line (as ReadQChemInput leaves it) gets the
// molecule's charge and multiplicity there and the atoms after them; one without gets a
// "$molecule" group after its lines. Flag 1 writes Cartesian coordinates, 0 a Z-matrix (Gaussian
// only). Throws std::runtime_error when no head of the engine is at hand or when the charge and
// multiplicity the input gives (an NWChem deck without a multiplicity: a closed shell) are
// impossible for the molecule's electrons, both before anything is written; model::FileError when
// the file cannot be written.
void SaveGJF(const std::string& path, int flag);
// SaveGJF's writers, each of the one format whatever the extension (the registry's rows call
// them).
void writeGaussianInput(const std::string& path, int flag);
void writeNwchemInput(const std::string& path);
void writeQchemInput(const std::string& path);
// Writes a MOPAC input (kind "mop", "dat"), a MOSF input in MOPAC's layout with the keyword
// text as head whatever its engine (kind "mos"), or a GAMESS input (kind "inp", "gms"); flag 1
// Cartesian, 0 Z-matrix (MOPAC and MOSF only). A MOPAC head goes through mopacHeadForMolecule
// and requirePossibleMopacSpinState, a GAMESS head through requirePossibleGamessSpinState,
// before anything is written. Throws as SaveGJF.
void SaveMOP(const std::string& path, const std::string& kind, int flag);
// SaveMOP's writers: the GAMESS input (flag 1 Cartesian, else COORD=ZMTMPC lines) and
// MOPAC's layout (with the keyword text as MOSF's head when `mosf`).
void writeGamessZmatrixInput(const std::string& path, int flag);
void writeMopacLayoutInput(const std::string& path, bool mosf, int flag);

// The NWChem deck lines for a molecule of `multiplicity`: a deck that names none (no MULT in
// its DFT block, no multiplicity word or NOPEN in its SCF block) gets the molecule's where the
// first TASK's module reads it when it is above 1: "mult n" in the DFT block for a DFT task,
// else the word in the SCF block (whose bare RHF line becomes ROHF), each block made before
// the first TASK when the deck has none (an SCF block with ROHF for an SCF task, UHF for the
// correlated ones). Any other deck is returned as it is.
std::vector<std::string> nwchemHeadForMolecule(std::vector<std::string> head, int multiplicity);
// The MOPAC head lines for the molecule `m`: keyword lines that name no charge get
// "CHARGE=" + its charge when that is not 0, and a multiplicity word when its multiplicity
// (at that charge) is not the lowest, which MOPAC would take by itself.
std::vector<std::string> mopacHeadForMolecule(std::vector<std::string> head,
                                              const fileio::MoleculeData& m);
// Throws std::runtime_error naming both when the charge and multiplicity that MOPAC would run
// under these head lines (no word: the lowest) are impossible for the electrons of `m`.
void requirePossibleMopacSpinState(const std::vector<std::string>& head,
                                   const fileio::MoleculeData& m);
// An engine input on disk read by its format's reader: the message naming the file, the charge
// and the multiplicity when the atoms cannot carry them together (an NWChem deck that names no
// multiplicity is a closed shell, a MOPAC or GAMESS head the lowest or a singlet), else empty;
// also empty for a file the reader cannot take, which the engine itself will judge.
std::string inputSpinStateRefusal(const std::string& path);
// A MOPAC input or archive read whole; its commit puts the head into KeywordText. Throws as
// fileio::readMopacInputFile.
fileio::FormatReadResult mopacInputResult(const model::ReadInput& input);
// The same into the main molecule.
void readMopacInput(const std::string& path);
// Reads a MOPAC-style input into the main molecule. With the kind "xjy" the file is a parts
// file, and the main window's hidden field no_temp gets its continuation atom ("0" for
// none); any other kind is a MOPAC input (readMopacInput).
void readMOP(const std::string& kind, const std::string& path);

}  // namespace qm
