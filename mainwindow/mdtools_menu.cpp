// The cell and structure tools: Edit > "Create/Edit Cell...", MD > "rDock", "Interface
// Builder", and the command dialog's four items (export a structural formula or SMILES, add
// hydrogens with pdb2gmx, generate ions).
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file_link.h"
#include "mdtools/forms/form_create_expand_box.h"
#include "mdtools/forms/form_interface_builder.h"
#include "mdtools/forms/form_issue_cygwin_command.h"
#include "mdtools/forms/form_rdock.h"
#include "mdtools/forms/form_vuziveve_ro.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "ui/application.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"

namespace mainwindow {

void MdCommandGroup::addCellToolMenus(ui::MenuHandlers& handlers) {
  handlers["CreateExpandBox"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormCreateExpandBox>()) window->Show();
  };
  handlers["MenuItemRDock"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormRDock>()) {
      linkWindowFile(window->windowFile);
      window->Show();
    }
  };
  handlers["InterfaceBuilder"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormInterfaceBuilder>()) {
      linkWindowFile(window->windowFile);
      window->Show();
    }
  };
  handlers["MenuItemVuziveveRO"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormVuziveveRO>()) {
      linkWindowFile(window->windowFile);
      window->Show();
    }
  };
  using Type = mdtools::TIssueCygwinCommandType;
  const auto command = [](Type kind) {
    return [kind] {
      // The jobs run their lines through bash.
      if (!model::FileExists(model::CygwinPath + "/bin/bash")) return;
      if (auto* window = ui::app().form<mdtools::TFormIssueCygwinCommand>()) {
        linkWindowFile(window->windowFile);
        window->Setup(kind);
      }
    };
  };
  handlers["FileExportStructuralFormula"] = command(Type::IssueCygwinCommandTypeBabelSvg);
  handlers["FileExportSMILES"] = command(Type::IssueCygwinCommandTypeBabelSmiles);
  handlers["EditAddHPdb2gmx"] = command(Type::IssueCygwinCommandTypePdb2gmx);
  handlers["MDGenerateIons"] = command(Type::IssueCygwinCommandTypeGenion);
}

void installCellTools(TFormMain& main, mdtools::TFormCreateExpandBox& cellBox,
                      mdtools::TFormRDock& rdock) {
  // The applied cell is a new picture: the molecule comes back through the window's finish,
  // fitted and centred with its box.
  cellBox.RedrawMainView = [&main] { main.finishArrival({}); };
  rdock.host.runWithJM = [&main] { return main.item("RunWithJM").Checked(); };
}

}  // namespace mainwindow
