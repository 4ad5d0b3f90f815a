// The GROMACS run settings without windows: the record the keyword dialog edits, its option
// tables, the .gmxset file, the option strings, topology head and .mdp text a run script uses,
// and the getters every other front end reads.
#pragma once

#include <array>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/field_checks.h"

namespace gromacs {

// Every choice of a run. Lengths in nm, angles in degrees, times in ps, texts as typed.
struct GromacsSettings {
  bool bUseAcpype = true, bUsePdb2gmx = false, bNoSolute = false;
  int iChargeMethod = 0;  // 0 AM1-BCC, 1 Gasteiger, 2 User
  std::string strCharge = "0";
  bool bIgnoreH = true, bLigand = false;
  // The ligand's residue names, blank-separated; empty: every hetero residue that is neither
  // water nor a known ion.
  std::string strLigandResidue;
  std::string strForceField = "GAFF";
  bool bUseUserItp = false;
  std::string strUserItp;
  std::string strWaterModel = "SPC/E";
  std::string strBoxType = "cubic";
  bool bDistance = true;
  std::string strDistance = "1.5";
  std::string strBoxA = "3.0", strBoxB = "3.0", strBoxC = "3.0";
  std::string strAnglesBC = "90.0", strAnglesCA = "90.0", strAnglesAB = "90.0";
  std::array<std::string, 4> strSolvent, strNmol;  // slots 1 to 4
  bool bAddions = false, bNeutral = true;
  std::string strConcentration = "0.15";  // mol/L
  std::string strPositiveionSelect = "NA", strPositiveionNumber = "0";
  std::string strNegativeionSelect = "CL", strNegativeionNumber = "0";
  std::string strReplaced = "WATER";
  bool bExtend = false;
  std::string strGenVel = "yes";
  std::string strIntegrator = "steep";
  std::string strDt = "0.002";
  std::string strNsteps = "5000";
  std::string strEmtol = "100.0";  // kJ/mol/nm
  std::string strEmstep = "0.01";
  std::string strPbc = "xyz";
  std::string strCoulombtype = "PME";
  std::string strRcoulomb = "1.2";
  std::string strVdwtype = "Cut-off";
  std::string strRvdwSwitch = "1.0", strRvdw = "1.2";
  std::string strTcoupl = "berendsen";
  std::string strTcGrps = "System";
  std::string strTauT = "1.0", strRefT = "300.0";  // ps, K
  std::string strPcoupl = "no";
  std::string strTauP = "1.0", strCompressibility = "4.5e-5", strRefP = "1.0";  // ps, 1/bar, bar
  std::string strRefcoordScaling = "no";
  std::string strConstraints = "hbonds", strConstraintAlgorithm = "LINCS";
  std::string strNstxout = "10", strNstvout = "100", strNstenergy = "100";
  std::string strNstxoutCompressed = "0", strNstlist = "10";
  std::string strNsType = "grid", strCutoffScheme = "Verlet";
  bool bBufferTolerance = true;
  std::string strBufferTolerance = "0.005", strRlist = "1";
  std::string strFourierNx = "32", strFourierNy = "32", strFourierNz = "32";
  std::string strPmeOrder = "4", strEwaldRtol = "1e-5";
  std::string strDispCorr = "No";  // shown as the item "no"
  std::string strLincsOrder = "4", strLincsIter = "1";
  std::string strContinuation = "no", strShakeTol = "0.0001";
  bool bFlexible = false, bPosres = false, bPosresLigand = false;
  std::string strPrintNoseVar = "yes";
  std::string strOtherSettings;  // lines ended by CR LF
  bool bMPI = false;
  std::string strProcs = "1", strThreads = "1";
  bool bVerbose = true;
  std::string strMaxwarn = "10";
  bool bBackup = true, bConcat = false, bNoJump = true, bEnableDouble = false;

  bool operator==(const GromacsSettings&) const = default;
};

// What a field's text must be when read from a .gmxset file: any text, a word a run script
// places in its commands (IsOptionWord), or such a word that is empty or a number.
enum class FileCheck { Text, Word, Number };

// One of the four solvent slots' texts.
struct SlotMember {
  std::array<std::string, 4> GromacsSettings::*array;
  int index;
};

// One settings field, in the order of the .gmxset file (the .mdp lines and the dialog's
// checks follow the same order).
struct SettingField {
  const char* key;  // the .gmxset key
  const char* mdp;  // the .mdp parameter; empty when the .mdp has none
  std::variant<std::string GromacsSettings::*, bool GromacsSettings::*, int GromacsSettings::*,
               SlotMember>
      member;
  FileCheck file = FileCheck::Text;
  // What the dialog asks of an enabled field before it stores ("Invalid <shown>" otherwise).
  model::FieldCheck form = model::checks::None;
  // The dialog's control; empty where the dialog shows the field by its own code.
  const char* control = "";
  const char* shown = "";  // the name in "Invalid …"; empty: the .mdp parameter
  const char* unit = "";
  // The caption beside the control on the "Parameters" tabs; empty: the .mdp parameter,
  // followed by the unit in brackets when there is one.
  const char* label = "";
};
std::span<const SettingField> SettingFields();

// What the dialog's controls hold beyond the record: read by the getters as they are now.
struct GromacsControls {
  std::string chargeText = "0";  // the net-charge edit, even after Cancel
  bool rescaleVelocities = false, rescaleBox = false;
  std::string tempRescale = "300";  // K
  bool useFrameForceField = false;
  std::string frameTop, frameGro;  // the force-field frame's files
};

// Shown names and option words of the pdb2gmx and acpype force fields and the water models.
using NamePairs = std::vector<std::pair<std::string, std::string>>;
const NamePairs& ForceFieldPairs();
const NamePairs& ForceFieldAcpypePairs();
const NamePairs& WaterModelPairs();
// The first of each pair: the names a list offers.
std::vector<std::string> PairNames(const NamePairs& pairs);
const std::vector<std::string>& GromacsBoxTypes();
const std::vector<std::string>& PositiveIons();
const std::vector<std::string>& NegativeIons();
// The items the dialog offers for a field of the .gmxset key chosen from a fixed list (the
// integrators, "PBC": "xyz", "no", "xy", …); empty for any other field.
std::span<const char* const> FieldChoices(const std::string& key);

// True when every character of the text is a letter, a digit, a blank or one of ".-_/=+:":
// the texts a run script places as words of its commands.
bool IsOptionWord(const std::string& text);

// The record with its getters and option strings; one lives as long as the program.
class GromacsKeywords {
 public:
  GromacsSettings settings;
  GromacsControls controls;

  bool DoExtend() const { return settings.bExtend; }
  bool DoAcpype() const { return settings.bUseAcpype; }
  bool DoPdb2gmx() const { return settings.bUsePdb2gmx; }
  bool DoNoSolute() const { return settings.bNoSolute; }
  bool DoLigandCalc() const { return settings.bLigand; }
  std::string GetLigandResidue() const { return settings.strLigandResidue; }
  bool DoUserItp() const { return settings.bUseUserItp; }
  std::string GetUserItp() const { return settings.strUserItp; }
  std::string GetNsteps() const { return settings.strNsteps; }
  // Slot 1..4: 1 "WATER", 2 another solvent, 0 empty; throws model::RangeError otherwise.
  int DoSolvateInsertMolecules(int slot) const;
  std::string GetNmol(int slot) const;
  std::string GetSolventResidue(int slot) const;
  bool DoGenion() const;
  std::string GetReplacedSolvent() const;
  bool DoGenVel() const { return settings.strGenVel == "yes"; }
  bool DoMPI() const { return settings.bMPI; }
  std::string GetProcs() const { return settings.strProcs; }
  std::string GetThreads() const { return settings.strThreads; }
  bool DoBackup() const { return settings.bBackup; }
  bool DoConcat() const { return settings.bConcat; }
  bool DoNoJump() const { return settings.bNoJump; }
  bool DoEnableDouble() const { return settings.bEnableDouble; }
  std::string GetGroExeSuffix() const { return DoEnableDouble() ? "_d" : ""; }
  bool DoRescaleVelBeforeRun() const { return controls.rescaleVelocities; }
  bool DoRescaleBoxBeforeRun() const { return controls.rescaleBox; }
  std::string GetTempRescale() const { return controls.tempRescale; }
  bool UseFrameForceField() const { return controls.useFrameForceField; }

  std::string GetForceField() const;
  std::string GetWaterOpt() const;
  std::string GetOptAcpype() const;
  // mergeChains: chains joined by a link (a disulfide) go into one molecule type, so that
  // pdb2gmx makes the link; it links no two chains it keeps apart.
  std::string GetOptPdb2gmx(bool mergeChains = false) const;
  std::string GetOptEditconf() const;
  std::string GetOptSolvate(int slot) const;
  std::string GetOptGenion() const;
  std::string GetOptMdrun() const;
  std::string GetOptGrompp() const;
  // The include lines of the run topology, each ended by CR LF.
  std::string GetTopInclude() const;
  // The .mdp text, each line ended by CR LF, the "Other Parameters" text last.
  std::string GetSettingMDP() const;
  // The "define" value: "-D" and the key of each ticked define flag, separated by one blank.
  std::string defineValue() const;
};

// The .gmxset text of the settings, lines ended by CR LF.
std::string SettingFileText(const GromacsSettings& settings);
// Reads .gmxset text into the settings: named keys change, others keep their values. A text
// that would become a command word holding anything IsOptionWord refuses, or a number field
// that is no number, throws model::ParseError naming path and line and leaves the settings as
// they were.
void ReadSettingText(const std::string& text, const std::string& path, GromacsSettings& settings);
// The file forms of the two; both throw model::FileError when the file cannot be read or
// written (the save through a temporary file beside the target).
void LoadSettingFile(const std::string& path, GromacsSettings& settings);
void SaveSettingFile(const std::string& path, const GromacsSettings& settings);

}  // namespace gromacs
