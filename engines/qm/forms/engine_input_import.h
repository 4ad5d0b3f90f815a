// The window's reads of a MOPAC or GAMESS input, or a parts file, into the main molecule: the
// polymer builder's first unit and the animation window's first frame of an input.
#pragma once

#include <string>

namespace qm {

// A MOPAC input or archive read whole into the main molecule (mopacInputResult's commit).
void readMopacInput(const std::string& path);
// A GAMESS input into the main molecule: the $ groups into KeywordText, the title into MolTitle
// (gamessInputResult's commit).
void ReadGamessInput(const std::string& path);

// Reads a MOPAC-style input into the main molecule. With the kind "xjy" the file is a parts
// file, and the main window's hidden field no_temp gets its continuation atom ("0" for
// none); any other kind is a MOPAC input (readMopacInput).
void readMOP(const std::string& kind, const std::string& path);

}  // namespace qm
