// The Others and View menu items that open the tool windows.
#include "mainwindow/form_main.h"
#include "mainwindow/tools/forms/form_grep.h"
#include "ui/application.h"

namespace mainwindow {
namespace {

template <class Window>
void showTool() {
  if (auto* window = ui::app().form<Window>()) window->Show();
}

}  // namespace

void TFormMain::addToolMenus(std::map<std::string, std::function<void()>>& handlers) {
  handlers["Grep1"] = [] { showTool<tools::TFormGrep>(); };
}

}  // namespace mainwindow
