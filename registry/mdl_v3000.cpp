#include "registry/mdl_v3000.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/molecule_record.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/number_text.h"

namespace registry {

std::string mdlV3000RecordText(const fileio::MoleculeData& m, bool sdRecord) {
  const std::unique_ptr<conformer::model::Molecule> out = conformer::formats::fromRecord(m);
  conformer::formats::MDLFormat format;
  format.writeV3000 = true;
  // The data block (none here) ends with "$$$$", which a mol file leaves out.
  format.writeDataItems = sdRecord;
  std::ostringstream text;
  // Ten significant digits keep the coordinates of the widest molecules to 0.0001 Å.
  text.precision(10);
  format.write(out.get(), text, [](const std::string&) {});
  return text.str();
}

}  // namespace registry
