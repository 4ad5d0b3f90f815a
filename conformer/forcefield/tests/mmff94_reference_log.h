// The logs of MMFF94's reference implementation on its validation suite, read into terms
// keyed by atom numbers: per molecule the total, van der Waals and electrostatic energies,
// and every bond, angle, stretch-bend, out-of-plane and torsion row with its types.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <istream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace conformer::forcefield::testing {

// One row of a term table. Atoms are the molecule's 1-based atom numbers in the row's
// order; values are the row's numbers after the class column (after the types for the
// out-of-plane rows, which have no class).
struct LogRow {
  std::vector<int> atoms;
  std::vector<int> types;
  int termClass = 0;
  std::vector<double> values;
};

enum class LogTable { Bond, Angle, StretchBend, OutOfPlane, Torsion };
constexpr std::size_t kLogTables = 5;

struct LogMolecule {
  std::string name;
  double total = 0.0;
  double vdw = 0.0;
  double electrostatic = 0.0;
  // The "TOTAL ... STRAIN ENERGY" of each table (0 when the log has no table).
  std::array<double, kLogTables> tableTotals{};
  std::array<std::vector<LogRow>, kLogTables> rows;
  // The MMFF type of each atom that some row names, by atom number.
  std::map<int, int> types;
  // Rows whose words did not fit the table's layout.
  std::vector<std::string> unreadRows;
};

namespace log_detail {

struct Layout {
  const char* heading;
  const char* totalLine;
  int names;  // atom-name words, "#n" words left out
  int hashes;
  int types;
  bool hasClass;
  int values;
};

// The words of each table's rows: the atoms' names, "#n" after some of them, the types, the
// class and the numbers.
constexpr Layout kLayouts[kLogTables] = {
    {"B O N D   S T R E T C H I N G", "TOTAL BOND STRAIN ENERGY", 2, 2, 2, true, 5},
    {"A N G L E   B E N D I N G", "TOTAL ANGLE STRAIN ENERGY", 3, 1, 3, true, 5},
    {"S T R E T C H   B E N D I N G", "TOTAL STRETCH-BEND STRAIN ENERGY", 3, 1, 3, true, 5},
    {"O U T - O F - P L A N E", "TOTAL OUT-OF-PLANE STRAIN ENERGY", 4, 1, 4, false, 3},
    {"T O R S I O N A L", "TOTAL TORSION STRAIN ENERGY", 4, 2, 4, true, 5},
};

// The words of a line, up to the longest row's count (more make the row unreadable).
struct Words {
  static constexpr std::size_t kMost = 20;
  std::array<std::string_view, kMost> word;
  std::size_t count = 0;
};

inline Words wordsOf(std::string_view line) {
  Words words;
  std::size_t at = 0;
  while (words.count < Words::kMost) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    words.word[words.count++] = line.substr(at, end - at);
    at = end;
  }
  return words;
}

template <class Number>
bool readNumber(std::string_view word, Number& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

inline double numberAfter(std::string_view line, std::size_t from) {
  const Words words = wordsOf(line.substr(std::min(from, line.size())));
  double v = 0.0;
  if (words.count > 0) readNumber(words.word[0], v);
  return v;
}

// A row's words into names (with the number of each "#n" word, 0 where none follows) and
// the rest; false when the words do not fit the layout.
inline bool readRow(std::string_view line, const Layout& layout, LogRow& row,
                    std::vector<std::pair<std::string_view, int>>& named) {
  const Words all = wordsOf(line);
  const auto& words = all.word;
  const std::size_t expected = static_cast<std::size_t>(
      layout.names + layout.hashes + layout.types + (layout.hasClass ? 1 : 0) + layout.values);
  if (all.count != expected) return false;
  std::size_t w = 0;
  named.clear();
  while (static_cast<int>(named.size()) < layout.names) {
    named.emplace_back(words[w++], 0);
    if (w < all.count && words[w][0] == '#' &&
        !readNumber(words[w++].substr(1), named.back().second))
      return false;
  }
  if (w != static_cast<std::size_t>(layout.names + layout.hashes)) return false;
  row.types.assign(static_cast<std::size_t>(layout.types), 0);
  for (int& t : row.types)
    if (!readNumber(words[w++], t)) return false;
  if (layout.hasClass && !readNumber(words[w++], row.termClass)) return false;
  row.values.reserve(all.count - w);
  for (; w < all.count; ++w)
    if (!readNumber(words[w], row.values.emplace_back())) return false;
  return true;
}

}  // namespace log_detail

// Every molecule of the log, in its order.
inline std::vector<LogMolecule> readReferenceLog(std::istream& in) {
  using namespace log_detail;
  std::vector<LogMolecule> molecules;
  int table = -1;
  bool expectName = true;
  // Each row's atom names (with the "#n" that follows some), resolved once the molecule's
  // rows have all been read: a name without a number takes the one another row gave it.
  std::map<std::string_view, int> numbers;
  std::array<std::vector<std::vector<std::pair<std::string_view, int>>>, kLogTables> names;
  auto resolve = [&] {
    if (molecules.empty()) return;
    LogMolecule& m = molecules.back();
    for (std::size_t t = 0; t < kLogTables; ++t) {
      for (std::size_t r = 0; r < names[t].size(); ++r) {
        LogRow& row = m.rows[t][r];
        row.atoms.reserve(names[t][r].size());
        for (std::size_t a = 0; a < names[t][r].size(); ++a) {
          const auto& [name, number] = names[t][r][a];
          const auto found = numbers.find(name);
          const int atom = number != 0 ? number : (found != numbers.end() ? found->second : 0);
          row.atoms.push_back(atom);
          if (atom != 0) m.types[atom] = row.types[a];
        }
      }
      names[t].clear();
    }
    numbers.clear();
  };
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line(text.data() + from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("****")) {
      resolve();
      expectName = true;
      table = -1;
      continue;
    }
    if (expectName) {
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      molecules.emplace_back();
      molecules.back().name = std::string(line.substr(0, line.find_last_not_of(' ') + 1));
      expectName = false;
      continue;
    }
    LogMolecule& m = molecules.back();
    if (line.rfind("Total ENERGY (Kcal)", 0) == 0) {
      m.total = numberAfter(line, 19);
      continue;
    }
    if (line.starts_with("Net vdW")) {
      m.vdw = numberAfter(line, 7);
      continue;
    }
    if (line.starts_with("Electrostatic")) {
      m.electrostatic = numberAfter(line, 13);
      continue;
    }
    bool heading = false;
    for (std::size_t t = 0; t < kLogTables; ++t) {
      if (line.starts_with(kLayouts[t].heading)) {
        table = static_cast<int>(t);
        heading = true;
      } else if (line.starts_with(kLayouts[t].totalLine)) {
        m.tableTotals[t] = numberAfter(line, line.find('=') + 1);
        table = -1;
        heading = true;
      }
    }
    if (heading || table < 0) continue;
    // Data rows are the only ones with "#" but no column title.
    if (line.find('#') == std::string::npos || line.find("ATOM") != std::string::npos) continue;
    const Layout& layout = kLayouts[table];
    LogRow row;
    std::vector<std::pair<std::string_view, int>> named;
    if (!readRow(line, layout, row, named)) {
      m.unreadRows.emplace_back(line);
      continue;
    }
    for (const auto& [name, number] : named)
      if (number != 0) numbers[name] = number;
    m.rows[table].push_back(std::move(row));
    names[table].push_back(std::move(named));
  }
  resolve();
  return molecules;
}

}  // namespace conformer::forcefield::testing
