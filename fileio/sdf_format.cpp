/*
 * Forwards each call to its molfile namesake with the store's element names added, so reading and
 * writing resolve symbols through the same table.
 */
#include "fileio/sdf_format.h"

#include "molfile/sdf_format.h"

namespace fileio {

namespace {

molfile::MdlNames storeNames() {
  return {storeElementNames()};
}

}  // namespace

bool readSdfRecord(LineSource& in, MoleculeData& m, std::string& header) {
  return molfile::readSdfRecord(in, m, header, storeNames());
}

// `in` must already stand on the record's second line; `header` is only input here, whereas
// readSdfRecord fills it.
void readSdfRecordAfterHeader(LineSource& in, MoleculeData& m, const std::string& header) {
  molfile::readSdfRecordAfterHeader(in, m, header, storeNames());
}

std::vector<MoleculeData> readSdfFile(const std::string& path) {
  return molfile::readSdfFile(path, storeNames());
}

std::string sdfRecordText(const MoleculeData& m, bool sdRecord) {
  return molfile::sdfRecordText(m, sdRecord, storeNames());
}

MoleculeData readMdlMolFile(const model::ReadInput& input, std::string& header) {
  return molfile::readMdlMolFile(input, header, storeNames());
}

}  // namespace fileio
