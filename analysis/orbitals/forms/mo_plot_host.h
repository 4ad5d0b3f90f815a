// What the orbital plot window asks of the main window. A program fills the slots in its
// install function; an empty slot behaves as written beside it.
#pragma once

#include <functional>
#include <string>

namespace orbitals {

struct MoPlotHost {
  // The check marks of the main menu's orbital items ("impGaussMO", "impCube"). Empty: no
  // mark is ever set.
  std::function<bool(const std::string& item)> menuChecked;
  std::function<void(const std::string& item, bool checked)> setMenuChecked;
  // The main window's zoom value, atom radius factor and stick width. Empty: 1, 1 and 5.
  std::function<double()> zoom, atomRadius, stickWidth;
  std::function<void()> RedrawMainView;
  // After the plot molecule was loaded into the store: the bonds, the centring, the atom list
  // with its last atom selected, and the redraw. Empty: the bonds and the centring only.
  std::function<void()> showPlotMolecule;
  // The main window's current file, and the step that makes a loaded plot's file current.
  // Empty: none, and nothing.
  std::function<std::string()> currentFile;
  std::function<void(const std::string& path)> setCurrentFile;
  // The main window's open of `path`, which becomes current once read (the way back from a
  // combined surface). Empty: nothing.
  std::function<void(const std::string& path)> openAsCurrent;
  // Re-opens the source of a mode through its importer, which asks for the file ("Mopac MO
  // Plot", "Gaussian MO Plot", "Cubegen", "Cube Plot"). Empty: nothing.
  std::function<void(const std::string& caption)> reopenSource;
  // NWChem's cube of the window's kind and orbital into quorva_temp.cube and for017. Empty:
  // the NWChem grid is not available.
  std::function<void()> MakeNWChemCube;
  // The main window's cursor while a plot is made.
  std::function<void(int cursor)> setMainCursor;
};

MoPlotHost& moPlotHost();

}  // namespace orbitals
