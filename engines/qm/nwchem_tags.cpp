#include "engines/qm/nwchem_tags.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "model/element_table.h"
#include "model/run_time_text.h"

namespace qm {

namespace {

// The element names NWChem takes for tags ("carbon", "Carbon1"), by atomic number from 1.
const char* const kElementNames[] = {
    "hydrogen",     "helium",        "lithium",     "beryllium",   "boron",        "carbon",
    "nitrogen",     "oxygen",        "fluorine",    "neon",        "sodium",       "magnesium",
    "aluminum",     "silicon",       "phosphorus",  "sulfur",      "chlorine",     "argon",
    "potassium",    "calcium",       "scandium",    "titanium",    "vanadium",     "chromium",
    "manganese",    "iron",          "cobalt",      "nickel",      "copper",       "zinc",
    "gallium",      "germanium",     "arsenic",     "selenium",    "bromine",      "krypton",
    "rubidium",     "strontium",     "yttrium",     "zirconium",   "niobium",      "molybdenum",
    "technetium",   "ruthenium",     "rhodium",     "palladium",   "silver",       "cadmium",
    "indium",       "tin",           "antimony",    "tellurium",   "iodine",       "xenon",
    "cesium",       "barium",        "lanthanum",   "cerium",      "praseodymium", "neodymium",
    "promethium",   "samarium",      "europium",    "gadolinium",  "terbium",      "dysprosium",
    "holmium",      "erbium",        "thulium",     "ytterbium",   "lutetium",     "hafnium",
    "tantalum",     "tungsten",      "rhenium",     "osmium",      "iridium",      "platinum",
    "gold",         "mercury",       "thallium",    "lead",        "bismuth",      "polonium",
    "astatine",     "radon",         "francium",    "radium",      "actinium",     "thorium",
    "protactinium", "uranium",       "neptunium",   "plutonium",   "americium",    "curium",
    "berkelium",    "californium",   "einsteinium", "fermium",     "mendelevium",  "nobelium",
    "lawrencium",   "rutherfordium", "dubnium",     "seaborgium",  "bohrium",      "hassium",
    "meitnerium",   "darmstadtium",  "roentgenium", "copernicium", "nihonium",     "flerovium",
    "moscovium",    "livermorium",   "tennessine",  "oganesson"};

}  // namespace

std::pair<int, std::string> elementOfNwchemTag(const std::string& tag) {
  const std::string t = model::LowerCase(tag);
  if (t.rfind("bq", 0) == 0) return {model::kFirstDummyElement, "Bq"};
  std::size_t letters = 0;
  while (letters < tag.size() && std::isalpha(static_cast<unsigned char>(tag[letters]))) ++letters;
  // A whole name comes before its first letters ("carbon" is no calcium).
  const std::string word = t.substr(0, letters);
  for (int z = 1; z <= 118; ++z)
    if (word == kElementNames[z - 1] && z < model::kFirstDummyElement)
      return {z, model::ElementSymbol[z]};
  for (std::size_t n = std::min<std::size_t>(letters, 2); n > 0; --n) {
    const int e = model::ElementIndexOf(tag.substr(0, n));
    // "X1" is a dummy centre, "Xe" xenon.
    if (e > 0 && e < model::kFirstDummyElement && !(t[0] == 'x' && n == 1))
      return {e, model::ElementSymbol[e]};
  }
  if (!t.empty() && t[0] == 'x') return {111, "X"};
  return {0, tag};
}

fileio::MoleculeAtom nwchemAtomOfTag(const std::string& tag) {
  fileio::MoleculeAtom a;
  std::tie(a.element, a.symbol) = elementOfNwchemTag(tag);
  if (!model::SameText(tag, a.symbol)) a.symbol = tag;
  return a;
}

std::string nwchemTagOf(const fileio::MoleculeAtom& a) {
  const bool tag =
      !a.symbol.empty() && std::none_of(a.symbol.begin(), a.symbol.end(), [](unsigned char c) {
        return std::isspace(c) || c == '#' || c == ';' || c == '"';
      });
  if (tag && elementOfNwchemTag(a.symbol).first == a.element) return a.symbol;
  return a.element > 0 ? model::ElementSymbol[a.element] : std::string("X");
}

}  // namespace qm
