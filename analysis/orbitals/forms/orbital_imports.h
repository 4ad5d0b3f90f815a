// The imports that open the orbital plot window on a grid source: a cube file (or the cubes
// of a GAMESS punch file) and a Gaussian formatted checkpoint file.
#pragma once

#include <string>

namespace orbitals {

class TFormMOPlot;

// While a cube plot is shown (the "impCube" mark), closes it. Otherwise asks for the file
// when `file` is empty, makes its folder the working folder, copies it to quorva_temp.cube
// (a punch file is split into cubes first), loads the plot and shows the window as "Cube
// Plot". Problems are shown as messages, naming the file chosen, or `shownAs` for a cube the
// window made of another file of the user's; the store is left as it was.
void impCubeC(TFormMOPlot& plot, const std::string& file, const std::string& shownAs = {});
// Asks for the file when `file` is empty, reads its molecule and orbital energies into the
// store, makes its folder the working folder and shows the window in the "Cubegen" mode.
void impFchkC(TFormMOPlot& plot, const std::string& file);

}  // namespace orbitals
