#include "fileio/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "fileio/atomic_file.h"
#include "fileio/text_fields.h"
#include "model/atom_param.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/program_paths.h"
#include "model/recent_files.h"
#include "model/text_tokens.h"

namespace fileio {

namespace {
std::optional<int>& languageChoice() {
  static std::optional<int> choice;
  return choice;
}
}  // namespace

std::optional<int> savedLanguage() {
  return languageChoice();
}
void chooseLanguage(std::optional<int> langNo) {
  languageChoice() = langNo;
}

std::string archiveLimitsPlace(const std::string& settingsFile) {
  return "fields 12 and 13 of line 1 of " + settingsFile;
}

namespace {

constexpr int kMaxElementCount = 200;
constexpr int kOldFileElementCount = 101;

std::string inQuotes(const std::string& text) {
  return "\"" + text + "\"";
}

int integerField(const std::string& text, const std::string& path, int line, const char* what) {
  int value = 0;
  if (!model::TryStrToInt(text, value))
    throw model::ParseError::expected(path, line, what, inQuotes(text));
  return value;
}

std::uint64_t limitField(const std::string& text, const std::string& path, const char* what) {
  const std::optional<std::uint64_t> value = model::wholeNumber<std::uint64_t>(text);
  if (!value || *value == 0) throw model::ParseError::expected(path, 1, what, inQuotes(text));
  return *value;
}

double realField(const std::string& text, const std::string& path, int line, const char* what) {
  try {
    return model::StrToFloatDot(text);
  } catch (const model::ConvertError&) {
    throw model::ParseError::expected(path, line, what, inQuotes(text));
  }
}

model::TRGB colourField(const std::string& text, const std::string& path, int line) {
  model::TRGB colour;
  if (!model::ParseRgb9(text, colour))
    throw model::ParseError::expected(path, line, "a colour RRRGGGBBB", inQuotes(text));
  return colour;
}

// The GAMESS program path may hold blanks; the CPU count and node list follow after commas.
void readGamessLine(const std::string& line, Settings& s, const std::string& path, int lineNo) {
  const std::size_t first = line.find(',');
  s.paths.GamessPath1 = line.substr(0, first);
  s.gamessCpus = 1;
  s.gamessNodes.clear();
  if (first == std::string::npos) return;
  const std::size_t second = line.find(',', first + 1);
  const std::string cpus =
      line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (!cpus.empty()) s.gamessCpus = integerField(cpus, path, lineNo, "the GAMESS CPU count");
  if (second != std::string::npos) s.gamessNodes = line.substr(second + 1);
}

// The GAMESS path's line carries the CPU count and nodes too, before the other paths' lines.
bool isGamessEntry(const model::ProgramPathEntry& entry) {
  return entry.field == &model::ProgramPaths::GamessPath1;
}

std::string number(double value) {
  // Round-trip text, so a value read back is the very double that was written.
  return model::FloatToStrRoundTrip(value);
}

std::string rgb9(const model::TRGB& c) {
  std::string out;
  for (int channel : {int{c.r}, int{c.g}, int{c.b}}) {
    // Three zero-padded digits per channel, the form ParseRgb9 reads back.
    out += static_cast<char>('0' + channel / 100);
    out += static_cast<char>('0' + channel / 10 % 10);
    out += static_cast<char>('0' + channel % 10);
  }
  return out;
}

// The file's last byte, or nothing for an empty file or one that cannot be read.
std::optional<char> lastByte(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return std::nullopt;
  in.seekg(-1, std::ios::end);
  char c = 0;
  if (!in.get(c)) return std::nullopt;
  return c;
}

// The settings of the file, with what it leaves out taken from the current ones; nothing for
// a missing file. An empty file or one cut short (as a full disk or a crash during a save
// leaves it, which the writer's line ends tell) is damaged: read as it stands it would put
// empty program paths in place of the user's.
}  // namespace

std::optional<Settings> readSettingsFile(const std::string& fileName, int part,
                                         const Settings& current,
                                         const std::string& programFolder) {
  if (!model::FileExists(fileName)) return std::nullopt;
  const std::optional<char> last = lastByte(fileName);
  if (!last)
    throw model::ParseError::expected(fileName, 1, "the atom capacity and the element count",
                                      "an empty file");
  model::TFileReader reader(fileName);
  Settings s = current;
  // What the file leaves out falls back to these defaults, not to what was loaded before.
  s.monomerFolder = programFolder + "xjo";
  s.polymerFolder = programFolder + "zpq";
  s.back = model::TRGB{200, 255, 255};
  s.back3D = model::TRGB{0, 26, 64};
  s.bond = model::TRGB{200, 200, 200};
  s.text = model::TRGB{0, 0, 0};
  std::string line;
  if (*last != '\n' && *last != '\r') {
    int lines = 0;
    while (reader.line_input(line)) ++lines;
    throw model::ParseError::expected(fileName, std::max(lines, 1), "a line end",
                                      "the end of the file (the file is cut short)");
  }
  if (!reader.line_input(line))
    throw model::ParseError::expected(fileName, 1, "the atom capacity and the element count",
                                      "an empty file");
  const std::vector<std::string> head = splitFields(line);
  if (head.size() < 2)
    throw model::ParseError::expected(fileName, 1, "the atom capacity and the element count",
                                      inQuotes(line));
  s.atomCapacity = integerField(head[0], fileName, 1, "the atom capacity");
  int count = integerField(head[1], fileName, 1, "the element count");
  // Files of older versions carried larger counts than their table; they hold 101 entries.
  const bool olderFile = count > kMaxElementCount;
  if (olderFile) count = kOldFileElementCount;
  if (count < 0) throw model::ParseError::expected(fileName, 1, "an element count", head[1]);
  for (std::size_t k = 0; k < s.checks.size() && k + 2 < head.size(); ++k)
    s.checks[k] = integerField(head[k + 2], fileName, 1, "a display check state");
  // The archive limits came after the check states; files of older versions end before them.
  constexpr std::size_t archiveField = 2 + kDisplayCheckCount;
  s.archiveMiB = kDefaultArchiveLimitMiB;
  s.archiveEntries = kDefaultArchiveEntryLimit;
  if (head.size() > archiveField)
    s.archiveMiB = limitField(head[archiveField], fileName,
                              "the result-archive size limit in MiB, a whole number above 0");
  if (head.size() > archiveField + 1)
    s.archiveEntries = limitField(head[archiveField + 1], fileName,
                                  "the result-archive entry limit, a whole number above 0");
  // A file without the language keeps the choice there is: a profile or the shipped table
  // loaded later does not undo the user's.
  if (head.size() > archiveField + 2) {
    const int language = integerField(head[archiveField + 2], fileName, 1, "the language");
    if (language < 0 || language > 2)
      throw model::ParseError::expected(fileName, 1, "the language 0, 1 or 2",
                                        inQuotes(head[archiveField + 2]));
    s.language = language;
  }

  s.elements.clear();
  // Files of older versions give a count beyond their table: the table ends at the first
  // line that does not start with the next index, and that line is the colour line.
  bool pending = false;
  while (static_cast<int>(s.elements.size()) < count && reader.line_input(line)) {
    const int lineNo = reader.lineNumber();
    const std::vector<std::string> f = splitFields(line);
    if (f.empty() || f[0] != std::to_string(s.elements.size())) {
      pending = true;
      break;
    }
    if (f.size() < 6)
      throw model::ParseError::expected(fileName, lineNo,
                                        "index, symbol, radius, colour, mass and covalent radius",
                                        std::to_string(f.size()) + " fields");
    if (f[3].size() != 9)
      throw model::ParseError::expected(fileName, lineNo, "a colour RRRGGGBBB", inQuotes(f[3]));
    ElementLine e;
    e.symbol = f[1];
    e.radius = realField(f[2], fileName, lineNo, "a radius");
    e.colour = colourField(f[3], fileName, lineNo);
    e.mass = realField(f[4], fileName, lineNo, "a mass");
    e.covalentRadius = realField(f[5], fileName, lineNo, "a covalent radius");
    if (f.size() > 6) e.type = f[6];
    s.elements.push_back(e);
  }
  // The table ends at its count or at the line after it; the file's end inside it is a cut
  // (an older file's table may end anywhere).
  if (!pending && !olderFile && static_cast<int>(s.elements.size()) < count)
    throw model::ParseError::expected(
        fileName, reader.lineNumber() + 1,
        "element " + std::to_string(s.elements.size()) + " of " + std::to_string(count),
        "the end of the file (the file is cut short)");
  if (part == LoadElementTable) return s;

  // Each later line is optional: the file may end before it, and then the value stays.
  // The line that ended the element table early is the colour line, already read.
  bool more = pending || reader.line_input(line);
  if (more) {
    s.back = colourField(line, fileName, reader.lineNumber());
    // One line holds the 2-D and then the 3-D background; older files have only the first.
    s.back3D = model::TRGB{0, 26, 64};
    if (line.size() >= 18) s.back3D = colourField(line.substr(9), fileName, reader.lineNumber());
    more = reader.line_input(line);
  }
  for (model::TRGB* colour : {&s.bond, &s.text}) {
    if (!more) break;
    *colour = colourField(line, fileName, reader.lineNumber());
    more = reader.line_input(line);
  }
  if (more) {
    readGamessLine(line, s, fileName, reader.lineNumber());
    more = reader.line_input(line);
  }
  for (const model::ProgramPathEntry& entry : model::ProgramPathTable()) {
    if (!more) break;
    // The GAMESS path had a line of its own, before the others.
    if (isGamessEntry(entry)) continue;
    s.paths.*(entry.field) = line;
    more = reader.line_input(line);
  }
  for (std::string* folder : {&s.monomerFolder, &s.polymerFolder}) {
    if (!more) break;
    // An empty line stands for the default folder, as the writer stores it.
    if (!line.empty()) *folder = line;
    more = reader.line_input(line);
  }
  if (part != LoadAllButRecentFiles) {
    // A file that lists recent files replaces the list; one that ends before them keeps it.
    if (more) s.recent.clear();
    for (; more; more = reader.line_input(line))
      if (!line.empty() && s.recent.size() < static_cast<std::size_t>(model::kRecentFileCount))
        s.recent.push_back(line);
  }
  return s;
}

namespace {

template <typename T>
void pick(T& merged, const T& mine, const T& base, const T& theirs) {
  // Three-way: a value this instance left alone takes the file's, so another instance's change
  // survives, while this instance's own change wins.
  merged = mine == base ? theirs : mine;
}

// The recent files this instance opened since the base come first, then those the other
// instances opened, then the rest of the file's list: an entry counts as opened when it
// stands higher in a list than in the base (or is new there).
std::vector<std::string> mergeRecent(const std::vector<std::string>& mine,
                                     const std::vector<std::string>& base,
                                     const std::vector<std::string>& theirs) {
  // The place of a name in a list; one not there stands below every entry.
  const auto at = [](const std::vector<std::string>& list, const std::string& name) {
    const auto found = std::find(list.begin(), list.end(), name);
    return found == list.end() ? std::numeric_limits<std::size_t>::max()
                               : static_cast<std::size_t>(found - list.begin());
  };
  std::vector<std::string> out;
  const auto add = [&](const std::string& name) {
    if (std::find(out.begin(), out.end(), name) == out.end() &&
        out.size() < static_cast<std::size_t>(model::kRecentFileCount))
      out.push_back(name);
  };
  for (const auto* list : {&mine, &theirs})
    for (std::size_t i = 0; i < list->size(); ++i)
      if (at(base, (*list)[i]) > i) add((*list)[i]);
  for (const std::string& name : theirs) add(name);
  return out;
}

}  // namespace

Settings mergeSettings(const Settings& mine, const Settings& base, const Settings& theirs) {
  Settings m;
  pick(m.atomCapacity, mine.atomCapacity, base.atomCapacity, theirs.atomCapacity);
  pick(m.checks, mine.checks, base.checks, theirs.checks);
  pick(m.archiveMiB, mine.archiveMiB, base.archiveMiB, theirs.archiveMiB);
  pick(m.archiveEntries, mine.archiveEntries, base.archiveEntries, theirs.archiveEntries);
  pick(m.language, mine.language, base.language, theirs.language);
  pick(m.elements, mine.elements, base.elements, theirs.elements);
  pick(m.back, mine.back, base.back, theirs.back);
  pick(m.back3D, mine.back3D, base.back3D, theirs.back3D);
  pick(m.bond, mine.bond, base.bond, theirs.bond);
  pick(m.text, mine.text, base.text, theirs.text);
  for (const model::ProgramPathEntry& entry : model::ProgramPathTable())
    pick(m.paths.*(entry.field), mine.paths.*(entry.field), base.paths.*(entry.field),
         theirs.paths.*(entry.field));
  pick(m.gamessCpus, mine.gamessCpus, base.gamessCpus, theirs.gamessCpus);
  pick(m.gamessNodes, mine.gamessNodes, base.gamessNodes, theirs.gamessNodes);
  pick(m.monomerFolder, mine.monomerFolder, base.monomerFolder, theirs.monomerFolder);
  pick(m.polymerFolder, mine.polymerFolder, base.polymerFolder, theirs.polymerFolder);
  m.recent = mergeRecent(mine.recent, base.recent, theirs.recent);
  return m;
}

std::string settingsText(const Settings& s, const std::string& programFolder) {
  std::string out;
  const auto put = [&out](const std::string& line) {
    out += line;
    out += "\r\n";
  };
  std::string head = std::to_string(s.atomCapacity) + " " + std::to_string(s.elements.size());
  for (int check : s.checks) head += " " + std::to_string(check);
  head += " " + std::to_string(s.archiveMiB) + " " + std::to_string(s.archiveEntries);
  if (s.language) head += " " + std::to_string(*s.language);
  put(head);
  for (std::size_t i = 0; i < s.elements.size(); ++i) {
    const ElementLine& e = s.elements[i];
    std::string line = std::to_string(i) + " " + e.symbol + " " + number(e.radius) + " " +
                       rgb9(e.colour) + " " + number(e.mass) + " " + number(e.covalentRadius);
    if (!e.type.empty()) line += " " + e.type;
    put(line);
  }
  put(rgb9(s.back) + rgb9(s.back3D));
  put(rgb9(s.bond));
  put(rgb9(s.text));
  put(s.paths.GamessPath1 + "," + std::to_string(s.gamessCpus) + "," + s.gamessNodes);
  for (const model::ProgramPathEntry& entry : model::ProgramPathTable())
    if (!isGamessEntry(entry)) put(s.paths.*(entry.field));
  // The default folders are stored as empty lines, so that the file stays right when the
  // program folder moves.
  put(s.monomerFolder == programFolder + "xjo" ? std::string() : s.monomerFolder);
  put(s.polymerFolder == programFolder + "zpq" ? std::string() : s.polymerFolder);
  // A name holding a line break would read back as two entries.
  for (const std::string& path : s.recent)
    if (path.find_first_of("\r\n") == std::string::npos) put(path);
  return out;
}

}  // namespace fileio
