// The kind of a keyword text: which engine's input head it is.
#pragma once

#include <string>

namespace fileio {

// The id of the first engine row that takes the text (see the engine table of the registry):
// "q-chem" when a line holds "$rem", "$molecule", "$comment", "$external", "$ecp",
// "$velocity" or "$plots" (any case); else "gamess" when a line begins with "$"; else
// "cndos" when the second line holds "cndo" or "indo" (any case); else "nwchem" when a line
// begins with "title", "geometry" or "task"; else "gaussian" when a line begins with "%" or
// "#"; else "mopac", the empty text included. Leading blanks of a line are skipped.
std::string DetectInputType(const std::string& keywordText);

}  // namespace fileio
