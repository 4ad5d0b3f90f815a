#include "fileio/engine_table.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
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

namespace {

// The row whose marker stands earliest in the text, and where; nullptr for none.
const EngineRow* firstMarkerIn(const std::vector<EngineRow>& rows, std::string_view text,
                               std::size_t& at) {
  const EngineRow* first = nullptr;
  at = std::string::npos;
  for (const EngineRow& r : rows)
    for (const std::string& marker : r.outputMarkers) {
      const std::size_t found = marker.empty() ? std::string::npos : text.find(marker);
      if (found < at) {
        at = found;
        first = &r;
      }
    }
  return first;
}

}  // namespace

const EngineRow* EngineTable::outputEngine(const std::vector<std::string>& headLines) const {
  // The engine named earliest in the file wins, whatever the row order.
  std::string text;
  for (const std::string& line : headLines) text += line + '\n';
  std::size_t at = 0;
  return firstMarkerIn(m_rows, text, at);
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

namespace {

// Whether the bytes begin with one framed record of minLength to maxLength bytes, as
// model::startsWithRecord tells it of a file.
bool startsWithRecord(std::string_view bytes, std::int32_t minLength, std::int32_t maxLength) {
  const auto lengthAt = [&bytes](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
  };
  if (bytes.size() < 8) return false;
  const std::int32_t length = lengthAt(0);
  if (length < minLength || length > maxLength) return false;
  const auto end = 4 + static_cast<std::size_t>(length);
  return bytes.size() >= end + 4 && lengthAt(end) == length;
}

}  // namespace

const EngineRow* outputEngineOf(const model::ReadInput& input) {
  const std::string& path = input.name();
  for (const EngineRow& r : Engines().rows()) {
    const FirstRecord& record = r.outputRecord;
    if (record.maxLength > 0 &&
        (input.inMemory() ? startsWithRecord(input.text(), record.minLength, record.maxLength)
                          : model::startsWithRecord(path, record.minLength, record.maxLength)))
      return &r;
  }
  if (input.inMemory()) {
    const std::string_view text = input.text();
    std::size_t at = 0;
    return firstMarkerIn(Engines().rows(), text.substr(0, text.find('\0')), at);
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::size_t longest = 1;
  for (const EngineRow& r : Engines().rows())
    for (const std::string& marker : r.outputMarkers) longest = std::max(longest, marker.size());
  // The engines print their banners near the top, but a run that echoes its input first (NWChem's
  // ECHO, a QM/MM deck of thousands of lines) pushes the banner anywhere: the file is searched in
  // pieces, each with the tail of the one before, so a banner across two pieces is found and the
  // file is read once, however large. The earliest marker names the engine.
  constexpr std::size_t kPiece = 1 << 16;
  std::string window;
  std::vector<char> piece(kPiece);
  while (file) {
    file.read(piece.data(), static_cast<std::streamsize>(kPiece));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got == 0) break;
    const std::size_t kept = window.size();
    window.append(piece.data(), got);
    // A NUL byte is in no engine's text output: a binary file of another kind ends the search
    // there rather than being read to its end.
    const std::size_t nul = window.find('\0', kept);
    const std::string_view text(window.data(), nul == std::string::npos ? window.size() : nul);
    std::size_t at = 0;
    const EngineRow* first = firstMarkerIn(Engines().rows(), text, at);
    if (first != nullptr || nul != std::string::npos) return first;
    // A marker that began in this piece and ends in the next lies in the kept tail.
    window.erase(0, window.size() > longest - 1 ? window.size() - (longest - 1) : 0);
  }
  return nullptr;
}

FormatReadResult readEngineOutput(const model::ReadInput& input) {
  const std::string& path = input.name();
  const EngineRow* engine = outputEngineOf(input);
  if (!engine)
    throw std::runtime_error(path + ": the output of no known engine (no line of it names one)");
  if (!engine->readOutput)
    throw std::runtime_error(path + ": " + engine->displayName +
                             " output files cannot be opened yet: that format is not "
                             "available in this version");
  return engine->readOutput(input);
}

}  // namespace fileio
