#include "engines/qm/nwchem/nwchem_input.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/nwchem/nwchem_geometry.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace qm::nwchem {

fileio::FormatReadResult nwchemInputResult(const model::ReadInput& input) {
  fileio::LineSource in(input);
  std::vector<std::string> raw;
  std::vector<int> numbers;
  for (std::string line; in.next(line);) {
    raw.push_back(line);
    numbers.push_back(in.line());
  }
  // Each statement is read as a line of its own (its comment kept on the last of its line),
  // under the number of the line it ends on.
  std::vector<DeckLine> lines;
  for (const NwchemStatement& st : nwchemStatements(raw))
    lines.push_back({numbers[st.last], st.text + st.comment});
  std::vector<std::string> texts;
  for (const DeckLine& l : lines) texts.push_back(l.text);
  const std::size_t chosen = nwchemGeometryLine(texts);
  if (chosen == lines.size())
    throw model::ParseError::expected(input.name(), lines.empty() ? 1 : lines.back().number,
                                      "a GEOMETRY block", "the end of the file");
  std::size_t at = chosen;
  fileio::MoleculeData m = readNwchemGeometry(lines, at, input.name());
  // The molecule is the first task's: its charge and the multiplicity its module reads.
  const NwchemSpinState first = nwchemTaskSpinStates(texts, 0).front();
  m.charge = first.chargeKnown ? first.charge : 0;
  m.multiplicity = first.multiplicity;
  // The keywords keep the block's GEOMETRY and END lines without the atoms, which the store
  // holds; every other line stays as it stands.
  // The block's SYMMETRY line stays with it too: a deck saved again runs in the same group
  // (the writer keeps it while the atoms still have that symmetry).
  // A crystal's SYSTEM line stays so that the deck is saved as a crystal again, its cell and
  // fractional coordinates written from the molecule's.
  std::string text;
  bool crystal = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = fileio::splitFields(withoutComment(lines[i].text));
    const std::string key = f.empty() ? std::string() : model::UpperCase(f[0]);
    const bool symmetry = !m.cell.set && key == "SYMMETRY";
    const bool system = m.cell.set && !crystal && key == "SYSTEM" && f.size() > 1 &&
                        model::SameText(f[1], "crystal");
    if (i > chosen && i < at && !symmetry && !system) continue;
    crystal = crystal || system;
    text += (i == at ? std::string("END") : lines[i].text) + "\r\n";
  }
  // At most one blank line between blocks, as the keyword setup writes them.
  for (std::size_t pos; (pos = text.find("\r\n\r\n\r\n")) != std::string::npos;) text.erase(pos, 2);
  // The input names no title the molecule could take: it keeps the one shown.
  return {.molecule = std::move(m),
          .settings = {.keepsShownTitle = true,
                       .keywordTexts = fileio::KeywordTexts{.keywords = std::move(text),
                                                            .tail = std::string()}}};
}

}  // namespace qm::nwchem
