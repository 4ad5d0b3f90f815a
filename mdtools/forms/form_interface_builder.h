// TFormInterfaceBuilder "Interface Builder": a wizard of three pages (the two cell files, the
// stacking direction and interval, the repeat counts with a preview of the built cell) that
// stacks two periodic cells into one, saves it as MOL2 or CIF and opens it.
#pragma once

#include <array>
#include <string>

#include "mdtools/cell_model.h"
#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormInterfaceBuilder : public ui::Form {
 public:
  TFormInterfaceBuilder();

  void FormShow();
  void ButtonBrowse1Click() { browse(0); }
  void ButtonBrowse2Click() { browse(1); }
  void ButtonBuildClick();
  void ButtonNextClick();
  void ButtonPreviousClick();

  // The file chosen in the open dialog: an existing file, or a typed name completed with
  // .mol2 or .cif when one of the two exists; both existing asks again. Empty on cancel.
  std::string SelectCellFile();
  // What the build and the preview read from the controls.
  InterfaceInput input() const;
  void UpdateControls();
  void UpdateBuildLattice();
  void UpdateDirectionImage();
  bool CheckInput();
  // The picture last loaded ("c1.png" at first), empty when it could not be read.
  const std::string& directionImage() const { return m_image; }

  // The main window's file; each cell file read and the built cell become it.
  WindowFile windowFile;

  ui::PageControl* PageControlInterfaceBuilder = nullptr;
  std::array<ui::Edit*, 2> EditFile{};
  // a, b, c, Alpha, Beta, Gamma of each cell.
  std::array<std::array<ui::Edit*, 6>, 2> EditLattice{};
  std::array<ui::Edit*, 6> EditBuilt{};
  std::array<std::array<ui::Edit*, 3>, 2> EditNumber{};
  ui::RadioButton *RadioButtonDirectionA = nullptr, *RadioButtonDirectionB = nullptr,
                  *RadioButtonDirectionC = nullptr;
  ui::RadioButton *RadioButtonOrderNormal = nullptr, *RadioButtonOrderReverse = nullptr;
  ui::CheckBox* CheckBoxAdjustInterface = nullptr;
  ui::Edit* EditInterval = nullptr;
  ui::Image* ImageDirection = nullptr;
  ui::Button *ButtonPrevious = nullptr, *ButtonNext = nullptr, *ButtonBuild = nullptr;

 private:
  void browse(int cell);
  int axis() const;
  // Asks to save a changed molecule before a cell file replaces it; false: stop.
  bool askToSaveChanges();
  std::string m_image;
  bool m_updating = false;
};

}  // namespace mdtools
