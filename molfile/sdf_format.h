// MDL mol files and SD files for the main program: records read and written by the one MDL
// reader and writer (mdl_format.h) from and to the neutral molecule record.
#pragma once

#include <string>
#include <vector>

#include "model/molecule_data.h"
#include "model/read_input.h"
#include "molfile/element_names.h"
#include "molfile/text_fields.h"

namespace molfile {

// What an MDL reader or writer names the elements by.
struct MdlNames {
  const ElementNames& elements;
};

// One record from the current line of `in`; its first line becomes `header`. Returns false
// at the end of the file before a record starts. A record ends with "$$$$" (SD files) or
// with the end of the file after "M  END" (mol files). Throws model::ParseError on a
// malformed or truncated record.
[[nodiscard]] bool readSdfRecord(LineSource& in, model::MoleculeData& m, std::string& header,
                                 const MdlNames& names);
// The same when the record's first line (`header`) has already been read.
void readSdfRecordAfterHeader(LineSource& in, model::MoleculeData& m, const std::string& header,
                              const MdlNames& names);
// All records of the file.
std::vector<model::MoleculeData> readSdfFile(const std::string& path, const MdlNames& names);
// The record text, ending with "M  END" and, for an SD record, "$$$$" (LF line ends). A
// molecule that does not fit V2000 (more than 999 atoms or bonds, a coordinate wider than
// its columns) gets a V3000 table.
std::string sdfRecordText(const model::MoleculeData& m, bool sdRecord, const MdlNames& names);

// The first record of a mol or SD file; its first line becomes `header`. Throws as
// readSdfRecord, and for a file without a record.
model::MoleculeData readMdlMolFile(const model::ReadInput& input, std::string& header,
                                   const MdlNames& names);

}  // namespace molfile
