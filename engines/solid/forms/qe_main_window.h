// The main window's side of Quantum ESPRESSO: the species labels and trajectory table of the
// last input read, the commits of what the pw.x readers return, and the doors that hand the
// main molecule and the keyword memos to the headless writer and start as values.
#pragma once

#include <string>
#include <vector>

#include "engines/solid/pw_input_reader.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_keywords.h"

namespace solid {

// The species labels of the last pw.x input read, in file order.
extern std::vector<std::string> QESpecies;
// Entry i (1 .. AtomCount, entry 0 unused): the input index of the i-th atom of the
// species-grouped order of pw.x's trajectory files.
extern std::vector<int> IndexConvTable;

// The commit of a .pwin read (the format table's output record): its species labels and
// the keyword memos.
void storePwinKeywords(const PwinKeywords& keywords);

// The main window's keyword memos as the writer takes them, and what is to be written there.
QEKeywordTexts mainWindowKeywordTexts();
void WriteKeywordsToMainWindow(const QEKeywordTexts& texts);
// The saved parameters' texts (QEKeywords::MainWindowKeywords) into the memos.
void WriteKeywordsToMainWindow(const QEKeywords& keywords);

// MoleculeAtomElements and MoleculeSpecies of the main molecule.
std::vector<std::string> ModelAtomElements();
std::vector<std::string> ModelSpecies();

// The pseudopotential folder of the pw.x configured now (TQE::GetPseudoDir), asked by each
// action for itself: a pw.x path changed in the settings counts from the next action on.
std::string pseudoDirInUse();

// The main molecule, the first memo and the configured pw.x as a start takes them
// (TQE::Start).
QEStartModel mainWindowStartModel();

// Save As of a .pwin, the writer the window gives the format table: the main molecule with its
// MD cell under the memos' texts. Without pw.x keywords in the memos the saved parameters'
// texts are put there first (KeywordsToFillForSave). `keywords` is the record the keyword
// dialog edits. The writer's notes go to `note` as they arise (standard error when it is
// empty).
void SavePwin(const std::string& path, QEKeywords& keywords, const QENote& note = {});

}  // namespace solid
