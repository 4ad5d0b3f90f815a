#include "molfile/sybyl_types.h"

#include <cctype>
#include <map>

namespace molfile {

namespace {

// Hybridization codes 4 sp3, 5 sp2, 6 sp, and 7 where none applies. The query types (ANY,
// HEV, Het, HAL) stand for no one element and read as 0.
constexpr SybylType kTypes[] = {
    {"C.3 C3", 6, 4, 0, 0, 4},
    {"C.2 C2", 6, 5, 0, 0, 3},
    {"C.ar Car", 6, 5, 0, 0, 3},
    {"C.1 C1", 6, 6, 0, 0, 2},
    {"N.3 N3", 7, 4, 0, 1, 4},
    {"N.2 N2", 7, 5, 0, 1, 3},
    {"N.1 N1", 7, 6, 0, 1, 2},
    {"O.3 O3", 8, 4, 0, 2, 4},
    {"O.2 O2", 8, 5, 0, 2, 3},
    {"S.3 S3", 16, 4, 0, 2, 4},
    {"N.ar Nar", 7, 5, 0, 1, 3},
    {"P.3 P3", 15, 4, 0, 0, 4},
    {"H", 1, 4, 0, 0, 1},
    {"Br BR", 35, 4, 0, 3, 4},
    {"Cl CL", 17, 4, 0, 3, 4},
    {"F", 9, 4, 0, 3, 4},
    {"I", 53, 4, 0, 3, 4},
    {"S.2 S2 S.1", 16, 5, 0, 2, 4},
    {"N.pl3 Npl3", 7, 4, 0, 0, 3},
    {"LP Lp", 0, 7, 0, 0, 1},
    {"Na NA", 11, 7, 1, 0, 0},
    {"K", 19, 7, 1, 0, 0},
    {"Ca CA", 20, 7, 2, 0, 0},
    {"Li LI", 3, 7, 1, 0, 0},
    {"Al AL", 13, 7, 0, 0, 3},
    {"Du DU Du.C", 0, 7, 0, 0, 0},
    {"Si SI", 14, 4, 0, 0, 4},
    {"N.am Nam", 7, 4, 0, 0, 3},
    {"S.o SO", 16, 4, 0, 1, 4},
    {"S.o2 SO2", 16, 4, 0, 0, 4},
    {"N.4 N3+", 7, 4, 1, 0, 4},
    {"O.co2", 8, 5, 0, 2, 3},
    {"C.cat", 6, 7, 1, 0, 3},
    // The water-model types of SPC and TIP3P water.
    {"H.spc", 1, 4, 0, 0, 2},
    {"O.spc", 8, 4, 0, 2, 4},
    {"H.t3p", 1, 4, 0, 0, 2},
    {"O.t3p", 8, 4, 0, 2, 4},
    {"ANY An Any", 0, 7, 0, 0, 0},
    {"HEV hv hev Hev", 0, 7, 0, 0, 0},
    {"Het Ht het", 0, 7, 0, 0, 0},
    {"HAL hl hal Ha Hal", 0, 7, 0, 0, 0},
    {"Mg MG", 12, 7, 0, 0, 2},
    {"Cr.oh", 24, 7, 0, 0, 6},
    {"Cr.th Cr", 24, 7, 0, 0, 4},
    {"Se SE", 34, 7, 0, 0, 6},
    {"Fe FE", 26, 7, 0, 0, 6},
    {"Cu CU", 29, 7, 0, 0, 6},
    {"Zn ZN", 30, 7, 0, 0, 6},
    {"Sn SN", 50, 7, 0, 0, 6},
    {"Mo MO", 42, 7, 0, 0, 6},
    {"Mn MN", 25, 7, 0, 0, 6},
    {"Co.oh Co CO", 27, 7, 0, 0, 6},
};

const std::map<std::string, const SybylType*, std::less<>>& byName() {
  static const std::map<std::string, const SybylType*, std::less<>> table = [] {
    std::map<std::string, const SybylType*, std::less<>> t;
    // The rows share no spelling; the first to claim one would keep it.
    for (const SybylType& row : kTypes)
      for (const std::string& name : sybylTypeNames(row)) t.emplace(name, &row);
    return t;
  }();
  return table;
}

}  // namespace

std::span<const SybylType> sybylTypes() {
  return kTypes;
}

std::vector<std::string> sybylTypeNames(const SybylType& row) {
  std::vector<std::string> list;
  std::string word;
  for (const char* c = row.names;; ++c) {
    if (*c == ' ' || *c == '\0') {
      if (!word.empty()) list.push_back(word);
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  return list;
}

const SybylType* findSybylType(std::string_view type) {
  const auto& table = byName();
  if (const auto found = table.find(type); found != table.end()) return found->second;
  std::string folded(type);
  for (std::size_t k = 1; k < folded.size(); ++k)
    folded[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(folded[k])));
  const auto found = table.find(folded);
  return found == table.end() ? nullptr : found->second;
}

int Mol2AtomElements::ofType(std::string_view type) const {
  const std::string text(type);
  const int byLetters = m_names.index(text);
  const SybylType* row = findSybylType(type);
  if (!row) return byLetters;
  // A dummy, a lone pair or a query type stands for no one element, though its letters may name
  // one ("Hal" and "Het" would read as hydrogen and helium): the atom's name decides, as it always
  // has for Du (Open Babel takes the name for Du alone, and makes the query types dummies
  // whatever their names).
  if (row->element == 0) return 0;
  // Some spellings of the table name another element by their letters ("Car", "Nam" and "Npl3"
  // would read as calcium, sodium and neptunium).
  if (row->element == byLetters || m_names.symbol(row->element).empty()) return byLetters;
  return row->element;
}

int Mol2AtomElements::of(std::string_view type, std::string_view name) {
  int element = -1;
  for (const Entry& entry : m_entries)
    if (entry.type == type) {
      element = entry.element;
      break;
    }
  if (element < 0) {
    element = ofType(type);
    // A file giving each atom a type of its own would make the search grow with the file.
    constexpr std::size_t kMostRemembered = 64;
    if (m_entries.size() < kMostRemembered) m_entries.push_back({std::string(type), element});
  }
  return element > 0 ? element : m_names.index(std::string(name));
}

}  // namespace molfile
