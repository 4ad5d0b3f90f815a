// The Others > Path items this window owns: each sets the dialog's Browse filter and edits one
// entry of the program-path table.
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_program_path.h"
#include "ui/application.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

constexpr const char* kExeFilter = "*.exe|*.exe|All(*.*)|*.*";
constexpr const char* kBatFilter = "*.bat|*.bat|All(*.*)|*.*";

struct PathItem {
  const char* itemName;
  const char* caption;  // the dialog caption, which names the table entry
  const char* filter;   // nullptr: the dialog keeps the filter it has
};

// The engine menus (MOPAC, GAMESS, Gaussian, NWChem) bind their own path items.
constexpr PathItem kPathItems[] = {
    {"mosfProgLoc", "Mosf Program Path", kExeFilter},
    // A folder, not a program: bash is looked for below it.
    {"cygLoc", "Cygwin Program Path", nullptr},
    {"lammpsLoc", "LAMMPS Program Path", kExeFilter},
    {"mpich2loc", "MPICH2 mpiexec Path", kExeFilter},
    {"amberLoc", "Amber Program Path (AMBERHOME)", kExeFilter},
    {"QEProgLoc", "Quantum Espresso (pw.exe) Program Path", kExeFilter},
    {"FDMNESProgLoc", "FDMNES Program Path", kExeFilter},
    {"conflexprogloc", "CONFLEX Program Path", kExeFilter},
    // Jmol is a Java program, started by its jmol.bat.
    {"jmolLoc", "Jmol Program Path", kBatFilter},
    {"MercuryPath", "Mercury Program Path", kExeFilter},
    {"povLoc", "Povray Program Path", kExeFilter},
    {"openscadPath", "OpenSCAD Program Path", kExeFilter},
    {"edProg", "Editor Program Path", kExeFilter},
};

}  // namespace

void FileCommandGroup::addProgramPathMenus(ui::MenuHandlers& handlers) {
  for (const PathItem& path : kPathItems) {
    handlers[path.itemName] = [this, path] {
      auto* dialog = ui::app().form<TFormProgramPath>();
      const model::ProgramPathEntry* entry = model::FindProgramPathByCaption(path.caption);
      if (!dialog || !entry) return;
      if (path.filter) dialog->Label1->SetCaption(path.filter);
      (void)EditProgramPath(*dialog, path.caption, fileio::programPathInUse(*entry),
                            [this] { m_main.qmGroup.UpdateStartMenuItems(); });
    };
  }
}

}  // namespace mainwindow
