#include "registry/forms/output_commits.h"

#include "analysis/orbitals/fchk_molecule.h"
#include "analysis/orbitals/forms/fchk_commit.h"
#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/ferrunel/forms/ferrunel_state.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/qm/cndos/cndos_listing.h"
#include "engines/qm/cndos/forms/cndos_listing_import.h"
#include "engines/qm/forms/gamess_animation_import.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess_animation.h"
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "engines/qm/gaussian/forms/gaussian_output_import.h"
#include "engines/qm/gaussian/gaussian_import.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/forms/mopac_graphics_import.h"
#include "engines/qm/mopac/forms/mopac_listing_import.h"
#include "engines/qm/mopac/mopac_mgf.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/nwchem/forms/nwchem_output_import.h"
#include "engines/qm/nwchem/nwchem_import.h"
#include "engines/qm/output_import.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/forms/qe_main_window.h"
#include "engines/solid/pw_output_reader.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/number_text.h"
#include "registry/forms/engine_input_doors.h"
#include "registry/output_records.h"

namespace registry {

void installOutputCommits() {
  // An engine input's keyword texts. A Gaussian input's Link 0 lines give the next run its
  // processor count and checkpoint; a "%nproc" value that is no number is a note to the caller
  // of the read (fileio::noteOfRead), and the file stays read.
  fileio::setKeywordTextsCommit([](const fileio::KeywordTexts& texts) {
    qm::storeKeywordTexts(texts);
    if (!texts.gaussianLink0) return;
    try {
      qm::gaussian::ReadGaussianLink0();
    } catch (const model::ConvertError& e) {
      fileio::noteOfRead(e.what());
    }
  });
  fileio::setOutputCommit<qm::gaussian::GaussianOutput>(qm::gaussian::storeGaussianOutput);
  fileio::setOutputCommit<qm::nwchem::NWChemOutputFile>(qm::nwchem::storeNWChemOutput);
  fileio::setOutputCommit<orbitals::FchkFile>(orbitals::storeFchk);
  fileio::setOutputCommit<qm::mopac::MopacListingCharges>(qm::mopac::storeMopacListingCharges);
  fileio::setOutputCommit<CndosListingFile>(
      [](const CndosListingFile& f) { qm::cndos::openCndosListing(f.path); });
  fileio::setOutputCommit<MopacGraphicsFile>([](const MopacGraphicsFile& f) {
    try {
      (void)qm::mopac::impMopacMOC(f.path);
    } catch (const qm::WindowNotAvailable& e) {
      // The molecule is stored by then: the file stays read.
      fileio::noteOfRead(e.what());
    }
  });
  fileio::setOutputCommit<MosfOutputFile>(
      [](const MosfOutputFile& f) { qm::hooks().showMosfOutput(f.path); });
  fileio::setOutputCommit<GamessOutputFile>(
      [](const GamessOutputFile& f) { qm::impGamessAnimeC(f.path); });
  // A pw.x output's frames (from entry 1) become the animation's trajectory.
  fileio::setOutputCommit<solid::PwOutput>([](const solid::PwOutput& output) {
    md::storeTrajectory(output.frames, 1);
    model::MakeCellCorners();
  });
  // Save As of a GROMACS structure numbers the molecules in the store and takes the positions
  // in the cell's frame, which the window's side does.
  fileio::Formats().setWrite("gromacs", [](const std::string& path) {
    gromacs::writeGroFile(md::mdSystemFromStore(gromacs::kGroSystem), path);
  });
  // Save As of a .pwin writes with what the keyword dialog saved; the dialog shows the
  // writer's notes while it is open, standard error takes them otherwise.
  fileio::setOutputCommit<solid::PwinKeywords>(solid::storePwinKeywords);
  fileio::Formats().setWrite("qe-input", [](const std::string& path) {
    solid::QEKeywords& keywords = solid::qeKeywords();
    solid::SavePwin(path, keywords, keywords.saveNote);
  });
  // A Ferrunel reading's species and cell, and Save As .cfg in the File menu's layout without
  // a read cell's corners.
  ferrunel::installFerrunelDoors();
  installEngineInputDoors();
  fileio::installMainMoleculeWrites();
}

}  // namespace registry
