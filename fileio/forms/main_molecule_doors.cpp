/*
 * Carries the main molecule between the store and the format code: a save takes a fresh value from
 * the store and hands it to a writer, and a read parses the whole file into a value before storing
 * it. Formats differ in the frame or form of the molecule they are given. The installer at the end
 * puts these saves, and wrappers around the plain value writers, into the format table.
 */
#include "fileio/forms/main_molecule_doors.h"

#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "fileio/atomic_file.h"
#include "fileio/hooks.h"
#include "fileio/mol2_format.h"
#include "fileio/molecule_data.h"
#include "fileio/pdb_format.h"
#include "fileio/scene_file.h"
#include "fileio/sdf_format.h"
#include "fileio/xyz_format.h"
#include "model/paths.h"
#include "model/store_main_molecule.h"

namespace fileio {

void SaveMol2(const std::string& path) {
  // The file holds the cell with its origin: the atoms go where that cell holds them.
  writeMol2File(model::moleculeInCellFrameFromStore(), path);
}

void savepdb(const std::string& path) {
  writePdbFile(moleculeFromStore(), path);
}

void SaveXYZ(const std::string& path) {
  writeXyzFile(moleculeFromStore(), path);
}

void readMOL2(const std::string& path) {
  storeMolecule(readMol2File(path));
}

void readpdb(const std::string& path) {
  storeMolecule(readPdbFile(path));
}

bool SaveMolWithKekuleBonds = false;

void SaveMDLMol(const std::string& path) {
  // Aromatic bonds go out as alternating single and double ones, for readers that want a Kekulé
  // form.
  const MoleculeData m =
      SaveMolWithKekuleBonds ? model::kekuleMoleculeFromStore() : moleculeFromStore();
  writeFileAtomically(path, sdfRecordText(m, false));
}

void WriteSDFRecord(std::ostream& out) {
  WriteSDFRecord(out, moleculeFromStore());
}

void WriteSDFRecord(std::ostream& out, const MoleculeData& m) {
  out << sdfRecordText(m, true);
}

void WriteGldFrame(std::ostream& out, const std::string& title) {
  WriteGldFrame(out, title, model::shownMoleculeFromStore());
}

void SaveMLD(const std::string& path, const std::string& title) {
  // An empty hook means nothing is superimposed, and the frame is written from the store as it
  // stands.
  const std::function<void(int)>& superimpose = hooks().SuperimposeAddMolecule;
  if (superimpose) superimpose(0);
  std::ostringstream out;
  WriteGldFrame(out, title);
  // The frame is already text in memory here, so the added molecule is gone before the disk is
  // touched and a failed file write cannot leave it in the store.
  if (superimpose) superimpose(1);
  writeFileAtomically(path, out.str());
}

void storeOutputMolecule(const MoleculeData& m, const SpinState& spin) {
  storeMolecule(withSpinState(m, spin));
}

void storeOutputSpinState(const SpinState& spin) {
  model::storeChargeAndMultiplicity(spin.charge, spin.multiplicity);
}

void installMainMoleculeWrites() {
  FormatRegistry& formats = Formats();
  // Collected first and set after the loop, so that the rows are not changed while they are being
  // walked.
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> writes;
  for (const FormatRow& r : formats.rows()) {
    if (r.writeMolecule && !r.write)
      writes.emplace_back(r.id, [writeMolecule = r.writeMolecule,
                                 cell = r.capabilities.writesCell](const std::string& path) {
        // The store is read when the save runs, not at installation, so each save gets the
        // molecule of that moment.
        writeMolecule(cell ? model::moleculeInCellFrameFromStore() : moleculeFromStore(), path);
      });
    // Queued after any general writer for the same id, so this one is set last.
    if (r.id == "mdl-mol") writes.emplace_back(r.id, SaveMDLMol);
    // Saved under its own name, the scene is titled by it.
    if (r.id == "scene")
      writes.emplace_back(
          r.id, [](const std::string& path) { SaveMLD(path, model::ExtractFileName(path)); });
  }
  for (auto& [id, write] : writes) formats.setWrite(id, std::move(write));
}

}  // namespace fileio
