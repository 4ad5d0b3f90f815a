/*
 * Builds and searches the table that maps file extensions to format rows. Rows start out as plain
 * facts taken from the suite's format list, are checked together when the registry is constructed,
 * and receive their main-molecule writers and in-memory reads afterwards by id. Lookups return
 * pointers into the registry's own storage, so assigning a new registry over the old one
 * invalidates them.
 */
#include "fileio/format_registry.h"

#include <set>
#include <stdexcept>

#include "model/run_time_text.h"
#include "molfile/format_list.h"

namespace fileio {

std::string comparedExtension(const std::string& extension) {
  const std::string e = model::LowerCase(extension);
  // Engine results come as ".out2", ".log1", ".fchk", ".cube": the start names the format.
  for (const char* prefix : {"out", "log", "pun", "fch", "cub"})
    if (e.rfind(prefix, 0) == 0) return prefix;
  return e;
}

FormatRow listedRow(std::string_view id) {
  const molfile::FormatFacts& facts = molfile::formatFacts(id);
  if (!facts.window.any())
    throw std::logic_error("the main program takes no format \"" + std::string(id) + "\"");
  const molfile::FormatHolds& holds = molfile::holdsOf(facts);
  FormatRow row;
  row.id = facts.id;
  row.displayName = facts.shown;
  row.extensions = molfile::extensionsFor(facts, molfile::Program::window);
  row.capabilities = {.read = facts.window.read,
                      .write = facts.window.write,
                      .severalStructures = holds.severalStructures,
                      .engineOutput = holds.engineOutput,
                      .buildsBonds = holds.buildsBonds,
                      .writesCell = holds.writesCell,
                      .holdsChains = holds.holdsChains};
  row.open = {std::string(facts.openShown), std::string(facts.openMasks)};
  return row;
}

// Uniqueness is judged on the compared form, so "out" and "out2" clash even within one row.
FormatRegistry::FormatRegistry(std::vector<FormatRow> rows) : m_rows(std::move(rows)) {
  std::set<std::string> ids, extensions;
  for (FormatRow& r : m_rows) {
    if (r.id.empty() || r.extensions.empty())
      throw std::logic_error("format row \"" + r.displayName + "\" has no id or no extension");
    if (!ids.insert(r.id).second)
      throw std::logic_error("two format rows have the id \"" + r.id + "\"");
    for (const std::string& x : r.extensions)
      if (!extensions.insert(comparedExtension(x)).second)
        throw std::logic_error("the extension \"" + x + "\" of the format row \"" + r.id +
                               "\" already belongs to another row");
  }
}

// Only the argument is reduced, so rows must list extensions already in compared form: "cube" is
// looked up as "cub" and matches only a row that lists "cub".
const FormatRow* FormatRegistry::find(const std::string& extension) const {
  const std::string e = comparedExtension(extension);
  for (const FormatRow& row : m_rows)
    for (const std::string& x : row.extensions)
      if (x == e) return &row;
  return nullptr;
}

const FormatRow& FormatRegistry::row(const std::string& id) const {
  for (const FormatRow& r : m_rows)
    if (r.id == id) return r;
  throw std::out_of_range("no format row has the id \"" + id + "\"");
}

// The row lookup serves only to throw for an unknown id before the map is touched. A second call
// for the same id replaces the earlier read.
void FormatRegistry::setTextRead(const std::string& id, TextRead read) {
  (void)row(id);
  m_textReads[id] = std::move(read);
}

void FormatRegistry::setWrite(const std::string& id,
                              std::function<void(const std::string& path)> write) {
  for (FormatRow& r : m_rows)
    if (r.id == id) {
      r.write = std::move(write);
      return;
    }
  throw std::out_of_range("no format row has the id \"" + id + "\"");
}

const TextRead* FormatRegistry::textRead(const std::string& id) const {
  const auto found = m_textReads.find(id);
  return found == m_textReads.end() ? nullptr : &found->second;
}

std::string FormatRegistry::openFilter() const {
  // Every file first, so the dialog opens on all of them.
  std::string filter = "*.*|*.*|";
  // Each entry closes with its own "|", which lets the final "All" pair follow directly even when
  // no row has a line.
  for (const FormatRow& r : m_rows)
    if (!r.open.shown.empty()) filter += r.open.shown + "|" + r.open.masks + "|";
  return filter + "All(*.*)|*.*";
}

std::string FormatRegistry::saveFilter() const {
  std::string filter;
  for (const FormatRow& r : m_rows) {
    // Either kind of writer is enough, so the result depends on which writers have been installed
    // by the time of the call.
    if (!r.write && !r.writeMolecule) continue;
    std::string shown, masks;
    for (const std::string& x : r.extensions) {
      // Extensions "mol2" and "xjo" give "*.mol2,*.xjo" to show and "*.mol2;*.xjo" as masks.
      shown += (shown.empty() ? "*." : ",*.") + x;
      masks += (masks.empty() ? "*." : ";*.") + x;
    }
    filter += (filter.empty() ? "" : "|") + r.displayName + "(" + shown + ")|" + masks;
  }
  return filter;
}

// The table is constructed on the first call, so code running during static initialisation can
// already use it.
FormatRegistry& Formats() {
  static FormatRegistry registry;
  return registry;
}

}  // namespace fileio
