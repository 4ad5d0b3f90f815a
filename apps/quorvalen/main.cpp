#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "mainwindow/form_main.h"
#include "mainwindow/form_msg_dlg.h"
#include "model/messages.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

int main(int argc, char** argv) {
  try {
    QApplication qt(argc, argv);
    ui::Application app;
    app.SetTitle(mainwindow::kApplicationTitle);
    // Messages of the core routines appear as message boxes.
    model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
    mainwindow::StartOptions options;
    options.args.assign(argv + 1, argv + argc);
    // Forms of later parts of the program are created here, in their fixed order, as they
    // are built.
    app.CreateForm<mainwindow::TFormMain>(std::move(options));
    app.CreateForm<mainwindow::TFormMsgDlg>();
    ui::qt::QtBinding binding(app);
    app.Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
