// What the store's routines ask of the program above them: the main window's questions,
// file dialogs, atom list and event loop. A program fills the slots it has in its install
// function; an empty slot behaves as written beside it.
#pragma once

#include <functional>
#include <string>

namespace model {

struct Hooks {
  // A Yes/No question; true for Yes. Empty: every question is answered No.
  std::function<bool(const std::string& question)> askYesNo;
  // The open and save dialogs: start folder, proposed file name and filter
  // ("Parts(*.xjy)|*.xjy|All(*.*)|*.*"); the chosen path, empty on Cancel. Empty: every
  // dialog is cancelled.
  std::function<std::string(const std::string&folder, const std::string&fileName,
                            const std::string&filter)>
      chooseOpenFile, chooseSaveFile;
  // Selects the atom in the atom list (and the atom field `no`). Empty: nothing is shown.
  std::function<void(int atom)> selectAtom;
  // Runs the main window's pending events while a routine waits for an outside program
  // (ExecAndWait calls it every 100 ms). Empty: nothing runs meanwhile.
  std::function<void()> processMessages;
};

Hooks& hooks();

// The host's answer, No without one.
bool askYesNo(const std::string& question);

}  // namespace model
