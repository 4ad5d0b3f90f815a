#include "engines/md/lammps/lammps_settings.h"

#include <algorithm>
#include <filesystem>

#include "fileio/atomic_file.h"
#include "model/field_views.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace lammps {

namespace fs = std::filesystem;

const std::vector<std::string>& UnitsList() {
  static const std::vector<std::string> list = {"real", "metal", "lj"};
  return list;
}

const std::vector<std::string>& BoundaryList() {
  static const std::vector<std::string> list = {"p", "f", "s", "m"};
  return list;
}

const std::vector<std::string>& EnsembleList() {
  static const std::vector<std::string> list = {"nvt", "npt", "nve", "minimize"};
  return list;
}

const std::vector<std::string>& DumpFormatList() {
  static const std::vector<std::string> list = {"xtc+gro", "dump & xtc+gro", "dump"};
  return list;
}

std::vector<std::string> AtomStyleList(const std::string& units) {
  if (units == "real") return {"full"};
  if (units == "metal") return {"atomic", "charge"};
  if (units == "lj") return {"bond"};
  return {};
}

std::vector<std::string> PairStyleList(const std::string& units, const std::string& atomStyle) {
  if (units == "real") return {"lj/cut/coul/cut", "lj/cut/coul/long"};
  if (units == "lj") return {"dpd"};
  if (units != "metal") return {};
  std::vector<std::string> list = {"adp", "airebo", "bop"};
  // The COMB styles carry charges, so they need the "charge" atom style.
  if (atomStyle == "charge") list.insert(list.end(), {"comb", "comb3"});
  list.insert(list.end(), {"coul/streitz", "eam", "eam/alloy", "eam/cd", "eam/fs", "eim", "lcbop",
                           "meam", "meam/spline", "nb3b/harmonic", "reax", "snap", "sw", "tersoff",
                           "tersoff/mod", "tersoff/zbl"});
  return list;
}

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> filesOf(const std::string& folder,
                                 const std::function<bool(const std::string&)>& take) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    const std::string name = it->path().filename().string();
    if (take(name)) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> PotentialFileList(const std::string& units, const std::string& pairStyle,
                                           const std::string& potentialsFolder,
                                           const std::string& dpdFolder) {
  if (units == "metal") {
    if (pairStyle == "reax")
      return filesOf(potentialsFolder,
                     [](const std::string& name) { return name.rfind("ffield.reax.", 0) == 0; });
    std::string kind = pairStyle;
    // Potential files end in the pair style with '/' as '.' ("Si.tersoff.mod"); a few go by
    // another suffix.
    std::replace(kind.begin(), kind.end(), '/', '.');
    if (kind == "bop") kind = "bop.table";
    if (kind == "eam.cd") kind = "cdeam";
    if (kind == "coul.streitz") kind = "streitz";
    return filesOf(potentialsFolder,
                   [&kind](const std::string& name) { return endsWith(name, "." + kind); });
  }
  if (units == "lj") {
    std::vector<std::string> names =
        filesOf(dpdFolder, [](const std::string& name) { return endsWith(name, ".dpdpot"); });
    // Shown without their ".dpdpot" suffix.
    for (std::string& name : names) name.resize(name.size() - 7);
    return names;
  }
  return {};
}

std::string TimeStepLabel(const std::string& units) {
  if (units == "metal") return "Time Step [ps]";
  if (units == "lj") return "Time Step";
  return "Time Step [fs]";
}

std::string PressureLabel(const std::string& units) {
  if (units == "metal") return "Pressure [bar]";
  if (units == "lj") return "Pressure";
  return "Pressure [atm]";
}

std::string TemperatureLabel(const std::string& units) {
  return units == "lj" ? "Temperature" : "Temperature [K]";
}

std::string UnitsOfTimeStepLabel(const std::string& label) {
  if (label == "Time Step [ps]") return "metal";
  if (label == "Time Step") return "lj";
  return "real";
}

void ConvertUnits(LammpsSettings& settings, const std::string& oldUnits,
                  const std::string& newUnits) {
  struct Factors {
    const char* to;
    const char* from;
    double temperature, timeStep, pressure;
  };
  // 1 atm = 1.01325 bar; the time units are fs (real), ps (metal) and, for a typical bead,
  // about 50 fs (lj); reduced temperature 1 stands for 300 K.
  static const Factors kFactors[] = {
      {"real", "metal", 1, 1000, 0.986923},
      {"real", "lj", 300, 50, 1},
      {"metal", "real", 1, 0.001, 1.0132502738308864},
      {"metal", "lj", 300, 0.05, 1.0132502738308864},
      {"lj", "real", 1.0 / 300, 0.02, 1},
      {"lj", "metal", 1.0 / 300, 20, 0.986923},
  };
  for (const Factors& f : kFactors) {
    if (newUnits != f.to || oldUnits != f.from) continue;
    const auto scale = [](std::string& text, double factor, bool fixed4) {
      if (factor == 1) return;
      const double value = model::StrToFloatDotDef(model::Trim(text), 0);
      if (value == 0) return;
      text = fixed4 ? model::printfFixed(value * factor, 4) : model::FloatToStrDot(value * factor);
    };
    scale(settings.strTemperature, f.temperature, false);
    scale(settings.strTimeStep, f.timeStep, false);
    scale(settings.strPressure, f.pressure, true);
  }
}

namespace {

void keepOrFirst(std::string& choice, const std::vector<std::string>& items) {
  if (std::find(items.begin(), items.end(), choice) != items.end()) return;
  choice = items.empty() ? "" : items.front();
}

}  // namespace

void RefillAtomStyle(LammpsSettings& settings) {
  keepOrFirst(settings.strAtomStyle, AtomStyleList(settings.strUnits));
}

void RefillPairStyle(LammpsSettings& settings) {
  keepOrFirst(settings.strPairStyle, PairStyleList(settings.strUnits, settings.strAtomStyle));
}

void RefillPotentialFile(LammpsSettings& settings, const PotentialLister& lister) {
  keepOrFirst(settings.strPotentialFile, lister.list
                                             ? lister.list(settings.strUnits, settings.strPairStyle)
                                             : std::vector<std::string>{});
}

std::vector<std::string> GenerateInContents(const LammpsSettings& s) {
  std::vector<std::string> out;
  const std::string& units = s.strUnits;
  const std::string& pair = s.strPairStyle;
  const std::string& temperature = s.strTemperature;
  // A data file the user names is read as it stands; %DATAFILE% is the one written for the run.
  const std::string dataRef = s.bSpecifyData ? "\"" + s.strDataFile + "\"" : "%DATAFILE%";
  out.push_back("units           " + units);
  out.push_back("atom_style      " + s.strAtomStyle);
  out.push_back("boundary        " + s.strBoundaryX + " " + s.strBoundaryY + " " + s.strBoundaryZ);
  if (s.bBoxTiltLarge) out.push_back("box             tilt large");
  if (units == "real") {
    // A 10 Å cut-off, as the real-units force fields are fitted with.
    out.push_back("pair_style      " + pair + " 10.0");
    if (pair == "lj/cut/coul/long") out.push_back("kspace_style    pppm 1.0e-3");
    if (!s.bRigid)
      out.insert(out.end(), {"bond_style      harmonic", "angle_style     harmonic",
                             "dihedral_style  charmm", "improper_style  umbrella"});
    out.push_back("read_data       " + dataRef);
    // delay 0: lists are rebuilt as soon as an atom moved far enough, which minimisation needs.
    out.push_back("neigh_modify    delay 0");
    // Rigid molecules need no forces inside them.
    if (s.bRigid) out.push_back("neigh_modify    exclude molecule all");
  } else if (units == "metal") {
    const std::string& file = s.strPotentialFile;
    // %ATOMTYPES% becomes the element of each atom type when the run starts; a plain eam file
    // names its own element.
    std::string coefficients = "* * " + file + " %ATOMTYPES%";
    if (pair == "eam") coefficients = "* * " + file;
    // meam reads its library file and then the parameter file, the elements after each.
    if (pair == "meam") coefficients = "* * library.meam %ATOMTYPES% " + file + " %ATOMTYPES%";
    if (pair == "eim") coefficients = "* * %ATOMTYPES% " + file + " %ATOMTYPES%";
    out.push_back("read_data       " + dataRef);
    out.push_back("pair_style      " + pair);
    out.push_back("pair_coeff      " + coefficients);
    out.push_back("neigh_modify    delay 0");
  } else if (units == "lj") {
    out.insert(out.end(), {"pair_style      dpd " + temperature + " " + temperature + " 1234",
                           // Bonded beads keep the full pair force, as DPD models expect.
                           "bond_style      harmonic", "special_bonds   lj 1. 1. 1.",
                           // dpd needs the velocities of ghost atoms.
                           "read_data       " + dataRef, "comm_modify     vel yes",
                           "neighbor        3.0 bin", "neigh_modify    delay 0 cluster yes"});
  }
  const std::string& format = s.strDumpFormat;
  // Scaled coordinates with image flags, which the dump reader unwraps.
  if (format == "dump" || format == "dump & xtc+gro")
    out.push_back("dump            1 all custom " + s.strDumpInterval +
                  " %DUMPFILE% id type xs ys zs ix iy iz");
  if (format == "xtc+gro" || format == "dump & xtc+gro")
    out.push_back("dump            2 all xtc " + s.strDumpInterval + " %XTCFILE%");
  out.push_back("thermo_style    custom step time temp epair emol etotal press vol density");
  out.push_back("thermo          " + s.strThermo);
  const std::string& ensemble = s.strEnsemble;
  if (ensemble == "minimize") {
    // Energy and force tolerances, then the most iterations and force evaluations.
    out.push_back("minimize        1e-4 1e-6 100000 1000000");
  } else {
    // Damping over some hundred time steps: 0.1 ps in metal units, 100 fs in real ones.
    const std::string tau = units == "metal" ? "0.1" : "100.0";
    // A built cell (a packed polymer, molecules put side by side) starts far from a minimum,
    // and dynamics from there loses atoms in the first step: relax it first. Not for rigid
    // molecules, which only the rigid fix below holds together.
    if (units == "real" && !s.bRigid)
      out.insert(out.end(), {"minimize        1e-4 1e-6 1000 10000", "reset_timestep  0"});
    // A fixed seed, so a run can be repeated.
    if (s.bVelocity) out.push_back("velocity        all create " + temperature + " 12345");
    // Tolerance, iterations, no printing; "m 1.0" takes every bond to an atom of mass 1 (hydrogen).
    if (s.bConstrainH) out.push_back("fix             2 all shake 0.0001 20 0 m 1.0");
    std::string fix =
        "fix             1 all " + (s.bRigid ? "rigid/" + ensemble + "/small molecule" : ensemble);
    if (ensemble == "nvt" || ensemble == "npt")
      fix += " temp " + temperature + " " + temperature + " " + tau;
    if (ensemble == "npt") fix += " iso " + s.strPressure + " " + s.strPressure + " " + tau;
    out.push_back(fix);
    if (pair == "comb" || pair == "comb3")
      // COMB needs its charges equilibrated as the run goes: every 10 steps, to 1e-4.
      out.push_back("fix             2 all qeq/comb 10 0.0001");
    out.push_back("timestep        " + s.strTimeStep);
    out.push_back("run             " + s.strTimeStepNum);
  }
  out.push_back("write_restart   %RESTFILE%");
  return out;
}

std::vector<std::string> OutsideCommandLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const std::string code = line.substr(0, line.find('#'));
    // A shell or python command may also stand quoted inside "if ... then", and python also
    // comes as a variable style or as fix python/invoke.
    for (std::string_view word : model::splitFieldViews(code)) {
      while (!word.empty() && (word.front() == '"' || word.front() == '\'')) word.remove_prefix(1);
      if (word == "shell" || word == "python" || word.rfind("python/", 0) == 0) {
        out.push_back(line);
        break;
      }
    }
  }
  return out;
}

namespace {

using S = LammpsSettings;
using K = SettingKind;
// clang-format off
const SettingField kSettingFields[] = {
    {"#UNITS", K::Units, &S::strUnits, "ComboBoxUnits"},
    {"#ATOM_STYLE", K::AtomStyle, &S::strAtomStyle, "ComboBoxAtomStyle"},
    {"#BOUNDARY_X", K::Boundary, &S::strBoundaryX, "ComboBoxBoundaryX"},
    {"#BOUNDARY_Y", K::Boundary, &S::strBoundaryY, "ComboBoxBoundaryY"},
    {"#BOUNDARY_Z", K::Boundary, &S::strBoundaryZ, "ComboBoxBoundaryZ"},
    {"#PAIR_STYLE", K::PairStyle, &S::strPairStyle, "ComboBoxPairStyle"},
    {"#POTENTIAL_FILE", K::Potential, &S::strPotentialFile, "ComboBoxPotentialFile"},
    {"#DUMP_INTERVAL", K::Text, &S::strDumpInterval, "EditDumpInterval"},
    {"#DUMP_FORMAT", K::Dump, &S::strDumpFormat, "ComboBoxDumpFormat"},
    {"#THERMO", K::Text, &S::strThermo, "EditThermo"},
    {"#ENSEMBLE", K::Ensemble, &S::strEnsemble, "ComboBoxEnsemble"},
    {"#TEMPERATURE", K::Text, &S::strTemperature, "EditTemperature"},
    {"#PRESSURE", K::Text, &S::strPressure, "EditPressure"},
    {"#TIMESTEP", K::Text, &S::strTimeStep, "EditTimeStep"},
    {"#TIMESTEP_NUM", K::Text, &S::strTimeStepNum, "EditTimeStepNum"},
    {"#VELOCITY", K::Flag, &S::bVelocity, "CheckBoxVelocity"},
    {"#BOX_TILT_LARGE", K::Flag, &S::bBoxTiltLarge, "CheckBoxBoxTiltLarge"},
    {"#CONSTRAIN_H", K::Flag, &S::bConstrainH, "CheckBoxConstrainH"},
    {"#RIGID", K::Flag, &S::bRigid, "CheckBoxRigid"},
    {"#SPECIFY_DATA", K::Flag, &S::bSpecifyData, "CheckBoxSpecifyData"},
    {"#DATA_FILE", K::Text, &S::strDataFile, "EditDataFile"},
    {"#BOX_DISTANCE", K::Text, &S::strBoxDistance, "EditBoxDistance"},
    {"#MPI", K::Flag, &S::bMPI, "CheckBoxMPI"},
    {"#PROCS", K::Text, &S::strProcs, "EditProcs"},
};
// clang-format on

// The item equal to the value, or no item selected.
std::string pick(const std::string& value, const std::vector<std::string>& items) {
  return std::find(items.begin(), items.end(), value) != items.end() ? value : "";
}

void setFlag(bool& flag, const std::string& value) {
  if (value == "TRUE") {
    flag = true;
  } else if (value == "FALSE") {
    flag = false;
  } else {
    int number = 0;
    if (model::TryStrToInt(value, number)) flag = number != 0;
  }
}

}  // namespace

std::span<const SettingField> SettingFields() {
  return kSettingFields;
}

std::string SettingFileText(const LammpsSettings& settings) {
  std::string text;
  for (const SettingField& f : kSettingFields) {
    std::string key = f.key;
    // Keys padded to 15 columns, so the values line up.
    key.resize(std::max<std::size_t>(key.size(), 15), ' ');
    const auto* member = std::get_if<std::string S::*>(&f.member);
    const std::string value =
        member ? settings.*(*member) : (settings.*std::get<bool S::*>(f.member) ? "TRUE" : "FALSE");
    text += key + " = " + value + "\r\n";
  }
  text += "#IN_CONTENTS_BEGIN\r\n";
  for (const std::string& line : settings.strsInContests) text += line + "\r\n";
  text += "#IN_CONTENTS_END\r\n";
  return text;
}

SettingFileRead ReadSettingText(const std::string& text, LammpsSettings& settings,
                                const PotentialLister& lister) {
  SettingFileRead read;
  std::vector<std::string> block;
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line(lines[i]);
    if (model::Trim(line) == "#IN_CONTENTS_BEGIN") {
      read.hadTemplate = true;
      block.clear();
      for (++i; i < lines.size(); ++i) {
        const std::string content = model::Trim(lines[i]);
        if (content == "#IN_CONTENTS_END") break;
        block.push_back(content);
      }
      continue;
    }
    std::string rest = line, key, equals;
    model::CutToken(rest, key);
    model::CutToken(rest, equals);
    // Only "KEY = value" lines count; anything else is passed over.
    if (equals != "=") continue;
    const std::string value = model::Trim(rest);
    const SettingField* found = nullptr;
    for (const SettingField& f : kSettingFields)
      if (model::SameText(key, f.key)) found = &f;
    const auto is = [found](SettingKind kind) { return found && found->kind == kind; };
    // Every key line refills the dependent lists between the keys they depend on, so a file
    // in the written order restores them.
    if (is(K::Units)) settings.strUnits = pick(value, UnitsList());
    RefillAtomStyle(settings);
    if (is(K::AtomStyle)) settings.strAtomStyle = pick(value, AtomStyleList(settings.strUnits));
    if (is(K::Boundary))
      settings.*std::get<std::string S::*>(found->member) = pick(value, BoundaryList());
    RefillPairStyle(settings);
    if (is(K::PairStyle))
      settings.strPairStyle = pick(value, PairStyleList(settings.strUnits, settings.strAtomStyle));
    RefillPotentialFile(settings, lister);
    if (is(K::Potential))
      settings.strPotentialFile =
          pick(value, lister.list ? lister.list(settings.strUnits, settings.strPairStyle)
                                  : std::vector<std::string>{});
    if (is(K::Dump)) settings.strDumpFormat = pick(value, DumpFormatList());
    if (is(K::Ensemble)) settings.strEnsemble = pick(value, EnsembleList());
    if (is(K::Text)) settings.*std::get<std::string S::*>(found->member) = value;
    if (is(K::Flag)) setFlag(settings.*std::get<bool S::*>(found->member), value);
  }
  // A file without a template gets one made from its settings.
  settings.strsInContests = read.hadTemplate ? block : GenerateInContents(settings);
  return read;
}

SettingFileRead LoadSettingFile(const std::string& path, LammpsSettings& settings,
                                const PotentialLister& lister) {
  return ReadSettingText(model::ReadFileBytes(path), settings, lister);
}

void SaveSettingFile(const std::string& path, const LammpsSettings& settings) {
  fileio::writeFileAtomically(path, SettingFileText(settings));
}

}  // namespace lammps
