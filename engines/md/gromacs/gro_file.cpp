#include "engines/md/gromacs/gro_file.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "fileio/atomic_file.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/store_residues.h"
#include "model/text_tokens.h"

namespace gromacs {

namespace {

std::string column(const std::string& line, std::size_t first, std::size_t width) {
  if (line.size() <= first) return "";
  return line.substr(first, width);
}

std::string invalid(const std::string& path) {
  return "ERROR: " + path + " is invalid.";
}

double coordinate(const std::string& path, int lineNumber, const std::string& line,
                  std::size_t first, const char* axis) {
  // Each position field is eight columns (GROMACS writes %8.3f), in nm; the store keeps Å.
  const std::string text = model::Trim(column(line, first, 8));
  double value = 0;
  // Finite in nm can still overflow in Å (1e308).
  if (!model::TryStrToFloat(model::ToDotDecimal(text), value) || !std::isfinite(value * 10.0))
    throw GromacsParseError(path, lineNumber,
                            std::string("expected the ") + axis + " coordinate in columns " +
                                std::to_string(first + 1) + "-" + std::to_string(first + 8) +
                                ", found \"" + text + "\"",
                            invalid(path));
  return value * 10.0;
}

bool isDummy(const std::string& symbol) {
  return symbol == "X" || symbol == "Z";
}

// GROMACS writes residue and atom numbers modulo 100000 so that they keep their five columns.
std::string wrappedNumber(const std::string& text) {
  int value = 0;
  if (model::TryStrToInt(text, value) && value >= 0) return std::to_string(value % 100000);
  // A text that is no such number keeps its last five characters, as the modulo keeps the last
  // five digits.
  return text.size() > 5 ? text.substr(text.size() - 5) : text;
}

void appendRight(std::string& out, const std::string& text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

void appendLeft(std::string& out, const std::string& text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace

bool appendGroAtomLine(std::string& out, const std::string& residueNumber,
                       const std::string& residueName, const std::string& atomName, long serial,
                       const TVector3& position) {
  // The store keeps Å; .gro holds nm.
  const double nm[3] = {position.x * 0.1, position.y * 0.1, position.z * 0.1};
  std::string fields[3];
  for (int k = 0; k < 3; ++k) {
    fields[k] = model::printfFixed(nm[k], 3, 8);
    // A number wider than eight columns would shift every field after it; the caller reports it.
    if (fields[k].size() > 8 || !std::isfinite(nm[k])) return false;
  }
  // GROMACS's "%5d%-5s%5s%5d" layout: residue number, residue name (left), atom name, atom number.
  appendRight(out, wrappedNumber(residueNumber.empty() ? "1" : residueNumber), 5);
  appendLeft(out, (residueName.empty() ? std::string("UNK") : residueName).substr(0, 5), 5);
  appendRight(out, atomName.substr(0, 5), 5);
  appendRight(out, std::to_string(serial % 100000), 5);
  for (const std::string& f : fields) out += f;
  out += "\r\n";
  return true;
}

std::string groHeader(const std::string& path, int atomCount) {
  return model::ExtractFileName(path) + " created by Quorvalen\r\n" + std::to_string(atomCount) +
         "\r\n";
}

void throwUnfitCoordinate(const std::string& path, long atom) {
  throw model::FileError(path, "writing atom " + std::to_string(atom),
                         "a coordinate does not fit the eight columns of a .gro file");
}

std::string groBoxLine(const std::array<TVector3, 3>& cell, bool nine) {
  const auto nm = [](double v) { return model::printfFixed(v * 0.1, 5); };
  std::string line = nm(cell[0].x) + " " + nm(cell[1].y) + " " + nm(cell[2].z);
  if (nine)
    for (double v : {cell[0].y, cell[0].z, cell[1].x, cell[1].z, cell[2].x, cell[2].y})
      line += " " + nm(v);
  return line;
}

TGro readGroFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw GromacsParseError(path, 0, "the file does not exist", "ERROR: failed to load " + path);
  model::TFileReader reader(path);
  TGro gro;
  gro.sFilename = path;
  std::string line;
  if (!reader.line_input(line))
    throw GromacsParseError(path, 1, "expected a title line, found the end of the file",
                            invalid(path));
  std::string rest = line, token;
  model::CutToken(rest, token);
  gro.sComment = token;
  if (!reader.line_input(line))
    throw GromacsParseError(path, 2, "expected the atom count, found the end of the file",
                            invalid(path));
  rest = line;
  model::CutToken(rest, token);
  const int count = model::StrToIntDef(token, -1);
  if (count <= 0)
    throw GromacsParseError(path, 2, "expected a positive atom count, found \"" + token + "\"",
                            "ERROR: Failed to obtain Natom from " + path + ".");
  // The count comes from the file: grow with the lines actually there, never by the count.
  gro.GroAtom.reserve(static_cast<std::size_t>(std::min(count, 1 << 20)));
  for (int i = 0; i < count; ++i) {
    // Line numbers from 1: the title, the count, then one line per atom.
    const int lineNumber = 3 + i;
    if (!reader.line_input(line))
      throw GromacsParseError(
          path, lineNumber,
          "expected " + std::to_string(count) + " atom lines, found " + std::to_string(i),
          invalid(path));
    TGroAtom atom;
    // Fixed columns; the atom number (16-20) is not read, since it wraps at 100000 and the line
    // order is what counts.
    atom.ResidueNum = model::Trim(column(line, 0, 5));
    atom.ResidueName = model::Trim(column(line, 5, 5));
    atom.AtomName = model::Trim(column(line, 10, 5));
    atom.Pos.x = coordinate(path, lineNumber, line, 20, "x");
    atom.Pos.y = coordinate(path, lineNumber, line, 28, "y");
    atom.Pos.z = coordinate(path, lineNumber, line, 36, "z");
    gro.GroAtom.push_back(std::move(atom));
  }
  const int boxLine = 3 + count;
  if (!reader.line_input(line))
    throw GromacsParseError(path, boxLine, "expected the box line, found the end of the file",
                            invalid(path));
  rest = line;
  // Three lengths for a rectangular box; a triclinic one adds the six off-diagonal values, each
  // read as 0 when absent.
  double values[9] = {};
  for (int k = 0; k < 9; ++k) {
    model::CutToken(rest, token);
    double v = 0;
    const bool ok = model::TryStrToFloat(model::ToDotDecimal(token), v) && std::isfinite(v * 10.0);
    if (k < 3 && !ok)
      throw GromacsParseError(path, boxLine, "expected three box lengths, found \"" + line + "\"",
                              invalid(path));
    values[k] = ok ? v * 10.0 : 0.0;
  }
  // The line's order is v1(x) v2(y) v3(z) v1(y) v1(z) v2(x) v2(z) v3(x) v3(y).
  gro.Cell[0] = {values[0], values[3], values[4]};
  gro.Cell[1] = {values[5], values[1], values[6]};
  gro.Cell[2] = {values[7], values[8], values[2]};
  gro.bLoaded = true;
  return gro;
}

TGro TGro::Create(const std::string& _filename) {
  TGro gro;
  gro.sFilename = _filename;
  gro.Read();
  return gro;
}

TGro TGro::Create(bool _loaded) {
  TGro gro;
  gro.bLoaded = _loaded;
  return gro;
}

void TGro::Read() {
  bLoaded = false;
  failure.clear();
  try {
    *this = readGroFile(sFilename);
  } catch (const GromacsParseError& e) {
    failure = e.message();
  } catch (const model::FileError& e) {
    failure = "ERROR: failed to load " + sFilename + "\r\n" + e.what();
  }
}

std::string groFileText(const TGro& gro, const std::string& path) {
  int written = 0;
  // Dummy atoms are not written, so the count and the atom numbers skip them.
  for (int i = 0; i < gro.GetNatom(); ++i)
    if (!isDummy(gro.GetAtom(i))) ++written;
  std::string out = groHeader(path, written);
  long serial = 0;
  for (int i = 0; i < gro.GetNatom(); ++i) {
    if (isDummy(gro.GetAtom(i))) continue;
    const TGroAtom& a = gro.GroAtom[static_cast<std::size_t>(i)];
    if (!appendGroAtomLine(out, a.ResidueNum, a.ResidueName, a.AtomName, ++serial, a.Pos))
      throwUnfitCoordinate(path, i + 1);
  }
  const auto& c = gro.Cell;
  // Nine values only for a box that is not rectangular, as GROMACS writes them.
  const bool nine =
      c[0].y != 0 || c[0].z != 0 || c[1].x != 0 || c[1].z != 0 || c[2].x != 0 || c[2].y != 0;
  out += groBoxLine(c, nine) + "\r\n";
  return out;
}

Outcome TGro::Save(const std::string& _filename) const {
  try {
    fileio::writeFileAtomically(_filename, groFileText(*this, _filename));
    return {};
  } catch (const model::FileError& e) {
    return {"ERROR: failed to save " + _filename + "\r\n" + e.what()};
  }
}

int TGro::GetNmol() const {
  if (GroAtom.empty()) return 0;
  // Right for a file where every molecule is one residue, numbered from 1 (a solvent box).
  return model::StrToIntDef(GroAtom.back().ResidueNum, 0);
}

std::string TGro::GetAtom(int idx) const {
  const TGroAtom& a = GroAtom.at(static_cast<std::size_t>(idx));
  const std::string residue = model::UpperCase(a.ResidueName);
  // In proteins and water the atom name's first letter is the element (CA is carbon, not
  // calcium); elsewhere the name without its trailing digits.
  if (model::AminoAcidIndex(a.ResidueName) > 0 || residue == "SOL" || residue == "WATER")
    return a.AtomName.empty() ? "X" : a.AtomName.substr(0, 1);
  std::string name = a.AtomName;
  while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  return name.empty() ? "X" : name;
}

int TGro::GetIAtm(int idx) const {
  const std::string s = GetAtom(idx);
  const auto matches = [](const std::string& symbol, std::string_view text) {
    if (text.empty() || symbol.size() != text.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(symbol[k])) !=
          std::toupper(static_cast<unsigned char>(text[k])))
        return false;
    return true;
  };
  // Real elements only: the table goes on with dummies and bead pseudo-elements.
  const int last = std::min(103, model::kLastElementIndex);
  for (int i = 0; i <= last; ++i)
    if (matches(model::ElementSymbol[i], s)) return i;
  // Then the first letter alone; a name that matches nothing is taken as hydrogen.
  for (int i = 0; i <= last; ++i)
    if (matches(model::ElementSymbol[i], std::string_view(s).substr(0, 1))) return i;
  return 1;
}

}  // namespace gromacs
