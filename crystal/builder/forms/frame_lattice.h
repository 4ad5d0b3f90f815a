// TFrameLattice: the first step of the crystal wizard: crystal system, space group and the
// six lattice constants of the builder's crystal.
#pragma once

#include <array>
#include <string>

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::builder {

// Edits the model's crystal in place; every change rebuilds and redraws through the
// controller. Model and controller must outlive the frame.
class TFrameLattice : public ui::Frame {
 public:
  TFrameLattice(std::string name, TCrystalModel& model,
                views::TCrystalViewController& viewController);

  // All systems and all 230 groups listed, group 1 selected, constants held to the crystal
  // system; the crystal's own system and group are not changed.
  void Init();
  // Shows the crystal's system, group and constants; a crystal with its own operators shows
  // its number and symbol with every list and edit disabled.
  void FillInForm();
  void MakeSpaceGroup(int iCS);
  void MakeSetting(int i);
  void UpdateLatticeConst();
  // False when an edit held no usable constant: that edit shows the crystal's value again
  // and nothing is applied.
  [[nodiscard]] bool ApplyLatticeConst();
  void CrystalSystemChange(ui::Component& Sender);
  void SpaceGroupChange(ui::Component& Sender);
  void LatticeChange();
  void EditKeyPress(char32_t& Key);

  ui::ComboBox* CrystalSystem = nullptr;
  ui::ComboBox* SpaceGroup1 = nullptr;
  ui::ComboBox* SpaceGroup2 = nullptr;
  ui::ComboBox* Setting = nullptr;
  ui::Edit* LatticeAA = nullptr;
  ui::Edit* LatticeBB = nullptr;
  ui::Edit* LatticeCC = nullptr;
  ui::Edit* LatticeAl = nullptr;
  ui::Edit* LatticeBe = nullptr;
  ui::Edit* LatticeGa = nullptr;

  TCrystalModel* m_Model;
  views::TCrystalViewController* m_ViewController;

 private:
  std::array<ui::Edit*, 6> edits() const;
  std::array<double, 6> constants() const;
};

}  // namespace crystal::builder
