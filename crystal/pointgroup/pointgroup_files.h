// The point-group tool's input and result files, always with a decimal point whatever the
// user's locale (the tool reads and writes points).
#pragma once

#include <string>
#include <string_view>

#include "model/atom.h"
#include "model/group.h"
#include "model/symmetry.h"

namespace crystal::pointgroup {

// The tolerance of each accuracy item, "High" first; the texts are the combo box's items.
inline constexpr const char* kAccuracyItems[] = {"High", "Relatively High", "Medium (Default)",
                                                 "Relatively Low", "Low"};
inline constexpr double kAccuracyValues[] = {1e-5, 1e-4, 0.001, 0.01, 0.1};

// The text of the input file, CR LF line ends: "# Path", the element file, "# Accuracy",
// the tolerance, one "symbol x y z" line per atom, and an empty last line.
std::string PointGroupInputText(const std::string& elementFile, double accuracy,
                                const model::TGroup<model::TAtom>& atoms);

// What the result file says. `error` holds the tool's message after an "# Error" section
// (nothing else is then filled).
struct PointGroupResult {
  std::string error;
  model::TSymmetry symmetry;
  model::TGroup<model::TAtom> atoms;
};
// Reads the result text; a malformed or missing number throws model::ParseError naming
// `path` and the line.
PointGroupResult ReadPointGroupOutput(std::string_view text, const std::string& path);

// "Coov" and "Dooh" in the symbols the user reads.
std::string DisplaySymbol(const std::string& symbol);

}  // namespace crystal::pointgroup
