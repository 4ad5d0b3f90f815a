#include "molfile/sdf_format.h"

#include <cmath>
#include <stdexcept>

#include "model/number_text.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace molfile {

using model::MoleculeAtom;
using model::MoleculeBond;
using model::MoleculeData;

namespace {

// The old charge code of the atom block: 1 = +3 .. 3 = +1, 5 = -1 .. 7 = -3.
int chargeOfCode(int code) {
  return code >= 1 && code <= 7 && code != 4 ? 4 - code : 0;
}

// The V3000 table: the codec reads the record up to "M  END"; a failure names the line the
// record ends on, as the codec cannot say more.
void readV3000Record(LineSource& in, MoleculeData& m, const std::string& header,
                     const std::string& programLine, const std::string& commentLine,
                     const std::string& counts, const MdlV3000Codec& codec) {
  if (!codec.read) in.fail("a V2000 connection table", "V3000 (not read by this program)");
  std::string text = header + "\n" + programLine + "\n" + commentLine + "\n" + counts + "\n";
  std::string line;
  do {
    line = in.require("\"M  END\"");
    if (line.rfind("$$$$", 0) == 0) in.fail("\"M  END\"", "\"$$$$\"");
    text += line + "\n";
  } while (line.rfind("M  END", 0) != 0);
  try {
    m = codec.read(text);
  } catch (const std::runtime_error& e) {
    in.fail("a V3000 connection table", e.what());
  }
  m.title = model::Trim(header);
}

// Whether a coordinate fits the ten columns of a V2000 atom line with four decimals.
bool fitsV2000(double value) {
  return fixed(value, 4).size() <= 10;
}

}  // namespace

bool readSdfRecord(LineSource& in, MoleculeData& m, std::string& header, const MdlNames& names) {
  if (!in.next(header)) {
    m = MoleculeData{};
    return false;
  }
  readSdfRecordAfterHeader(in, m, header, names);
  return true;
}

void readSdfRecordAfterHeader(LineSource& in, MoleculeData& m, const std::string& header,
                              const MdlNames& names) {
  m = MoleculeData{};
  m.title = model::Trim(header);
  const std::string programLine = in.require("the program line of the header");
  const std::string commentLine = in.require("the comment line of the header");
  const std::string counts = in.require("the counts line");
  if (counts.find("V3000") != std::string::npos) {
    readV3000Record(in, m, header, programLine, commentLine, counts, names.codec);
    std::string line;
    // The data items after the table are passed over up to "$$$$".
    while (in.next(line))
      if (line.rfind("$$$$", 0) == 0) break;
    return;
  }
  const int atomCount = in.integer(column(counts, 1, 3), "the atom count in columns 1-3");
  const int bondCount = in.integer(column(counts, 4, 6), "the bond count in columns 4-6");
  if (atomCount < 0 || bondCount < 0) in.fail("counts of 0 or more", quotedText(counts));
  std::vector<int> formalCharge;
  for (int i = 0; i < atomCount; ++i) {
    const std::string line = in.require("an atom line");
    if (line.size() < 34) in.fail("x, y, z and symbol in columns 1-34", quotedText(line));
    MoleculeAtom a;
    a.x = in.real(column(line, 1, 10), "an x coordinate");
    a.y = in.real(column(line, 11, 20), "a y coordinate");
    a.z = in.real(column(line, 21, 30), "a z coordinate");
    const std::string symbol = column(line, 32, 34);
    a.element = names.elements.index(symbol);
    a.symbol = a.element > 0 ? names.elements.symbol(a.element) : symbol;
    const std::string code = column(line, 37, 39);
    formalCharge.push_back(code.empty() ? 0 : chargeOfCode(in.integer(code, "a charge code")));
    m.atoms.push_back(a);
  }
  for (int i = 0; i < bondCount; ++i) {
    const std::string line = in.require("a bond line");
    MoleculeBond b;
    b.atom1 = in.atomNumber(column(line, 1, 3), atomCount);
    b.atom2 = in.atomNumber(column(line, 4, 6), atomCount);
    const int type = in.integer(column(line, 7, 9), "a bond type in columns 7-9");
    // Single, double, triple and aromatic (1 to 4) stand; the query types (5 to 8) all read as 5.
    b.type = type >= 1 && type <= 4 ? type : 5;
    m.bonds.push_back(b);
  }
  // The properties block; "M  CHG" replaces the charges of the atom block, "M  RAD" marks
  // radical centres (1 singlet, 2 doublet, 3 triplet).
  bool chargeLines = false;
  std::vector<int> radical(static_cast<std::size_t>(atomCount), 0);
  std::string line;
  while (true) {
    line = in.require("\"M  END\"");
    if (line.rfind("M  END", 0) == 0) break;
    if (line.rfind("$$$$", 0) == 0) in.fail("\"M  END\"", "\"$$$$\"");
    const bool charges = line.rfind("M  CHG", 0) == 0;
    if (!charges && line.rfind("M  RAD", 0) != 0) continue;
    // As MDL has it, the first "M CHG" line supersedes every charge of the atom block.
    if (charges && !chargeLines) std::fill(formalCharge.begin(), formalCharge.end(), 0);
    chargeLines = chargeLines || charges;
    const std::vector<std::string> f = splitFields(line);
    const char* const value = charges ? "a charge" : "a radical value";
    if (f.size() < 3) in.fail(charges ? "the charge count" : "the radical count", quotedText(line));
    const int n = in.integer(f[2], charges ? "the charge count" : "the radical count");
    if (n < 0 || f.size() < 3 + 2 * static_cast<std::size_t>(n))
      in.fail(std::to_string(n) + " atom and " + (charges ? "charge" : "radical") + " pairs",
              quotedText(line));
    for (int k = 0; k < n; ++k) {
      const int atom = in.atomNumber(f[3 + 2 * static_cast<std::size_t>(k)], atomCount);
      const int v = in.integer(f[4 + 2 * static_cast<std::size_t>(k)], value);
      if (!charges && (v < 0 || v > 3)) in.fail("a radical value of 0 to 3", quotedText(line));
      (charges ? formalCharge : radical)[static_cast<std::size_t>(atom - 1)] = v;
    }
  }
  int total = 0;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    m.atoms[i].formalCharge = formalCharge[i];
    total += formalCharge[i];
  }
  m.charge = total;
  // Each doublet centre holds one unpaired electron, each triplet centre two; a singlet
  // centre (a paired carbene) none. Without radicals the file leaves the multiplicity unsaid.
  int unpaired = 0;
  bool radicals = false;
  for (int r : radical) {
    radicals = radicals || r != 0;
    unpaired += r == 2 ? 1 : r == 3 ? 2 : 0;
  }
  if (radicals) m.multiplicity = unpaired + 1;
  // Data items up to the end of the record.
  while (in.next(line))
    if (line.rfind("$$$$", 0) == 0) break;
}

std::vector<MoleculeData> readSdfFile(const std::string& path, const MdlNames& names) {
  LineSource in(path);
  std::vector<MoleculeData> records;
  MoleculeData m;
  std::string header;
  while (readSdfRecord(in, m, header, names)) records.push_back(m);
  if (records.empty()) in.fail("a connection table", "an empty file");
  return records;
}

std::string sdfRecordText(const MoleculeData& m, bool sdRecord, const MdlNames& names) {
  // The counts line of a V2000 table has three columns for each count.
  constexpr std::size_t kV2000Limit = 999;
  bool fits = m.atoms.size() <= kV2000Limit && m.bonds.size() <= kV2000Limit;
  for (const MoleculeAtom& a : m.atoms)
    fits = fits && fitsV2000(a.x) && fitsV2000(a.y) && fitsV2000(a.z);
  if (!fits) {
    if (!names.codec.write)
      throw std::runtime_error("the molecule does not fit an MDL V2000 table");
    return names.codec.write(m, sdRecord);
  }
  std::string out = m.title + "\n  quorvalen 3D\n\n";
  // The obsolete properties count stays 999, as V2000 writers put it.
  out += intField(static_cast<long long>(m.atoms.size()), 3) +
         intField(static_cast<long long>(m.bonds.size()), 3) +
         "  0  0  0  0  0  0  0  0999 V2000\n";
  std::vector<std::pair<int, int>> charges;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    const MoleculeAtom& a = m.atoms[i];
    const std::string symbol = a.element > 0 ? names.elements.symbol(a.element) : "*";
    // The atom block's old charge code as well as "M  CHG": readers that take only the
    // block (some docking tools) see the charges too; "M  CHG" supersedes it for the rest.
    const int formal = a.formalCharge;
    const int code = formal >= -3 && formal <= 3 && formal != 0 ? 4 - formal : 0;
    out += columnField(a.x, 10, 4, "MDL mol") + columnField(a.y, 10, 4, "MDL mol") +
           columnField(a.z, 10, 4, "MDL mol") + " " + padRight(symbol, 3) + " 0" +
           intField(code, 3) + "  0  0  0  0  0  0  0  0  0  0\n";
    if (formal != 0) charges.emplace_back(static_cast<int>(i) + 1, formal);
  }
  // 8 ("any") for a bond type MDL has no code for.
  for (const MoleculeBond& b : m.bonds)
    out += intField(b.atom1, 3) + intField(b.atom2, 3) +
           intField(b.type >= 1 && b.type <= 4 ? b.type : 8, 3) + "  0  0  0  0\n";
  // An "M CHG" line takes at most eight atom and charge pairs.
  for (std::size_t k = 0; k < charges.size(); k += 8) {
    const std::size_t n = std::min<std::size_t>(8, charges.size() - k);
    out += "M  CHG" + intField(static_cast<long long>(n), 3);
    for (std::size_t j = k; j < k + n; ++j)
      out += " " + intField(charges[j].first, 3) + " " + intField(charges[j].second, 3);
    out += "\n";
  }
  out += "M  END\n";
  if (sdRecord) out += "$$$$\n";
  return out;
}

MoleculeData readMdlMolFile(const model::ReadInput& input, std::string& header,
                            const MdlNames& names) {
  LineSource in(input);
  MoleculeData m;
  if (!readSdfRecord(in, m, header, names)) in.fail("a connection table", "an empty file");
  return m;
}

}  // namespace molfile
