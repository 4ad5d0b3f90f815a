// What every importer of an engine output does before it reads.
#pragma once

#include <functional>
#include <string>

namespace qm {

// Clears the translation vectors, charges, dipole arrow, archive buffers, backbone marks and
// Z-matrix tails, resets the view frame, and makes the output CurrentFile and MoLogFile.
void prepareOutputImport(const std::string& file);

// Sets the store's dipole (x, y, z, total in Debye) and its reference copy; DipoleSet 1.
void storeDipole(const double dipole[4]);

// Runs `show` (a window hook a program installed); without one the user is told that the
// window ("MO plot", "vibration") is not available in this version.
void showEngineWindow(const std::function<void()>& show, const char* window);
// The MO plot window after an engine listing was read: hooks().showMOPlot(caption, status).
void showMOPlotWindow(const std::string& caption, int status);
// After a frequency import: the vibration window when VibCount is above 0, else its closing.
void showVibrationWindow();

}  // namespace qm
