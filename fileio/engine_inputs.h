// The engine inputs of the main molecule that this library reads and writes: Gaussian
// (also NWChem and Q-Chem through SaveGJF), MOPAC and GAMESS (SaveMOP).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"

namespace fileio {

// The main window's keyword text (the input head) and the text written after the molecule.
extern std::string KeywordText;
extern std::string TailText;
// The Gaussian head that batch runs write.
extern std::string GaussianKeywordText;
// The "Save As xyz" check: Cartesian coordinates instead of a Z-matrix.
extern bool SaveAsXyz;
// Called when the keyword text is not of the engine of the file being written ("gaussian",
// "nwchem", "q-chem", "mopac", "gamess"); the keyword dialogs fill KeywordText and return
// false when the user cancelled. Without a handler the write is refused.
extern std::function<bool(const std::string& engine)> KeywordSetupHandler;

struct GaussianInput {
  std::string keywords;  // Link 0 and route lines, CR LF after each
  std::string title;
  MoleculeData molecule;  // title, charge, multiplicity and atoms
  std::string tail;       // everything after the geometry block, CR LF after each line
};
// Throws model::ParseError on a malformed or truncated input.
GaussianInput readGaussianInputFile(const std::string& path);
// Into the main molecule: keywords into KeywordText, the tail into TailText, the title into
// MolTitle, the charge into MolCharge and the multiplicity into MolMultiplicity.
void ReadGaussianInput(const std::string& path);

// Writes the Gaussian (.gjf, .com), NWChem (.nw) or Q-Chem (.in) input of the main molecule
// with KeywordText as head (GaussianKeywordText in batch mode) and TailText after it; flag 1
// writes Cartesian coordinates, 0 a Z-matrix. Throws std::runtime_error when no head of the
// engine is at hand, model::FileError when the file cannot be written.
void SaveGJF(const std::string& path, int flag);
// Writes a MOPAC input (kind "mop", "dat") or a GAMESS input (kind "inp", "gms"); flag 1
// Cartesian, 0 Z-matrix (MOPAC only). Throws as SaveGJF.
void SaveMOP(const std::string& path, const std::string& kind, int flag);

// A MOPAC input or archive (the geometry after "FINAL GEOMETRY OBTAINED" when present); the
// head lines go to `keywords`.
MoleculeData readMopacInputFile(const std::string& path, std::string& keywords);
// The same on lines already read: the input starts at lines[start]; line numbers in errors
// are counted from lineOffset + 1 for lines[0].
MoleculeData parseMopacInput(const std::string& path, const std::vector<std::string>& lines,
                             std::size_t start, int lineOffset, std::string& keywords);
// Into the main molecule, the head into KeywordText.
void readMopacInput(const std::string& path);

// A GAMESS input: the molecule of its $DATA group (title, symmetry C1, Cartesian atom lines
// "name charge x y z", in bohr when $CONTRL has UNITS=BOHR); every other $ group goes to
// `keywords` (CR LF after each line). Throws model::ParseError for a missing or malformed
// $DATA group, for another symmetry than C1 (whose inputs list only the unique atoms) and
// for Z-matrix coordinates.
MoleculeData readGamessInputFile(const std::string& path, std::string& keywords);
// The same from the current line of `in` to the end of the file.
MoleculeData readGamessInput(LineSource& in, std::string& keywords);
inline constexpr double kBohrInAngstrom = 0.529177210903;
// Into the main molecule: the $ groups into KeywordText, the title into MolTitle.
void ReadGamessInput(const std::string& path);

}  // namespace fileio
