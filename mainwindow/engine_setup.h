// The engines' setup windows, one opener per engine for every caller: the Setup item of the
// engine's menu, its Start when the keyword text is another engine's, and the head of every
// input the engine's writer writes (qm::engineHead, through qm::hooks().keywordSetup).
#pragma once

#include <string>
#include <vector>

namespace mainwindow {

struct EngineSetupWindow {
  std::string engine;     // the engine table's id: "mopac"
  std::string setupItem;  // the main-menu item that opens it: "mopacParam"
};

// Every engine whose head lives in the keyword text and has a setup window of it. Q-Chem has
// none: its groups are typed into the keyword text.
const std::vector<EngineSetupWindow>& engineSetupWindows();

// Opens the engine's setup window (modal) for the molecule of `path`. Its Set writes the
// keyword text and, when `path` does not carry the engine's extension, the molecule under it
// beside `path`, which becomes the current file; that input returns (empty when none was
// written). An empty `path`: Set writes no file, for a caller that writes the input itself.
// Nothing happens, and nothing returns, for an engine without a window or one the program did
// not make.
std::string showEngineSetup(const std::string& engine, const std::string& path);

// Fills qm::hooks().keywordSetup: the engine's setup window, its Set writing no file of its
// own (the writer that asked writes the input).
void installEngineSetups();

}  // namespace mainwindow
