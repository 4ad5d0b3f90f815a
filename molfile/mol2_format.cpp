#include "molfile/mol2_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <istream>
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>

#include "model/exact_charges.h"
#include "model/field_views.h"
#include "model/formal_charge.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/pdb_atom_tag.h"
#include "model/run_time_text.h"
#include "molfile/chains.h"
#include "molfile/sybyl_types.h"

namespace molfile {

using model::MoleculeAtom;
using model::MoleculeBond;
using model::MoleculeData;

namespace {

// The name of the section a line heads, "ATOM" of "@<TRIPOS>ATOM" or of the short "@ATOM",
// up to a blank after it (capitals and underscores only, so that a comment's "@home" heads
// none); empty for a line that heads none.
std::string_view sectionName(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty() || line.front() != '@') return {};
  constexpr std::string_view kTripos = "@<TRIPOS>";
  line.remove_prefix(line.substr(0, kTripos.size()) == kTripos ? kTripos.size() : 1);
  line = line.substr(0, line.find_first_of(" \t\r"));
  for (const char c : line)
    if (!(c >= 'A' && c <= 'Z') && c != '_') return {};
  return line;
}

bool isSection(std::string_view line, const char* name) {
  return sectionName(line) == name;
}

bool startsSection(std::string_view line) {
  return !sectionName(line).empty();
}

// The next line of a record: a line with '#' in its first column is a comment, passed over, and
// a '\\' as the last character that is no blank carries a line on to the next one (a comment's
// text ending in one, "C:\\data\\", never carries it on to a section header). The line is a
// view, valid until the next read of `in`: into the file's buffer, or into `joined` for a line
// carried on, so that a large file's lines are not copied.
bool recordLine(LineSource& in, std::string_view& line, std::string& joined) {
  do {
    if (!in.next(line)) return false;
  } while (!line.empty() && line.front() == '#');
  const std::size_t end = line.find_last_not_of(" \t\r");
  if (end == std::string_view::npos || line[end] != '\\') return true;
  // The view is copied before the next line is read, which may move the buffer.
  joined.assign(line);
  std::string following;
  for (;;) {
    const std::size_t last = joined.find_last_not_of(" \t\r");
    if (last == std::string::npos || joined[last] != '\\') break;
    // A continuation on the last line ends the line there.
    if (!in.next(following)) {
      joined.erase(last);
      break;
    }
    if (startsSection(following)) {
      in.unread(std::move(following));
      break;
    }
    joined.erase(last);
    joined += following;
  }
  line = joined;
  return true;
}

bool recordLine(LineSource& in, std::string& line) {
  std::string_view view;
  std::string joined;
  if (!recordLine(in, view, joined)) return false;
  line.assign(view);
  return true;
}

// The next line of a record; a ParseError at the end of the file.
std::string requireLine(LineSource& in, const std::string& what) {
  std::string line;
  if (!recordLine(in, line)) in.fail(what, "the end of the file");
  return line;
}

// The next line of an ATOM or BOND section that holds a record, and its fields as views into
// `text` (split in place: a large file's lines cost no text per field): blank lines between the
// records are passed over, and with the lenient reading a ';' starts a comment.
// With the lenient reading a section may hold fewer records than its count: false at the next
// section (left unread) or the end of the file.
bool sectionLine(LineSource& in, const char* what, const Mol2ReadOptions& options,
                 std::string_view& text, std::string& joined,
                 std::vector<std::string_view>& fields) {
  while (true) {
    if (!recordLine(in, text, joined)) {
      if (!options.lenient) in.fail(what, "the end of the file");
      return false;
    }
    if (options.lenient) {
      if (startsSection(text)) {
        in.unread(std::string(text));
        return false;
      }
      if (const std::size_t semicolon = text.find(';'); semicolon != std::string_view::npos)
        text = text.substr(0, semicolon);
    }
    model::splitFieldViews(text, fields, options.lenient);
    if (!fields.empty()) return true;
  }
}

std::string bondTypeText(int type) {
  switch (type) {
    case 2:
      return "2";
    case 3:
      return "3";
    case 4:
      return "ar";
    case 5:
      return "du";
    default:
      return "1";
  }
}

// The highest bond order of each atom (4 for an aromatic bond), 1-based.
std::vector<int> bondClasses(const MoleculeData& m) {
  std::vector<int> highest(m.atoms.size() + 1, 1);
  for (const MoleculeBond& b : m.bonds) {
    const int order = b.type == 2 || b.type == 3 || b.type == 4 ? b.type : 1;
    for (int atom : {b.atom1, b.atom2}) {
      int& h = highest[static_cast<std::size_t>(atom)];
      // Aromatic outranks a triple bond here: an aromatic atom stays C.ar or N.ar whatever else it
      // carries.
      if (h != 4) h = order == 4 ? 4 : std::max(h, order);
    }
  }
  return highest;
}

// The atoms (1-based) that are the oxygens of a carboxylate: two terminal oxygens on one
// carbon, one of them charged. SYBYL types both O.co2, which is how readers without
// UNITY_ATOM_ATTR (RDKit) find the charge again.
std::vector<bool> carboxylateOxygens(const MoleculeData& m) {
  const std::size_t n = m.atoms.size();
  std::vector<int> degree(n + 1, 0);
  for (const MoleculeBond& b : m.bonds)
    for (int atom : {b.atom1, b.atom2}) ++degree[static_cast<std::size_t>(atom)];
  const auto terminalOxygen = [&](int atom) {
    return m.atoms[static_cast<std::size_t>(atom - 1)].element == 8 &&
           degree[static_cast<std::size_t>(atom)] == 1;
  };
  // Per carbon its terminal oxygens and their bond types.
  std::vector<std::vector<std::pair<int, int>>> oxygensOf(n + 1);
  for (const MoleculeBond& b : m.bonds) {
    if (terminalOxygen(b.atom1) && m.atoms[static_cast<std::size_t>(b.atom2 - 1)].element == 6)
      oxygensOf[static_cast<std::size_t>(b.atom2)].emplace_back(b.atom1, b.type);
    if (terminalOxygen(b.atom2) && m.atoms[static_cast<std::size_t>(b.atom1 - 1)].element == 6)
      oxygensOf[static_cast<std::size_t>(b.atom1)].emplace_back(b.atom2, b.type);
  }
  std::vector<bool> result(n + 1, false);
  for (const auto& oxygens : oxygensOf) {
    if (oxygens.size() != 2) continue;
    int charge = 0, order = 0;
    for (const auto& [o, type] : oxygens) {
      charge += m.atoms[static_cast<std::size_t>(o - 1)].formalCharge;
      order += type;
    }
    // One double and one single bond, or two aromatic ones: a carbon with two single-bonded
    // oxygens is no carboxylate, and readers would charge both.
    const bool carboxylate = order == 3 || (oxygens[0].second == 4 && oxygens[1].second == 4);
    if (charge == -1 && carboxylate)
      for (const auto& oxygen : oxygens) result[static_cast<std::size_t>(oxygen.first)] = true;
  }
  return result;
}

// The SYBYL type from the element and its bonds: Open Babel and the docking programs read
// the element from it, and the hybridisation from the suffix.
std::string sybylType(const MoleculeAtom& a, int highest, const ElementNames& names) {
  const std::string symbol = names.symbol(a.element);
  if (symbol.empty() || a.element == 0) return "Du";
  // A quaternary nitrogen: N.4 is the type that carries its charge.
  if (symbol == "N" && a.formalCharge == 1 && highest == 1) return "N.4";
  // Only these five have SYBYL types with a hybridisation suffix; the rest are the bare symbol.
  if (symbol != "C" && symbol != "N" && symbol != "O" && symbol != "S" && symbol != "P")
    return symbol;
  if (highest == 4 && (symbol == "C" || symbol == "N")) return symbol + ".ar";
  // SYBYL has P.3 only.
  if (symbol == "P") return "P.3";
  if (highest == 3 && (symbol == "C" || symbol == "N")) return symbol + ".1";
  if (highest == 2) return symbol + ".2";
  return symbol + ".3";
}

// The COMMENT section's records: the cell and the backbone into `m`, the atoms (0-based) after
// which a chain ends into `chainEnds`; `atomCount` atoms read so far.
void readComment(LineSource& in, MoleculeData& m, std::size_t atomCount, int leastBackbone,
                 std::vector<std::size_t>& chainEnds, std::string& line, bool& more) {
  more = recordLine(in, line);
  while (more && !startsSection(line)) {
    const std::vector<std::string> f = splitFields(line);
    if (!f.empty() && f[0] == "XJ_BOX") {
      for (int axis = 0; axis < 3; ++axis) {
        const std::string axisLine = requireLine(in, "a cell axis line");
        const std::vector<std::string> a = splitFields(axisLine);
        if (a.size() < 5)
          in.fail("boundary, origin and three edge components", quotedText(axisLine));
        m.cell.periodic[static_cast<std::size_t>(axis)] = a[0];
        m.cell.origin[static_cast<std::size_t>(axis)] = in.real(a[1], "the cell origin");
        for (int k = 0; k < 3; ++k)
          m.cell.vectors[static_cast<std::size_t>(axis)][static_cast<std::size_t>(k)] =
              in.real(a[static_cast<std::size_t>(k) + 2], "a cell edge component");
      }
      m.cell.set = true;
    } else if (!f.empty() && f[0] == "XJ_BACKBONE") {
      if (f.size() < 2) in.fail("the backbone atom count", quotedText(line));
      const int count = in.integer(f[1], "the backbone atom count");
      if (count < leastBackbone)
        in.fail("at least " + std::to_string(leastBackbone) + " backbone atoms", f[1]);
      if (count < 0 || count > static_cast<int>(atomCount))
        in.fail("a backbone count within the atom count", f[1]);
      m.backbone.clear();
      for (int k = 0; k < count; ++k) {
        const std::vector<std::string> a = splitFields(requireLine(in, "a backbone atom number"));
        if (a.empty()) in.fail("a backbone atom number", "an empty line");
        m.backbone.push_back(in.atomNumber(a[0], static_cast<int>(atomCount)));
      }
      m.hasBackbone = true;
    } else if (!f.empty() && f[0] == "XJ_CHAIN_ENDS") {
      // The atoms after which a chain ends where neither the chain nor the residue numbers
      // show it (a TER record between two parts of one chain).
      if (f.size() < 2) in.fail("the count of chain ends", quotedText(line));
      const int count = in.integer(f[1], "the count of chain ends");
      if (count < 0 || count > static_cast<int>(atomCount))
        in.fail("a count of chain ends within the atom count", f[1]);
      for (int k = 0; k < count; ++k) {
        const std::vector<std::string> a = splitFields(requireLine(in, "an atom number"));
        if (a.empty()) in.fail("an atom number", "an empty line");
        chainEnds.push_back(
            static_cast<std::size_t>(in.atomNumber(a[0], static_cast<int>(atomCount)) - 1));
      }
    }
    more = recordLine(in, line);
  }
}

// The formal charges and mass numbers of UNITY_ATOM_ATTR, the section in which Open Babel
// keeps the charges: per atom a line "atom count", then `count` lines "name value".
// Kept by atom number: a count line announcing more atoms than the file holds must not size
// anything.
void readUnityAttributes(LineSource& in, int atomCount, std::map<int, int>& formal,
                         std::map<int, int>& isotopes, std::string& line, bool& more) {
  more = recordLine(in, line);
  while (more && !startsSection(line)) {
    const std::vector<std::string> f = splitFields(line);
    if (!f.empty()) {
      if (f.size() < 2) in.fail("an atom number and an attribute count", quotedText(line));
      const int atom = in.atomNumber(f[0], atomCount);
      const int count = in.integer(f[1], "an attribute count");
      if (count < 0) in.fail("an attribute count of 0 or more", f[1]);
      for (int k = 0; k < count; ++k) {
        const std::string text = requireLine(in, "an atom attribute line");
        const std::vector<std::string> a = splitFields(text);
        if (a.size() < 2) continue;
        if (a[0] == "I") {
          isotopes[atom] = in.integerIn(a[1], 0, kMostMassNumber, "a mass number");
          continue;
        }
        if (a[0] != "charge") continue;
        const int charge = in.integer(a[1], "a formal charge");
        if (charge < -99 || charge > 99) in.fail("a formal charge from -99 to 99", a[1]);
        formal[atom] = charge;
      }
    }
    more = recordLine(in, line);
  }
}

// MOL2 has no field for formal charges, but SDF and PDB files and the programs reading them
// need them. They come from UNITY_ATOM_ATTR when the file has it (Open Babel writes it);
// else from the SYBYL types and the bonds: N.4 is +1, a terminal O.co2 on a single bond -1,
// and an atom of N, P, O or S whose bonds add up to more than its neutral valence (sulfonium,
// the nitro group's nitrogen) +1. Other negative charges are not guessed: a missing hydrogen
// looks the same. A carboxylate's two "ar" bonds become a double bond and a single bond to
// the charged oxygen; outside a ring no other program reads them as aromatic.
// The partial charges of the file stay as they are beside them.
void perceiveFormalCharges(MoleculeData& m, const std::vector<std::string>& types,
                           std::vector<int> formal) {
  const std::size_t n = m.atoms.size();
  if (types.size() != n) return;
  const bool given = !formal.empty();
  formal.resize(n);
  std::vector<int> degree(n, 0);
  for (const MoleculeBond& b : m.bonds)
    for (int atom : {b.atom1, b.atom2}) ++degree[static_cast<std::size_t>(atom - 1)];
  auto terminalCarboxylOxygen = [&](int atom) {
    const auto i = static_cast<std::size_t>(atom - 1);
    return types[i] == "O.co2" && degree[i] == 1;
  };
  std::vector<bool> centreHasDouble(n, false);
  for (const MoleculeBond& b : m.bonds)
    if (b.type == 2)
      for (int atom : {b.atom1, b.atom2})
        centreHasDouble[static_cast<std::size_t>(atom - 1)] = true;
  for (MoleculeBond& b : m.bonds) {
    if (b.type != 4) continue;
    const bool first = terminalCarboxylOxygen(b.atom1);
    if (!first && !terminalCarboxylOxygen(b.atom2)) continue;
    const auto oxygen = static_cast<std::size_t>((first ? b.atom1 : b.atom2) - 1);
    const auto centre = static_cast<std::size_t>((first ? b.atom2 : b.atom1) - 1);
    const bool charged = given ? formal[oxygen] < 0 : centreHasDouble[centre];
    b.type = charged ? 1 : 2;
    if (b.type == 2) centreHasDouble[centre] = true;
  }
  if (!given) {
    std::vector<int> valence(n, 0);
    std::vector<bool> aromatic(n, false);
    for (const MoleculeBond& b : m.bonds)
      for (int atom : {b.atom1, b.atom2}) {
        const auto i = static_cast<std::size_t>(atom - 1);
        if (b.type == 4) aromatic[i] = true;
        if (b.type >= 1 && b.type <= 3) valence[i] += b.type;
      }
    for (std::size_t i = 0; i < n; ++i) {
      if (types[i] == "N.4")
        formal[i] = 1;
      else if (types[i] == "O.co2" && degree[i] == 1 && valence[i] == 1)
        formal[i] = -1;
      else if (!aromatic[i])
        formal[i] = std::max(0, model::formalChargeOf(m.atoms[i].element, valence[i]));
    }
  }
  int total = 0;
  for (int q : formal) total += q;
  if (std::all_of(formal.begin(), formal.end(), [](int q) { return q == 0; })) return;
  m.charge = total;
  for (std::size_t i = 0; i < n; ++i) m.atoms[i].formalCharge = formal[i];
}

// A name or chain field: MOL2's fields are split at blanks, and "****" stands for none.
std::string fieldText(std::string_view text) {
  std::string out;
  for (char c : text) out += c == ' ' || c == '\t' ? '_' : c;
  return out.empty() ? std::string("****") : out;
}

// The residues of a molecule with residue fields, as MOL2's substructures: each run of atoms
// of one residue of one chain, in file order.
using Substructure = Mol2Substructure;

bool sameResidue(const MoleculeAtom& a, const MoleculeAtom& b) {
  return a.chain == b.chain && a.residueNumber == b.residueNumber && a.insertion == b.insertion &&
         a.residueName == b.residueName;
}

// Each atom's substructure (0-based), and the substructures.
std::vector<Substructure> substructuresOf(const MoleculeData& m, std::vector<int>& ofAtom) {
  std::vector<Substructure> list;
  ofAtom.assign(m.atoms.size(), 0);
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    const MoleculeAtom& a = m.atoms[i];
    // A chain end starts a new substructure even inside one residue number.
    if (i == 0 || !sameResidue(m.atoms[i - 1], a) || chainEndsAfter(m, i - 1)) {
      Substructure sub;
      sub.first = i;
      sub.residue = model::ResidueNameWithoutAltLoc(a.residueName);
      if (sub.residue.empty()) sub.residue = "UNL";
      sub.name = fieldText(sub.residue +
                           (a.residueNumber.empty() ? std::string("1") : a.residueNumber.str()) +
                           a.insertion);
      sub.chain = a.chain;
      sub.polymer = !writtenAsHetero(a);
      list.push_back(sub);
    }
    ofAtom[i] = static_cast<int>(list.size()) - 1;
  }
  for (const MoleculeBond& b : m.bonds) {
    const int s1 = ofAtom[static_cast<std::size_t>(b.atom1 - 1)],
              s2 = ofAtom[static_cast<std::size_t>(b.atom2 - 1)];
    if (s1 == s2) continue;
    ++list[static_cast<std::size_t>(s1)].interBonds;
    ++list[static_cast<std::size_t>(s2)].interBonds;
  }
  return list;
}

// One record of the SUBSTRUCTURE section: its name, its type (RESIDUE, GROUP, TEMP, ...), its
// chain and its residue name ("" where the file gives none or "****").
struct SubstructureRecord {
  std::string name, type, chain, residue;
};

std::string givenField(const std::vector<std::string>& f, std::size_t k) {
  return f.size() > k && f[k] != "****" ? f[k] : std::string();
}

void readSubstructures(LineSource& in, std::map<std::string, SubstructureRecord>& records,
                       std::string& line, bool& more) {
  more = recordLine(in, line);
  while (more && !startsSection(line)) {
    const std::vector<std::string> f = splitFields(line);
    if (!f.empty()) {
      if (f.size() < 3) in.fail("id, name and root atom of a substructure", quotedText(line));
      SubstructureRecord& r = records[f[0]];
      r.name = f[1];
      r.type = model::UpperCase(givenField(f, 3));
      r.chain = givenField(f, 5);
      r.residue = givenField(f, 6);
    }
    more = recordLine(in, line);
  }
}

// The residue fields of an atom from its substructure's name ("ALA12", "GLY-3", "SER52A"):
// the residue name first (the record's own when it gives one), then the number and an
// insertion code after it.
void setResidue(MoleculeAtom& a, const std::string& name, const std::string& residue) {
  std::size_t at = 0;
  if (!residue.empty() && name.rfind(residue, 0) == 0) {
    a.residueName = residue;
    at = residue.size();
  } else {
    while (at < name.size() && !(name[at] >= '0' && name[at] <= '9') &&
           !(name[at] == '-' && at + 1 < name.size() && name[at + 1] >= '0' && name[at + 1] <= '9'))
      ++at;
    a.residueName = residue.empty() ? name.substr(0, at) : residue;
  }
  std::size_t end = at;
  if (end < name.size() && name[end] == '-') ++end;
  while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
  a.residueNumber = name.substr(at, end - at);
  a.insertion = name.substr(end, 1);
  if (a.residueNumber.empty() || a.residueNumber == "-") {
    a.residueNumber = "1";
    a.insertion.clear();
  }
}

// The residues of the SUBSTRUCTURE section, when it holds residues or groups (a small
// molecule's single TEMP record says nothing of residues): each atom's residue name, number,
// chain and atom name, and the chains' ends as a PDB file would have them.
void applySubstructures(MoleculeData& m, const Mol2AtomFields& atoms,
                        const std::map<std::string, SubstructureRecord>& records) {
  if (atoms.names.size() != m.atoms.size()) return;
  const bool residues = std::any_of(records.begin(), records.end(), [](const auto& r) {
    return r.second.type == "RESIDUE" || r.second.type == "GROUP";
  });
  if (!residues) return;
  m.hasResidues = true;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    MoleculeAtom& a = m.atoms[i];
    a.atomName = atoms.names[i];
    const auto record = records.find(atoms.substructureIds[i]);
    if (record == records.end()) {
      setResidue(a, atoms.substructureNames[i], "");
      a.hetero = !isAminoAcid(a.residueName);
      continue;
    }
    const SubstructureRecord& r = record->second;
    setResidue(a, r.name, r.residue);
    a.chain = r.chain;
    a.hetero = r.type != "RESIDUE";
    a.recordGiven = true;
  }
  markChainEnds(m);
}

}  // namespace

namespace {

// The next line of a stream's buffer without its end (LF, CR LF or CR); `taken` counts the
// characters read, the end included, so that the stream's place is known without asking it at
// every line. False at the end of input before any character.
bool bufferLine(std::streambuf& buffer, std::string& line, std::streamoff& taken) {
  using Traits = std::char_traits<char>;
  line.clear();
  for (;;) {
    const int c = buffer.sbumpc();
    if (c == Traits::eof()) return !line.empty();
    ++taken;
    if (c == '\n') return true;
    if (c == '\r') {
      if (buffer.sgetc() == '\n') {
        buffer.sbumpc();
        ++taken;
      }
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace

bool takeMol2Record(std::istream& in, std::string& text, int& lines) {
  text.clear();
  lines = 0;
  if (!in.good()) {
    in.setstate(std::ios_base::eofbit | std::ios_base::failbit);
    return false;
  }
  const std::streampos origin = in.tellg();
  std::streamoff taken = 0;
  bool header = false;
  std::string line;
  for (;;) {
    const std::streamoff start = taken;
    if (!bufferLine(*in.rdbuf(), line, taken)) break;
    if (isSection(line, "MOLECULE")) {
      if (header) {
        // The next header ends the text too, as it ends a record read from a file: a section
        // cut short by it meets it rather than the end.
        text += line;
        text += '\n';
        in.clear();
        in.seekg(origin + start);
        return true;
      }
      header = true;
    }
    text += line;
    text += '\n';
    ++lines;
  }
  in.clear();
  // At the end of input; a caller's loop over the records stops once none is left.
  in.setstate(header ? std::ios_base::eofbit : std::ios_base::eofbit | std::ios_base::failbit);
  if (!header) text.clear();
  return header;
}

bool isMol2Section(const std::string& line, const char* name) {
  return isSection(line, name);
}

Mol2RecordIndex indexMol2Records(LineSource& in, int indexed) {
  Mol2RecordIndex index;
  std::string line;
  bool nameNext = false;
  while (in.next(line)) {
    if (nameNext) {
      // The line after the MOLECULE record's own is the molecule's name.
      index.names.push_back(model::Trim(line));
      nameNext = false;
    } else if (isSection(line, "MOLECULE")) {
      ++index.total;
      // Molecules past the limit are counted but not indexed.
      if (index.total > indexed) continue;
      index.firstLines.push_back(in.line());
      nameNext = true;
    }
  }
  return index;
}

bool holdsMol2MoleculeHeader(const std::string& upperLine) {
  return upperLine.find("@<TRIPOS>MOLECULE") != std::string::npos ||
         upperLine.find("@MOLECULE") != std::string::npos;
}

int mol2BondType(std::string_view text) {
  if (text == "1" || text == "am") return 1;
  if (text == "2") return 2;
  if (text == "3") return 3;
  if (text == "ar") return 4;
  // Dummy, unknown and "not connected" bonds are drawn but ignored by the valence logic.
  return 5;
}

namespace {

// The bond type of a bond line's type field, as the door's options take "un" and the types
// the format does not name.
int bondTypeOf(LineSource& in, std::string_view text, const Mol2ReadOptions& options) {
  if (text == "un") return options.unknownBondType;
  if (options.refuseOtherBondTypes && text != "1" && text != "2" && text != "3" && text != "am" &&
      text != "ar" && text != "du" && text != "nc")
    in.fail("a bond type (1, 2, 3, am, ar, du, un or nc)", quotedText(text));
  return mol2BondType(text);
}

// The molecule type and charge type lines after the counts, where the record gives them before
// its sections, as they stand: true when the charge type is NO_CHARGES. A section header in their
// place is given back.
bool readMoleculeTypes(LineSource& in, std::string& moleculeType, std::string& chargeType,
                       const Mol2ReadOptions& options) {
  std::string line;
  const std::array<std::pair<const char*, std::string*>, 2> typeLines = {
      {{"the molecule type", &moleculeType}, {"the charge type", &chargeType}}};
  for (const auto& [what, kept] : typeLines) {
    if (!recordLine(in, line)) {
      if (options.requireMoleculeTypes) in.fail(what, "the end of the file");
      return false;
    }
    if (startsSection(line)) {
      if (options.requireMoleculeTypes) in.fail(what, quotedText(line));
      in.unread(line);
      return false;
    }
    *kept = line;
  }
  const std::vector<std::string> f = splitFields(line);
  return !f.empty() && f[0] == "NO_CHARGES";
}

// The charge column of an atom line, as the door's options take one that does not read.
double chargeOf(LineSource& in, std::string_view text, std::size_t atom,
                const Mol2ReadOptions& options) {
  double charge = 0;
  if (options.zeroedCharge) {
    const bool number = model::TryStrToFloat(text, charge);
    if (number && std::fabs(charge) <= model::kLargestPartialCharge) return charge;
    options.zeroedCharge(atom, std::string(text), number);
    return 0;
  }
  if (!options.lenient || model::TryStrToFloat(text, charge)) charge = in.real(text, "a charge");
  return charge;
}

// What a record holds beyond its atoms and bonds that only the suite's record takes: the
// SUBSTRUCTURE records, the UNITY_ATOM_ATTR attributes by atom number and the chain ends.
struct RecordExtras {
  std::map<std::string, SubstructureRecord> substructures;
  std::map<int, int> formalOf, isotopeOf;
  std::vector<std::size_t> chainEnds;
  // The reading stopped at the options' most atoms.
  bool cutShort = false;
};

// One molecule's lines: its header (title, charges read, cell, backbone) into `m`, emptied first,
// its atoms and bonds to `sink` as they are read, the rest into `extras`. False at the end of the
// file before a molecule starts.
bool readRecord(LineSource& in, MoleculeData& m, Mol2Sink& sink, const Mol2ReadOptions& options,
                RecordExtras& extras) {
  m = MoleculeData{};
  std::string line;
  bool more = recordLine(in, line);
  bool sawAtoms = false;
  while (more && !isSection(line, "MOLECULE")) {
    sawAtoms = sawAtoms || isSection(line, "ATOM");
    more = recordLine(in, line);
  }
  // The lenient reading takes a file of sections without a MOLECULE record, as species and
  // polymer files written by hand are: each section then runs to the next one.
  const bool counted = more;
  if (!more && !(options.lenient && sawAtoms)) return false;
  sink.start();
  int atomCount = std::numeric_limits<int>::max(), bondCount = std::numeric_limits<int>::max();
  bool noCharges = false;
  if (counted) {
    m.title = model::Trim(in.require("the molecule name"));
    const std::string countsLine = requireLine(in, "the atom and bond counts");
    const std::vector<std::string> counts = splitFields(countsLine);
    if (counts.empty()) in.fail("the atom count", "an empty line");
    atomCount = in.integer(counts[0], "the atom count");
    bondCount = counts.size() > 1 ? in.integer(counts[1], "the bond count") : 0;
    if (atomCount < 0 || bondCount < 0) in.fail("counts of 0 or more", quotedText(countsLine));
    // In the words every tool refuses an input past the suite's budget with.
    if (options.mostCountedAtoms > 0 && atomCount > options.mostCountedAtoms)
      throw model::ParseError(in.path(), in.line(),
                              "the header declares " + std::to_string(atomCount) +
                                  " atoms, more than the " +
                                  std::to_string(options.mostCountedAtoms) + " a run may take");
    std::string moleculeType, chargeType;
    noCharges =
        readMoleculeTypes(in, moleculeType, chargeType, options) && options.noChargesIgnoresColumn;
    sink.moleculeTypes(moleculeType, chargeType);
    // Counts within the caller's budget of atoms size the lists at once: a large file's atoms
    // are then not moved as the lists grow.
    if (options.mostCountedAtoms > 0)
      sink.reserve(
          static_cast<std::size_t>(atomCount),
          static_cast<std::size_t>(std::min<long long>(bondCount, 4 * options.mostCountedAtoms)));
  } else {
    in.rewind();
  }
  bool atomsRead = false, bondsRead = false;
  std::size_t atomsTaken = 0;
  // One list of fields for every line of the ATOM and BOND sections.
  std::vector<std::string_view> f;
  more = recordLine(in, line);
  while (more) {
    if (isSection(line, "MOLECULE")) {
      // The next molecule of a multi-record file: left for the next call.
      in.unread(line);
      break;
    }
    // A molecule holds one list of atoms and one of bonds: a second section would add atoms
    // past the count that the bonds were checked against.
    if ((isSection(line, "ATOM") && atomsRead) || (isSection(line, "BOND") && bondsRead))
      in.fail("one " + model::Trim(line) + " section in a molecule", "a second one");
    if (isSection(line, "ATOM")) {
      std::string_view text;
      std::string joined;
      Mol2AtomLine a;
      for (int i = 0; i < atomCount && sectionLine(in, "an atom line", options, text, joined, f);
           ++i) {
        if (f.size() < 6) in.fail("number, name, x, y, z and type", quotedText(text));
        a.x = in.real(f[2], "an x coordinate");
        a.y = in.real(f[3], "a y coordinate");
        a.z = in.real(f[4], "a z coordinate");
        a.name = f[1];
        a.type = f[5];
        a.substructureId = f.size() > 6 ? f[6] : std::string_view();
        a.substructureName = f.size() > 7 ? f[7] : std::string_view();
        a.line = in.line();
        // Fields 7 and 8 are the substructure; the charge is the ninth.
        a.charge = 0;
        if (f.size() > 8 && !noCharges) {
          a.charge = chargeOf(in, f[8], atomsTaken, options);
          if (a.charge != 0) m.hasCharges = true;
        }
        sink.atom(a);
        if (++atomsTaken > options.mostAtoms) {
          extras.cutShort = true;
          return true;
        }
      }
      atomsRead = true;
      more = recordLine(in, line);
    } else if (isSection(line, "BOND")) {
      std::string_view text;
      std::string joined;
      for (int i = 0; i < bondCount && sectionLine(in, "a bond line", options, text, joined, f);
           ++i) {
        if (f.size() < 4) in.fail("number, two atoms and type", quotedText(text));
        MoleculeBond b;
        // A lenient file's atom section may hold fewer atoms than its count: bonds name those read.
        const int atoms = options.lenient ? static_cast<int>(atomsTaken) : atomCount;
        b.atom1 = in.atomNumber(f[1], atoms);
        b.atom2 = in.atomNumber(f[2], atoms);
        b.type = bondTypeOf(in, f[3], options);
        sink.bond(b, f[3]);
      }
      bondsRead = true;
      more = recordLine(in, line);
    } else if (isSection(line, "COMMENT")) {
      readComment(in, m, atomsTaken, options.leastBackbone, extras.chainEnds, line, more);
    } else if (isSection(line, "SUBSTRUCTURE")) {
      readSubstructures(in, extras.substructures, line, more);
    } else if (isSection(line, "UNITY_ATOM_ATTR")) {
      readUnityAttributes(in, options.lenient ? static_cast<int>(atomsTaken) : atomCount,
                          extras.formalOf, extras.isotopeOf, line, more);
    } else {
      // The molecule and charge types after the counts, and sections not read.
      more = recordLine(in, line);
    }
  }
  if (counted && !atomsRead && atomCount > 0)
    in.fail("a @<TRIPOS>ATOM section", "the end of the molecule");
  if (counted && !bondsRead && bondCount > 0)
    in.fail("a @<TRIPOS>BOND section", "the end of the molecule");
  return true;
}

// The sink that builds the suite's record: each atom with its element, and the fields the record
// has no place for, the caller's or the reader's own.
class RecordSink final : public Mol2Sink {
 public:
  RecordSink(MoleculeData& m, const ElementNames& names, Mol2AtomFields& kept, bool keepAll)
      : m_record(m), m_names(names), m_typeElements(names), m_kept(kept), m_keepAll(keepAll) {}

  // The record and the fields are emptied before each reading, whether a record starts or not.
  void start() override {}
  void reserve(std::size_t atoms, std::size_t bonds) override {
    m_record.atoms.reserve(atoms);
    for (std::vector<std::string>* list :
         {&m_kept.names, &m_kept.types, &m_kept.substructureIds, &m_kept.substructureNames})
      list->reserve(atoms);
    m_record.bonds.reserve(bonds);
    if (m_keepAll) {
      m_kept.lines.reserve(atoms);
      m_kept.bondTypes.reserve(bonds);
    }
  }
  void moleculeTypes(const std::string& moleculeType, const std::string& chargeType) override {
    m_kept.moleculeType = moleculeType;
    m_kept.chargeType = chargeType;
  }
  void atom(const Mol2AtomLine& line) override {
    MoleculeAtom a;
    a.x = line.x;
    a.y = line.y;
    a.z = line.z;
    a.element = m_typeElements.of(line.type, line.name);
    if (a.element > 0)
      a.symbol = m_names.symbol(a.element);
    else
      a.symbol = line.type;
    a.charge = line.charge;
    m_kept.names.emplace_back(line.name);
    m_kept.types.emplace_back(line.type);
    m_kept.substructureIds.emplace_back(line.substructureId);
    m_kept.substructureNames.emplace_back(line.substructureName);
    if (m_keepAll) m_kept.lines.push_back(line.line);
    m_record.atoms.push_back(std::move(a));
  }
  void bond(const MoleculeBond& bond, std::string_view text) override {
    m_record.bonds.push_back(bond);
    if (m_keepAll) m_kept.bondTypes.emplace_back(text);
  }

 private:
  MoleculeData& m_record;
  const ElementNames& m_names;
  Mol2AtomElements m_typeElements;
  Mol2AtomFields& m_kept;
  // The caller asked for the fields: the lines and bond types too.
  bool m_keepAll;
};

}  // namespace

bool readMol2Record(LineSource& in, MoleculeData& m, Mol2Sink& sink,
                    const Mol2ReadOptions& options) {
  RecordExtras extras;
  return readRecord(in, m, sink, options, extras);
}

bool readMol2Record(LineSource& in, MoleculeData& m, const ElementNames& names,
                    Mol2AtomFields* fields, const Mol2ReadOptions& options) {
  // Each atom's name, type and substructure, which the SUBSTRUCTURE section and the formal
  // charges read after the atoms ask for: the caller's fields when it asks for them too.
  Mol2AtomFields own;
  Mol2AtomFields& kept = fields ? *fields : own;
  kept = Mol2AtomFields{};
  RecordSink sink(m, names, kept, fields != nullptr);
  RecordExtras extras;
  if (!readRecord(in, m, sink, options, extras)) return false;
  if (extras.cutShort) return true;
  for (const std::size_t atom : extras.chainEnds) m.atoms[atom].chainEnds = true;
  std::vector<int> formal;
  if (!extras.formalOf.empty()) {
    formal.assign(m.atoms.size(), 0);
    for (const auto& [atom, charge] : extras.formalOf)
      if (atom <= static_cast<int>(formal.size()))
        formal[static_cast<std::size_t>(atom - 1)] = charge;
  }
  if (fields) {
    fields->isotopes.assign(m.atoms.size(), -1);
    fields->chargeGiven.assign(m.atoms.size(), false);
    for (const auto& [atom, mass] : extras.isotopeOf)
      if (atom <= static_cast<int>(m.atoms.size()))
        fields->isotopes[static_cast<std::size_t>(atom - 1)] = mass;
    for (const auto& entry : extras.formalOf)
      if (entry.first <= static_cast<int>(m.atoms.size()))
        fields->chargeGiven[static_cast<std::size_t>(entry.first - 1)] = true;
  }
  if (options.perceiveFormalCharges) {
    perceiveFormalCharges(m, kept.types, formal);
  } else {
    for (std::size_t i = 0; i < formal.size(); ++i) {
      m.atoms[i].formalCharge = formal[i];
      m.charge += formal[i];
    }
  }
  applySubstructures(m, kept, extras.substructures);
  return true;
}

MoleculeData readMol2File(const model::ReadInput& input, Mol2Sink& sink,
                          const Mol2ReadOptions& options) {
  LineSource in(input);
  MoleculeData m;
  if (!readMol2Record(in, m, sink, options))
    in.fail("a @<TRIPOS>MOLECULE section", "the end of the file");
  return m;
}

MoleculeData readMol2File(const model::ReadInput& input, const ElementNames& names,
                          Mol2AtomFields* fields, const Mol2ReadOptions& options) {
  LineSource in(input);
  MoleculeData m;
  if (!readMol2Record(in, m, names, fields, options))
    in.fail("a @<TRIPOS>MOLECULE section", "the end of the file");
  return m;
}

namespace {

// The UNITY_ATOM_ATTR section: per atom with attributes a line "atom count", then its
// attributes, the formal charge ("charge") and the mass number ("I").
std::string unityAttributes(Mol2Source& source, const Mol2Layout& layout) {
  std::string body;
  for (std::size_t i = 0; i < source.atomCount(); ++i) {
    const Mol2AtomOut a = source.atom(i);
    std::string attributes;
    int count = 0;
    if (layout.formalCharges && a.formalCharge != 0) {
      attributes += "charge " + std::to_string(a.formalCharge) + "\n";
      ++count;
    }
    if (a.isotope >= 0) {
      attributes += "I " + std::to_string(a.isotope) + "\n";
      ++count;
    }
    if (count > 0) body += std::to_string(i + 1) + " " + std::to_string(count) + "\n" + attributes;
  }
  return body.empty() ? body : "@<TRIPOS>UNITY_ATOM_ATTR\n" + body;
}

// The tab-separated shape: one substructure holding every atom, the attributes at the end.
std::string tabSeparatedText(Mol2Source& source, const ElementNames& names,
                             const Mol2Layout& layout) {
  const auto number = [](double v) { return model::printfFixed(v, 6); };
  const std::size_t atoms = source.atomCount(), bonds = source.bondCount();
  std::string out = "@<TRIPOS>MOLECULE\n" + source.header().title + "\n" + std::to_string(atoms) +
                    "\t" + std::to_string(bonds) + "\t1\t0\t0\nSMALL\nUSER_CHARGES\n";
  if (atoms > 0) out += "@<TRIPOS>ATOM\n";
  for (std::size_t i = 0; i < atoms; ++i) {
    const Mol2AtomOut a = source.atom(i);
    const std::string name = a.name.empty() ? names.symbol(a.element) : std::string(a.name);
    out += std::to_string(i + 1) + "\t" + name + "\t" + number(a.x) + "\t" + number(a.y) + "\t" +
           number(a.z) + "\t";
    out += source.type(i);
    out += "\t1\t" + layout.substructureName + "\t";
    out += source.chargeText(i);
    out += "\n";
  }
  if (bonds > 0) out += "@<TRIPOS>BOND\n";
  for (std::size_t i = 0; i < bonds; ++i) {
    const Mol2BondOut b = source.bond(i);
    out += std::to_string(i + 1) + "\t" + std::to_string(b.atom1) + "\t" + std::to_string(b.atom2) +
           "\t";
    out += b.type;
    out += "\n";
  }
  // Every atom was written into substructure 1, so that record must exist.
  if (atoms > 0) out += "@<TRIPOS>SUBSTRUCTURE\n1\t" + layout.substructureName + "\t1\n";
  return out + unityAttributes(source, layout);
}

// The text padded with blanks on the right (appendLeft: left-aligned) or on the left
// (appendRight) to `width`; a longer text is kept whole.
void appendLeft(std::string& out, std::string_view text, int width) {
  out += text;
  if (static_cast<int>(text.size()) < width)
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
}
void appendRight(std::string& out, std::string_view text, int width) {
  if (static_cast<int>(text.size()) < width)
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out += text;
}
void appendInt(std::string& out, long long value, int width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  appendRight(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

// Each "\n" of the text made `lineEnd`, in place: the text of a large file is not copied.
void endLines(std::string& text, const std::string& lineEnd) {
  if (lineEnd == "\n") return;
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  std::size_t from = text.size();
  text.resize(text.size() + lines * lineEnd.size() - lines);
  std::size_t to = text.size();
  while (from > 0) {
    const char c = text[--from];
    if (c == '\n') {
      to -= lineEnd.size();
      text.replace(to, lineEnd.size(), lineEnd);
    } else {
      text[--to] = c;
    }
  }
}

// The shape of fields in columns, each with a blank before it, so that large numbers never run
// together, appended to `out`; `lineDone` is called after each atom and bond line (to hand the
// text on in blocks), and with `whole` the text is sized at once for the whole file.
void columnText(Mol2Source& source, const ElementNames& names, const Mol2Layout& layout,
                std::string& out, const std::function<void()>& lineDone, bool whole) {
  const Mol2Columns& c = layout.columns;
  const MoleculeData& m = source.header();
  const std::size_t atoms = source.atomCount(), bonds = source.bondCount();
  const auto number = [&](double v, int width, int decimals) {
    return c.printfNumbers ? model::printfFixed(v, decimals, width)
                           : fixedField(v, width, decimals);
  };
  out += "@<TRIPOS>MOLECULE\n";
  out += (m.title.empty() ? layout.untitled : m.title) + "\n";
  // A molecule with residues says them as substructures, with their chains; the layout may
  // name them instead.
  std::vector<int> substructureOf;
  const bool byName = layout.substructuresByName;
  const std::vector<Substructure> substructures = source.substructures(substructureOf);
  const bool polymer = std::any_of(substructures.begin(), substructures.end(),
                                   [](const Substructure& sub) { return sub.polymer; });
  out += intField(static_cast<long long>(atoms), c.counts) + " " +
         intField(static_cast<long long>(bonds), c.counts) + " " +
         intField(static_cast<long long>(substructures.size()), c.counts) + " " +
         intField(0, c.counts) + " " + intField(0, c.counts) + "\n";
  out += layout.moleculeType ? *layout.moleculeType : polymer ? "BIOPOLYMER" : "SMALL";
  out += "\n";
  out += layout.chargeType ? *layout.chargeType : m.hasCharges ? "USER_CHARGES" : "NO_CHARGES";
  out += "\n";
  for (int k = 0; k < layout.emptyHeaderLines; ++k) out += "\n";
  out += "@<TRIPOS>ATOM\n";
  // By name, the names are padded to the longest, so that the charges line up.
  int nameWidth = c.substructureName;
  if (byName) {
    nameWidth = 0;
    for (const Substructure& sub : substructures)
      nameWidth = std::max(nameWidth, static_cast<int>(sub.name.size()));
  }
  const std::string gap(static_cast<std::size_t>(std::max(c.substructureGap, 0)), ' ');
  // The lines are appended field by field: a file of a million atoms is written without a
  // temporary text per field. Sized for the line ends too, so that making them the layout's
  // moves nothing.
  const std::size_t lineEnd = layout.lineEnd.size();
  if (whole)
    out.reserve(
        out.size() +
        atoms * (static_cast<std::size_t>(c.atomNumber + c.atomName + 3 * c.coordinate + c.type +
                                          c.substructureId + nameWidth + c.charge + 16) +
                 lineEnd) +
        bonds * (static_cast<std::size_t>(c.bondNumber + 2 * c.bondAtom + 8) + lineEnd));
  for (std::size_t i = 0; i < atoms; ++i) {
    const Mol2AtomOut a = source.atom(i);
    const int n = static_cast<int>(i) + 1;
    appendInt(out, n, c.atomNumber);
    out += ' ';
    if (!substructures.empty() && !a.name.empty() && a.name != "****") {
      appendLeft(out, fieldText(a.name), c.atomName);
    } else {
      const std::string symbol = a.element > 0 ? names.symbol(a.element) : "Du";
      appendLeft(out, symbol + std::to_string(n), c.atomName);
    }
    for (const double v : {a.x, a.y, a.z}) {
      out += ' ';
      out += number(v, c.coordinate, c.coordinateDecimals);
    }
    out += ' ';
    appendLeft(out, source.type(i), c.type);
    out += ' ';
    const int sub = substructures.empty() ? 0 : substructureOf[i];
    appendInt(out, sub + 1, c.substructureId);
    out += gap;
    appendLeft(out,
               substructures.empty()
                   ? std::string_view("MOL1")
                   : std::string_view(substructures[static_cast<std::size_t>(sub)].name),
               nameWidth);
    out += ' ';
    appendRight(out, source.chargeText(i), c.charge);
    out += '\n';
    lineDone();
  }
  // The formal charges, in the section Open Babel writes and reads for them (only ahead of the
  // bonds); the charge column holds the partial charges.
  out += unityAttributes(source, layout);
  out += "@<TRIPOS>BOND\n";
  for (std::size_t i = 0; i < bonds; ++i) {
    const Mol2BondOut b = source.bond(i);
    appendInt(out, static_cast<long long>(i) + 1, c.bondNumber);
    out += ' ';
    appendInt(out, b.atom1, c.bondAtom);
    out += ' ';
    appendInt(out, b.atom2, c.bondAtom);
    out += ' ';
    appendLeft(out, b.type, c.bondType);
    out += '\n';
    lineDone();
  }
  if (!substructures.empty() || byName) {
    // id, name, root atom, then from the residues: type, dictionary type, chain, residue, bonds
    // to other substructures.
    out += "@<TRIPOS>SUBSTRUCTURE\n";
    for (std::size_t k = 0; k < substructures.size(); ++k) {
      const Substructure& sub = substructures[k];
      out +=
          intField(static_cast<long long>(k) + 1, c.recordId) + " " +
          (c.recordNameRight ? padLeft(sub.name, c.recordName) : padRight(sub.name, c.recordName)) +
          " " + intField(static_cast<long long>(sub.first) + 1, c.recordRoot);
      if (!byName)
        out += std::string(" ") + (sub.polymer ? "RESIDUE           1 " : "GROUP             0 ") +
               padRight(fieldText(sub.chain), 5) + " " + padRight(fieldText(sub.residue), 7) + " " +
               intField(sub.interBonds, 2);
      out += "\n";
    }
  }
  // The chain ends, for this reader to find again also where neither the chains nor the
  // residue numbers show them (a TER record between two parts of one chain); other readers
  // see the chains.
  const std::vector<int> chainEnds = source.chainEnds();
  const bool backbone = m.backbone.size() >= layout.leastBackbone;
  if (m.cell.set || backbone || !chainEnds.empty()) {
    out += "@<TRIPOS>COMMENT\n";
    if (m.cell.set) {
      out += c.boxHeaderIndented ? " XJ_BOX\n" : "XJ_BOX\n";
      for (std::size_t axis = 0; axis < 3; ++axis) {
        out += padLeft(m.cell.periodic[axis], c.boxFlag) + " " +
               number(m.cell.origin[axis], c.boxNumber, c.boxDecimals);
        for (int k = 0; k < 3; ++k)
          out += " " + number(m.cell.vectors[axis][k], c.boxNumber, c.boxDecimals);
        out += "\n";
      }
    }
    if (backbone) {
      out += " XJ_BACKBONE " + intField(static_cast<long long>(m.backbone.size()), 9) + "\n";
      for (int atom : m.backbone) out += intField(atom, 9) + "\n";
    }
    if (!chainEnds.empty()) {
      out += "XJ_CHAIN_ENDS " + intField(static_cast<long long>(chainEnds.size()), 9) + "\n";
      for (int atom : chainEnds) out += intField(atom, 9) + "\n";
    }
  }
}

// The record as the writer's source, with the layout's lists in place of what the record has no
// field for, and else the SYBYL types perceived from the elements and bonds and the charges
// rounded to six decimals. Throws as mol2Text when a list does not fit the record.
class RecordSource final : public Mol2Source {
 public:
  RecordSource(const MoleculeData& m, const ElementNames& names, const Mol2Layout& layout)
      : m_record(m), m_names(names), m_layout(layout) {
    for (const std::size_t given : {layout.types.size(), layout.chargeTexts.size(),
                                    layout.isotopes.size(), layout.substructureNames.size()})
      if (given != 0 && given != m.atoms.size())
        throw std::invalid_argument("a MOL2 layout's list of " + std::to_string(given) +
                                    " entries for " + std::to_string(m.atoms.size()) + " atoms");
    if (layout.substructuresByName && layout.substructureNames.size() != m.atoms.size())
      throw std::invalid_argument(
          "a MOL2 layout's " + std::to_string(layout.substructureNames.size()) +
          " substructure names for " + std::to_string(m.atoms.size()) + " atoms");
    if (!layout.bondTypes.empty() && layout.bondTypes.size() != m.bonds.size())
      throw std::invalid_argument("a MOL2 layout's list of " +
                                  std::to_string(layout.bondTypes.size()) + " bond types for " +
                                  std::to_string(m.bonds.size()) + " bonds");
    // The types are perceived only where the layout gives none.
    if (layout.types.empty()) {
      m_highest = bondClasses(m);
      m_carboxylate = carboxylateOxygens(m);
    }
    // Six decimals, rounded so that each molecule's charges sum to its whole charge exactly.
    if (layout.chargeTexts.empty()) m_units = model::exactChargeUnits(m, 6);
  }

  const MoleculeData& header() const override { return m_record; }
  std::size_t atomCount() const override { return m_record.atoms.size(); }
  std::size_t bondCount() const override { return m_record.bonds.size(); }
  std::vector<Substructure> substructures(std::vector<int>& ofAtom) const override {
    if (m_layout.substructuresByName)
      return mol2SubstructuresByName(
          m_record.atoms.size(),
          [&](std::size_t i) { return std::string_view(m_layout.substructureNames[i]); }, ofAtom);
    return m_record.hasResidues ? substructuresOf(m_record, ofAtom) : std::vector<Substructure>{};
  }
  std::vector<int> chainEnds() const override { return chainEndAtoms(m_record); }
  Mol2AtomOut atom(std::size_t i) override {
    const MoleculeAtom& a = m_record.atoms[i];
    Mol2AtomOut out;
    out.name = a.atomName.view();
    out.element = a.element;
    out.x = a.x;
    out.y = a.y;
    out.z = a.z;
    out.formalCharge = a.formalCharge;
    out.isotope = m_layout.isotopes.empty() ? -1 : m_layout.isotopes[i];
    return out;
  }
  std::string_view type(std::size_t i) override {
    if (!m_layout.types.empty()) return m_layout.types[i];
    m_text = m_carboxylate[i + 1] ? std::string("O.co2")
                                  : sybylType(m_record.atoms[i], m_highest[i + 1], m_names);
    return m_text;
  }
  std::string_view chargeText(std::size_t i) override {
    if (m_units.empty()) return m_layout.chargeTexts[i];
    m_text = model::chargeUnitsText(m_units[i], 6);
    return m_text;
  }
  Mol2BondOut bond(std::size_t i) override {
    const MoleculeBond& b = m_record.bonds[i];
    if (m_layout.bondTypes.empty()) {
      m_text = b.type == 5 ? m_layout.noOrderBond : bondTypeText(b.type);
      return {b.atom1, b.atom2, m_text};
    }
    return {b.atom1, b.atom2, m_layout.bondTypes[i]};
  }

 private:
  const MoleculeData& m_record;
  const ElementNames& m_names;
  const Mol2Layout& m_layout;
  std::vector<int> m_highest;
  std::vector<bool> m_carboxylate;
  std::vector<long long> m_units;
  std::string m_text;
};

// The file text of the layout (each line ended by "\n") appended to `out`, with `lineDone` and
// `whole` as columnText takes them.
void composeMol2(Mol2Source& source, const ElementNames& names, const Mol2Layout& layout,
                 std::string& out, const std::function<void()>& lineDone, bool whole) {
  if (layout.tabSeparated)
    out += tabSeparatedText(source, names, layout);
  else
    columnText(source, names, layout, out, lineDone, whole);
}

}  // namespace

std::vector<Mol2Substructure> mol2SubstructuresByName(
    std::size_t atoms, const std::function<std::string_view(std::size_t)>& nameOf,
    std::vector<int>& ofAtom) {
  std::map<std::string, std::size_t> firstOf;
  for (std::size_t i = 0; i < atoms; ++i) firstOf.try_emplace(fieldText(nameOf(i)), i);
  std::vector<Mol2Substructure> list;
  std::map<std::string, int> idOf;
  for (const auto& [name, first] : firstOf) {
    idOf[name] = static_cast<int>(list.size());
    Mol2Substructure sub;
    sub.first = first;
    sub.name = name;
    list.push_back(sub);
  }
  ofAtom.resize(atoms);
  for (std::size_t i = 0; i < atoms; ++i) ofAtom[i] = idOf[fieldText(nameOf(i))];
  return list;
}

std::string mol2Text(const MoleculeData& m, const ElementNames& names, const Mol2Layout& layout) {
  RecordSource source(m, names, layout);
  std::string out;
  composeMol2(
      source, names, layout, out, [] {}, true);
  endLines(out, layout.lineEnd);
  return out;
}

void writeMol2(std::ostream& stream, Mol2Source& source, const ElementNames& names,
               const Mol2Layout& layout) {
  // Whole lines in blocks of about this many bytes.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::string out;
  out.reserve(2 * kBlock);
  const auto handOn = [&] {
    endLines(out, layout.lineEnd);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  };
  composeMol2(
      source, names, layout, out,
      [&] {
        if (out.size() >= kBlock) handOn();
      },
      false);
  handOn();
}

void writeMol2(std::ostream& stream, const MoleculeData& m, const ElementNames& names,
               const Mol2Layout& layout) {
  RecordSource source(m, names, layout);
  writeMol2(stream, source, names, layout);
}

}  // namespace molfile
