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

  // The dialog's values as a record, and back.
  NWChemSetup values() const;
  void showValues(const NWChemSetup& d);
  // Fills the controls from a deck.
  void Setup(const std::string& deck);
  // Builds the deck into KeywordText (the extension of CurrentFile becomes ".nw") and closes.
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
// Set was pressed.
bool ShowNWChemSetup(TFormNwChemKeywords& dialog);

}  // namespace qm::nwchem
