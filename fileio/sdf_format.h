// MDL mol files and SD files through the one reader and writer (molfile/sdf_format.h) with the
// store's element table.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/read_input.h"
#include "molfile/sdf_format.h"

namespace fileio {

// One record from the current line of `in`; its first line becomes `header`. Returns false
// at the end of the file before a record starts. A record ends with "$$$$" (SD files) or
// with the end of the file after "M  END" (mol files). Throws model::ParseError on a
// malformed or truncated record.
[[nodiscard]] bool readSdfRecord(LineSource& in, MoleculeData& m, std::string& header);
// The same when the record's first line (`header`) has already been read.
void readSdfRecordAfterHeader(LineSource& in, MoleculeData& m, const std::string& header);
// All records of the file.
std::vector<MoleculeData> readSdfFile(const std::string& path);
// The record text, ending with "M  END" and, for an SD record, "$$$$" (LF line ends). A
// molecule that does not fit V2000 (more than 999 atoms or bonds, a coordinate wider than
// its columns) gets a V3000 table.
std::string sdfRecordText(const MoleculeData& m, bool sdRecord);

// The first record of a mol or SD file; its first line becomes `header`. Throws as
// readSdfRecord, and for a file without a record.
MoleculeData readMdlMolFile(const model::ReadInput& input, std::string& header);

}  // namespace fileio
