// The molecular library window: named collections of molecules kept in the program folder,
// browsed as a list with name, atom count and formula, and loaded back into the main window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow::tools {

class TFormMolecularLibrary : public ui::Form {
 public:
  TFormMolecularLibrary();

  void Setup();
  void UpdateView();
  void ComboBoxLibsChange();
  void ButtonNewLibClick();
  void ButtonDelLibClick();
  void ButtonAddMolClick();
  void ButtonLoadMolClick();
  void ButtonDelMolClick();
  void ButtonExplorerClick();

  ui::ComboBox* ComboBoxLibs;
  ui::ListBox* ListBoxMol;

  std::vector<std::string> slLibraries;
  int iLibrary = 0;
  std::vector<std::string> slIdx, slMolName, slComposition, slNatm;
  bool bFirsttime = true;

  // What the main window gives: the formula of the molecule ("C2H6O1"), whether a periodic
  // cell is shown, Save As (true when it wrote the file), the redraw after a load, and the
  // screen's width for the first placing.
  std::function<std::string()> formula;
  std::function<bool()> cellShown;
  std::function<bool()> saveAs;
  std::function<void()> RedrawMainView;
  std::function<int()> screenWidth;

  std::string libraryRoot() const;
  std::string currentLibraryFolder() const;

 private:
  void readIndex();
  void drawItem(int index, const ui::TRect& rect);
  ui::Bitmap m_picture;
  bool m_pictureRead = false;
};

}  // namespace mainwindow::tools
