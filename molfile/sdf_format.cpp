#include "molfile/sdf_format.h"

#include <cmath>
#include <stdexcept>

#include "model/number_text.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "molfile/mdl_format.h"

namespace molfile {

using model::MoleculeAtom;
using model::MoleculeBond;
using model::MoleculeData;

namespace {

// The one MDL reader's lines from the line source, which counts them for its errors.
class SourceLines : public MdlLines {
 public:
  explicit SourceLines(LineSource& in) : m_in(in) {}
  bool next(std::string& line) override { return m_in.next(line); }

 private:
  LineSource& m_in;
};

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
  SourceLines lines(in);
  std::string line = header;
  // Kept from record to record, so a file of many reuses its storage.
  thread_local MdlRecord record;
  MdlReadRules rules;
  // The query bond types (5 to 8) all read as 5.
  rules.queryBonds = true;
  try {
    readMdlRecord(lines, line, record, rules);
  } catch (const MdlFault& fault) {
    in.fail(record.v3000 ? "a V3000 connection table" : "a V2000 connection table",
            record.title.empty() ? std::string(fault.what()) : record.title + ": " + fault.what());
  }
  m.title = record.title;
  m.atoms.reserve(record.atoms.size());
  int total = 0, unpaired = 0;
  bool radicals = false;
  for (const MdlAtom& r : record.atoms) {
    MoleculeAtom& a = m.atoms.emplace_back();
    a.x = r.x;
    a.y = r.y;
    a.z = r.z;
    a.element = names.elements.index(r.symbol);
    a.symbol = a.element > 0 ? names.elements.symbol(a.element) : r.symbol;
    a.formalCharge = r.charge;
    total += r.charge;
    // Each doublet centre holds one unpaired electron, each triplet centre two; a singlet
    // centre (a paired carbene) none.
    radicals = radicals || r.radical != 0;
    unpaired += r.radical == 2 ? 1 : r.radical == 3 ? 2 : 0;
  }
  m.charge = total;
  // Without radicals the file leaves the multiplicity unsaid.
  if (radicals) m.multiplicity = unpaired + 1;
  m.bonds.reserve(record.bonds.size());
  for (const MdlBond& r : record.bonds)
    m.bonds.push_back({r.atom1, r.atom2, r.type <= 4 ? r.type : 5});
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
