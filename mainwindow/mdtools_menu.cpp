// The cell and structure tools: Edit > "Create/Edit Cell...", MD > "rDock".
#include "mainwindow/form_main.h"
#include "mdtools/forms/form_create_expand_box.h"
#include "mdtools/forms/form_rdock.h"
#include "model/process_globals.h"
#include "ui/application.h"

namespace mainwindow {

void TFormMain::addCellToolMenus(std::map<std::string, std::function<void()>>& handlers) {
  handlers["CreateExpandBox"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormCreateExpandBox>()) window->Show();
  };
  handlers["MenuItemRDock"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormRDock>()) window->Show();
  };
}

void installCellTools(TFormMain& main, mdtools::TFormCreateExpandBox& cellBox,
                      mdtools::TFormRDock& rdock) {
  cellBox.RedrawMainView = [&main] { main.RedrawMainView(); };
  rdock.host.runWithJM = [] { return model::RunMopacWithJM != 0; };
}

}  // namespace mainwindow
