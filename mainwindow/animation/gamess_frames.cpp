#include "mainwindow/animation/gamess_frames.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace animation {

namespace {

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

bool sameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == '\0';
}

int elementBySymbol(const std::string& symbol) {
  const int e = model::ElementIndexOf(symbol);
  return e < 0 ? 0 : e;
}

// Skips up to `count` lines; false when the file ends first.
bool skip(fileio::LineSource& in, int count) {
  std::string line;
  for (int i = 0; i < count; ++i)
    if (!in.next(line)) return false;
  return true;
}

}  // namespace

std::string CleanFragmentSymbol(const std::string& name) {
  std::string symbol = name;
  // Fragment atoms carry names like "ZO1": without the Z and the numbering the rest is the
  // symbol.
  if (!symbol.empty() && symbol[0] == 'Z') symbol = symbol.substr(1, 3);
  if (symbol.size() > 2) symbol.resize(2);
  if (symbol.size() == 2 && std::isdigit(static_cast<unsigned char>(symbol[1]))) symbol.resize(1);
  return symbol;
}

bool ReadGamessGeometryFrame(fileio::LineSource& in) {
  std::string line;
  for (;;) {
    if (!in.next(line)) return false;
    if (has(line, "COORDINATES OF ALL ATOMS ARE") || has(line, "SURFACE MAPPING GEOMETRY")) {
      // The column titles and a rule come before the atoms.
      (void)skip(in, 2);
      break;
    }
    if (has(line, "----- RESTART INFORMATION")) {
      (void)skip(in, 1);
      break;
    }
  }
  fileio::MoleculeData m;
  // Every frame is of the run the import took the charge from.
  m.charge = model::Store().MolCharge;
  bool fragment = false;
  std::vector<std::string> tokens;
  int n = 0;
  while (in.next(line)) {
    model::SplitTokens(3, line, tokens, n, 20);
    // Tokens count from 1: the first is the atom's label.
    std::string symbol = tokens[1];
    if (fragment) symbol = CleanFragmentSymbol(symbol);
    // A blank line, a STEP line or $END ends the geometry.
    if (symbol.empty() || has(line, "STEP") || sameIgnoringCase(symbol, "$end")) break;
    if (has(line, "COORDINATES OF FRAGMENT")) {
      fragment = true;
      continue;
    }
    // Fragment blocks carry multipole, rule and name lines between their atoms.
    if (fragment &&
        (has(line, "MULTIPOLE") || has(line, "---------------") || has(line, "FRAGNAME")))
      continue;
    // Fewer than four tokens cannot hold a symbol and three coordinates.
    if (n < 4 || !model::IsDecimalNumber(tokens[2])) break;
    fileio::MoleculeAtom a;
    const auto at = [&](int i) { return tokens[static_cast<std::size_t>(i)]; };
    // The coordinates are the last three tokens, whatever stands before them.
    a.x = in.real(at(n - 2), "the x coordinate");
    a.y = in.real(at(n - 1), "the y coordinate");
    a.z = in.real(at(n), "the z coordinate");
    // With five or more tokens the nuclear charge stands before the coordinates and names the
    // element more surely than the label.
    if (n >= 5) {
      const double charge = in.real(at(n - 3), "the nuclear charge");
      const long element = std::lround(charge);
      if (element < 0 || element >= model::nel)
        in.fail("a nuclear charge of the element table", "\"" + at(n - 3) + "\"");
      a.element = static_cast<int>(element);
      a.symbol = model::ElementSymbol[a.element];
    } else {
      a.element = elementBySymbol(symbol);
      a.symbol = symbol;
    }
    m.atoms.push_back(std::move(a));
  }
  fileio::storeMolecule(m);
  return true;
}

void ReadGamessSurfaceFrame(fileio::LineSource& in) {
  (void)skip(in, 3);
  fileio::MoleculeData m;
  // Every frame is of the run the import took the charge from.
  m.charge = model::Store().MolCharge;
  std::string line;
  while (in.next(line)) {
    // A line opening with " -" is the rule that closes the table.
    if (line.rfind(" -", 0) == 0) break;
    std::string rest = line, token;
    model::CutToken(rest, token);
    const std::string symbol = model::Trim(token);
    if (symbol.empty()) break;
    fileio::MoleculeAtom a;
    model::CutToken(rest, token);
    a.x = in.real(token, "the x coordinate");
    model::CutToken(rest, token);
    a.y = in.real(token, "the y coordinate");
    model::CutToken(rest, token);
    a.z = in.real(token, "the z coordinate");
    a.symbol = symbol;
    // The table may name an atom by its type name; the plain symbol is the fallback.
    a.element = -1;
    for (int e = 0; e < model::nel && a.element < 0; ++e)
      if (model::ElementTypeName[e] == symbol) {
        a.element = e;
        a.symbol = model::ElementSymbol[e];
      }
    if (a.element < 0) a.element = elementBySymbol(symbol);
    m.atoms.push_back(std::move(a));
  }
  fileio::storeMolecule(m);
}

}  // namespace animation
