#include "engines/qm/nwchem/nwchem_input.h"

#include "engines/qm/engine_inputs.h"
#include "fileio/text_fields.h"
#include "fileio/zmatrix_block.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/read_input.h"

namespace qm::nwchem {

namespace {

// NWChem's own conversion (1 / 1.889725989, to the digits it prints), not
// model::kBohrInAngstrom: coordinates in bohr come back as NWChem itself reads them.
constexpr double kBohrInAngstrom = 0.529177249;  // NWChem's value, see above

// Coordinates in bohr when the GEOMETRY line says so; NWChem's default unit is the angstrom.
bool inBohr(const std::string& geometryLine) {
  const std::vector<std::string> f = fileio::splitFields(model::LowerCase(geometryLine));
  for (std::size_t i = 0; i + 1 < f.size(); ++i)
    if (f[i] == "units")
      return f[i + 1] == "bohr" || f[i + 1] == "au" || f[i + 1] == "a.u." || f[i + 1] == "atomic";
  return false;
}

// The geometry body into m: directives ahead of the atoms are passed over, and the END that
// closes the block is consumed whether readzmt stopped at it or at an inner block's end.
void readGeometry(fileio::LineSource& in, fileio::MoleculeData& m) {
  std::string line;
  bool inner = false;
  while (in.next(line)) {
    const std::string k = firstToken(line);
    if (k == "ZMATRIX" || k == "ZMAT" || k == "ZMT") {
      inner = true;
    } else if (k != "SYMMETRY" && k != "SYSTEM" && !model::Trim(line).empty()) {
      in.unread(line);
      break;
    }
  }
  const int start = in.line();
  fileio::ZmatrixStop stop = fileio::ZmatrixStop::EndLine;
  fileio::readzmt(in, m, 1, &stop);
  if (m.atoms.empty())
    in.fail("the atoms of the geometry block", "none after line " + std::to_string(start));
  // The block ends with END; a file cut inside it would read as a smaller molecule.
  if (stop == fileio::ZmatrixStop::EndOfFile)
    in.fail("the END of the geometry block", "the end of the file");
  // readzmt stops at the block's END, at an inner Z-matrix block's END or ZEND, or at the empty
  // line after the atoms or variables; the geometry's own END may still follow.
  if (!inner) {
    const bool more = in.next(line);
    if (!more && stop != fileio::ZmatrixStop::EndLine)
      in.fail("the END of the geometry block", "the end of the file");
    if (more && firstToken(line) != "END") in.unread(line);
    return;
  }
  while (in.next(line)) {
    const std::string k = firstToken(line);
    if (k == "END") return;
    if (!model::Trim(line).empty() && k != "ZEND")
      in.fail("the END of the geometry block", fileio::quotedText(line));
  }
  in.fail("the END of the geometry block", "the end of the file");
}

}  // namespace

fileio::FormatReadResult nwchemInputResult(const model::ReadInput& input) {
  fileio::LineSource in(input);
  fileio::MoleculeData m;
  std::string text, line;
  bool geometry = false;
  while (in.next(line)) {
    const std::vector<std::string> f = fileio::splitFields(line);
    const std::string k = firstToken(line);
    if (k == "CHARGE" && f.size() >= 2 && model::IsInteger(f[1])) m.charge = model::StrToInt(f[1]);
    // Only the first GEOMETRY block gives the molecule; a later one stays in the keywords.
    if (k != "GEOMETRY" || geometry) {
      text += line + "\r\n";
      continue;
    }
    text += line + "\r\n";
    readGeometry(in, m);
    if (inBohr(line))
      for (fileio::MoleculeAtom& a : m.atoms) {
        a.x *= kBohrInAngstrom;
        a.y *= kBohrInAngstrom;
        a.z *= kBohrInAngstrom;
      }
    // The keywords keep the block's GEOMETRY and END lines without the atoms, which the store
    // holds.
    text += "END\r\n";
    geometry = true;
  }
  if (!geometry) in.fail("a GEOMETRY block", "the end of the file");
  // At most one blank line between blocks, as the keyword setup writes them.
  for (std::size_t at; (at = text.find("\r\n\r\n\r\n")) != std::string::npos;) text.erase(at, 2);
  fileio::MoleculeData molecule = m;
  // The input names no title the molecule could take: it keeps the one shown.
  return {.molecule = std::move(molecule),
          .settings = {.keepsShownTitle = true,
                       .keywordTexts = fileio::KeywordTexts{.keywords = std::move(text),
                                                            .tail = std::string()}}};
}

}  // namespace qm::nwchem
