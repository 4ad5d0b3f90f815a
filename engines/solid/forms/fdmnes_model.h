// The main window's model as the FDMNES input takes it, and the run of it: what the keyword
// window's input and the FDMNES run menu hand the writer.
#pragma once

#include "engines/solid/fdmnes.h"

namespace solid {

// The cell and the atoms of the main molecule in its own frame, atom 1 at its anchor, taken on
// copies: the shown molecule does not move. A cell the fractions cannot be taken in gives the
// failure instead.
FDMNESCrystal fdmnesCrystalOfModel();
// The crystal an input under `k` is written with: none in debug mode, whose input is its own
// copper cell (the model is not turned then), else fdmnesCrystalOfModel().
FDMNESCrystal fdmnesCrystalFor(const FDMNESKeywords& k);

// Starts an FDMNES run of the main molecule beside path with the program `program`: the
// checks and answers of PrepareFDMNESStart, then the crystal of the model for
// FinishFDMNESStart. Empty, or the refusal's message.
[[nodiscard]] std::string StartFDMNES(const std::string& path, FDMNESKeywords& k,
                                      const std::string& program, const QENote& note);

}  // namespace solid
