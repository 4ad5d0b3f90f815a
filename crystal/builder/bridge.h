// How the crystal builder reaches the main program: the saved file handed to the main
// window, the program folder and the language.
#pragma once

#include <string>

namespace crystal::builder {

// The main window's current file becomes `path` and the main reader opens it by its
// extension. False when the reader refused the file (it has told the user why).
[[nodiscard]] bool OpenInMainWindow(const std::string& path);
// "JP" for Japanese, else the language the program runs in.
std::string GetLanguage();
// The program folder with its trailing separator.
std::string GetAppPath();

}  // namespace crystal::builder
