#include "analysis/cubegen/basis_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engines/qm/library_core_potentials.h"
#include "fileio/text_fields.h"
#include "model/element_symbols.h"

namespace cubegen {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

int angularMomentumOf(const std::string& type) {
  // The spectroscopic letters skip j: k, l and m are 7, 8 and 9, which the largest sets of the
  // library reach.
  static const std::string kLetters = "spdfghiklm";
  if (type.size() != 1) return -1;
  const std::size_t at = kLetters.find(static_cast<char>(std::tolower(type[0])));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::map<int, std::vector<Shell>> readLibraryBasis(const std::string& folder,
                                                   const std::string& label,
                                                   const std::vector<int>& elements) {
  const std::string name = libraryFileOf(label);
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  if (name.empty() || !std::filesystem::is_regular_file(path))
    throw std::runtime_error("basis set \"" + label + "\" is not in the basis-set library " +
                             folder);
  const std::set<int> wanted(elements.begin(), elements.end());
  // A file may hold several sets, each entry tagged element and set ("H_Def2-SV(P)" before
  // "H_Def2-SVP" in def2-svp): the entries of the wanted elements by set name.
  struct Entry {
    std::string set;
    std::vector<Shell> shells;
  };
  std::map<int, std::vector<Entry>> entries;
  fileio::LineSource in(path.string());
  std::vector<Shell>* current = nullptr;  // inside a wanted element's entry
  std::size_t shell = 0;  // the first shell of the current block, with its column copies after it
  bool inShell = false;
  bool lShell = false;  // the current shell was headed "L"
  for (std::string line; in.next(line);) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.empty() || f[0][0] == '#') continue;
    if (lower(f[0]) == "basis" && f.size() >= 2) {
      // basis "O_LANL2DZ ECP" SPHERICAL: the element symbol before the underscore, the set
      // after it; the quotes hold blanks.
      const std::size_t open = line.find('"'), close = line.find('"', open + 1);
      const std::string tag = open != std::string::npos && close != std::string::npos
                                  ? line.substr(open + 1, close - open - 1)
                                  : f[1];
      const std::size_t underscore = tag.find('_');
      const int e = model::SymbolToAtomicNumber(tag.substr(0, underscore));
      current = nullptr;
      if (wanted.count(e)) {
        entries[e].push_back(
            {underscore == std::string::npos ? std::string() : lower(tag.substr(underscore + 1)),
             {}});
        current = &entries[e].back().shells;
      }
      inShell = false;
      continue;
    }
    if (lower(f[0]) == "end") {
      current = nullptr;
      inShell = false;
      continue;
    }
    if (!current) continue;
    std::vector<Shell>& shells = *current;
    if (std::isalpha(static_cast<unsigned char>(f[0][0]))) {
      // "O    SP": a new shell of the element.
      if (f.size() != 2) in.fail("an element and a shell type", fileio::quotedText(line));
      const std::string type = lower(f[1]);
      Shell s;
      // "L" is Pople's SP shell in Gaussian's format but l = 8 in NWChem's library: the
      // coefficient columns tell, at the shell's first exponent.
      if (type == "sp") {
        s.l = 1;
        s.withS = true;
      } else {
        s.l = angularMomentumOf(type);
        if (s.l < 0) in.fail("a shell type (S, P, D, F, G, H, I, K, L, M or SP)", f[1]);
      }
      shell = shells.size();
      shells.push_back(s);
      inShell = true;
      lShell = type == "l";
      continue;
    }
    if (!inShell) in.fail("a shell line before the exponents", fileio::quotedText(line));
    if (f.size() < 2) in.fail("an exponent and its coefficients", fileio::quotedText(line));
    const double exponent = in.real(f[0], "an exponent");
    const std::size_t columns = f.size() - 1;
    if (shells[shell].l == 8 && shells[shell].exponents.empty() && columns == 2 && lShell) {
      shells[shell].l = 1;
      shells[shell].withS = true;
    }
    if (shells[shell].withS) {
      if (columns != 2) in.fail("an exponent, an s and a p coefficient", fileio::quotedText(line));
      shells[shell].exponents.push_back(exponent);
      shells[shell].sCoefficients.push_back(in.real(f[1], "a coefficient"));
      shells[shell].coefficients.push_back(in.real(f[2], "a coefficient"));
      continue;
    }
    // Further columns are general contractions: NWChem makes one shell of each column, in the
    // columns' order, all sharing the exponents.
    if (shells[shell].exponents.empty())
      for (std::size_t c = 1; c < columns; ++c) shells.push_back(shells[shell]);
    if (shell + columns != shells.size())
      in.fail(std::to_string(shells.size() - shell) + " coefficients", std::to_string(columns));
    for (std::size_t c = 0; c < columns; ++c) {
      shells[shell + c].exponents.push_back(exponent);
      shells[shell + c].coefficients.push_back(in.real(f[c + 1], "a coefficient"));
    }
  }
  // NWChem takes the entry of the set's own name, as the label spells it or as its file name
  // does ("LANL2DZ" for "LANL2DZ ECP"), else the element's first.
  std::map<int, std::vector<Shell>> out;
  for (auto& [e, list] : entries) {
    const Entry* chosen = &list.front();
    for (const Entry& entry : list)
      if (entry.set == lower(label)) {
        chosen = &entry;
        break;
      }
    if (chosen->set != lower(label))
      for (const Entry& entry : list)
        if (libraryFileOf(entry.set) == name) {
          chosen = &entry;
          break;
        }
    out[e] = chosen->shells;
  }
  for (const int e : wanted)
    if (!out.count(e) || out[e].empty())
      throw std::runtime_error("basis set \"" + label + "\" of the library " + folder + " has no " +
                               model::AtomicNumberToSymbol(e));
  return out;
}

std::map<int, int> coreElectrons(const std::string& folder, const std::string& label) {
  return qm::libraryCorePotentials(folder, label).coreElectrons;
}

}  // namespace cubegen
