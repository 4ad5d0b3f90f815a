#include "engines/md/amber/forms/amber_import.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engines/md/amber/amber_files.h"
#include "engines/md/amber/amber_import.h"
#include "engines/md/amber/amber_run.h"
#include "engines/md/amber/amber_settings.h"
#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/hooks.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/redraw.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_residues.h"
#include "model/store_symbols.h"
#include "model/view_frame.h"
#include "molfile/pdb_format.h"

namespace amber {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCrdFilter = "Amber Coordinate File(*.crd)|*.crd|All(*.*)|*.*";
constexpr const char* kTopologyFilter = "Amber Topology File(*.prmtop)|*.prmtop|All(*.*)|*.*";
// Above this many atoms the atom list is filled in its short form and no Z-matrix is made.
constexpr int kQuickListAtoms = 9999;

// The steps every import takes once a PDB-like structure is in the store.
void finishStructure(const std::function<void(const std::string&)>& warnings) {
  model::MoleculeStore& s = model::Store();
  model::NormalizeAtomSymbols();
  for (const std::string& note : model::pdbCheck()) {
    if (warnings)
      warnings(note);
    else
      fileio::noteOfRead(note);
  }
  // Residues give the bonds of a PDB-mode structure; other structures get theirs from distances.
  if (s.PdbMode)
    model::MakeBondsByResidue();
  else
    model::MakeBonds(0, 1);
  model::CenterMolecule(0);
  if (s.AtomCount <= kQuickListAtoms) model::RegenerateZmatrix();
  if (model::hooks().selectAtom) model::hooks().selectAtom(s.AtomCount);
  model::SaveAtom1Anchor();
}

}  // namespace

std::optional<std::string> TAmberImport::ImportAmberCrd(
    const std::string& path, AmberKeywords& k,
    const std::function<void(const std::string&)>& warnings) {
  if (!model::hooks().chooseOpenFile) return std::nullopt;
  const std::string crd = model::hooks().chooseOpenFile(
      model::ExtractFilePath(path), model::GetBaseName(path) + ".crd", kCrdFilter);
  if (crd.empty()) return std::nullopt;
  if (!model::FileExists(crd)) throw std::runtime_error("ERROR: " + crd + " was not found.");
  const std::string top = model::hooks().chooseOpenFile(
      model::ExtractFilePath(crd), model::GetBaseName(crd) + ".prmtop", kTopologyFilter);
  if (top.empty()) return std::nullopt;
  if (!model::FileExists(top)) throw std::runtime_error("ERROR: " + top + " was not found.");
  k.EditTopology = top;
  // The coordinate file names the molecule only once it is shown.
  LoadAmberStructure(crd, top, warnings);
  return crd;
}

void TAmberImport::LoadAmberStructure(const std::string& crdPath, const std::string& topology,
                                      const std::function<void(const std::string&)>& warnings) {
  model::ResetViewFrame();
  ReadAmberCrdWithTopology(crdPath, topology);
  finishStructure(warnings);
  model::Redraw();
  // Just read from its files, the structure has nothing yet to save.
  model::Store().MoleculeChanged = 0;
  if (amberHooks().structureShown) amberHooks().structureShown();
}

void TAmberImport::ReadAmberCrdWithTopology(const std::string& crdPath,
                                            const std::string& topology) {
  fileio::storeMolecule(amberCrdMolecule(crdPath, topology));
  model::MakeCellCorners();
}

void TAmberImport::SetCellFromPrmtopBox(const std::string& prmtop,
                                        const std::function<void(const std::string&)>& warnings) {
  const TVector3 box = ReadPrmtopBoxDimensions(prmtop, warnings);
  // A topology without a box leaves the cell as it was: zero lengths span nothing.
  if (box.x <= 0 || box.y <= 0 || box.z <= 0) return;
  model::MoleculeCell cell;
  cell.set = true;
  cell.vectors[0] = {box.x, 0, 0};
  cell.vectors[1] = {0, box.y, 0};
  cell.vectors[2] = {0, 0, box.z};
  cell.periodic = {"p", "p", "p"};
  // Centred on the origin, where the shown molecule is centred.
  cell.origin = {-box.x / 2, -box.y / 2, -box.z / 2};
  md::storeMainCell(cell);
}

std::string TAmberImport::ImportAmberRestart(
    const std::string& path, const std::function<void(const std::string&)>& warnings) {
  std::string folder, name;
  model::SplitDirName(path, folder, name);
  const std::string work = inFolder(folder, "amb_tmp");
  if (!model::DirectoryExists(work) || !model::FileExists(inFolder(work, "restrt")))
    throw std::runtime_error("No available restart file.");
  if (!model::FileExists(inFolder(work, "prmtop")))
    throw std::runtime_error("No available topology file.");
  requireAmberHome(model::AmberHome);
  const std::string pdb = inFolder(work, "restrt.pdb");
  std::error_code ec;
  // A stale PDB would pass the check below after a failed conversion.
  fs::remove(pdb, ec);
  runAmberProgram(model::AmberHome, work, "ambpdb", {"-p", "prmtop"}, "restrt", "restrt.pdb",
                  "ambpdb.log");
  if (!model::FileExists(pdb) || fs::file_size(pdb, ec) == 0)
    throw std::runtime_error("Failed to convert the restart file to PDB.");
  // The molecule stays attached to the structure the user opened, not to the run's output.
  // A PDB the reader refuses throws its error, which names file and line.
  if (fileio::readMolecule(pdb)) {
    SetCellFromPrmtopBox(inFolder(work, "prmtop"), warnings);
    // The restart's structure is not what the user's file holds, so it counts as a change.
    model::Store().MoleculeChanged = 1;
    model::Redraw();
  }
  return folder;
}

namespace {

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// mdcrd.pdb.<n> and mdcrd<n>.pdb of an earlier import.
void removeFrameFiles(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> old;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string n = e.path().filename().string();
    if ((n.starts_with("mdcrd.pdb.") && allDigits(std::string_view(n).substr(10))) ||
        (n.starts_with("mdcrd") && n.ends_with(".pdb") && n.size() > 9 &&
         allDigits(std::string_view(n).substr(5, n.size() - 9))))
      old.push_back(e.path());
  }
  for (const fs::path& p : old) fs::remove(p, ec);
}

}  // namespace

std::string TAmberImport::ImportAmberMdcrd(
    const std::string& path, const std::function<void(const std::string&)>& warnings) {
  if (!model::hooks().chooseOpenFile) return "";
  const std::string workDir = GetAmberWorkDir(path);
  const std::string start =
      model::DirectoryExists(workDir) ? workDir : model::ExtractFilePath(path);
  const std::string trajectory =
      model::hooks().chooseOpenFile(start, "amb_tmp_output.crd", kCrdFilter);
  if (trajectory.empty()) return "";
  std::string folder, name;
  model::SplitDirName(trajectory, folder, name);
  const std::string topology =
      model::hooks().chooseOpenFile(folder, "amb_tmp.prmtop", kTopologyFilter);
  if (topology.empty()) return "";
  if (!model::FileExists(trajectory)) throw std::runtime_error("The trajectory file not found.");
  if (!model::FileExists(topology)) throw std::runtime_error("The topology file not found.");
  requireAmberHome(model::AmberHome);
  // cpptraj takes the rest of its input line as the file name; the run works in the
  // trajectory's folder, so the bare name is enough.
  if (!IsSafeAmberWord(name))
    throw std::runtime_error("ERROR: cpptraj cannot read the trajectory name \"" + name +
                             "\": rename it without blanks, quotes or control characters.");
  const std::string output = inFolder(folder, "mdcrd.pdb");
  const std::string frames = output + ".1";
  // cpptraj writes all frames into one multi-model PDB, or one PDB per frame
  // (mdcrd.pdb.1, mdcrd.pdb.2, ...), which are moved to mdcrd1.pdb, mdcrd2.pdb, ...; the
  // files of an earlier import go first, so none of them is taken for this one's.
  const auto numbered = [&](int h) { return output + "." + std::to_string(h); };
  const auto perFrame = [&](int h) {
    return inFolder(folder, "mdcrd" + std::to_string(h) + ".pdb");
  };
  std::error_code ec;
  fs::remove(output, ec);
  removeFrameFiles(folder);
  model::WriteFileReplacing(inFolder(folder, "ptrajin"),
                            "trajin " + name + "\ntrajout mdcrd.pdb pdb\n");
  runAmberProgram(model::AmberHome, folder, "cpptraj", {topology}, "ptrajin", "ptraj.log", "");
  // A single multi-model file takes the first per-frame name, so both cases go on from there.
  if (model::FileExists(output)) fs::rename(output, frames, ec);
  if (!model::FileExists(frames))
    throw std::runtime_error("Failed to convert the crd file to PDB.");
  std::vector<molfile::PdbFrame> models;
  std::vector<std::string> titles;
  std::string label = frames;
  try {
    // Without a second numbered file, cpptraj wrote one multi-model PDB.
    if (!model::FileExists(numbered(2))) {
      models = molfile::readPdbFrames(model::ReadFileBytes(frames), frames);
      for (std::size_t f = 0; f < models.size(); ++f)
        titles.push_back("frame : " + std::to_string(f));
    } else {
      for (int h = 1; model::FileExists(numbered(h)); ++h) {
        fs::rename(numbered(h), perFrame(h));
        std::vector<molfile::PdbFrame> one =
            molfile::readPdbFrames(model::ReadFileBytes(perFrame(h)), perFrame(h));
        if (!models.empty() && one.front().positions.size() != models.front().positions.size())
          throw model::ParseError::expected(
              perFrame(h), 1, std::to_string(models.front().positions.size()) + " atoms",
              std::to_string(one.front().positions.size()));
        models.push_back(std::move(one.front()));
        titles.push_back("frame : " + std::to_string(h));
      }
      label = inFolder(folder, "mdcrd*.pdb");
    }
    // The first model is read as the molecule through the PDB reader; the rest are frames.
    model::WriteFileReplacing(inFolder(folder, "mdcrd_tmp.pdb"), models.front().atomLines);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string(e.what()) + "\r\nFailed to convert the crd file to PDB.");
  }
  if (!fileio::readMolecule(inFolder(folder, "mdcrd_tmp.pdb"))) return "";
  finishStructure(warnings);
  model::MoleculeStore& s = model::Store();
  const std::size_t atoms = models.front().positions.size();
  if (static_cast<std::size_t>(s.AtomCount) != atoms)
    throw std::runtime_error("ERROR: " + frames + " holds " + std::to_string(atoms) +
                             " atoms a model, but its first model read as " +
                             std::to_string(s.AtomCount) + ".");
  // Frames without a CRYST1 line of their own take the topology's rectangular box.
  const TVector3 box = ReadPrmtopBoxDimensions(topology, warnings);
  const std::array<TVector3, 3> topologyBox = {TVector3{box.x, 0, 0}, TVector3{0, box.y, 0},
                                               TVector3{0, 0, box.z}};
  md::SizeTrajectory(static_cast<int>(models.size()), s.AtomCount);
  std::vector<int> numbers;
  for (std::size_t f = 0; f < models.size(); ++f) {
    const molfile::PdbFrame& m = models[f];
    // Atoms of a frame count from 1.
    std::copy(m.positions.begin(), m.positions.end(), md::TrajCoord[f].begin() + 1);
    md::TrajCell[f] = m.hasBox ? amberBoxVectors(m.lengths, m.angles) : topologyBox;
    numbers.push_back(static_cast<int>(f));
  }
  gromacs::showTrajectory(label, titles, "Amber", numbers);
  return folder;
}

}  // namespace amber
