// libFuzzer target for vorlune's SMARTS reader: the input is read as one pattern; a pattern
// that reads is written, read again and evaluated on every atom of a small molecule. Any
// outcome but a crash, a sanitizer report or a written text that does not read is fine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "conformer/formats/smarts_parser.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"

namespace {

// Acetic acid with its hydrogens, and a benzene ring beside it.
conformer::model::Molecule& probe() {
  static conformer::model::Molecule* m = [] {
    auto* p = new conformer::model::Molecule;
    conformer::model::Atom* c1 = p->addAtom(6);
    conformer::model::Atom* c2 = p->addAtom(6);
    conformer::model::Atom* o1 = p->addAtom(8);
    conformer::model::Atom* o2 = p->addAtom(8);
    p->addBond(c1, c2, conformer::model::SINGLEBOND);
    p->addBond(c2, o1, conformer::model::DOUBLEBOND);
    p->addBond(c2, o2, conformer::model::SINGLEBOND);
    p->addBond(o2, p->addAtom(1), conformer::model::SINGLEBOND);
    for (int k = 0; k < 3; ++k) p->addBond(c1, p->addAtom(1), conformer::model::SINGLEBOND);
    conformer::model::Atom* ring[6];
    for (auto& a : ring) a = p->addAtom(6);
    for (int k = 0; k < 6; ++k)
      p->addBond(ring[k], ring[(k + 1) % 6],
                 k % 2 ? conformer::model::SINGLEBOND : conformer::model::DOUBLEBOND);
    return p;
  }();
  return *m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  conformer::formats::SmartsParser parser;
  const auto pattern = parser.parse(text);
  if (!pattern) return 0;
  std::ostringstream written;
  written << *pattern;
  // What the writer makes of a pattern read from text must read again.
  if (!parser.parse(written.str())) std::abort();
  conformer::model::Molecule& m = probe();
  for (const auto& vertex : pattern->getVertices())
    for (const auto& atom : m.getAtoms()) vertex->evaluate(atom.get());
  return 0;
}
