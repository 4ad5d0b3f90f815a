#include "fileio/central_io.h"

#include <stdexcept>
#include <string>

#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/hooks.h"
#include "model/hooks.h"
#include "model/paths.h"
#include "model/read_progress.h"
#include "model/run_time_text.h"

namespace fileio {

Hooks& hooks() {
  static Hooks installed;
  return installed;
}

namespace {

const model::ReadProgress* g_readProgress = nullptr;

}  // namespace

ReadProgressScope::ReadProgressScope(const model::ReadProgress* progress)
    : m_previous(g_readProgress) {
  g_readProgress = progress;
}

ReadProgressScope::~ReadProgressScope() {
  g_readProgress = m_previous;
}

const model::ReadProgress* readProgress() {
  return g_readProgress;
}

void noteOfRead(const std::string& text) {
  model::ReportNote(g_readProgress, text);
}

const FormatRow& rowToRead(const model::ReadInput& input) {
  const std::string& path = input.name();
  const std::string extension = model::GetExtension(path);
  const FormatRow* row = Formats().find(extension);
  if (!row)
    throw std::runtime_error(path + ": the file type \"." + extension + "\" cannot be opened");
  if (!row->read)
    throw std::runtime_error(path + ": " + row->displayName +
                             " files cannot be opened yet: that format is not available in this "
                             "version");
  if (input.inMemory() && !Formats().textRead(row->id))
    throw std::runtime_error(path + ": " + row->displayName + " files are read only from a file");
  return *row;
}

namespace {

FormatReadResult readByRow(const FormatRow& row, const model::ReadInput& input) {
  if (input.inMemory()) return (*Formats().textRead(row.id))(input);
  if (row.readInput) return row.readInput(input);
  return row.read(input.name());
}

}  // namespace

FormatReadResult readFileResult(const model::ReadInput& input) {
  FormatReadResult result = readByRow(rowToRead(input), input);
  const std::size_t atoms = result.molecule.atoms.size();
  if (atoms > kMostReadAtoms)
    throw std::runtime_error(input.name() + ": " + std::to_string(atoms) +
                             " atoms, more than the " + std::to_string(kMostReadAtoms) +
                             " a molecule file is read with");
  return result;
}

std::string ExtensionToTake(const std::string& formatId, const std::string& path) {
  const FormatRow& row = Formats().row(formatId);
  const std::string ext = model::LowerCase(model::GetExtension(path));
  // A name already carrying one of the format's extensions keeps it; any other takes the first.
  for (const std::string& own : row.extensions)
    if (ext == own) return "";
  return row.extensions.front();
}

bool HasFormatExtension(const std::string& formatId, const std::string& path) {
  return ExtensionToTake(formatId, path).empty();
}

bool HasPrimaryExtension(const std::string& formatId, const std::string& path) {
  return IsPrimaryExtension(formatId, model::GetExtension(path));
}

bool IsPrimaryExtension(const std::string& formatId, const std::string& extension) {
  return extension == Formats().row(formatId).extensions.front();
}

std::optional<std::string> PathWithFormatExtension(const std::string& formatId,
                                                   const std::string& path) {
  const std::string ext = ExtensionToTake(formatId, path);
  if (ext.empty()) return std::nullopt;
  return model::ChangeFileExt(path, "." + ext);
}

bool IsBatchModeWord(const std::string& word) {
  return Engines().batchEngine(word, nullptr) != nullptr;
}

}  // namespace fileio
