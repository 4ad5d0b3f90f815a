#include <QApplication>

#include <cstdio>
#include <exception>

#include "ui/qt/qt_binding.h"
#include "ui/ui.h"
#include "viewer/forms/form_gl_main.h"
#include "viewer/forms/form_preference.h"

int main(int argc, char** argv) {
  try {
    QApplication qt(argc, argv);
    ui::Application app;
    app.SetTitle(viewer::kViewerTitle);
    auto& main = app.CreateForm<viewer::TglFormMain>();
    main.SetParameters({argv + 1, argv + argc});
    auto& preferences = app.CreateForm<viewer::TFormPreference>(main);
    main.SetPreferences(&preferences);
    ui::qt::QtBinding binding(app);
    app.Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
