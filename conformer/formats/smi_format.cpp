#include "conformer/formats/smi_format.h"

#include <istream>
#include <ostream>
#include <utility>

#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

bool isBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Where the line's first token ends, double quotes grouping as the tokenizer does.
std::size_t firstTokenEnd(const std::string& line) {
  std::size_t k = 0;
  while (k < line.size() && isBlankOrTab(line[k])) ++k;
  bool quoted = false;
  for (; k < line.size(); ++k) {
    if (line[k] == '"')
      quoted = !quoted;
    else if (!quoted && isBlankOrTab(line[k]))
      break;
  }
  return k;
}

std::string trimmedSpace(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (last > first && isSpace(text[last - 1])) --last;
  while (first < last && isSpace(text[first])) ++first;
  return text.substr(first, last - first);
}

}  // namespace

SmiFormat::SmiFormat() : FileFormat("smiles") {
  installSmilesWriter();
}

std::unique_ptr<Molecule> SmiFormat::read(std::istream& in, const WarningSink& warn) {
  if (!in.good()) return nullptr;
  // Line numbers count per stream, and start over when a stream is read from its beginning.
  if (&in != m_countedStream || in.tellg() == std::streampos(0)) {
    m_countedStream = &in;
    m_lineNumber = 0;
  }
  std::string line;
  if (!safeGetline(in, line)) return nullptr;
  ++m_lineNumber;
  // An empty line reads as no molecule and no message; the stream stays good for the next.
  if (line.empty()) return nullptr;
  const StringTokenizer tokens(line, "\t ");
  const std::string& smiles = tokens[0];
  SmilesParser parser;
  std::unique_ptr<Molecule> m = parser.parseMolecule(smiles);
  if (!m) {
    if (warn && !tokens.tokens.empty())
      for (const std::string& message : parser.messages)
        warn("line " + std::to_string(m_lineNumber) + ": " + message);
    return nullptr;
  }
  // The name is the rest of the line as written, inner blanks kept.
  if (tokens.tokens.size() >= 2) m->setName(trimmedSpace(line.substr(firstTokenEnd(line))));
  return m;
}

bool SmiFormat::detect(std::istream& in) {
  if (in.fail() || in.bad()) return false;
  const std::streampos position = in.tellg();
  in.seekg(0, std::ios::beg);
  // A probe reports nothing and leaves the line count of a reading in progress alone.
  const std::istream* counted = m_countedStream;
  const long lineNumber = m_lineNumber;
  m_countedStream = nullptr;
  const bool accepted = read(in) != nullptr;
  m_countedStream = counted;
  m_lineNumber = lineNumber;
  in.clear();
  in.seekg(position);
  in.clear();
  return accepted;
}

void SmiFormat::write(Molecule* molecule, std::ostream& out, const WarningSink& warn) {
  if (!molecule || out.fail() || out.bad()) return;
  const std::string& smiles = molecule->getSmiles();
  if (smiles.empty()) {
    if (warn) warn("no SMILES could be written for " + molecule->getName());
    return;
  }
  out << smiles << '\t' << molecule->getName() << '\n';
}

}  // namespace conformer::formats
