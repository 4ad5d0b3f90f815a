// MDL mol files and SD files (V2000 connection tables, with "M  CHG" charges).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"

namespace fileio {

// One record from the current line of `in`; its first line becomes `header`. Returns false
// at the end of the file before a record starts. A record ends with "$$$$" (SD files) or
// with the end of the file after "M  END" (mol files). Throws model::ParseError on a
// malformed or truncated record, and for V3000 tables, which are not read.
[[nodiscard]] bool readSdfRecord(LineSource& in, MoleculeData& m, std::string& header);
// The same when the record's first line (`header`) has already been read.
void readSdfRecordAfterHeader(LineSource& in, MoleculeData& m, const std::string& header);
// All records of the file.
std::vector<MoleculeData> readSdfFile(const std::string& path);
// The record text, ending with "M  END" and, for an SD record, "$$$$" (LF line ends).
std::string sdfRecordText(const MoleculeData& m, bool sdRecord);

// The View > Aromatic Ring > "1-2save(mol)" check: aromatic bonds of the main molecule
// become single and double bonds (bond44to21) before SaveMDLMol writes it.
extern bool SaveMolWithKekuleBonds;
// Writes the main molecule, AtomCount atoms, as an MDL mol file (atomically).
void SaveMDLMol(const std::string& path);
// Writes the main molecule as one SD record into an open file.
void WriteSDFRecord(std::ostream& out);
// The first record of a mol or SD file; its first line becomes `header`. Throws as
// readSdfRecord, and for a file without a record.
MoleculeData readMdlMolFile(const std::string& path, std::string& header);
// The first record into the main molecule, SdfRecordHeader its first line; the store is
// unchanged when it throws.
void readMDLMol(const std::string& path);

}  // namespace fileio
