// The parts of the File commands that need no window: the Open dialog's filter and its
// preselected entry, and the GAMESS coordinate switch of "Save As xyz".
#pragma once

#include <string>

namespace mainwindow {

// The Open dialog's filter, 28 entries ("*.*|*.*|MOPAC(*.dat,*.mop)|*.dat;*.mop|...").
const std::string& OpenFilter();
// The 1-based entry preselected for a current file with this extension (without the dot,
// any case): MOPAC's (2) for an extension no entry lists.
int OpenFilterIndex(const std::string& extension);
// The 1-based entry of the Save As filter (the writable formats in registry order) whose
// format has this extension (without the dot, any case); 1 when no writable format has it.
int SaveFilterIndex(const std::string& extension);

// The keyword text after "Save As xyz" was turned on (`turnedOn`) or off: when the text holds
// "$CONTRL" (any case) its COORD keyword is switched and the whole text comes back
// upper-cased; any other text comes back unchanged.
std::string SwitchGamessCoordinates(const std::string& keywordText, bool turnedOn);

}  // namespace mainwindow
