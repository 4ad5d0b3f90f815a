#include "engines/qm/gamess_input.h"

#include <string>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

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
  return t.rfind(name, 0) == 0 && (t.size() == name.size() || t[name.size()] == ' ');
}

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
  const std::string& path = in.path();
  keywords.clear();
  MoleculeData m;
  std::string line;
  bool dataRead = false, bohr = false, inGroup = false;
  while (in.next(line)) {
    if (!inGroup && startsGroup(line, "$DATA")) {
      const std::string title = in.require("the title line of $DATA");
      m.title = model::Trim(title);
      const std::string symmetry = upper(in.require("the symmetry line of $DATA"));
      if (symmetry != "C1")
        in.fail("the point group C1 (other groups list only the unique atoms)",
                fileio::quotedText(symmetry));
      while (true) {
        const std::string atom = in.require("an atom line or $END");
        if (endsGroup(atom)) break;
        const std::vector<std::string> f = fileio::splitFields(atom);
        if (f.empty()) continue;
        if (f.size() < 5)
          in.fail("Cartesian atom lines: name, nuclear charge, x, y, z", fileio::quotedText(atom));
        MoleculeAtom a;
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
      dataRead = true;
      continue;
    }
    if (!inGroup && model::Trim(line).rfind("$", 0) == 0) inGroup = true;
    if (inGroup) {
      const std::string t = upper(line);
      if (t.find("COORD=ZMT") != std::string::npos || t.find("COORD=ZMTMPC") != std::string::npos)
        in.fail("Cartesian coordinates", "COORD=ZMT (Z-matrix inputs are not read)");
      if (t.find("UNITS=BOHR") != std::string::npos) bohr = true;
      keywords += line + kCrLf;
      if (endsGroup(line)) inGroup = false;
    }
  }
  if (!dataRead) in.fail("a $DATA group", "the end of the file");
  if (m.atoms.empty()) throw model::ParseError::expected(path, in.line(), "an atom line", "none");
  if (bohr)
    for (MoleculeAtom& a : m.atoms) {
      a.x *= kBohrInAngstrom;
      a.y *= kBohrInAngstrom;
      a.z *= kBohrInAngstrom;
    }
  return m;
}

fileio::FormatReadResult gamessInputResult(const std::string& path) {
  std::string keywords;
  MoleculeData m = readGamessInputFile(path, keywords);
  return {std::move(m), [keywords] { KeywordText = keywords; }};
}

void ReadGamessInput(const std::string& path) {
  fileio::storeReadResult(gamessInputResult(path));
}

}  // namespace qm
