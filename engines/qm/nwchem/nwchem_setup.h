// The NWChem keyword setup without a window: the dialog's values as a record, the deck parsed
// into it and built from it, the Easy Setup rules, the default deck and the keyword import of
// an existing input.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm::nwchem {

// The lists of the setup dialog's combo boxes.
extern const std::span<const char*const> kBasisItems, kChargeItems, kTheoryItems, kOperationItems,
    kExchangeItems, kCorrelationItems, kDftMultItems, kScfMultItems, kWaveFunctionItems;

// The setup dialog's values under its control names.
struct NWChemSetup {
  std::string EditTitle, ComboBoxBasis, ComboBoxCharge, ComboBoxTaskTheory, ComboBoxTaskOperation;
  std::string ComboBoxExchange, ComboBoxCorrelation, ComboBoxDftMult;  // the DFT group
  std::string ComboBoxScfMult, ComboBoxWaveFunction;                   // the SCF group
  bool CheckBoxMulliken = false, CheckBoxDipole = false, CheckBoxShielding = false;
  std::string MemoOtherSettings;  // every other line of the deck, CR LF after each
  bool dftEnabled = false, scfEnabled = false;
};

// One field of the setup: the dialog's control, the member and, for a check of the PROPERTY
// block, the block's line that stands for it.
struct SetupField {
  const char* control;
  std::variant<std::string NWChemSetup::*, bool NWChemSetup::*> member;
  const char* property = "";
};
// Every field once, the PROPERTY lines in the order the deck writes them.
std::span<const SetupField> SetupFields();

// The title the built-in deck gives a molecule without one.
inline constexpr std::string_view kUntitledNWChemTitle = "Quorvalen";
// The built-in deck, titled `title` (kUntitledNWChemTitle when empty): CR LF between lines,
// none after the last.
std::string builtInNWChemDeck(const std::string& title);
// Whether the user keeps a default deck of their own, "nwchem_default.xjx" in the user's folder
// `userFolder` (with its trailing "/").
bool hasOwnNWChemDefault(const std::string& userFolder);
// That file with CR LF after each line when it exists, else the built-in deck titled `title`.
// The file is only read.
std::string LoadNWChemDefault(const std::string& title, const std::string& userFolder);

// A default deck made for a molecule of this charge and multiplicity: its CHARGE line gets the
// charge, the multiplicity word of its SCF block and the MULT line of its DFT block the
// multiplicity (and an SCF block's RHF becomes ROHF for an open shell). Lines it does not hold
// are not added.
std::string nwchemDeckForMolecule(const std::string& deck, int charge, int multiplicity);
// Fills the record from a deck (every field emptied first). The geometry body is passed over;
// lines the controls do not hold go to MemoOtherSettings.
void Setup(const std::string& deck, NWChemSetup& d);
// Enables the DFT group for the theories DFT and TDDFT and the SCF group for SCF.
void UpdateTheoryGroups(NWChemSetup& d);
// A library basis name as a BASIS or ECP line gives it: in double quotes when it holds a blank
// ("LANL2DZ ECP"), which NWChem would otherwise read as two words; a name already quoted, or
// of one word, as it stands.
std::string libraryBasisName(const std::string& name);
// The deck the record describes, blocks separated by one empty line, with an empty GEOMETRY
// block for the input writer to fill.
std::string buildNWChemDeck(const NWChemSetup& d);

// The Easy Setup's choices.
struct EasyNWChem {
  std::string hamilt;  // "HF", "B3LYP" or empty
  std::string Basis;
  int basisIndex = -1;
  int opt = 0;      // 0 neither, 1 "Optimize", 2 "Energy"
  int method = -1;  // -1 none checked, 0 None, 1 IR, 2 IR/Raman, 3 TDDFT, 4 NMR
};
// Opening the Easy Setup from the setup record.
EasyNWChem showEasyNWChem(const NWChemSetup& d, int basisIndex);
// The rules: after a change of the named choice ("hamilt", "Basis", "opt", "method") the
// setup record follows (and e.hamilt, which TDDFT sets to "B3LYP").
void easyNWChemChanged(EasyNWChem& e, const std::string& changed, NWChemSetup& d);

// The keyword text of an existing NWChem input: every line with the geometry body left out
// (its GEOMETRY and END lines kept), CR LF after each. Throws model::FileError.
std::string importNWChemKeywords(const std::string& path);

}  // namespace qm::nwchem
