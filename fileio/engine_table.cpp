#include "fileio/engine_table.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "fileio/text_fields.h"
#include "model/paths.h"
#include "model/program_paths.h"
#include "model/record_file.h"
#include "model/run_time_text.h"

namespace fileio {

EngineTable::EngineTable(std::vector<EngineRow> rows) : m_rows(std::move(rows)) {
  // Each of these must belong to one row only: one claimed by two rows would go to whichever came
  // first.
  std::set<std::string> ids, words, items, entries, patterns;
  std::set<int> lines;
  for (const EngineRow& r : m_rows) {
    if (r.id.empty()) throw std::logic_error("an engine row has no id");
    if (!ids.insert(r.id).second)
      throw std::logic_error("two engine rows have the id \"" + r.id + "\"");
    if (!r.isInput) throw std::logic_error("the engine row \"" + r.id + "\" has no input test");
    // Unknown keys throw here, at start-up, rather than on the first menu refresh.
    for (const std::string& key : r.programPathKeys) checkProgramPathKey(key);
    for (const BatchWord& w : r.batchWords) {
      if (!w.programPathKey.empty()) checkProgramPathKey(w.programPathKey);
      if (!words.insert(w.word).second)
        throw std::logic_error("the batch word \"" + w.word + "\" belongs to two engines");
    }
    for (const StartMenuItem& item : r.startItems) {
      checkProgramPathKey(item.programPathKey);
      if (!items.insert(item.itemName).second)
        throw std::logic_error("the Start item \"" + item.itemName + "\" belongs to two engines");
    }
    for (const RemoteEntry& e : r.remoteEntries) {
      if (!entries.insert(e.entry).second)
        throw std::logic_error("the remote entry \"" + e.entry + "\" is listed twice");
      // An entry with a negative line is never listed, so only listed ones need a line of their
      // own.
      if (e.line >= 0 && !lines.insert(e.line).second)
        throw std::logic_error("two remote entries stand on line " + std::to_string(e.line));
    }
    for (const RemoteKind& k : r.remoteKinds)
      if (!patterns.insert(k.pattern).second)
        throw std::logic_error("the remote kind \"" + k.pattern + "\" belongs to two engines");
  }
  // The last row is the one inputEngine falls back on, so it must take any text.
  if (!m_rows.empty() && !m_rows.back().isInput({}))
    throw std::logic_error("the last engine row must take every keyword text");
}

const EngineRow& EngineTable::row(const std::string& id) const {
  for (const EngineRow& r : m_rows)
    if (r.id == id) return r;
  throw std::out_of_range("no engine row has the id \"" + id + "\"");
}

const EngineRow& EngineTable::inputEngine(const std::string& keywordText) const {
  if (m_rows.empty()) throw std::logic_error("the engine table is not installed");
  // Lines end at CR LF, LF or a lone CR, as the keyword boxes hold them.
  std::vector<std::string> lines;
  std::string line;
  const auto push = [&] {
    // Leading blanks go and the case is folded, so the rows' tests see plain lower-case lines.
    const std::size_t first = line.find_first_not_of(" \t");
    lines.push_back(first == std::string::npos ? std::string()
                                               : model::LowerCase(line.substr(first)));
    line.clear();
  };
  for (std::size_t i = 0; i < keywordText.size(); ++i) {
    const char c = keywordText[i];
    if (c == '\r' || c == '\n') {
      push();
      // CR LF is one line end, not an empty line between.
      if (c == '\r' && i + 1 < keywordText.size() && keywordText[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line without its end still counts; a line end at the very end adds no empty line.
  if (!line.empty()) push();
  // Row order decides: the first row whose test takes the lines wins.
  for (const EngineRow& r : m_rows)
    if (r.isInput(lines)) return r;
  // The last row is the fallback even where its test turns these lines down.
  return m_rows.back();
}

const EngineRow* EngineTable::outputEngine(const std::vector<std::string>& headLines) const {
  // Lines outermost: the engine named earliest in the file wins, whatever the row order.
  for (const std::string& line : headLines)
    for (const EngineRow& r : m_rows)
      for (const std::string& marker : r.outputMarkers)
        if (line.find(marker) != std::string::npos) return &r;
  return nullptr;
}

const EngineRow* EngineTable::batchEngine(const std::string& word,
                                          const BatchWord** batchWord) const {
  for (const EngineRow& r : m_rows)
    for (const BatchWord& w : r.batchWords)
      if (w.word == word) {
        // batchWord is optional: callers that need only the row pass nullptr.
        if (batchWord) *batchWord = &w;
        return &r;
      }
  return nullptr;
}

std::vector<const RemoteEntry*> EngineTable::remoteProgramEntries(bool withPreset) const {
  std::vector<const RemoteEntry*> listed;
  for (const EngineRow& r : m_rows)
    for (const RemoteEntry& e : r.remoteEntries)
      if (e.line >= 0 && (withPreset || !e.presetOnly)) listed.push_back(&e);
  // The rows are grouped by engine; the list shows the entries by their line numbers.
  std::sort(listed.begin(), listed.end(),
            [](const RemoteEntry* a, const RemoteEntry* b) { return a->line < b->line; });
  return listed;
}

const RemoteEntry* EngineTable::remoteEntry(const std::string& entry) const {
  for (const EngineRow& r : m_rows)
    for (const RemoteEntry& e : r.remoteEntries)
      if (e.entry == entry) return &e;
  return nullptr;
}

std::string EngineTable::remoteJob(const std::string& text) const {
  // An empty table would make every program a plain one without a word.
  if (m_rows.empty()) throw std::logic_error("the engine table is not installed");
  for (const EngineRow& r : m_rows)
    for (const RemoteKind& k : r.remoteKinds) {
      // A pattern ending in "*" takes every text it begins; any other must match whole. A kind may
      // name a job of its own, else the row's id is the job.
      const bool prefix = !k.pattern.empty() && k.pattern.back() == '*';
      const bool takes = prefix ? text.rfind(k.pattern.substr(0, k.pattern.size() - 1), 0) == 0
                                : text == k.pattern;
      if (takes) return k.job.empty() ? r.id : k.job;
    }
  return {};
}

EngineTable& Engines() {
  // Empty until the program installs its rows; inputEngine and remoteJob refuse until then.
  static EngineTable table;
  return table;
}

void checkProgramPathKey(const std::string& key) {
  if (!model::FindProgramPathByName(key))
    throw std::out_of_range("the settings have no program path \"" + key + "\"");
}

namespace {

bool carries(const std::string& extension, const std::string& path) {
  return !extension.empty() && model::LowerCase(model::GetExtension(path)) == extension;
}

}  // namespace

bool HasRunExtension(const std::string& engineId, const std::string& path) {
  return carries(Engines().row(engineId).runExtension, path);
}

bool HasResultExtension(const std::string& engineId, const std::string& path) {
  return carries(Engines().row(engineId).resultExtension, path);
}

bool HasOrbitalExtension(const std::string& engineId, const std::string& path) {
  return carries(Engines().row(engineId).orbitalExtension, path);
}

bool JmolReadsOrbitals(const std::string& extension, const std::string& keywordText) {
  // The first three letters are compared, as the rows list extensions.
  const std::string ext = model::LowerCase(extension.substr(0, 3));
  const std::string keywords = model::LowerCase(keywordText);
  for (const EngineRow& r : Engines().rows()) {
    const JmolOrbitals& jmol = r.jmolOrbitals;
    if (std::find(jmol.extensions.begin(), jmol.extensions.end(), ext) == jmol.extensions.end())
      continue;
    if (std::all_of(jmol.keywords.begin(), jmol.keywords.end(), [&](const std::string& word) {
          return keywords.find(word) != std::string::npos;
        }))
      return true;
  }
  return false;
}

const EngineRow* outputEngineOf(const std::string& path) {
  for (const EngineRow& r : Engines().rows()) {
    const FirstRecord& record = r.outputRecord;
    if (record.maxLength > 0 && model::startsWithRecord(path, record.minLength, record.maxLength))
      return &r;
  }
  LineSource in(path);
  std::vector<std::string> head;
  std::string line;
  // Only the head is searched: the engines print their names near the top of their output.
  while (static_cast<int>(head.size()) < kOutputHeadLines && in.next(line)) head.push_back(line);
  return Engines().outputEngine(head);
}

FormatReadResult readEngineOutput(const model::ReadInput& input) {
  const std::string& path = input.name();
  const EngineRow* engine = outputEngineOf(path);
  if (!engine)
    throw std::runtime_error(path + ": the output of no known engine (its first " +
                             std::to_string(kOutputHeadLines) + " lines name none)");
  if (!engine->readOutput)
    throw std::runtime_error(path + ": " + engine->displayName +
                             " output files cannot be opened yet: that format is not "
                             "available in this version");
  return engine->readOutput(input);
}

}  // namespace fileio
