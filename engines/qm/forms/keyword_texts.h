// The main window's keyword texts: the two it shows, the copies "undo" exchanges with them, the
// Gaussian head batch runs write, the "Save As xyz" check, and the commit that sets them from an
// engine input File > Open read.
#pragma once

#include <string>

#include "fileio/format_registry.h"

namespace qm {

// The one copy of the main window's keyword text (the input head its Text1 shows) and of the
// text written after the molecule (its Text2). A Gaussian keyword text holds the Link 0
// lines, the route, a blank line, the title lines, a blank line and the charge and
// multiplicity line, CR LF between lines and none after the last. The engines' writers and
// runs are handed them as values.
extern std::string KeywordText;
extern std::string TailText;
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
