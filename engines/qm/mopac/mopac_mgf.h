// MOPAC's orbital graphics file (.mgf): the d exponents older versions wrote that the grid
// tools cannot use, and the file work of the orbital import through jorumbek and welvish
// (forms/mopac_graphics_import.h puts the result into the main molecule).
#pragma once

#include <string>
#include <vector>

#include "engines/qm/plot_files.h"
#include "fileio/spin_state.h"
#include "model/read_input.h"

namespace qm::mopac {

// Copies an old-layout graphics file (first line holding "Version93", "Version 6." or
// "Version 7.") to `target` with every nonzero d exponent written as "   .0000000". Returns
// true when a changed copy was written; false, with `target` left alone or removed, when
// the file is of another version or has no d exponent. Throws model::FileError, and
// model::ParseError (file and line) when the count line or an exponent line is malformed.
[[nodiscard]] bool ClearMgfDExponents(const std::string& source, const std::string& target);

struct MgfAtom {
  PlotAtom atom;
  double charge = 0;  // Mulliken
};

// The atoms and keyword line of the grid file in its old layout (input_tmp.mgf).
struct MgfStructure {
  std::vector<MgfAtom> atoms;
  bool keywordsFound = false;
  std::string keywords;  // the text after "Keywords:", trimmed
};
// Throws model::FileError, and model::ParseError (file and line) on a malformed count or
// atom line or an atomic number outside the element table.
MgfStructure readMgfStructure(const model::ReadInput& input);
// The charge and multiplicity of the file's molecule: its keywords' CHARGE= and spin word,
// else the sum of its atoms' charges and 0 (the lowest multiplicity of its electrons).
fileio::SpinState mgfSpinState(const MgfStructure& structure);

// What the grid tools made of a graphics file: its atoms and keywords and the orbital list.
struct MopacGraphics {
  std::string path;  // the graphics file, absolute
  MgfStructure structure;
  Preplot preplot;
  bool unrestricted = false;  // welvish wrote beta orbitals (for008beta)
};
// The file work of the orbital import, in the graphics file's folder: stale plot files there
// are removed first, an old file's d exponents are cleared in place, jorumbek and welvish
// ("jorumbek.exe" and "welvish.exe" of `programFolder`, which ends in a separator) make the
// plot inputs, and an unrestricted result's alpha orbitals are kept as for008alpha. Throws
// std::runtime_error when the file is missing ("<file> not found") or a ".gpt" file (that it
// is no longer supported), model::FileError or model::ParseError when a tool's output is
// missing or malformed, and platform::StartError when a tool cannot be started.
MopacGraphics prepareMopacGraphics(const std::string& file, const std::string& programFolder);

// What the MO plot window shows under the file name of an unrestricted import: "Alpha=" the
// alpha electrons, " Beta=" the beta ones, " NORBS=" the orbital count.
std::string mopacOrbitalLabel(const Preplot& preplot);

}  // namespace qm::mopac
