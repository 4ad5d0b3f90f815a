// The main program's forms, created in their fixed order; the program and the tests use it.
#pragma once

#include "mainwindow/form_main.h"

namespace ui {
class Application;
}

namespace mainwindow {

// Creates every form of the main program into `app` in the fixed creation order, the main
// window first (its create handler runs before any other form exists). Forms of later parts
// of the program join this list as they are built, in their place.
void CreateForms(ui::Application& app, StartOptions options);

}  // namespace mainwindow
