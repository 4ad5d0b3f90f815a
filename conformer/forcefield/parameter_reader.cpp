// The parameter-file reader: statements, comments, and the rows of every section.
#include <algorithm>
#include <cmath>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "conformer/forcefield/force_field.h"
#include "conformer/forcefield/parameter_comments.h"
#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/element_data.h"
#include "conformer/model/text_parsing.h"

namespace conformer::forcefield {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

constexpr int kLastSectionId = 15;

// What a section's messages say about its rows, and how many values a row must carry.
struct SectionWords {
  const char* typeWords;
  const char* valueWords;
  int ValueCounts::*count;
};

const std::map<int, SectionWords> kSectionWords = {
    {3,
     {" (bond stretch section, ", " of bond stretch parameter values at line ",
      &ValueCounts::stretch}},
    {4, {" (angle bending section, ", " of angle parameter values at line ", &ValueCounts::angle}},
    {5,
     {" (stretch-bending section, ", " of stretch-bend parameter values at line ",
      &ValueCounts::stb}},
    {6,
     {" (out-of-plane section, ", " of out-of-plane parameter values at line ", &ValueCounts::oop}},
    {7,
     {" (proper torsion section, ", " of torsion parameter values at line ",
      &ValueCounts::torsion}},
    {8,
     {" (improper torsion section, ", " of improper torsion parameter values at line ",
      &ValueCounts::impropertorsion}},
    {9, {" ( vdw section, ", " of van der Waals parameter values at line ", &ValueCounts::vdw}},
    {10,
     {" ( solvation section, ", " of solvation parameter values at line ",
      &ValueCounts::solvation}},
    {12,
     {" ( non-bonded section, ", " of non-bonded parameter values at line ",
      &ValueCounts::nonbonded}},
    {14, {" (property section, ", " of property values at line ", &ValueCounts::property}},
    {15,
     {" (BCI section, ", " of bond charge increment parameter values at line ", &ValueCounts::bci}},
};

// Section ids, shared with getSectionName and the required sections; 2 and 11 are unused.
const std::pair<const char*, int> kHeaders[] = {
    {"[rules]", 1},      {"[stretch]", 3},    {"[angle]", 4},           {"[stb]", 5},
    {"[oop]", 6},        {"[torsion]", 7},    {"[impropertorsion]", 8}, {"[vdw]", 9},
    {"[solvation]", 10}, {"[nonbonded]", 12}, {"[equivalence]", 13},    {"[property]", 14},
    {"[bci]", 15},
};

// "*" is the wild card -1; otherwise an integer from -1 to `last`.
bool parseContext(const std::string& token, int last, int* context) {
  if (token == "*") {
    *context = -1;
    return true;
  }
  std::int32_t value = 0;
  if (!parseInt(token, &value) || value < -1 || value > last) return false;
  *context = value;
  return true;
}

}  // namespace

class ParameterReader {
 public:
  ParameterReader(const std::shared_ptr<ForceField>& forceField,
                  const ParameterMessageSink& messages)
      : m_owner(forceField), m_ff(*forceField), m_messages(messages) {}

  void readLine(const std::string& line, int lineNumber);
  void finish();

 private:
  void say(const std::string& text) const {
    if (m_messages) m_messages(text);
  }
  void defineType(StringTokenizer& tokens);
  void readRow(int section, const std::string& first, StringTokenizer& tokens,
               const std::string& line);
  void readRule(const std::string& first, StringTokenizer& tokens);
  void readEquivalence(const std::string& first, StringTokenizer& tokens);
  void readBondChargeIncrement(const std::string& first, StringTokenizer& tokens,
                               const std::string& line);
  // Resolves up to `count` symbols, `first` (when given) before the line's next tokens, and
  // stops at the first unknown one; `last` is the token consumed last.
  int readTypeSymbols(const std::string* first, StringTokenizer& tokens, int count,
                      std::vector<AtomTypePtr>& types, std::string& last) const;
  // False, with the section's message, when fewer than `count` types resolve.
  bool readTypes(int section, const std::string* first, StringTokenizer& tokens, int count,
                 std::vector<AtomTypePtr>& types) const;
  // The row's numbers up to the first token that is none; the count message when their
  // number differs from the declared one, and then zeros up to the declared count, so later
  // code may read every declared position. A non-finite number is refused and stored as 0.
  std::vector<double> readValues(int section, StringTokenizer& tokens,
                                 std::size_t* found = nullptr) const;
  void contextMessage(const char* what, const std::string& token) const {
    say(std::string("Invalid ") + what + " context code '" + token + "' at line " + m_lineText +
        ".");
  }

  std::shared_ptr<ForceField> m_owner;
  ForceField& m_ff;
  const ParameterMessageSink& m_messages;
  SmartsParser m_smarts;
  // Which sections held a row, for the required-section check at the end.
  bool m_seen[kLastSectionId + 1] = {};
  std::map<std::string, int> m_typeLines;
  int m_section = 0;
  CommentFilter m_comments;
  int m_line = 0;
  std::string m_lineText;
};

bool CommentFilter::uncomment(std::string& token) {
  for (;;) {
    if (m_inBlock) {
      const auto end = token.find("*/");
      if (end == std::string::npos) return false;
      m_inBlock = false;
      token.erase(0, end + 2);
      if (token.empty()) return false;
    }
    if (startsWith(token, "/*")) {
      // Looked at again for a "*/" that closes the comment within the same token.
      m_inBlock = true;
      token.erase(0, 2);
      continue;
    }
    const auto start = token.find("/*");
    if (start != std::string::npos) {
      // A "/*" inside a token cuts the rest of it; the comment stays open unless that same token
      // closes it.
      m_inBlock = token.find("*/", start + 2) == std::string::npos;
      token.erase(start);
    }
    return true;
  }
}

void ParameterReader::readLine(const std::string& line, int lineNumber) {
  m_line = lineNumber;
  m_lineText = std::to_string(lineNumber);
  // The revision tag sits in the header comment, so it is looked for in the raw line.
  if (m_ff.m_versionId.empty()) {
    const auto tag = line.find("$Id");
    // From "$Id" to the line's last "$", the tag as RCS expands it.
    if (tag != std::string::npos) m_ff.m_versionId = line.substr(tag, line.rfind('$') - tag + 1);
  }
  StringTokenizer tokens(line);
  while (tokens.countTokens() > 0) {
    std::string token = tokens.nextToken();
    if (!m_comments.uncomment(token)) continue;
    if (startsWith(token, "//")) return;
    if (startsWith(token, "ref")) {
      m_ff.m_reference = tokens.nextToken();
      return;
    }
    if (startsWith(token, "title")) {
      m_ff.m_title = tokens.nextToken();
      return;
    }
    if (startsWith(token, "type")) {
      defineType(tokens);
      return;
    }
    for (const auto& [header, id] : kHeaders) {
      if (startsWith(token, header)) {
        m_section = id;
        return;
      }
    }
    // Before the first section header nothing is a row.
    if (m_section == 0) continue;
    m_seen[m_section] = true;
    readRow(m_section, token, tokens, line);
    return;
  }
}

void ParameterReader::defineType(StringTokenizer& tokens) {
  const std::string symbol = tokens.nextToken();
  const std::string elementSymbol = tokens.nextToken();
  const std::string description = tokens.nextToken();
  const auto previous = m_typeLines.find(symbol);
  if (previous != m_typeLines.end()) {
    say("Duplicate definition of atom type '" + symbol + "' at line " + m_lineText +
        ". Previously defined at line " + std::to_string(previous->second) + ".");
    return;
  }
  if (m_ff.m_typeList.size() >= static_cast<std::size_t>(kMaxAtomTypes)) {
    say("Too many atom types at line " + m_lineText + ": at most " + std::to_string(kMaxAtomTypes) +
        " are supported, '" + symbol + "' is not defined.");
    return;
  }
  // An unknown element symbol gives element 0, the dummy.
  const int element = std::max(0, getAtomicNumber(elementSymbol));
  if (!m_ff.addAtomType(symbol, element, description)) {
    say("Atom type '" + symbol + "' at line " + m_lineText +
        " is already the SMARTS text of a typing rule; it is not defined.");
    return;
  }
  // Kept only once defined, so a duplicate's message names the line that did define it.
  m_typeLines.emplace(symbol, m_line);
}

int ParameterReader::readTypeSymbols(const std::string* first, StringTokenizer& tokens, int count,
                                     std::vector<AtomTypePtr>& types, std::string& last) const {
  last.clear();
  for (int k = 0; k < count; ++k) {
    if (k == 0 && first) {
      last = *first;
    } else {
      if (tokens.countTokens() == 0) break;
      last = tokens.nextToken();
    }
    const AtomTypePtr& type = m_ff.findAtomType(last);
    if (!type) break;
    types.push_back(type);
  }
  return static_cast<int>(types.size());
}

bool ParameterReader::readTypes(int section, const std::string* first, StringTokenizer& tokens,
                                int count, std::vector<AtomTypePtr>& types) const {
  std::string last;
  const int found = readTypeSymbols(first, tokens, count, types, last);
  if (found == count) return true;
  // The nonbonded and solvation messages have always said 0.
  const int shown = section == 10 || section == 12 ? 0 : found;
  say("Invalid atom type '" + last + "' at line " + m_lineText +
      kSectionWords.at(section).typeWords + std::to_string(shown) + " atom type).");
  return false;
}

std::vector<double> ParameterReader::readValues(int section, StringTokenizer& tokens,
                                                std::size_t* found) const {
  const SectionWords& words = kSectionWords.at(section);
  std::vector<double> values;
  while (tokens.countTokens() > 0) {
    const std::string& token = tokens.nextToken();
    double value = 0.0;
    if (startsWith(token, "//") || !parseDouble(token, &value)) break;
    // One NaN parameter would make every energy NaN.
    if (!std::isfinite(value)) {
      say("Non-finite value '" + token + "'" + words.valueWords + m_lineText +
          "; 0 is used instead.");
      value = 0.0;
    }
    values.push_back(value);
  }
  if (found) *found = values.size();
  const auto declared = static_cast<std::size_t>(std::max(0, m_ff.m_valueCounts.*words.count));
  // The nonbonded section may leave off its last `nonbondedOptional` values; a row that short
  // is no error and keeps its own length.
  const auto optional =
      section == 12 ? static_cast<std::size_t>(std::clamp(m_ff.m_valueCounts.nonbondedOptional, 0,
                                                          static_cast<int>(declared)))
                    : 0;
  if (values.size() < declared && values.size() + optional >= declared) return values;
  if (values.size() != declared) {
    say("Incorrect number " + std::to_string(values.size()) + words.valueWords + m_lineText +
        "; expected " + std::to_string(declared) + ".");
    if (values.size() < declared) values.resize(declared, 0.0);
  }
  return values;
}

void ParameterReader::readRow(int section, const std::string& first, StringTokenizer& tokens,
                              const std::string& line) {
  std::vector<AtomTypePtr> types;
  int context = -1;
  switch (section) {
    case 1:
      readRule(first, tokens);
      return;
    case 13:
      readEquivalence(first, tokens);
      return;
    case 15:
      readBondChargeIncrement(first, tokens, line);
      return;
    case 3:
      if (tokens.countTokens() < 3) {
        say("\nLine " + m_lineText + " is malformed for stretch section.");
        return;
      }
      // MMFF94's bond classes 0 and 1, or the wild card.
      if (!parseContext(first, 1, &context)) return contextMessage("bond", first);
      if (!readTypes(section, nullptr, tokens, 2, types)) return;
      if (auto record = BondType::create(m_owner, context, types[0], types[1])) {
        record->values = readValues(section, tokens);
        m_ff.fileBondType(record);
      }
      return;
    case 4:
    case 5: {
      const bool angle = section == 4;
      if (!parseContext(first, angle ? 8 : 11, &context))
        return contextMessage(angle ? "angle" : "stretch-bending", first);
      if (!readTypes(section, nullptr, tokens, 3, types)) return;
      if (angle) {
        auto record = AngleType::create(m_owner, context, types[0], types[1], types[2]);
        record->values = readValues(section, tokens);
        m_ff.fileAngleType(record);
      } else {
        auto record = StretchBendType::create(m_owner, context, types[0], types[1], types[2]);
        record->values = readValues(section, tokens);
        m_ff.fileStretchBendType(record);
      }
      return;
    }
    case 6:
      // Out-of-plane, VdW and per-type rows have no class column: the first token is a type.
      if (!readTypes(section, &first, tokens, 4, types)) return;
      if (auto record = OutOfPlaneType::create(m_owner, types[0], types[1], types[2], types[3])) {
        record->values = readValues(section, tokens);
        m_ff.fileOutOfPlaneType(record);
      }
      return;
    case 7:
    case 8: {
      // The improper row's first column carries no meaning; the writer puts "*" there.
      if (section == 7 && !parseContext(first, 5, &context))
        return contextMessage("proper torsion", first);
      if (!readTypes(section, nullptr, tokens, 4, types)) return;
      auto record = TorsionType::create(m_owner, context, types[0], types[1], types[2], types[3]);
      record->values = readValues(section, tokens);
      if (section == 7)
        m_ff.fileTorsionType(record);
      else
        m_ff.fileImproperTorsionType(record);
      return;
    }
    case 9: {
      if (!readTypes(section, &first, tokens, 2, types)) return;
      // Kept under the smaller type number, where findVdWValues looks.
      const int low = std::min(types[0]->number, types[1]->number);
      const int high = std::max(types[0]->number, types[1]->number);
      if (m_ff.m_vdwValues.size() <= static_cast<std::size_t>(low))
        m_ff.m_vdwValues.resize(static_cast<std::size_t>(low) + 1);
      m_ff.m_vdwValues[static_cast<std::size_t>(low)][high] = readValues(section, tokens);
      return;
    }
    case 10:
    case 12:
    case 14: {
      if (!readTypes(section, &first, tokens, 1, types)) return;
      auto values = readValues(section, tokens);
      auto& target = section == 10   ? types[0]->solvationValues
                     : section == 12 ? types[0]->nonbondedValues
                                     : types[0]->propertyValues;
      target = std::move(values);
      return;
    }
    default:
      return;
  }
}

void ParameterReader::readRule(const std::string& first, StringTokenizer& tokens) {
  const AtomTypePtr type = m_ff.findAtomType(first);
  if (!type) {
    say("\nInvalid atom type '" + first + "' on line " + m_lineText);
    return;
  }
  if (tokens.countTokens() == 0) {
    say("\nLine " + m_lineText + " is malformed for rules section.");
    return;
  }
  std::string text = tokens.nextToken();
  // The word "match" before the SMARTS is optional.
  if (startsWith(text, "match")) text = tokens.nextToken();
  if (text.empty()) return;
  std::size_t stop = 0;
  const auto pattern = m_smarts.parse(text, &stop);
  if (!pattern || pattern->getVertices().empty()) {
    say("Invalid SMARTS syntax at line " + m_lineText + ": " + text + " was read up to " +
        text.substr(0, std::min(stop, text.size())));
    return;
  }
  // A rule asks whether its SMARTS matches with the first atom placed on the atom being
  // typed, so it becomes the one recursive atom expression of a pattern of its own.
  const auto rule = SMARTSPattern::create();
  const auto expression = AtomExpression::createRecursive(pattern, pattern->getVertices().front());
  rule->addVertex(expression);
  expression->setGraph(rule);
  rule->setSmarts(text);
  type->patterns.push_back(rule);
  // The rule list reaches this element: addAtomType grew it when the type was made.
  m_ff.m_typingRules.at(static_cast<std::size_t>(type->element)).push_back({rule, type});
  // The SMARTS text is filed in the type table too, so a type can be found by its rule.
  AtomTypePtr& named = m_ff.m_typeTable[text];
  if (named && named != type)
    say("\nSynonymous type definition at line " + m_lineText + ": " + text +
        " defines both types " + named->name + " and " + type->name +
        ", which introduces severe ambiguity in atom typing.\n");
  named = type;
}

void ParameterReader::readEquivalence(const std::string& first, StringTokenizer& tokens) {
  const int count = m_ff.m_valueCounts.equivalence;
  std::vector<AtomTypePtr> types;
  std::string last;
  const int found = readTypeSymbols(&first, tokens, count, types, last);
  if (found < count)
    say("Invalid atom type '" + last + "' at line " + m_lineText + " (equivalence section, " +
        std::to_string(found) + " atom type),\n or incorrect number of types (expected " +
        std::to_string(count) + ").");
  // The row's first type takes the others as its equivalents, in column order.
  for (std::size_t k = 1; k < types.size(); ++k)
    static_cast<void>(m_ff.addEquivalence(types[0], types[k]));
}

void ParameterReader::readBondChargeIncrement(const std::string& first, StringTokenizer& tokens,
                                              const std::string& line) {
  if (tokens.countTokens() < 3) {
    say("\nMalformed line " + m_lineText + " for bond charge increment (bci) section.");
    return;
  }
  if (first == "*") {
    say("Wild-cards are not supported in BCI section at line " + m_lineText + ".");
    return;
  }
  std::int32_t context = 0;
  if (!parseInt(first, &context) ||
      !(context == -1 || context == 0 || context == 1 || context == 4)) {
    say("Invalid bond context code '" + first + "' at line " + m_lineText + ".");
    return;
  }
  std::vector<AtomTypePtr> types;
  if (!readTypes(15, nullptr, tokens, 2, types)) return;
  std::size_t found = 0;
  BondChargeIncrement increment{context, types[0], types[1], readValues(15, tokens, &found)};
  // A row without a value files nothing.
  if (found == 0) return;
  if (!m_ff.fileBondChargeIncrement(increment))
    say("Duplicate bond charge increment (bci) parameter definition:\n'" + line + "'\nat line " +
        m_lineText + ".");
}

void ParameterReader::finish() {
  for (const int id : m_ff.m_requiredSections) {
    if (id < 0 || id > kLastSectionId)
      throw std::out_of_range("required parameter section id " + std::to_string(id));
    if (!m_seen[id])
      say(std::string("\nWarning: No ") + ForceField::getSectionName(id) + " section in " +
          m_ff.m_title + " parameter file.");
  }
  // Type numbers are final now, so every key from here on uses one radix.
  m_ff.freezeKeyRadix();
}

std::string listParameterMessages(const std::vector<std::string>& messages,
                                  const std::string& indent, std::size_t shown) {
  std::string text;
  for (std::size_t k = 0; k < messages.size() && k < shown; ++k) {
    const std::string& message = messages[k];
    const std::size_t first = message.find_first_not_of("\r\n");
    text += "\n" + indent + (first == std::string::npos ? message : message.substr(first));
  }
  if (messages.size() > shown)
    text += "\n" + indent + "... and " + std::to_string(messages.size() - shown) + " more";
  return text;
}

bool ForceField::readParameters(std::istream& in, const std::shared_ptr<ForceField>& forceField,
                                const ParameterMessageSink& messages) {
  if (in.fail() || in.bad() || !forceField) return false;
  ParameterReader reader(forceField, messages);
  std::string line;
  int lineNumber = 0;
  while (safeGetline(in, line)) reader.readLine(line, ++lineNumber);
  reader.finish();
  return true;
}

}  // namespace conformer::forcefield
