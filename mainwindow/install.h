// What the main program installs into its libraries before its first window opens.
#pragma once

namespace mainwindow {

// Installs the format and engine tables and fills the hooks of the libraries the main program
// links (model, fileio, engines/qm) with the main window's dialogs, event loop and close.
// Hooks whose library is not built yet stay empty. Called from main and from the tests of
// the main window; calling it again installs the same.
void installQuorvalen();
// The orbital plot window's seams: the engine importers' hand-over, the view's plot drawing
// and what the window asks of the main window.
void installOrbitalPlots();

}  // namespace mainwindow
