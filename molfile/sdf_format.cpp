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
  rules.finiteCoordinates = true;
  // A file cut after its counts line must not read as a smaller molecule.
  rules.requireEnd = true;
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
    a.formalCharge = r.formalCharge;
    total += r.formalCharge;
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
  MdlRecord record;
  record.title = m.title;
  record.atoms.reserve(m.atoms.size());
  for (const MoleculeAtom& a : m.atoms) {
    MdlAtom& r = record.atoms.emplace_back();
    r.x = a.x;
    r.y = a.y;
    r.z = a.z;
    r.symbol = a.element > 0 ? names.elements.symbol(a.element) : "*";
    // The atom block's old charge code as well as "M  CHG": readers that take only the
    // block (some docking tools) see the charges too; "M  CHG" supersedes it for the rest.
    r.formalCharge = a.formalCharge;
    r.isotope = 0;
  }
  record.bonds.reserve(m.bonds.size());
  // 8 ("any") for a bond type MDL has no code for.
  for (const MoleculeBond& b : m.bonds)
    record.bonds.push_back({b.atom1, b.atom2, b.type >= 1 && b.type <= 4 ? b.type : 8, 0});
  MdlLayout layout;
  layout.programLine = "  quorvalen 3D";
  layout.v2000Number = [](double v) { return fixedField(v, 10, 4); };
  // Ten significant digits keep the coordinates of the widest molecules to 0.0001 Å.
  layout.v3000Number = [](double v) { return model::printfGeneral(v, 10); };
  layout.sdRecord = sdRecord;
  // A molecule that does not fit V2000 gets a V3000 table.
  return mdlRecordText(record, !fitsV2000(record), layout);
}

MoleculeData readMdlMolFile(const model::ReadInput& input, std::string& header,
                            const MdlNames& names) {
  LineSource in(input);
  MoleculeData m;
  if (!readSdfRecord(in, m, header, names)) in.fail("a connection table", "an empty file");
  return m;
}

}  // namespace molfile
