#include "engines/qm/gamess_input.h"

#include <string>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "fileio/mopac_geometry.h"
#include "fileio/spin_state.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "model/units.h"

namespace qm {

using fileio::LineSource;
using fileio::MoleculeAtom;
using fileio::MoleculeData;

namespace {

constexpr const char* kCrLf = "\r\n";

std::string upper(const std::string& text) {
  return model::UpperCase(model::Trim(text));
}

bool startsGroup(const std::string& line, const std::string& name) {
  const std::string t = upper(line);
  // The name must stand as a word, so "$DATA" does not match "$DATAS".
  return t.rfind(name, 0) == 0 && (t.size() == name.size() || t[name.size()] == ' ');
}

// A group may close on the line that opens it, as most one-line groups do.
bool endsGroup(const std::string& line) {
  const std::string t = upper(line);
  return t.find("$END") != std::string::npos;
}

}  // namespace

MoleculeData readGamessInputFile(const std::string& path, std::string& keywords) {
  LineSource in(path);
  return readGamessInput(in, keywords);
}

MoleculeData readGamessInput(LineSource& in, std::string& keywords) {
  std::string tail;
  return readGamessInput(in, keywords, tail);
}

MoleculeData readGamessInput(LineSource& in, std::string& keywords, std::string& tail) {
  const std::string& path = in.path();
  keywords.clear();
  tail.clear();
  MoleculeData m;
  std::string line;
  bool dataRead = false, bohr = false, inGroup = false, zmatrix = false;
  while (in.next(line)) {
    if (dataRead) {
      // The groups after the molecule ($VEC, $HESS, ...) are the text written after it.
      tail += line + kCrLf;
      continue;
    }
    if (!inGroup && startsGroup(line, "$DATA")) {
      // Kept for the Z-matrix reader, whose errors then name the lines of this file.
      const int dataLine = in.line();
      const std::string title = in.require("the title line of $DATA");
      m.title = model::Trim(title);
      const std::string pointGroup = in.require("the symmetry line of $DATA");
      const std::string symmetry = upper(pointGroup);
      if (symmetry != "C1")
        in.fail("the point group C1 (other groups list only the unique atoms)",
                fileio::quotedText(symmetry));
      // The head keeps $DATA with its title and point group; the atoms are written from the store.
      keywords += line + kCrLf + title + kCrLf + pointGroup + kCrLf;
      std::vector<std::string> block = {line, title, pointGroup};
      while (true) {
        const std::string atom = in.require("an atom line or $END");
        if (endsGroup(atom)) break;
        if (zmatrix) {
          block.push_back(atom);
          continue;
        }
        const std::vector<std::string> f = fileio::splitFields(atom);
        // A blank line inside the atoms is passed over.
        if (f.empty()) continue;
        if (f.size() < 5)
          in.fail("Cartesian atom lines: name, nuclear charge, x, y, z", fileio::quotedText(atom));
        MoleculeAtom a;
        // The nuclear charge stands for the element, written as a real ("8.0"); 0 is a dummy atom,
        // which keeps its own name.
        const double charge = in.real(f[1], "a nuclear charge");
        const int element = static_cast<int>(model::Round(charge));
        if (element < 0 || element >= model::nel || element > model::kLastElementIndex)
          in.fail("a nuclear charge of an element", fileio::quotedText(f[1]));
        a.element = element;
        a.symbol = element > 0 ? model::ElementSymbol[element] : f[0];
        a.x = in.real(f[2], "an x coordinate");
        a.y = in.real(f[3], "a y coordinate");
        a.z = in.real(f[4], "a z coordinate");
        m.atoms.push_back(a);
      }
      if (zmatrix) {
        // COORD=ZMTMPC lines are MOPAC's internal coordinates.
        std::string head;
        MoleculeData z = fileio::parseMopacInput(path, block, 0, dataLine - 1, head);
        m.atoms = std::move(z.atoms);
      }
      dataRead = true;
      continue;
    }
    // Lines outside any group before $DATA are not kept.
    if (!inGroup && model::Trim(line).rfind("$", 0) == 0) inGroup = true;
    if (inGroup) {
      const std::string t = upper(line);
      if (t.find("COORD=ZMTMPC") != std::string::npos)
        zmatrix = true;
      else if (t.find("COORD=ZMT") != std::string::npos)
        in.fail("Cartesian or MOPAC-style internal coordinates",
                "COORD=ZMT (Gaussian-style Z-matrix inputs are not read)");
      if (t.find("UNITS=BOHR") != std::string::npos) bohr = true;
      keywords += line + kCrLf;
      if (endsGroup(line)) inGroup = false;
    }
  }
  if (!dataRead) in.fail("a $DATA group", "the end of the file");
  if (m.atoms.empty()) throw model::ParseError::expected(path, in.line(), "an atom line", "none");
  // The store keeps Å.
  if (bohr)
    for (MoleculeAtom& a : m.atoms) {
      a.x *= model::kBohrInAngstrom;
      a.y *= model::kBohrInAngstrom;
      a.z *= model::kBohrInAngstrom;
    }
  if (int charge = 0, multiplicity = 1; gamessSpinState(keywords, charge, multiplicity)) {
    m.charge = charge;
    m.multiplicity = multiplicity;
  }
  return m;
}

std::string gamessInputHead(const std::vector<std::string>& lines, const std::string& title,
                            bool& fragment) {
  fragment = false;
  for (const std::string& l : lines)
    if (model::LowerCase(l).find("$fmoxyz") != std::string::npos) fragment = true;
  std::string out;
  // Bounds a head that never reaches its atom group.
  constexpr std::size_t kMaxHeadLines = 800;
  for (std::size_t i = 0; i < lines.size() && i < kMaxHeadLines; ++i) {
    out += lines[i] + kCrLf;
    const std::string t = model::LowerCase(model::Trim(lines[i]));
    if (fragment && t == "$fmoxyz") return out;
    if (!fragment && t == "$data") {
      // A head cut short after $DATA gets the molecule's title and C1.
      const std::string name = i + 1 < lines.size() ? lines[i + 1] : title;
      const std::string group = i + 2 < lines.size() ? lines[i + 2] : std::string("C1");
      out += name + kCrLf + group + kCrLf;
      // Point groups other than C1 carry a blank line before the unique atoms.
      std::string rest = group, first;
      model::CutToken(rest, first);
      if (model::LowerCase(first) != "c1") out += kCrLf;
      return out;
    }
  }
  // A head without its molecule group would give an input GAMESS cannot read.
  return out + " $DATA" + kCrLf + (title.empty() ? "quorvalen" : title) + kCrLf + "C1" + kCrLf;
}

bool gamessSpinState(const std::string& head, int& charge, int& multiplicity) {
  // GAMESS's own defaults: a neutral singlet.
  charge = 0;
  multiplicity = 1;
  for (const std::string& word : fileio::splitFields(model::UpperCase(head))) {
    // Fragment inputs give each fragment's charge in $FMO, as ICHARG(1)=.
    if (word.rfind("ICHARG(", 0) == 0) return false;
    int value = 0;
    if (word.rfind("ICHARG=", 0) == 0 && model::TryStrToInt(word.substr(7), value)) charge = value;
    if (word.rfind("MULT=", 0) == 0 && model::TryStrToInt(word.substr(5), value))
      multiplicity = value;
  }
  return true;
}

void requirePossibleGamessSpinState(const std::string& head, const MoleculeData& m) {
  int charge = 0, multiplicity = 1;
  if (gamessSpinState(head, charge, multiplicity))
    fileio::requirePossibleSpinState(m, charge, multiplicity);
}

std::string gamessFragmentAtomLine(int number, const std::string& symbol, double x, double y,
                                   double z) {
  return fileio::intField(number, 6) + "    " + fileio::padRight(model::Copy(symbol, 1, 2), 2) +
         fileio::spacedField(x, 12, 6) + fileio::spacedField(y, 12, 6) +
         fileio::spacedField(z, 12, 6) + kCrLf;
}

// Å to Bohr when the keywords ask for UNITS=BOHR, as the atom lines must then be written.
double gamessLengthScale(const std::string& keywordText) {
  return model::UpperCase(keywordText).find("UNITS=BOHR") != std::string::npos
             ? 1.0 / model::kBohrInAngstrom
             : 1.0;
}

fileio::FormatReadResult gamessInputResult(const model::ReadInput& input) {
  LineSource in(input);
  std::string keywords, tail;
  MoleculeData m = readGamessInput(in, keywords, tail);
  // An input in MOPAC internal coordinates is saved back in them.
  const bool xyz = model::UpperCase(keywords).find("COORD=ZMTMPC") == std::string::npos;
  return {.molecule = std::move(m),
          .settings = {.keywordTexts = fileio::KeywordTexts{.keywords = std::move(keywords),
                                                            .tail = std::move(tail),
                                                            .saveAsXyz = xyz}}};
}

}  // namespace qm
