// The parameter-file writer: the reader's syntax, types first so every row's keys are final.
#include <algorithm>
#include <ostream>
#include <set>
#include <string>

#include "conformer/forcefield/force_field.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/element_data.h"
#include "model/number_text.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A wild-card type made during typing has no name of its own; it is the file's "*".
const std::string& symbolOf(const AtomTypePtr& type) {
  static const std::string wildCard = "*";
  return type->name.empty() ? wildCard : type->name;
}

class RowWriter {
 public:
  RowWriter(std::ostream& out, std::size_t symbolWidth) : m_out(out), m_width(symbolWidth) {}

  RowWriter& symbol(const AtomTypePtr& type) {
    m_out << padded(symbolOf(type), m_width);
    return *this;
  }
  RowWriter& context(int context) {
    // The wild-card class, -1 in memory, is the reader's "*".
    m_out << padded(context < 0 ? "*" : std::to_string(context), 4);
    return *this;
  }
  void values(const std::vector<double>& values) {
    // A space holds the place of a minus sign, so positive and negative values line up.
    for (const double value : values)
      m_out << ' ' << padded((value >= 0 ? " " : "") + ::model::printfGeneral(value, 9), 13);
    m_out << '\n';
  }

 private:
  std::ostream& m_out;
  std::size_t m_width;
};

void header(std::ostream& out, const char* section, const std::string& columns) {
  out << "\n\n[" << section << "]\n\n";
  // The column names go in a block comment, which the reader skips.
  if (!columns.empty()) out << "/*\n" << columns << "\n*/\n";
}

// A wild-card record is filed under several keys and written once.
template <class Map, class WriteRow>
void writeRecords(const Map& map, WriteRow writeRow) {
  std::set<const void*> written;
  for (const auto& [key, record] : map)
    if (written.insert(record.get()).second) writeRow(*record);
}

}  // namespace

void ForceField::writeParameters(std::ostream& out) const {
  // A stream that has failed already would only take a truncated file.
  if (out.fail() || out.bad()) return;
  std::size_t longest = 1;
  // The symbol columns are as wide as the longest symbol plus two, so every row lines up.
  for (const AtomTypePtr& type : m_typeList) longest = std::max(longest, symbolOf(type).size());
  RowWriter row(out, longest + 2);
  const SectionHeaders& h = m_headers;

  // The title line is what ForceField::create reads to choose the force field.
  out << "/**\n\tParameters for " << m_title << "\n"
      << m_description << "\n\n"
      << m_versionId << "\n*/\n\ntitle\t\"" << m_title << "\"\nref\t\"" << m_reference << "\"\n\n";
  out << "//  symbol  element   description\n";
  for (const AtomTypePtr& type : m_typeList) {
    out << "type  ";
    row.symbol(type);
    out << padded(getElementSymbol(type->element), 4) << '"' << type->description << "\"\n";
  }

  header(out, "rules", h.rules);
  for (std::size_t element = 0; element < m_typingRules.size(); ++element) {
    if (m_typingRules[element].empty()) continue;
    out << "\n// ----- " << getElementSymbol(static_cast<int>(element)) << "-----\n";
    for (const TypingRule& rule : m_typingRules[element]) {
      row.symbol(rule.type);
      out << '"' << rule.pattern->getSmarts() << "\"\n";
    }
  }

  header(out, "equivalence", h.equivalence);
  for (std::size_t number = 0; number < m_equivalences.size(); ++number) {
    // An equivalence filed past the type list has no type to name it, so it is left out.
    if (m_equivalences[number].empty() || number >= m_typeList.size()) continue;
    row.symbol(m_typeList[number]);
    for (const AtomTypePtr& equivalent : m_equivalences[number]) out << ' ' << symbolOf(equivalent);
    out << '\n';
  }

  header(out, "stretch", h.stretch);
  writeRecords(m_stretchParameters, [&](const BondType& r) {
    row.context(r.context).symbol(r.type1).symbol(r.type2).values(r.values);
  });
  header(out, "angle", h.angle);
  writeRecords(m_angleParameters, [&](const AngleType& r) {
    row.context(r.context).symbol(r.type1).symbol(r.type2).symbol(r.type3).values(r.values);
  });
  if (usesStretchBend()) {
    header(out, "stb", h.stb);
    writeRecords(m_stretchBendParameters, [&](const StretchBendType& r) {
      row.context(r.context).symbol(r.type1).symbol(r.type2).symbol(r.type3).values(r.values);
    });
  }
  const auto torsionRow = [&](const TorsionType& r) {
    row.context(r.context).symbol(r.type1).symbol(r.type2).symbol(r.type3).symbol(r.type4);
    row.values(r.values);
  };
  header(out, "torsion", h.torsion);
  writeRecords(m_torsionParameters, torsionRow);
  if (usesImproperTorsions()) {
    header(out, "impropertorsion", h.impropertorsion);
    writeRecords(m_improperTorsionParameters, torsionRow);
  }
  header(out, "oop", h.oop);
  writeRecords(m_outOfPlaneParameters, [&](const OutOfPlaneType& r) {
    row.symbol(r.type1).symbol(r.type2).symbol(r.type3).symbol(r.type4).values(r.values);
  });

  header(out, "nonbonded", h.nonbonded);
  for (const AtomTypePtr& type : m_typeList) row.symbol(type).values(type->nonbondedValues);
  header(out, "property", h.property);
  for (const AtomTypePtr& type : m_typeList) row.symbol(type).values(type->propertyValues);
  header(out, "solvation", h.solvation);
  for (const AtomTypePtr& type : m_typeList) row.symbol(type).values(type->solvationValues);

  header(out, "bci", h.bci);
  // Wild-card increments were split per class when filed, so each row carries its own class.
  for (const auto& [key, increment] : m_bondChargeIncrements)
    row.context(increment.context)
        .symbol(increment.type1)
        .symbol(increment.type2)
        .values(increment.values);
}

}  // namespace conformer::forcefield
