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

fileio::MoleculeData readMdlV3000Record(const std::string& record) {
  std::istringstream in(record);
  // The reader's warning opens with a line of its own ("Error while parsing SDF file:", or
  // "Exception ..." for the unforeseen) before the molecule's name and the reason; here they
  // make one line after the file's.
  std::string reason;
  const auto warn = [&reason](const std::string& message) {
    std::istringstream lines(message);
    std::string line;
    while (std::getline(lines, line)) {
      const std::string opening = "parsing SDF file:";
      if (line.size() >= opening.size() &&
          line.compare(line.size() - opening.size(), opening.size(), opening) == 0)
        continue;
      if (line.empty()) continue;
      reason += (reason.empty() ? "" : " ") + line;
    }
  };
  const std::unique_ptr<conformer::model::Molecule> read =
      conformer::formats::MDLFormat::instance().read(in, warn);
  if (!read) throw std::runtime_error(reason.empty() ? "an unreadable record" : reason);
  fileio::MoleculeData m = conformer::formats::toRecord(*read, fileio::storeElementNames());
  // The reader takes the atom and bond blocks as far as they go; a table cut short (or
  // announcing more than it holds) would read as a smaller molecule.
  const std::size_t counts = record.find("M  V30 COUNTS");
  if (counts != std::string::npos) {
    const std::vector<std::string> f =
        fileio::splitFields(record.substr(counts, record.find('\n', counts) - counts));
    int atoms = 0, bonds = 0;
    const auto atomsRead = static_cast<int>(read->getAtoms().size());
    const auto bondsRead = static_cast<int>(read->getBonds().size());
    if (f.size() >= 5 && model::TryStrToInt(f[3], atoms) && model::TryStrToInt(f[4], bonds) &&
        (atoms != atomsRead || bonds != bondsRead))
      throw std::runtime_error("the counts line announces " + std::to_string(atoms) +
                               " atoms and " + std::to_string(bonds) + " bonds, the table gives " +
                               std::to_string(atomsRead) + " and " + std::to_string(bondsRead));
  }
  return m;
}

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
