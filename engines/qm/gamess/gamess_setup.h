// The GAMESS keyword setup without a window: the dialog's values as a record, the keyword text
// parsed into it and built from it, the named basis sets, the $ZMAT rules, the defaults file,
// the Easy Setup presets and the keyword import of an existing input.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/read_input.h"

namespace qm::gamess {

// The lists of the setup dialog's combo boxes (each with an empty first choice).
extern const std::span<const char*const> kSCFTYPItems, kRUNTYPItems, kCOORDItems, kMAXITItems,
    kNZVARItems, kICHARGItems, kMULTItems, kNOSYMItems, kEXETYPItems, kNPRINTItems, kLOCALItems,
    kDFTTYPItems, kTDDFTItems, kCITYPItems, kISPHERItems, kMPLEVLItems, kECPItems, kTIMLIMItems,
    kMWORDSItems, kNSTEPItems, kOPTTOLItems, kMETHODItems, kHESSItems, kCONVItems, kGBASISItems,
    kNGAUSSItems, kNDFUNCItems, kNFFUNCItems, kNPFUNCItems, kBasisItems, kGUESSItems, kSOLVNTItems,
    kMUItems, kNSTATEItems, kNRADItems, kNLEBItems;

// The setup dialog's values under its control names; an empty text writes no keyword.
struct GamessSetup {
  std::string SCFTYP, RUNTYP, COORD, MAXIT, NZVAR, ICHARG, MULT, NOSYM, EXETYP, NPRINT, LOCAL,
      DFTTYP, TDDFT, CITYP, ISPHER, MPLEVL, ECP, CONTRL_others;
  std::string TIMLIM, MWORDS, SYSTEM_others;
  std::string NSTEP, OPTTOL, METHOD, HESS, STATPT_others;
  bool DIRSCF = false, DAMP = false;
  std::string CONV, SCF_others;
  std::string GBASIS, NGAUSS, NDFUNC, NFFUNC, NPFUNC;
  bool DIFFSP = false, DIFFS = false, EXTFIL = false;
  std::string Basis;  // the "Basis Set" box: a name standing for the $BASIS controls
  std::string BASIS_others;
  std::string GUESS, GUESS_others;
  bool ZMATDLC = false;  // writes " $ZMAT DLC=.T. AUTO=.T. $END"
  std::string SOLVNT, PCM_Others;
  bool LC = false;
  std::string MU, DFT_others;
  std::string NSTATE, NRAD, NLEB, TDDFT_others;
  std::string Comment;     // lines before the first group, CR LF after each
  std::string Others;      // lines after the groups ($DATA, title, point group), CR LF after each
  bool resetCheck = true;  // "with Reset": Easy Setup starts from the built-in default
  // Enabled states of the $BASIS controls (UpdateBasisControls); disabled ones are not written.
  bool ngaussEnabled = true, polarisationEnabled = true;
  std::vector<std::string> nzvarItems = {"", "0", "5000"};
  // The atoms of the molecule the setup is for (a shown dipole arrow's two not counted): the
  // $ZMAT rule and the 3N-6 choice of NZVAR follow them. The window fills it in.
  int moleculeAtoms = 0;
};

// What a row of the setup table is: a keyword of a group (text "KEY=value" when not empty,
// flag "KEY=.T." when set), the box of a group's other words, or a box the text fills by a
// rule of its own (Basis, ZMATDLC, Comment, Others, resetCheck).
enum class SetupRole { Keyword, Others, Dialog };

// One field of the setup: the dialog's control (a keyword's own name), its group ("$CONTRL";
// empty for Dialog rows) and the member. A keyword with `enabledBy` is written only while that
// flag is set; one with `readBack` false is written but left among the others when read.
struct SetupField {
  const char* control;
  SetupRole role;
  const char* group;
  std::variant<std::string GamessSetup::*, bool GamessSetup::*> member;
  bool GamessSetup::*enabledBy = nullptr;
  bool readBack = true;
};
// Every field once, the keywords and groups in the order the keyword text writes them.
std::span<const SetupField> SetupFields();

// The built-in keyword text, its $DATA title the molecule's `title`; an empty title becomes
// "Quorvalen" first (the caller passes the molecule's own, so that later saves agree).
std::string DefaultGamessKeywords(std::string& title);
// "gamess_default.xjx" of the user's folder `userFolder` (with its trailing "/") with CR LF
// after each line, or the built-in text.
std::string LoadGamessDefaults(std::string& title, const std::string& userFolder);
// Writes the text as that file. Throws model::FileError.
void SaveGamessDefaults(const std::string& text, const std::string& userFolder);
// Removes that file when there is one.
void ResetGamessDefaults(const std::string& userFolder);

// Fills the record from a keyword text (the Basis box and the molecule's atoms are left alone).
// Groups of any length are read whole.
void ParseGamessKeywords(const std::string& text, GamessSetup& d);
// The keyword text built from the record: groups wrapped at 55 columns, continuation lines
// begun by two blanks, CR LF between lines and none after the last.
std::string setup_C(const GamessSetup& d);
// One group's words wrapped as setup_C writes them (first word after one blank).
std::string wrapGroup(const std::vector<std::string>& words);

// The $BASIS controls from the name in d.Basis.
void BasisClick(GamessSetup& d);
// The name matching the $BASIS controls (empty when none does); it becomes d.Basis.
std::string GamessBasisName(GamessSetup& d);
// The enabled states of the $BASIS controls for a GBASIS value.
void UpdateBasisControls(GamessSetup& d, const std::string& gbasis);
// NZVAR from the ZMATDLC check (and its choices from the molecule's atoms).
void ZMATDLCC(GamessSetup& d);
// After a change of RUNTYP.
void RUNTYPC(GamessSetup& d);
// "Save As xyz" as a keyword text asks for it (COORD=ZMTMPC unchecks, UNIQUE and CART check).
bool saveAsXyzFor(const std::string& keywordText);

// The Easy Setup's state.
struct EasyGamess {
  int runType = -1;  // the checked preset: 0 Energy ... 4 TDDFT, 5 RESP/ESP; -1 none
  std::string hamilt = "HF";
  std::string Basis;
  bool firefly = false;
  std::string savedText2;  // the main window's second text when the dialog was shown
};
inline constexpr int kRespPreset = 5;

// Opening the Easy Setup on the record; `text2` is the main window's second text, which the
// presets empty or restore.
EasyGamess showEasyGamess(GamessSetup& d, std::string& text2, std::string& title);
// The Hamiltonian step ("HF" or "B3LYP").
void applyHamiltonian(const EasyGamess& e, GamessSetup& d);
// A preset (0 .. 5) applied to the record and the second text.
void applyGamessPreset(EasyGamess& e, int preset, GamessSetup& d, std::string& text2);

// The keyword part of an existing input: the lines up to $DATA and its title and point group
// (or up to $FMOXYZ), the title, the lines after the atoms, and the "Save As xyz" state.
// Throws model::FileError when the file cannot be read.
struct GamessKeywordImport {
  std::string keywordText, tail, title;
  bool saveAsXyz = false;
};
GamessKeywordImport importGamessKeywords(const model::ReadInput& input);

}  // namespace qm::gamess
