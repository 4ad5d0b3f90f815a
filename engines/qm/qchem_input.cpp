#include "engines/qm/qchem_input.h"

#include "engines/qm/engine_inputs.h"
#include "fileio/text_fields.h"
#include "fileio/zmatrix_block.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace qm {

QChemInput readQChemInputFile(const model::ReadInput& input) {
  fileio::LineSource in(input);
  QChemInput q;
  std::string line;
  bool found = false;
  while (in.next(line)) {
    q.keywords += line + "\r\n";
    if (model::LowerCase(line) == "$comment") {
      if (!in.next(line)) break;
      q.keywords += line + "\r\n";
      const std::vector<std::string> words = fileio::splitFields(line);
      q.molecule.title = words.empty() ? std::string() : words[0];
      q.titleRead = true;
    } else if (model::LowerCase(firstToken(line)) == "$molecule") {
      found = true;
      break;
    }
  }
  if (!found) in.fail("a \"$molecule\" line", "the end of the file");
  line = in.require("the charge and multiplicity");
  // One blank line may stand between "$molecule" and the charge line.
  if (model::Trim(line).empty()) line = in.require("the charge and multiplicity");
  // The head kept for writing runs through the charge line; the writer puts the atoms after it.
  q.keywords += line;
  const std::vector<std::string> cm = fileio::splitFields(line);
  if (cm.size() < 2) in.fail("the charge and the multiplicity", fileio::quotedText(line));
  q.molecule.charge = in.integer(cm[0], "the charge");
  q.molecule.multiplicity = in.integer(cm[1], "the multiplicity");
  fileio::readzmt(in, q.molecule, 1);
  if (q.molecule.atoms.empty()) in.fail("at least one atom", "none");
  // What follows the atoms ("$end" and any groups after) is kept for writing, as it stands.
  bool first = true;
  while (in.next(line)) {
    if (!first) q.tail += "\r\n";
    q.tail += line;
    first = false;
  }
  return q;
}

fileio::FormatReadResult qchemInputResult(const model::ReadInput& input) {
  QChemInput q = readQChemInputFile(input);
  fileio::MoleculeData m = q.molecule;
  // The charge line always names the multiplicity, which the molecule carries into the store.
  return {.molecule = std::move(m),
          .settings = {.keepsShownTitle = !q.titleRead,
                       .keywordTexts = fileio::KeywordTexts{.keywords = std::move(q.keywords),
                                                            .tail = std::move(q.tail)}}};
}

}  // namespace qm
