#include "engines/qm/cndos/forms/cndos_input_door.h"

#include <utility>

#include "engines/qm/cndos/cndos_input.h"
#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "fileio/molecule_data.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"

namespace qm::cndos {

void WriteCNDOSInput(const std::string& path) {
  // A batch run, with nobody to answer the setup window, writes the default head made for the
  // molecule (CndosText); otherwise the head is the one every CNDO/S input gets.
  CndosInputSettings s;
  fileio::MoleculeData m;
  if (!model::BatchMode.empty()) {
    m = fileio::moleculeFromStore();
    CndosPrepared p = prepareCndosSetup(KeywordText, m.title, static_cast<int>(m.atoms.size()),
                                        m.charge, m.multiplicity);
    CndosText = p.head;
    s.head = std::move(p.head);
    // The molecule is titled by its head's first line, as the setup window titles it.
    m.title = std::move(p.title);
    model::Store().MolTitle = m.title;
  } else {
    // Taken after the setup window, whose Set may have renamed the molecule.
    s.head = engineHead("cndos");
    m = fileio::moleculeFromStore();
  }
  writeCndosInput(m, s, path);
}

}  // namespace qm::cndos
