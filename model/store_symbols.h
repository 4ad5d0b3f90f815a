// Atom symbols and element numbers of the molecule store, and the store's texts.
#pragma once

#include <optional>
#include <string>

namespace model {

// AtomElement of every atom := the index of its symbol among the first nel element-table
// entries (without regard to case); a label with a suffix ("C12", "O1'") falls back to its
// letters; a symbol the table does not hold gives 0.
void AssignElementNumbers();
// Every symbol of two or more characters becomes a capital followed by small letters
// ("CL" -> "Cl"); bead symbols beginning "CG" are kept.
void NormalizeAtomSymbols();
// The save question: "The molecule has changed." CR LF "Do you want to save the changes?",
// or the Japanese text when Language is "JP".
std::string GetMoleculeChangedPrompt();
// The first two lines of "initdat.xjx" in the user's folder `userFolder` (with its trailing
// "/"), each followed by CR LF; empty when the file cannot be read.
std::string ReadInitDatHeader(const std::string& userFolder);

// Rewrites "initdat.xjx" in the user's folder `userFolder`, the stored head of new MOPAC inputs:
// the first three lines of the keyword text after its leading "*" comment lines (empty lines when
// the text has fewer), then the default two-atom Z-matrix. A failed write leaves the old file as it
// was and returns "ERROR: failed to save " + the path and the reason; nothing when written.
[[nodiscard]] std::optional<std::string> WriteInitDat(const std::string& keywords,
                                                      const std::string& userFolder);

}  // namespace model
