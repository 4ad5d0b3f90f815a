// The NWChem keyword dialogs: "NwChem Setup" and its quick-choice dialog "Easy Setup".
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

class TFormEasyNWChem : public ui::Form {
 public:
  explicit TFormEasyNWChem(TFormNwChemKeywords& setup);

  void FormShow();
  // A choice changed: the setup dialog follows the rules.
  void changed(const std::string& choice);

  ui::ComboBox *hamilt, *Basis;
  ui::RadioButton *opten_1, *opten_2, *method_0, *method_1, *method_2, *method_3, *method_4;

 private:
  EasyNWChem choices() const;
  TFormNwChemKeywords& m_setup;
  bool m_showing = false;
};

// The deck the setup starts from: KeywordText when it is an NWChem one, else the default.
std::string setupDeck();
// Opens the setup dialog on setupDeck() (nothing is shown in batch mode). Returns true when
// Set was pressed.
bool ShowNWChemSetup(TFormNwChemKeywords& dialog);

}  // namespace qm::nwchem
