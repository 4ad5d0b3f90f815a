// The LAMMPS run settings without windows: the record the keyword dialog edits, the lists that
// follow the units style, the input-script template, units conversion and the .lmp_set file.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lammps {

// Every choice of the dialog, as the controls show it. Temperature in K (real, metal), time
// step in fs (real) or ps (metal), pressure in atm (real) or bar (metal); lj in reduced units.
struct LammpsSettings {
  std::string strUnits = "real";
  std::string strAtomStyle = "full";
  std::string strBoundaryX = "p", strBoundaryY = "p", strBoundaryZ = "p";
  std::string strPairStyle = "lj/cut/coul/cut";
  std::string strPotentialFile;
  std::string strDumpInterval = "100";
  // The text dump every LAMMPS build has: Debian's, like others without the EXTRA-DUMP
  // package, refuses "dump xtc".
  std::string strDumpFormat = "dump";
  std::string strThermo = "10";
  std::string strEnsemble = "nvt";
  std::string strTemperature = "300.0";
  std::string strPressure = "1.0";
  std::string strTimeStep = "2.0";
  std::string strTimeStepNum = "1000";
  bool bVelocity = true;
  bool bBoxTiltLarge = true;
  bool bSpecifyData = false;
  std::string strDataFile;
  std::string strBoxDistance = "5.0";  // Å
  bool bMPI = false;
  std::string strProcs = "1";
  // These two live in the dialog's controls only; the settings file keeps them.
  bool bRigid = false;
  bool bConstrainH = false;
  std::vector<std::string> strsInContests;  // the template, one entry per line

  bool operator==(const LammpsSettings&) const = default;
};

const std::vector<std::string>& UnitsList();
const std::vector<std::string>& BoundaryList();
const std::vector<std::string>& EnsembleList();
const std::vector<std::string>& DumpFormatList();
std::vector<std::string> AtomStyleList(const std::string& units);
std::vector<std::string> PairStyleList(const std::string& units, const std::string& atomStyle);
// The potential choices: none for "real", the installation's potential files of the pair
// style for "metal" (from potentialsFolder), the DPD potential names for "lj" (from dpdFolder,
// without ".dpdpot"). Sorted by name.
std::vector<std::string> PotentialFileList(const std::string& units, const std::string& pairStyle,
                                           const std::string& potentialsFolder,
                                           const std::string& dpdFolder);

// The labels beside the edits that carry a unit.
std::string TimeStepLabel(const std::string& units);
std::string PressureLabel(const std::string& units);
std::string TemperatureLabel(const std::string& units);
// The units style a time-step label belongs to ("real" for any unknown label).
std::string UnitsOfTimeStepLabel(const std::string& label);

// Rescales temperature, time step and pressure from one units style to another; texts that
// do not read (or read 0) stay as they are.
void ConvertUnits(LammpsSettings& settings, const std::string& oldUnits,
                  const std::string& newUnits);

// Refills the three dependent choices for the units: each keeps its text when still offered,
// else takes the first item (or "" without items).
struct PotentialLister {
  std::function<std::vector<std::string>(const std::string& units, const std::string& pairStyle)>
      list;
};
void RefillAtomStyle(LammpsSettings& settings);
void RefillPairStyle(LammpsSettings& settings);
void RefillPotentialFile(LammpsSettings& settings, const PotentialLister& lister);

// The input-script template with its placeholders %DATAFILE%, %DUMPFILE%, %XTCFILE%,
// %RESTFILE% and %ATOMTYPES%.
std::vector<std::string> GenerateInContents(const LammpsSettings& settings);

// The template lines that make LAMMPS run something outside it: a shell command or python
// code (LAMMPS runs both from an input script).
std::vector<std::string> OutsideCommandLines(const std::vector<std::string>& lines);

// How a .lmp_set value is taken: one of the list its choice offers (Units to Ensemble), as
// typed, or as a flag.
enum class SettingKind {
  Units,
  AtomStyle,
  Boundary,
  PairStyle,
  Potential,
  Dump,
  Ensemble,
  Text,
  Flag
};

// One settings field in the order of the .lmp_set file: its key, the member, how its value is
// read and the dialog's control that shows it.
struct SettingField {
  const char* key;
  SettingKind kind;
  std::variant<std::string LammpsSettings::*, bool LammpsSettings::*> member;
  const char* control;
};
std::span<const SettingField> SettingFields();

// The .lmp_set text, lines ended by CR LF: the 24 keys, then the template block.
std::string SettingFileText(const LammpsSettings& settings);
// What a settings file gave: the template block (when it had one) replaces the generated one.
struct SettingFileRead {
  bool hadTemplate = false;
};
// Reads .lmp_set text into the settings as the dialog's controls take it: keys compared
// without regard to case, a line without "=" as its second token skipped, a choice not offered
// leaves that choice empty, unknown keys ignored. The template is regenerated after each key
// line, then replaced by the file's block.
SettingFileRead ReadSettingText(const std::string& text, LammpsSettings& settings,
                                const PotentialLister& lister);
// The file forms; both throw model::FileError when the file cannot be read or written (the save
// through a temporary file beside the target).
SettingFileRead LoadSettingFile(const std::string& path, LammpsSettings& settings,
                                const PotentialLister& lister);
void SaveSettingFile(const std::string& path, const LammpsSettings& settings);

}  // namespace lammps
