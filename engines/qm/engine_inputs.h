// The keyword texts of the quantum-chemistry engines and the engine inputs of the main
// molecule: Gaussian, NWChem, Q-Chem, MOPAC (and MOSF in its layout) and GAMESS in MOPAC's
// Z-matrix; SaveGJF and SaveMOP pick among them by the registry's format of the extension.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace qm {

// The lines of a text split at CR LF, LF or a lone CR; a final line end gives no empty line.
std::vector<std::string> keywordTextLines(const std::string& text);

// The first blank-separated token of a line, upper-cased.
std::string firstToken(const std::string& line);
// The geometry body of an NWChem deck starting at lines[start] (the line after "GEOMETRY"):
// the index of the END line that closes it, lines.size() when none does. ZMATRIX, ZMAT and
// ZMT open an inner block closed by END or ZEND, SYSTEM and ZCOORD one closed by END, which
// does not close the body.
std::size_t geometryBodyEnd(const std::vector<std::string>& lines, std::size_t start);
// The statements of NWChem deck lines as NWChem reads them: a line ending in "\\" goes on in the
// next, a ";" ends a statement and a "#" starts a comment to the end of the line, both outside
// double quotes. Each statement has the indices of the first and last line it stands on, its
// text without the comment, and the comment ("#" on, with the blanks before it) on the last
// statement of its line; a line of one statement and no continuation is its text and comment.
struct NwchemStatement {
  std::size_t first = 0, last = 0;
  std::string text, comment;
};
std::vector<NwchemStatement> nwchemStatements(const std::vector<std::string>& lines);
// The deck lines with one statement each, as the deck reader keeps them: a line that holds more
// than one statement or goes on in the next is written as a line per statement, its comment on
// the last; every other line stays as it stands.
std::vector<std::string> nwchemStatementLines(const std::vector<std::string>& lines);
// The charge and multiplicity each TASK of an NWChem deck runs with, in order: the last CHARGE
// before it (from `charge` when none comes first) and the multiplicity of the module it runs,
// DFT's MULT for DFT, TDDFT and SODFT, the NWPW block's for PSPW, BAND and PAW, SET WFN1:NOPEN
// for WFN1, the SCF block's word or NOPEN for the others, 0 where the deck names none (a closed
// shell to NWChem). A deck without a task gives one entry, of the multiplicity it names last.
// chargeKnown is false after a CHARGE that is no whole number. Statements are read as
// nwchemStatements gives them.
struct NwchemSpinState {
  int charge = 0;
  int multiplicity = 0;
  bool chargeKnown = true;
};
// Each TASK of a deck (a TASK statement outside the module blocks), in order: the spin state it
// runs with and the name of the geometry it runs on, lower case and without quotes (the one SET
// GEOMETRY names last before it, else "geometry"). A deck without a task gives one entry: the
// multiplicity it names last and the geometry it sets last.
struct NwchemTask {
  NwchemSpinState state;
  std::string geometry;
};
std::vector<NwchemTask> nwchemTasks(const std::vector<std::string>& lines, int charge);
// The states and the geometries of nwchemTasks, each on its own.
std::vector<NwchemSpinState> nwchemTaskSpinStates(const std::vector<std::string>& lines,
                                                  int charge);
std::vector<std::string> nwchemTaskGeometries(const std::vector<std::string>& lines);
// The GEOMETRY line of the block an NWChem deck's first task runs on: the block SET GEOMETRY
// names before that task, else the one named "geometry" (no name), else the first;
// lines.size() for a deck without a GEOMETRY block.
std::size_t nwchemGeometryLine(const std::vector<std::string>& lines);

struct GaussianInput {
  std::string keywords;           // Link 0, route, title and charge line, as in KeywordText
  std::string title;              // the last title line, trimmed
  fileio::MoleculeData molecule;  // title, charge, multiplicity and atoms
  std::string tail;               // everything after the geometry block, CR LF after each line
};
// Throws model::ParseError on a malformed or truncated input.
GaussianInput readGaussianInputFile(const model::ReadInput& input);
// The input read whole; its keyword texts are the keywords and the tail, for the window's
// commit to set. Throws as readGaussianInputFile.
fileio::FormatReadResult gaussianInputResult(const model::ReadInput& input);

// Whether `text` is an input head of `engine` (the engine table's id): DetectInputType's
// engine, and not empty (an empty text falls to MOPAC but is no one's head).
bool isEngineHead(const std::string& engine, const std::string& text);
// One line of a molecule's Z-matrix: the atoms it refers to (1-based, 0 for none) and the
// bond (Å), angle and dihedral (degrees) to them.
struct ZmatrixRow {
  int na = 0, nb = 0, nc = 0;
  double bond = 0, angle = 0, dihedral = 0;
};

// What an engine input is written with besides the molecule: the engine's head (the keyword
// text as the setup window or Text1 leaves it), the text written after the molecule (Text2),
// and the form of the atoms. The Z-matrix form writes `zmatrix`, one row per atom, whose
// references are the caller's to choose (a Z-matrix read from a file keeps its own).
struct QmInputSettings {
  std::string head;
  std::string tail;
  bool cartesian = true;
  std::vector<ZmatrixRow> zmatrix;
};

// The engines' writers: the input of `m` under `s` into `path`, each of the one format
// whatever the extension. A Gaussian head without title and charge line gets the molecule's
// (its title, charge and multiplicity) rather than a second copy of them. An NWChem deck gets
// the atoms (Å) in its own GEOMETRY block, replacing what the block held (a deck without one
// gets a block before its first TASK line), and a CHARGE line ahead of the block when it has
// none. A Q-Chem head that ends with its "$molecule" line and charge line (as the read of one
// leaves it) gets the molecule's charge and multiplicity there and the atoms after them; one
// without gets a "$molecule" group after its lines. The Z-matrix form is Gaussian's, MOPAC's,
// MOSF's and GAMESS's (COORD=ZMTMPC lines, lengths in the unit $CONTRL names). A MOPAC head
// goes through mopacHeadForMolecule and requirePossibleMopacSpinState, a GAMESS head through
// requirePossibleGamessSpinState; MOSF reads MOPAC's layout under its own keywords, written as
// they stand. Throws std::runtime_error when the charge and multiplicity the input gives (an
// NWChem deck without a multiplicity: a closed shell) are impossible for the molecule's
// electrons, and std::invalid_argument when the Z-matrix form is asked without a row for every
// atom, both before anything is written; model::FileError when the file cannot be written.
void writeGaussianInput(const fileio::MoleculeData& m, const QmInputSettings& s,
                        const std::string& path);
void writeNwchemInput(const fileio::MoleculeData& m, const QmInputSettings& s,
                      const std::string& path);
void writeQchemInput(const fileio::MoleculeData& m, const QmInputSettings& s,
                     const std::string& path);
void writeGamessZmatrixInput(const fileio::MoleculeData& m, const QmInputSettings& s,
                             const std::string& path);
void writeMopacInput(const fileio::MoleculeData& m, const QmInputSettings& s,
                     const std::string& path);
void writeMosfInput(const fileio::MoleculeData& m, const QmInputSettings& s,
                    const std::string& path);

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
// A MOPAC input or archive read whole; its keyword text is the head (the text after the
// molecule is left as it is). Throws as fileio::readMopacInputFile.
fileio::FormatReadResult mopacInputResult(const model::ReadInput& input);

}  // namespace qm
