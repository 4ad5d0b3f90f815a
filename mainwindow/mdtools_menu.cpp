// The cell and structure tools of the Edit menu: "Create/Edit Cell...".
#include "mainwindow/form_main.h"
#include "mdtools/forms/form_create_expand_box.h"
#include "ui/application.h"

namespace mainwindow {

void TFormMain::addCellToolMenus(std::map<std::string, std::function<void()>>& handlers) {
  handlers["CreateExpandBox"] = [] {
    if (auto* window = ui::app().form<mdtools::TFormCreateExpandBox>()) window->Show();
  };
}

void installCellTools(TFormMain& main, mdtools::TFormCreateExpandBox& cellBox) {
  cellBox.RedrawMainView = [&main] { main.RedrawMainView(); };
}

}  // namespace mainwindow
