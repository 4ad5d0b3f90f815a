// The main molecule's CNDO/S input: the store's molecule under the head the setup window gives,
// or in a batch run the default head made for it, whose title line names the molecule in the
// store. The writer of values beneath it is writeCndosInput (engines/qm/cndos/cndos_input.h).
#pragma once

#include <string>

namespace qm::cndos {

// The main molecule's .cnd file under engineHead("cndos") (Text1, or what the CNDO/S setup
// window sets when Text1 is no CNDO/S head; in batch mode CndosText, the default head made for
// the molecule's charge and multiplicity when Text1 is none, whose title line names the
// molecule). Throws engineHead's std::runtime_error when no head is at hand, else as
// writeCndosInput.
void WriteCNDOSInput(const std::string& path);

}  // namespace qm::cndos
