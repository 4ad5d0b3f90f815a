// MDL mol files and SD files for the main program: records read by the one MDL reader
// (mdl_format.h) into the neutral molecule record, and written with V2000 tables and "M  CHG"
// charges; V3000 tables through the codec the caller hands in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/molecule_data.h"
#include "model/read_input.h"
#include "molfile/element_names.h"
#include "molfile/text_fields.h"

namespace molfile {

// The V3000 connection table as the conformer tools' MDL format writes it (a library above the
// main program's; registry::installRegistry installs it into fileio's).
struct MdlV3000Codec {
  // The record with a V3000 table, ending with "M  END" (and "$$$$" for an SD record).
  std::function<std::string(const model::MoleculeData& m, bool sdRecord)> write;
};

// What an MDL reader or writer names things by: the elements and the V3000 codec.
struct MdlNames {
  const ElementNames& elements;
  const MdlV3000Codec& codec;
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
// its columns) gets a V3000 table; without the codec's writer that throws std::runtime_error.
std::string sdfRecordText(const model::MoleculeData& m, bool sdRecord, const MdlNames& names);

// The first record of a mol or SD file; its first line becomes `header`. Throws as
// readSdfRecord, and for a file without a record.
model::MoleculeData readMdlMolFile(const model::ReadInput& input, std::string& header,
                                   const MdlNames& names);

}  // namespace molfile
