// The rows of the format table. A format built later has its row here without routines, and
// the change that builds it fills the row in.
#include <stdexcept>
#include <string>
#include <utility>

#include "analysis/orbitals/fchk_molecule.h"
#include "crystal/builder/cif_molecule.h"
#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/lammps/lammps.h"
#include "engines/qm/cndos/cndos_input.h"
#include "engines/qm/cndos/cndos_listing.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess_input.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/mopac_mgf.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/nwchem/nwchem_input.h"
#include "engines/qm/output_import.h"
#include "engines/qm/qchem_input.h"
#include "engines/solid/pw_input_reader.h"
#include "engines/solid/pw_output_reader.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/hooks.h"
#include "fileio/mol2_format.h"
#include "fileio/parts_file.h"
#include "fileio/pdb_format.h"
#include "fileio/scene_file.h"
#include "fileio/sdf_format.h"
#include "fileio/xyz_format.h"
#include "model/edit_host.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/read_input.h"
#include "registry/output_records.h"
#include "registry/registry.h"
#include "registry/viewer_formats.h"

namespace registry {

namespace {

using fileio::FormatCapabilities;
using fileio::FormatReadResult;
using fileio::FormatRow;
using fileio::MoleculeData;

constexpr FormatCapabilities kReadWrite{.read = true, .write = true};
// Engine inputs hold coordinates only.
constexpr FormatCapabilities kEngineInput{.read = true, .write = true, .buildsBonds = true};
// A structure file that holds the molecule's cell with it.
constexpr FormatCapabilities kReadWriteCell{.read = true, .write = true, .writesCell = true};
// A structure file of residues and chains, whose CONECT records are optional and often written
// for the hetero groups alone.
constexpr FormatCapabilities kResidueChains{
    .read = true, .write = true, .buildsBonds = true, .holdsChains = true};

FormatReadResult readPdb(const model::ReadInput& input) {
  // A PDB read brings nothing beyond the molecule.
  return {fileio::readPdbFile(input)};
}

FormatReadResult readMdlMol(const model::ReadInput& input) {
  std::string header;
  MoleculeData m = fileio::readMdlMolFile(input, header);
  // Stored only when the read is committed, so a refused file keeps the old header.
  return {.molecule = std::move(m), .settings = {.sdfRecordHeader = header}};
}

FormatReadResult readMol2(const model::ReadInput& input) {
  return {fileio::readMol2File(input)};
}

FormatReadResult readXyz(const model::ReadInput& input) {
  return {fileio::readXyzFile(input)};
}

FormatReadResult readParts(const model::ReadInput& input) {
  const fileio::PartsGroup group = fileio::readPartsFile(input);
  // The continuation atom, like the SDF header, is handed over only on commit.
  return {.molecule = group.molecule, .settings = {.partsContinuation = group.continuation}};
}

// Reading and writing both take the run's processor count and checkpoint from the Link 0
// lines.
FormatReadResult readGaussianInput(const model::ReadInput& input) {
  fileio::FormatReadResult result = qm::gaussianInputResult(input);
  result.settings.keywordTexts->gaussianLink0 = true;
  return result;
}

// The formats whose readers need nothing but the file's text, so that they read it from
// memory too.
void readAlsoFromMemory(fileio::FormatRegistry& formats) {
  const std::pair<const char*, fileio::TextRead> readers[] = {
      {"mopac-input", qm::mopacInputResult},
      {"gamess-input", qm::gamessInputResult},
      {"gaussian-input", readGaussianInput},
      {"pdb", readPdb},
      {"p2n", readPdb},
      {"mdl-mol", readMdlMol},
      {"mol2", readMol2},
      {"xyz", readXyz},
      {"mosf-input", qm::mopacInputResult},
      {"parts", readParts},
      {"nwchem-input", qm::nwchem::nwchemInputResult},
      {"qchem-input", qm::qchemInputResult},
      {"cndos-input", qm::cndos::cndosInputResult}};
  for (const auto& [id, read] : readers) formats.setTextRead(id, read);
}

}  // namespace

fileio::FormatRegistry formatTable() {
  std::vector<FormatRow> rows;
  rows.push_back({"mopac-input",
                  "MOPAC input",
                  {"dat", "mop"},
                  kEngineInput,
                  qm::mopacInputResult,
                  // The engine inputs' writers of the main molecule are the window's
                  // (registry/forms/engine_input_doors.cpp): they take the store's molecule
                  // and Z-matrix and may ask the engine's setup window for a head.
                  {},
                  {"MOPAC(*.dat,*.mop)", "*.dat;*.mop"},
                  "mopac"});
  rows.push_back({"gamess-input",
                  "GAMESS input",
                  {"inp", "gms"},
                  kEngineInput,
                  qm::gamessInputResult,
                  {},
                  {"GAMESS(*.inp,*.gms)", "*.inp;*.gms"},
                  "gamess"});
  rows.push_back({"cndos-input",
                  "CNDO/S input",
                  {"cnd"},
                  kEngineInput,
                  qm::cndos::cndosInputResult,
                  {},
                  {"CNDO/S(*.cnd)", "*.cnd"},
                  "cndos"});
  rows.push_back({"gaussian-input",
                  "Gaussian input",
                  {"gjf", "com"},
                  kEngineInput,
                  readGaussianInput,
                  {},
                  {"Gaussian(*.gjf,*.com)", "*.gjf;*.com"},
                  "gaussian"});
  rows.push_back({"nwchem-input",
                  "NWChem input",
                  {"nw"},
                  kEngineInput,
                  qm::nwchem::nwchemInputResult,
                  {},
                  {"NWChem(*.nw)", "*.nw"},
                  "nwchem"});
  rows.push_back({"qchem-input",
                  "Q-Chem input",
                  {"in"},
                  kEngineInput,
                  qm::qchemInputResult,
                  {},
                  {"Q-Chem(*.in)", "*.in"},
                  "q-chem"});
  rows.push_back({"pdb",
                  "PDB",
                  {"pdb", "ent"},
                  kResidueChains,
                  readPdb,
                  {},
                  {"PDB(*.pdb,*.ent,*.p2n)", "*.pdb;*.ent;*.p2n"},
                  "",
                  fileio::writePdbFile});
  // Listed with the PDB files in the Open dialog, and read as one; never written.
  rows.push_back({"p2n",
                  "PDB (p2n)",
                  {"p2n"},
                  {.read = true, .buildsBonds = true, .holdsChains = true},
                  readPdb,
                  {},
                  {}});
  rows.push_back({"mdl-mol",
                  "MDL mol",
                  {"mol", "sdf", "mdl"},
                  {.read = true, .write = true, .severalStructures = true},
                  readMdlMol,
                  // The window's (the Kekulé form of its check).
                  {},
                  {"mol(*.mol,*.sdf,*.mdl)", "*.sdf*;*.mdl;*.mol"}});
  // Residues and chains as substructures.
  rows.push_back({"mol2",
                  "MOL2",
                  {"mol2", "xjo", "zpq"},
                  {.read = true, .write = true, .writesCell = true, .holdsChains = true},
                  readMol2,
                  {},
                  {"mol2(*.mol2,*.xjo,*.zpq)", "*.mol2;*.xjo;*.zpq"},
                  "",
                  fileio::writeMol2File});
  rows.push_back({"scene",
                  "scene",
                  {"mld", "gld"},
                  {.read = true, .write = true},
                  sceneFileReadResult,
                  // The window's (the cell corners shown, the superimposed molecule).
                  {},
                  {"MOLDA(*.mld,*.gld)", "*.mld;*.gld"}});
  rows.push_back({"cif",
                  "CIF",
                  {"cif"},
                  {.read = true, .buildsBonds = true},
                  [](const std::string& path) -> FormatReadResult {
                    return {crystal::builder::ReadCIFMolecule(path, fileio::readProgress())};
                  },
                  {},
                  {"CIF(*.cif)", "*.cif"}});
  rows.push_back({"gromacs",
                  "GROMACS",
                  {"gro"},
                  kReadWriteCell,
                  gromacs::groReadResult,
                  // The window's writer (registry/forms): it numbers the molecules in the store
                  // and takes the positions in the cell's frame before it writes.
                  {},
                  {"gro(*.gro)", "*.gro"}});
  rows.push_back({"xyz",
                  "XYZ",
                  {"xyz"},
                  {.read = true, .write = true, .buildsBonds = true},
                  readXyz,
                  {},
                  {"XYZ(*.xyz)", "*.xyz"},
                  "",
                  fileio::writeXyzFile});
  // MOSF inputs are laid out as MOPAC's, with MOSF's keywords as head.
  rows.push_back({"mosf-input",
                  "MOSF input",
                  {"mos"},
                  kEngineInput,
                  qm::mopacInputResult,
                  {},
                  {"MOSF(*.mos)", "*.mos"},
                  "mosf"});
  // An archive repeats the input with the optimised geometry, which the MOPAC reader takes.
  rows.push_back({"mopac-archive",
                  "MOPAC archive",
                  {"arc"},
                  kEngineInput,
                  qm::mopac::mopacArchiveResult,
                  {},
                  {"arc(*.arc)", "*.arc"},
                  "mopac"});
  rows.push_back({"ferrunel",
                  "Ferrunel",
                  {"cfg", "frg"},
                  kReadWrite,
                  ferrunel::ferrunelCfgReadResult,
                  {},
                  {"Ferrunel cfg(*.cfg*,*.frg*)", "*.cfg*;*.frg*"},
                  "",
                  // Without the window's state: the sectioned layout, every atom written.
                  [](const fileio::MoleculeData& m, const std::string& path) {
                    ferrunel::saveFerrunelCfg(m, path);
                  }});
  // "out", "log" and "pun" stand for every extension they begin: ".out2", ".log1".
  rows.push_back({"engine-output",
                  "engine output",
                  {"out", "log", "pun"},
                  {.read = true, .engineOutput = true},
                  // The engine table tells whose output it is, from its first bytes alone.
                  fileio::readEngineOutput,
                  {},
                  {"out(*.out*)", "*.out*"},
                  "",
                  {},
                  // The program folder goes on with the path, for Ferrunel's converter.
                  fileio::readEngineOutput});
  // A formatted checkpoint names no engine in its head: it is told by its extension (".fch",
  // ".fchk"), which the Open dialog's engine-output entry does not list.
  rows.push_back({"gaussian-fchk",
                  "Gaussian formatted checkpoint",
                  {"fch"},
                  {.read = true, .engineOutput = true, .buildsBonds = true},
                  orbitals::fchkReadResult,
                  {},
                  {}});
  // A cube is a plot as much as a molecule: the cube plot reads it and shows both.
  rows.push_back({"cube",
                  "cube",
                  {"cub"},
                  {.read = true, .engineOutput = true},
                  [](const std::string& path) -> FormatReadResult {
                    if (!fileio::hooks().openCube)
                      throw std::runtime_error(path + ": cube files need the cube plot window");
                    // The molecule on show stays; the cube window opens the file once the read is
                    // committed.
                    return {.settings = {.keepsShownMolecule = true, .cubeToShow = path}};
                  },
                  {},
                  {"Cube(*.cub*)", "*.cub*"}});
  rows.push_back(
      {"gamess-md",
       "GAMESS MD",
       {"trj"},
       // The first frame; the viewer shows the run's frames.
       {.read = true, .severalStructures = true, .engineOutput = true, .buildsBonds = true},
       gamessTrajectoryReadResult,
       {},
       {"GAMESS MD(*.trj)", "*.trj"}});
  // Parts files are written by SavePartsFile only, never by Save As.
  rows.push_back({"parts",
                  "parts",
                  {"xjy"},
                  {.read = true, .buildsBonds = true},
                  readParts,
                  {},
                  {"Parts(*.xjy)", "*.xjy"}});
  rows.push_back({"lammps-data",
                  "LAMMPS data",
                  {"data"},
                  {.read = true, .buildsBonds = true},
                  lammps::lammpsDataReadResult,
                  {},
                  {"LAMMPS data(*.data)", "*.data"}});
  rows.push_back({"qe-input",
                  "Quantum ESPRESSO input",
                  {"pwin"},
                  {.read = true, .write = true, .buildsBonds = true, .writesCell = true},
                  solid::pwinReadResult,
                  // Written with the keyword dialog's record, which the window's side
                  // installs (registry::installOutputCommits).
                  {},
                  {"QE input(*.pwin)", "*.pwin"},
                  "quantumespresso"});
  rows.push_back({"qe-output",
                  "Quantum ESPRESSO output",
                  {"pwout"},
                  {.read = true, .engineOutput = true, .buildsBonds = true},
                  solid::pwoutReadResult,
                  {},
                  {"QE output(*.pwout)", "*.pwout"}});
  // Opened by their own commands, not listed in the Open dialog.
  rows.push_back({"cndos-listing",
                  "CNDO/S listing",
                  {"lst"},
                  {.read = true, .engineOutput = true},
                  [](const std::string& path) -> fileio::FormatReadResult {
                    return {.settings = {.keepsShownMolecule = true},
                            .output = CndosListingFile{path},
                            // Read whole first, so a bad listing changes nothing; one without
                            // the molecule is refused before the store is touched. Its charges
                            // are counted by the atoms on show.
                            .checkShown = [path](int shownAtomCount) {
                              if (!qm::cndos::readCndosListing(path, shownAtomCount).geometryRead)
                                throw qm::coordinateNotFound(path);
                            }};
                  },
                  {},
                  {}});
  rows.push_back({"mopac-graphics",
                  "MOPAC graphics",
                  {"mgf"},
                  {.read = true, .engineOutput = true},
                  // The orbital import runs the grid tools; the molecule is the one they give.
                  [](const std::string& path) -> fileio::FormatReadResult {
                    return {.settings = {.keepsShownMolecule = true},
                            .output = MopacGraphicsFile{path}};
                  },
                  {},
                  {}});
  rows.push_back({"mosf-output",
                  "MOSF output",
                  {"oms", "mut"},
                  {.read = true, .engineOutput = true},
                  // The transitions go to the UV-Vis window; the molecule stays.
                  // A program without the window refuses the file before the store is touched.
                  [](const std::string& path) -> fileio::FormatReadResult {
                    if (!qm::hooks().showMosfOutput) throw qm::windowNotAvailable("UV-Vis");
                    return {.settings = {.keepsShownMolecule = true},
                            .output = MosfOutputFile{path}};
                  },
                  {},
                  {}});
  fileio::FormatRegistry formats(std::move(rows));
  readAlsoFromMemory(formats);
  return formats;
}

// Called at start-up, not from static constructors, which static linking would drop.
void installRegistry() {
  fileio::Formats() = formatTable();
  fileio::Engines() = engineTable();
}

}  // namespace registry
