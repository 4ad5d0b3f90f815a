// The NWChem keyword dialog "NwChem Setup" and how the program opens it.
#pragma once

#include <string>

#include "engines/qm/nwchem/nwchem_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::nwchem {

class TFormEasyNWChem;

class TFormNwChemKeywords : public ui::Form {
 public:
  TFormNwChemKeywords();

  // The input Set names: the window's current file, given before the dialog shows.
  std::string inputPath;
  // The engine input Set wrote (inputPath under the engine's extension), for the window to
  // make current; empty when Set wrote none.
  std::string writtenInput;

  // The dialog's values as a record, and back.
  NWChemSetup values() const;
  void showValues(const NWChemSetup& d);
  // Fills the controls from a deck.
  void Setup(const std::string& deck);
  // Builds the deck into KeywordText (the input is saved under ".nw" when it has another
  // extension) and closes.
  void ButtonSetClick();
  void UpdateTheoryGroups();

  ui::ComboBox *ComboBoxBasis, *ComboBoxCharge, *ComboBoxTaskTheory, *ComboBoxTaskOperation,
      *ComboBoxExchange, *ComboBoxCorrelation, *ComboBoxDftMult, *ComboBoxScfMult,
      *ComboBoxWaveFunction;
  ui::CheckBox *CheckBoxMulliken, *CheckBoxDipole, *CheckBoxShielding;
  ui::Edit* EditTitle;
  ui::Memo* MemoOtherSettings;
  TFormEasyNWChem* easy = nullptr;  // set once both dialogs exist
};

// The deck the setup starts from: KeywordText when it is an NWChem one, else the default made
// for the molecule (nwchemDeckForMolecule).
std::string setupDeck();
// Opens the setup dialog on setupDeck() (nothing is shown in batch mode). Returns true when
// Set was pressed. `path` is the current file, which Set may save under ".nw" (writtenInput).
bool ShowNWChemSetup(TFormNwChemKeywords& dialog, const std::string& path);

}  // namespace qm::nwchem
