#include "fileio/format_registry.h"

#include <set>
#include <stdexcept>

#include "fileio/hooks.h"
#include "fileio/spin_state.h"
#include "model/edit_host.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/store_editing.h"

namespace fileio {

std::string comparedExtension(const std::string& extension) {
  const std::string e = model::LowerCase(extension);
  // Engine results come as ".out2", ".log1", ".fchk", ".cube": the start names the format.
  for (const char* prefix : {"out", "log", "pun", "fch", "cub"})
    if (e.rfind(prefix, 0) == 0) return prefix;
  return e;
}

FormatRegistry::FormatRegistry(std::vector<FormatRow> rows) : m_rows(std::move(rows)) {
  std::set<std::string> ids, extensions;
  for (FormatRow& r : m_rows) {
    if (r.writeMolecule && !r.write)
      r.write = [writeMolecule = r.writeMolecule](const std::string& path) {
        writeMolecule(moleculeFromStore(), path);
      };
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

void FormatRegistry::setTextRead(const std::string& id, TextRead read) {
  (void)row(id);
  m_textReads[id] = std::move(read);
}

const TextRead* FormatRegistry::textRead(const std::string& id) const {
  const auto found = m_textReads.find(id);
  return found == m_textReads.end() ? nullptr : &found->second;
}

std::string FormatRegistry::openFilter() const {
  // Every file first, so the dialog opens on all of them.
  std::string filter = "*.*|*.*|";
  for (const FormatRow& r : m_rows)
    if (!r.open.shown.empty()) filter += r.open.shown + "|" + r.open.masks + "|";
  return filter + "All(*.*)|*.*";
}

std::string FormatRegistry::saveFilter() const {
  std::string filter;
  for (const FormatRow& r : m_rows) {
    if (!r.write) continue;
    std::string shown, masks;
    for (const std::string& x : r.extensions) {
      shown += (shown.empty() ? "*." : ",*.") + x;
      masks += (masks.empty() ? "*." : ";*.") + x;
    }
    filter += (filter.empty() ? "" : "|") + r.displayName + "(" + shown + ")|" + masks;
  }
  return filter;
}

namespace {

std::map<std::type_index, OutputCommit>& outputCommits() {
  static std::map<std::type_index, OutputCommit> commits;
  return commits;
}

void storeSettings(const FileSettings& settings) {
  model::MoleculeStore& s = model::Store();
  if (settings.sdfRecordHeader) s.SdfRecordHeader = *settings.sdfRecordHeader;
  if (settings.partsContinuation) model::editHost().no_temp = std::to_string(*settings.partsContinuation);
}

}  // namespace

void setOutputCommit(std::type_index type, OutputCommit commit) {
  outputCommits()[type] = std::move(commit);
}

void storeReadResult(const FormatReadResult& result) {
  if (result.checkShown) result.checkShown(model::Store().AtomCount);
  const OutputCommit* outputCommit = nullptr;
  if (result.output.has_value()) {
    const auto found = outputCommits().find(std::type_index(result.output.type()));
    if (found == outputCommits().end())
      throw std::logic_error(std::string("no commit is installed for the output record ") +
                             result.output.type().name());
    outputCommit = &found->second;
  }
  const FileSettings& settings = result.settings;
  // A file of results alone leaves the molecule on show in place, stored again as a file read
  // stores one.
  MoleculeData m = settings.keepsShownMolecule ? moleculeFromStore() : result.molecule;
  if (settings.keepsShownTitle) m.title = model::Store().MolTitle;
  storeMolecule(m);
  // An opened file says the multiplicity or leaves the lowest for its electrons: the one of
  // the molecule before it has nothing to do with this one.
  if (m.multiplicity == 0) model::MolMultiplicity = lowestMultiplicity(electronCount(m, m.charge));
  storeSettings(settings);
  if (result.commit) result.commit();
  if (outputCommit) (*outputCommit)(result.output);
  // The cube window reads the file itself once the molecule is in place.
  if (settings.cubeToShow && hooks().openCube) hooks().openCube(*settings.cubeToShow);
  // The edit commands place atoms through the Z-matrix: a molecule read in Cartesian
  // coordinates has none until it is made here, and deleting or adding an atom would fail.
  model::RegenerateZmatrix();
}

FormatRegistry& Formats() {
  static FormatRegistry registry;
  return registry;
}

}  // namespace fileio
