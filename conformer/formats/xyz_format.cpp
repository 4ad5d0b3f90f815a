// Its own reader, not fileio's: vorlune links no store, and reads each record, past bad ones.
#include "conformer/formats/xyz_format.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include "conformer/formats/stream_number_text.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond_perception.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

bool isAtomCount(const std::string& trimmed) {
  std::int32_t count = -1;
  return parseInt(trimmed, &count) && count >= 0;
}

bool validTokenCount(std::size_t count) {
  // Element and x, y, z; then a charge (5), three more columns (7) or both (8). The three
  // extra columns are not read.
  return count == 4 || count == 5 || count == 7 || count == 8;
}

struct RecordError {
  std::string text;
  std::streampos restart;  // where the search for the next record begins
};

// The lines of one record, counted, with the start of the last one kept for resynchronising.
class RecordLines {
 public:
  explicit RecordLines(std::istream& in) : m_in(in) {}
  bool next(std::string& line) {
    m_lineStart = m_in.tellg();
    if (!safeGetline(m_in, line)) return false;
    ++m_count;
    return true;
  }
  int count() const { return m_count; }
  std::streampos lineStart() const { return m_lineStart; }

 private:
  std::istream& m_in;
  int m_count = 0;
  std::streampos m_lineStart;
};

// The data blocks after the empty line that ends the atom lines, up to "$end" or the end of
// input. Returns the record's numbers of skipped lines that could start another record.
std::vector<int> readDataBlocks(RecordLines& lines, Molecule& molecule,
                                std::optional<std::int64_t>& totalCharge) {
  std::vector<int> skipped;
  std::string line;
  bool more = lines.next(line);
  while (more) {
    // "$name" opens a data block whose lines run to the next '$' line; "$end" closes them all.
    if (line.rfind("$end", 0) == 0) break;
    if (line.empty() || line[0] != '$') {
      // A count-only line outside a block may be a record the blocks swallowed: kept for a warning.
      if (isAtomCount(trimWhiteSpace(line))) skipped.push_back(lines.count());
      more = lines.next(line);
      continue;
    }
    const std::string key = trimWhiteSpace(line.substr(1));
    std::vector<std::string>& item = molecule.getData(key);
    while ((more = lines.next(line)) && (line.empty() || line[0] != '$')) {
      item.push_back(line);
      std::int32_t total = 0;
      if (key == "charge" && parseInt(trimWhiteSpace(line), &total)) totalCharge = total;
    }
  }
  return skipped;
}

}  // namespace

FormatXYZ::FormatXYZ() {
  canRead = true;
  canWrite = true;
  capability5 = true;
  name = "xyz";
  extensions = {"xyz"};
  description = "XMol XYZ format (experimental code)";
  longDescription =
      "XMol XYZ format. Detects bonding based and formal atomic charges based on geometry. "
      "Assumes explicit hydrogen atoms are present.";
}

bool FormatXYZ::detect(std::istream& in) {
  if (in.fail()) return false;
  const std::streampos start = in.tellg();
  in.seekg(0);
  bool accepted = true;
  std::string line;
  std::int32_t count = -1;
  if (safeGetline(in, line)) {
    if (!parseInt(trimWhiteSpace(line), &count) || count < 0) {
      accepted = false;
    } else if (safeGetline(in, line) && count > 0 && safeGetline(in, line)) {
      // The second line is a free comment; the third must look like an atom line.
      const StringTokenizer tokens(line);
      accepted = validTokenCount(tokens.tokens.size()) && getAtomicNumber(tokens[0]) >= 0;
    }
  }
  in.clear();
  in.seekg(start);
  in.clear();
  return accepted;
}

std::unique_ptr<Molecule> FormatXYZ::read(std::istream& in, const WarningSink& sink) {
  const auto warn = [&sink](const std::string& message) {
    if (sink) sink(message);
  };
  if (in.fail()) return nullptr;
  std::streampos resume = in.tellg();
  RecordLines lines(in);
  std::unique_ptr<Molecule> molecule;
  std::optional<std::int64_t> totalCharge;
  std::string line;
  try {
    if (!lines.next(line)) return nullptr;
    std::int32_t count = -1;
    const std::string countText = trimWhiteSpace(line);
    if (!parseInt(countText, &count) || count < 0)
      throw RecordError{"Malformed number of atoms '" + countText + "'", lines.lineStart()};
    if (!lines.next(line)) return nullptr;
    molecule = std::make_unique<Molecule>();
    molecule->setName(trimWhiteSpace(line));
    resume = in.tellg();
    for (std::int32_t i = 0; i < count; ++i) {
      if (!lines.next(line)) {
        in.clear();
        in.seekg(resume);
        throw RecordError{"Not enough atom lines for '" + molecule->getName() + "'", resume};
      }
      const std::string atomLine = trimWhiteSpace(line);
      const StringTokenizer tokens(atomLine);
      const std::size_t tokenCount = tokens.tokens.size();
      if (!validTokenCount(tokenCount))
        throw RecordError{"Invalid number of tokens on line '" + atomLine + "'", lines.lineStart()};
      Atom* atom = molecule->addAtom(tokens[0], 0, kNotPerceived, -1);
      if (!atom) throw RecordError{"Invalid element symbol '" + tokens[0] + "'", lines.lineStart()};
      double xyz[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k)
        // Infinite or NaN positions would reach the perception's cell grid.
        if (!parseDouble(tokens[static_cast<std::size_t>(k) + 1], &xyz[k]) ||
            !std::isfinite(xyz[k]))
          throw RecordError{"Could not parse coordinates", lines.lineStart()};
      atom->setPosition({xyz[0], xyz[1], xyz[2]});
      if (tokenCount == 5 || tokenCount == 8) {
        const std::string& charge = tokens[4];
        std::int32_t formal = 0;
        double partial = 0;
        // A whole number is a formal charge, any other number a partial one.
        if (parseInt(charge, &formal)) atom->setFormalCharge(formal);
        // A charge beyond any integer is no charge: the formal charge of a lone atom is
        // rounded from it.
        else if (parseDouble(charge, &partial) && std::fabs(partial) < 1.0e9)
          atom->setPartialCharge(partial);
        else
          throw RecordError{"Could not parse charge from '" + charge + "'", lines.lineStart()};
      }
      resume = in.tellg();
    }
  } catch (const RecordError& error) {
    warn("ERROR while parsing XYZ record on line " + std::to_string(lines.count()) + ":\n" +
         (molecule ? molecule->getName() + ": " : std::string(" ")) + error.text);
    if (!in.bad()) {
      // Start again at the first line, from the faulty one on, that holds only a count.
      in.clear();
      std::streampos stop = error.restart;
      in.seekg(stop);
      std::string candidate;
      while (true) {
        stop = in.tellg();
        if (!safeGetline(in, candidate)) {
          in.clear();
          in.seekg(0, std::ios_base::end);
          stop = in.tellg();
          break;
        }
        if (isAtomCount(trimWhiteSpace(candidate))) break;
      }
      in.clear();
      in.seekg(stop);
    }
    return nullptr;
  }

  resume = in.tellg();
  // An empty line after the atoms opens the data blocks; anything else is the next record.
  if (lines.next(line)) {
    if (!trimWhiteSpace(line).empty()) {
      in.clear();
      in.seekg(resume);
    } else {
      // Without "$end" the blocks run to the end of input and swallow any later record,
      // which is how such files have always been read; say so at least.
      for (const int skipped : readDataBlocks(lines, *molecule, totalCharge))
        warn("XYZ record '" + molecule->getName() + "': line " + std::to_string(skipped) +
             " starts a new record but lies in the data blocks, which \"$end\" did not close;"
             " it is skipped");
    }
  }
  if (!in.bad()) in.clear();
  perceiveBondsAndCharges(molecule.get(), false);
  // A "$charge" block other than the perceived charge means the bonds were perceived wrong.
  if (totalCharge && *totalCharge != molecule->getFormalCharge()) {
    warn("ERROR while parsing XYZ file:\n" + molecule->getName() + ": Perceived charge " +
         std::to_string(molecule->getFormalCharge()) + " does not equal the total charge value " +
         std::to_string(*totalCharge) + " in the file.");
    return nullptr;
  }
  return molecule;
}

void FormatXYZ::write(Molecule* molecule, std::ostream& out, const WarningSink&) {
  if (!molecule || out.fail()) return;
  std::string text =
      std::to_string(molecule->getNumberOfAtoms()) + "\n" + molecule->getName() + "\n";
  for (const auto& atom : molecule->getAtoms()) {
    const Coordinate& p = atom->getPosition();
    text += getElementSymbol(atom->getElement()) + " " + streamNumberText(out, p.x) + " " +
            streamNumberText(out, p.y) + " " + streamNumberText(out, p.z);
    // A neutral atom's line keeps the plain four columns every reader takes.
    if (atom->getFormalCharge() != 0) text += " " + std::to_string(atom->getFormalCharge());
    text += "\n";
  }
  out << text;
}

}  // namespace conformer::formats
