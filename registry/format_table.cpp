// The format table: the main program's routines attached by id to the suite's format list
// (molfile/format_list.h), which gives every row its extensions and capabilities.
#include <functional>
#include <map>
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
#include "molfile/format_list.h"
#include "registry/output_records.h"
#include "registry/registry.h"
#include "registry/viewer_formats.h"

namespace registry {

namespace {

using fileio::FormatReadResult;
using fileio::FormatRow;
using fileio::MoleculeData;

// What the main program attaches to a row of the suite's format list (molfile/format_list.h).
struct Routines {
  std::function<FormatReadResult(const std::string& path)> read;
  // The engine whose input the format is (the engine table's id).
  std::string engine = {};
  std::function<void(const MoleculeData& m, const std::string& path)> writeMolecule = {};
  std::function<FormatReadResult(const model::ReadInput& input)> readInput = {};
};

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
  // The routines of the formats it has built so far; the rest of the list's formats are rows
  // without routines, which the central reader and writer name as not available yet.
  std::map<std::string, Routines, std::less<>> routines;
  routines["mopac-input"] = {.read = qm::mopacInputResult,
                             // The engine inputs' writers of the main molecule are the
                             // window's (registry/forms/engine_input_doors.cpp): they take the
                             // store's molecule and Z-matrix and may ask the engine's setup
                             // window for a head.
                             .engine = "mopac"};
  routines["gamess-input"] = {.read = qm::gamessInputResult, .engine = "gamess"};
  routines["cndos-input"] = {.read = qm::cndos::cndosInputResult, .engine = "cndos"};
  routines["gaussian-input"] = {.read = readGaussianInput, .engine = "gaussian"};
  routines["nwchem-input"] = {.read = qm::nwchem::nwchemInputResult, .engine = "nwchem"};
  routines["qchem-input"] = {.read = qm::qchemInputResult, .engine = "q-chem"};
  routines["pdb"] = {.read = readPdb, .writeMolecule = fileio::writePdbFile};
  routines["p2n"] = {.read = readPdb};
  // The writer is the window's (the Kekulé form of its check).
  routines["mdl-mol"] = {.read = readMdlMol};
  routines["mol2"] = {.read = readMol2, .writeMolecule = fileio::writeMol2File};
  // The writer is the window's (the cell corners shown, the superimposed molecule).
  routines["scene"] = {.read = sceneFileReadResult};
  routines["cif"] = {.read = [](const std::string& path) -> FormatReadResult {
    return {crystal::builder::ReadCIFMolecule(path, fileio::readProgress())};
  }};
  // The window's writer (registry/forms): it numbers the molecules in the store and takes the
  // positions in the cell's frame before it writes.
  routines["gromacs"] = {.read = gromacs::groReadResult};
  routines["xyz"] = {.read = readXyz, .writeMolecule = fileio::writeXyzFile};
  routines["mosf-input"] = {.read = qm::mopacInputResult, .engine = "mosf"};
  // The MOPAC reader takes the optimised geometry the archive repeats.
  routines["mopac-archive"] = {.read = qm::mopac::mopacArchiveResult, .engine = "mopac"};
  routines["ferrunel"] = {.read = ferrunel::ferrunelCfgReadResult,
                          // Without the window's state: the sectioned layout, every atom written.
                          .writeMolecule = [](const MoleculeData& m, const std::string& path) {
                            ferrunel::saveFerrunelCfg(m, path);
                          }};
  // The engine table tells whose output it is, from its first bytes alone; the program folder
  // goes on with the path, for Ferrunel's converter.
  routines["engine-output"] = {.read = fileio::readEngineOutput,
                               .readInput = fileio::readEngineOutput};
  routines["gaussian-fchk"] = {.read = orbitals::fchkReadResult};
  // The cube plot reads the cube and shows both the plot and the molecule.
  routines["cube"] = {.read = [](const std::string& path) -> FormatReadResult {
    if (!fileio::hooks().openCube)
      throw std::runtime_error(path + ": cube files need the cube plot window");
    // The molecule on show stays; the cube window opens the file once the read is committed.
    return {.settings = {.keepsShownMolecule = true, .cubeToShow = path}};
  }};
  // The first frame; the viewer shows the run's frames.
  routines["gamess-md"] = {.read = gamessTrajectoryReadResult};
  // Parts files are written by SavePartsFile only, never by Save As.
  routines["parts"] = {.read = readParts};
  routines["lammps-data"] = {.read = lammps::lammpsDataReadResult};
  // Written with the keyword dialog's record, which the window's side installs
  // (registry::installOutputCommits).
  routines["qe-input"] = {.read = solid::pwinReadResult, .engine = "quantumespresso"};
  routines["qe-output"] = {.read = solid::pwoutReadResult};
  routines["cndos-listing"] = {.read = [](const std::string& path) -> FormatReadResult {
    return {.settings = {.keepsShownMolecule = true},
            .output = CndosListingFile{path},
            // Read whole first, so a bad listing changes nothing; one without the molecule is
            // refused before the store is touched. Its charges are counted by the atoms on show.
            .checkShown = [path](int shownAtomCount) {
              if (!qm::cndos::readCndosListing(path, shownAtomCount).geometryRead)
                throw qm::coordinateNotFound(path);
            }};
  }};
  // The orbital import runs the grid tools; the molecule is the one they give.
  routines["mopac-graphics"] = {.read = [](const std::string& path) -> FormatReadResult {
    return {.settings = {.keepsShownMolecule = true}, .output = MopacGraphicsFile{path}};
  }};
  // The transitions go to the UV-Vis window; the molecule stays. A program without the window
  // refuses the file before the store is touched.
  routines["mosf-output"] = {.read = [](const std::string& path) -> FormatReadResult {
    if (!qm::hooks().showMosfOutput) throw qm::windowNotAvailable("UV-Vis");
    return {.settings = {.keepsShownMolecule = true}, .output = MosfOutputFile{path}};
  }};

  std::vector<FormatRow> rows;
  for (const molfile::FormatFacts& facts : molfile::formatList()) {
    if (!facts.window.any()) continue;
    FormatRow row = fileio::listedRow(facts.id);
    const auto found = routines.find(facts.id);
    if (found != routines.end()) {
      row.read = std::move(found->second.read);
      row.engine = std::move(found->second.engine);
      row.writeMolecule = std::move(found->second.writeMolecule);
      row.readInput = std::move(found->second.readInput);
      routines.erase(found);
    }
    rows.push_back(std::move(row));
  }
  if (!routines.empty())
    throw std::logic_error("the format \"" + routines.begin()->first +
                           "\" has routines but no row in the format list");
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
