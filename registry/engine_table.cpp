// The rows of the engine table. The order is that in which a keyword text is recognised:
// Q-Chem's "$" groups before GAMESS's, and MOPAC, whose head has no mark, last.
#include <string>
#include <vector>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/ferrunel_run.h"
#include "engines/qm/gamess_animation.h"
#include "engines/qm/gaussian/gaussian_import.h"
#include "engines/qm/nwchem/nwchem_import.h"
#include "fileio/hooks.h"
#include "fileio/molecule_data.h"
#include "model/read_input.h"
#include "registry/output_records.h"
#include "registry/registry.h"

namespace registry {

namespace {

using fileio::BatchWord;
using fileio::EngineRow;
using Lines = std::vector<std::string>;

bool anyLineBegins(const Lines& lines, std::initializer_list<const char*> prefixes) {
  for (const std::string& line : lines)
    for (const char* prefix : prefixes)
      if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

bool anyLineHolds(const Lines& lines, std::initializer_list<const char*> texts) {
  for (const std::string& line : lines)
    for (const char* text : texts)
      if (line.find(text) != std::string::npos) return true;
  return false;
}

BatchWord mopacWord(const char* word, const char* key) {
  return {word, key, [](const std::string& program, const std::string& path) {
            const fileio::Hooks& hooks = fileio::hooks();
            if (!hooks.StartMopac) return false;
            hooks.StartMopac(program, path);
            return true;
          }};
}

}  // namespace

fileio::EngineTable engineTable() {
  std::vector<EngineRow> rows;
  rows.push_back({"q-chem",
                  "Q-Chem",
                  {},
                  [](const Lines& lines) {
                    return anyLineHolds(lines, {"$rem", "$molecule", "$comment", "$external",
                                                "$ecp", "$velocity", "$plots"});
                  },
                  {"Welcome to Q-Chem"},
                  {},
                  {},
                  {}});
  rows.push_back({"gamess",
                  "GAMESS",
                  {"GamessPath1", "GamessPath2"},
                  [](const Lines& lines) { return anyLineBegins(lines, {"$"}); },
                  // rungms prints its settings before the program's banner; Firefly 7
                  // names GAMESS only as "GAMESS (US) VERSION" in its banner.
                  {"GAMESS VERSION", "GAMESS execution script", "Firefly (PC GAMESS) version"},
                  // An output opened as a file goes to the animation window; the molecule
                  // stays until the window reads a frame.
                  [](const model::ReadInput& input) -> fileio::FormatReadResult {
                    (void)qm::scanGamessAnimation(input.name());
                    return {.settings = {.keepsShownMolecule = true},
                            .output = GamessOutputFile{input.name()}};
                  },
                  {},
                  {{.itemName = "gamessRun1", .programPathKey = "GamessPath1", .number = "(1)"},
                   {.itemName = "gamessRun2", .programPathKey = "GamessPath2", .number = "(2)"}},
                  {{"gamess.txt", 5},
                   {"gamess.txtfoc2", 6},
                   {"gamess.txtt2s", 7},
                   {"~/gamess.sh", 12},
                   {"gmsrun", 13}},
                  // gmsrun takes its own arguments; its results are fetched as GAMESS's.
                  {{"gamess"}, {"gmsrun", "gmsrun"}},
                  // Its runs and the animation's inputs are named .inp, not .gms; the MO
                  // plots read the orbitals from the punch file.
                  "inp",
                  "",
                  "pun"});
  rows.push_back({"cndos",
                  "CNDO/S",
                  {},
                  [](const Lines& lines) {
                    return lines.size() > 1 && (lines[1].find("cndo") != std::string::npos ||
                                                lines[1].find("indo") != std::string::npos);
                  },
                  {},
                  {},
                  {{"-cndos", "",
                    [](const std::string&, const std::string& path) {
                      const fileio::Hooks& hooks = fileio::hooks();
                      if (!hooks.StartCNDOS) return false;
                      hooks.StartCNDOS(path);
                      return true;
                    }}},
                  {}});
  rows.push_back(
      {"nwchem",
       "NWChem",
       {"NWChemPath"},
       [](const Lines& lines) {
         return anyLineBegins(lines, {"title", "geometry", "task"});
       },
       // The banner; the input module's heading, which every run prints again after each task
       // (an output whose head was cut off); the molecular dynamics module's own output file,
       // which names the module in its title line, and the older nwARGOS one.
       {"Northwest Computational Chemistry Package", "NWChem Input Module", "NWChem:MD input",
        "NWChem:nwARGOS input"},
       // An NWChem output opened as a file is read as the MO plot import reads it.
       [](const model::ReadInput& input) { return qm::nwchem::nwchemOutputResult(input.name()); },
       {},
       {{.itemName = "NWChemRun", .programPathKey = "NWChemPath", .needsExecutable = true}},
       {{"nwchem", 18}, {"nwchem.txt", 19}},
       {{"nwchem"}}});
  rows.push_back(
      {"gaussian",
       "Gaussian",
       {"GaussianPath"},
       [](const Lines& lines) {
         return anyLineBegins(lines, {"%", "#"});
       },
       {"Entering Gaussian System", "Gaussian, Inc."},
       // A Gaussian output opened as a file is read as the MO plot import reads it.
       [](const model::ReadInput& input) {
         return qm::gaussian::gaussianOutputResult(input.name());
       },
       {},
       {{.itemName = "gaussRun", .programPathKey = "GaussianPath", .alsoEnabled = {"formChk"}}},
       // The remote entries stand on the lines of the Program box given; the Linda and x86
       // builds, and "g03l", run as the plain version.
       {{"g09", 0},
        {"g09-Linda", 1, "g09"},
        {"g09x", 2, "g09"},
        {"g09.txt", 3},
        {"g09.txtfoc2", 4},
        {"~/g09.sh", 8},
        {"~/g03.sh", 9},
        {"g03", 10},
        {"g98", 11},
        {"g03l", -1, "g03"}},
       // Every version's name begins "g0" or "g1" (g03, g09, g16), apart from g98.
       {{"g0*"}, {"g1*"}, {"g98"}},
       "",
       "",
       "",
       // A log holds the orbitals only when the full population, the basis and no
       // symmetry were printed.
       {{"log"}, {"pop=full", "nosymm", "gfprint"}}});
  // Started from its menu only; a keyword text is never a MOSF head.
  rows.push_back({"mosf",
                  "MOSF",
                  {"MosfPath"},
                  [](const Lines&) { return false; },
                  {},
                  {},
                  {},
                  {{.itemName = "mosF", .programPathKey = "MosfPath"}}});
  // Engines run on a remote host only: no keyword text of theirs is read here.
  rows.push_back({"gromacs",
                  "GROMACS",
                  {},
                  [](const Lines&) { return false; },
                  {},
                  {},
                  {},
                  {},
                  {{"gromacs", 14}, {"gromacs_bar", 15}},
                  // A BAR set sends, runs and fetches one job per lambda window.
                  {{"gromacs"}, {"gromacs_bar", "gromacs_bar"}}});
  rows.push_back({"lammps",
                  "LAMMPS",
                  {"LammpsPath"},
                  [](const Lines&) { return false; },
                  {},
                  {},
                  {},
                  {},
                  {{"lammps", 16}, {"lammps.txt", 17}},
                  {{"lammps"}}});
  rows.push_back({"conflex",
                  "CONFLEX",
                  {"ConflexPath"},
                  [](const Lines&) { return false; },
                  {},
                  {},
                  {},
                  {},
                  {{"conflex.txt", 20}},
                  {{"conflex"}},
                  // The search reads an MDL .mol and writes its conformers as SD files,
                  // with the keyword line in an .ini beside them.
                  "mol",
                  "sdf"});
  // The bundled conformer generator, started from its menu only, reads and writes as
  // CONFLEX does.
  rows.push_back({"vorlune",
                  "Vorlune",
                  {},
                  [](const Lines&) { return false; },
                  {},
                  {},
                  {},
                  {},
                  {},
                  {},
                  "mol",
                  "sdf"});
  rows.push_back({"ermod",
                  "ERmod",
                  {},
                  [](const Lines&) { return false; },
                  {},
                  {},
                  {},
                  {},
                  {{"ermod", 21}},
                  {{"ermod"}}});
  rows.push_back({"quantumespresso",
                  "Quantum ESPRESSO",
                  {"QEPath"},
                  [](const Lines&) { return false; },
                  {},
                  {},
                  {},
                  {},
                  {{"quantumespresso", 22}},
                  {{"quantumespresso"}}});
  // The COSMO sets run only on the hosts of the preset server profiles.
  rows.push_back({"turbomole",
                  "TURBOMOLE",
                  {},
                  [](const Lines&) { return false; },
                  {},
                  {},
                  {},
                  {},
                  {{"turbomole", 23, "", true},
                   {"turbomole.txt1", 24, "", true},
                   {"turbomole.txt2", 25, "", true}},
                  {{"turbomole"}}});
  // A Ferrunel run's output is its binary trajectory, told by the framing of its first
  // record (the counts); a keyword text is never a Ferrunel head.
  rows.push_back({"ferrunel",
                  "Ferrunel",
                  {},
                  [](const Lines&) { return false; },
                  {},
                  ferrunel::importFerrunelOutput,
                  {},
                  {},
                  {},
                  {},
                  "",
                  "",
                  "",
                  {},
                  {ferrunel::kCountsRecordMinBytes, ferrunel::kCountsRecordMaxBytes}});
  rows.push_back({"mopac",
                  "MOPAC",
                  {"MopacPath1", "MopacPath2", "MopacPath3"},
                  [](const Lines&) { return true; },
                  {"MOPAC"},
                  {},
                  {mopacWord("-mopac1", "MopacPath1"), mopacWord("-mopac2", "MopacPath2"),
                   mopacWord("-mopac3", "MopacPath3")},
                  {{.itemName = "Mopac6", .programPathKey = "MopacPath1", .number = "(1)"},
                   {.itemName = "Mopac7",
                    .programPathKey = "MopacPath2",
                    .number = "(2)",
                    .defaultProgram = "mop7w70.exe"},
                   {.itemName = "Mopac93", .programPathKey = "MopacPath3", .number = "(3)"}},
                  {},
                  {},
                  // The run copies its input into the work folder as a .dat.
                  "dat",
                  "",
                  "",
                  // Its graphics files and listings.
                  {{"mgf", "out"}}});
  return fileio::EngineTable(std::move(rows));
}

}  // namespace registry
