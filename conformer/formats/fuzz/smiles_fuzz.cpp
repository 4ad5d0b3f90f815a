// libFuzzer target for vorlune's SMILES reader and writer: every line is read, and what it
// yields is written canonically and read again, which must succeed. Refused input is fine; a
// crash, a sanitizer report or a text of ours that does not read is a finding. (The texts of
// chemically odd input need not match after the round trip: the ring perception may call a
// ring of it aromatic that the text then cannot state.)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "conformer/formats/smiles_parser.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  conformer::formats::SmilesParser parser;
  for (int count = 0; count < 16 && conformer::model::safeGetline(in, line); ++count) {
    std::unique_ptr<conformer::model::Molecule> m(parser.parse(line));
    if (!m || m->getNumberOfAtoms() > 300) continue;
    const std::string text = conformer::formats::MolToSmiles(m.get());
    if (text.empty()) continue;
    std::unique_ptr<conformer::model::Molecule> back(parser.parse(text));
    if (!back) __builtin_trap();
    conformer::formats::MolToSmiles(back.get());
  }
  return 0;
}
