// The settings of the sander and tLEaP runs, and the mdin and leapin texts made from them.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/field_checks.h"

namespace amber {

// sander's &cntrl and &qmmm values, as the keyword dialog shows them.
struct TAmberSanderSettings {
  std::string strImin = "0";
  std::string strNtb = "0";
  std::string strIgb = "0";
  std::string strNtt = "3";
  std::string strTemp0 = "300.0";  // K
  std::string strTempi = "300.0";  // K
  std::string strNstlim = "1000";
  std::string strMaxcyc = "200";
  std::string strNcyc = "100";
  std::string strNtpr = "10";
  std::string strNtwx = "10";
  std::string strGamma_ln = "1.0";  // ps-1
  std::string strDt = "0.001";      // ps
  std::string strCut = "12.0";      // Å
  bool bUseqmmm = false;
  std::string strQmtheory = "PM3";
  std::string strQmshake = "1";
  std::string strQmewald = "1";
  std::string strQmpme = "1";
  std::string strQmcharge = "0";
  std::string strQmmask;       // an Amber atom mask ("@1,2,3")
  std::string strOtherSander;  // free lines with CR LF ends
};

// One sander field in the order of the mdin text: the dialog's control, the member, the
// namelist name (empty: written by its own rule), whether it stands in &qmmm (written only
// with QM/MM) and in quotes, and the check with the name "Invalid …" gives.
struct SanderField {
  const char* control;
  std::variant<std::string TAmberSanderSettings::*, bool TAmberSanderSettings::*> member;
  const char* key = "";
  bool qmmm = false;
  bool quoted = false;
  model::FieldCheck check = model::checks::None;
  const char* shown = "";
};
std::span<const SanderField> SanderFields();

// The tLEaP script's choices.
struct TAmberLeapSettings {
  std::string strForceField = "ff03.r1";
  bool bAddNa = true;
  std::string strAddNa = "0";  // 0 neutralises
  bool bAddCl = false;
  std::string strAddCl = "0";
  bool bSolvate = true;
  bool bSolvateBox = true;
  bool bSolvateOct = false;
  std::string strSolvent = "TIP3PBOX";
  std::string strDistance = "8.0";  // Å
  std::string strOtherLEaP;         // free lines with CR LF ends
};

// The choices of the dialogs' drop-down lists, in their order.
inline constexpr const char* IminStrArray[] = {"0", "1", "5"};
inline constexpr const char* NtbStrArray[] = {"0", "1", "2"};
inline constexpr const char* IgbStrArray[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "10"};
inline constexpr const char* NttStrArray[] = {"0", "1", "2", "3"};
inline constexpr const char* QmtheoryStrArray[] = {"PM3",      "AM1",       "RM1",       "MNDO",
                                                   "PM3-PDDG", "MNDO-PDDG", "PM3-CARB1", "MNDOD",
                                                   "AM1D",     "PM6",       "DFTB"};
inline constexpr const char* QmshakeStrArray[] = {"0", "1"};
inline constexpr const char* QmewaldStrArray[] = {"0", "1", "2"};
inline constexpr const char* QmpmeStrArray[] = {"0", "1"};
inline constexpr const char* ForceFieldStrArray[] = {
    "amoeba", "constph",  "ff02pol.r1",  "ff02polEP.r1", "ff03.r1",        "ff03ua",
    "ff10",   "ff99bsc0", "ff99SB",      "ff99SBildn",   "ff99SBnmr",      "ffAM1",
    "ffPM3",  "gaff",     "GLYCAM_04EP", "GLYCAM_06",    "parmCHI_YIL.bsc"};
inline constexpr const char* SolventStrArray[] = {
    "CHCL3BOX",  "DC4",      "MEOHBOX",    "NMABOX", "PL3", "POL3BOX", "QSPCFWBOX",
    "SPC",       "SPCBOX",   "SPCFWBOX",   "SPF",    "SPG", "T4E",     "TIP3PBOX",
    "TIP3PFBOX", "TIP4PBOX", "TIP4PEWBOX", "TP3",    "TP4", "TP5",     "TPF"};

// What the two dialogs hold for the runs and imports while the program runs.
struct AmberKeywords {
  TAmberSanderSettings sander;
  TAmberLeapSettings leap;
  // The sander topology (the dialog's EditTopology).
  std::string EditTopology;
  // True until the dialog was first shown; sander refuses to start before that.
  bool bFirstTime = true;
  bool bLeapFirstTime = true;
};

// The mdin control file, every line ended by LF; a QM mask is cut into lines of 40
// characters inside its quotes.
std::string GetSettingMDIN(const TAmberSanderSettings& s);
// The time between stored trajectory frames (ps): dt times ntwx, 0 when either is no number.
double GetTrajectoryDt(const TAmberSanderSettings& s);
// The tLEaP script for the structure file, every line ended by LF; `bonds` (tLEaP's "bond"
// commands, LeapDisulfides) come right after the structure is loaded.
std::string GetSettingLEaP(const TAmberLeapSettings& s, const std::string& pdbfile,
                           const std::vector<std::string>& bonds = {});

// The disulfides of a PDB text as tLEaP needs them, which makes none by itself: both
// cysteines of each pair of SG atoms within bonding distance (2.0 Å ± 10 %) renamed CYX in
// `pdb` (the thiol-free residue), and one "bond model.I.SG model.J.SG" per pair, I and J the
// residues' places in the file as tLEaP counts them (from 1, across chains).
struct LeapDisulfides {
  std::string pdb;
  std::vector<std::string> bonds;
};
LeapDisulfides FindLeapDisulfides(const std::string& pdbText);

}  // namespace amber
