// The XMol records are read and written by the one stack's XYZ reader and writer
// (molfile/xyz_format.h); this format converts its record to the generator's molecule,
// perceives the bonds and charges and tells the reader's faults in the generator's words.
#include "conformer/formats/xyz_format.h"

#include <istream>
#include <ostream>

#include "conformer/formats/molecule_record.h"
#include "conformer/formats/stream_number_text.h"
#include "conformer/model/bond_perception.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "molfile/xyz_format.h"

namespace conformer::formats {

using namespace conformer::model;

FormatXYZ::FormatXYZ() : FileFormat("xyz") {}

bool FormatXYZ::detect(std::istream& in) {
  return molfile::looksLikeXyz(in, generatorElementNames(), kGeneratorElementCount);
}

std::unique_ptr<Molecule> FormatXYZ::read(std::istream& in, const WarningSink& sink) {
  const auto warn = [&sink](const std::string& message) {
    if (sink) sink(message);
  };
  molfile::XyzRecord record;
  molfile::XyzRecordFault fault;
  // Past the atoms a molecule may take the reading stops, and building the molecule refuses it.
  switch (molfile::readXyzRecord(in, generatorElementNames(), kGeneratorElementCount, record, fault,
                                 AtomCountLimit::atomsAllowed())) {
    case molfile::XyzReadResult::end:
      return nullptr;
    case molfile::XyzReadResult::fault:
      warn("ERROR while parsing XYZ record on line " + std::to_string(fault.line) + ":\n" +
           (fault.title ? *fault.title + ": " : std::string(" ")) + fault.reason);
      return nullptr;
    case molfile::XyzReadResult::record:
      break;
  }
  std::unique_ptr<Molecule> molecule = fromRecord(record.molecule, kGeneratorElementCount - 1);
  for (const auto& [key, lines] : record.data) {
    std::vector<std::string>& item = molecule->getData(key);
    item.insert(item.end(), lines.begin(), lines.end());
  }
  // Without "$end" the blocks run to the end of input and swallow any later record, which is
  // how such files have always been read; say so at least.
  for (const int line : record.swallowedCounts)
    warn("XYZ record '" + molecule->getName() + "': line " + std::to_string(line) +
         " starts a new record but lies in the data blocks, which \"$end\" did not close;"
         " it is skipped");
  perceiveBondsAndCharges(molecule.get(), false);
  // A "$charge" block other than the perceived charge means the bonds were perceived wrong.
  if (record.totalCharge && *record.totalCharge != molecule->getFormalCharge()) {
    warn("ERROR while parsing XYZ file:\n" + molecule->getName() + ": Perceived charge " +
         std::to_string(molecule->getFormalCharge()) + " does not equal the total charge value " +
         std::to_string(*record.totalCharge) + " in the file.");
    return nullptr;
  }
  return molecule;
}

void FormatXYZ::write(Molecule* molecule, std::ostream& out, const WarningSink&) {
  if (!molecule || out.fail()) return;
  // The numbers as the stream's own formatting gives them, a blank before each.
  const molfile::XyzLayout layout{0, [&out](double v) { return " " + streamNumberText(out, v); },
                                  true, getElementSymbol(0)};
  out << molfile::xyzText(toRecord(*molecule, generatorElementNames()), generatorElementNames(),
                          layout);
}

}  // namespace conformer::formats
