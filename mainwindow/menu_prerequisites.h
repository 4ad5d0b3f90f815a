// What a menu command needs before it may run: an outside program or folder that must be
// configured. The window checks the command's row before its handler and, when the program is
// missing, names it and does nothing else, so no handler can forget its check or word it apart.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mainwindow {

enum class MenuNeed {
  Bash,           // the Cygwin folder's bash ("Cygwin")
  LammpsProgram,  // the configured LAMMPS program, or Debian's lmp ("LAMMPS")
  QEProgram,      // the configured pw.x ("Quantum Espresso")
  FDMNESProgram,  // the configured FDMNES program ("FDMNES")
  AmberFolder,    // the configured Amber folder ("Amber")
};

struct MenuPrerequisite {
  const char* item;
  MenuNeed need;
};

// Every menu item that needs a program, with what it needs.
const std::vector<MenuPrerequisite>& MenuPrerequisites();

// The name shown for a missing need ("Cygwin", "LAMMPS", "Quantum Espresso", "FDMNES",
// "Amber") when the program paths in use do not provide it; nothing when they do.
std::optional<std::string> MissingProgram(MenuNeed need);

}  // namespace mainwindow
