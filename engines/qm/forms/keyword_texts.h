// The main window's keyword texts beside the two it shows (engines/qm/engine_inputs.h): the
// copies "undo" exchanges with them, the Gaussian head batch runs write, the "Save As xyz"
// check, and the commit that sets them from an engine input File > Open read.
#pragma once

#include <string>

#include "fileio/format_registry.h"

namespace qm {

// The copies of KeywordText and TailText that the keyword text "undo" exchanges with them.
extern std::string KeywordUndo1;
extern std::string KeywordUndo2;
// Keeps KeywordText and TailText in KeywordUndo1/2; every command that rewrites the texts
// calls it first, so "undo" brings back what the user had.
void undotextStack();
// The Gaussian head that batch runs write.
extern std::string GaussianKeywordText;
// The "Save As xyz" check: Cartesian coordinates instead of a Z-matrix.
extern bool SaveAsXyz;

// Sets KeywordText to the read keywords, and TailText and SaveAsXyz where the file tells them.
void storeKeywordTexts(const fileio::KeywordTexts& texts);

}  // namespace qm
