#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/formats/mdl_stereo.h"
#include "conformer/formats/role_and_token_parsing.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/element_data.h"
#include "conformer/model/hydrogen_tools.h"
#include "conformer/model/molecule.h"
#include "model/number_text.h"
#include "molfile/mdl_format.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

const char kRevisionKeyword[] = "$Revision: 1140 $";

int bondTypeCode(int type) {
  return type == DOUBLEBOND || type == TRIPLEBOND || type == AROMBOND ? type : 1;
}

// The MDL radical field holds singlet, doublet or triplet only; a value above 3 would make
// the record unreadable, by this reader too, so more unpaired electrons are written as a
// triplet.
int radicalCode(const Atom* atom) {
  return static_cast<int>(std::min(atom->getMultiplicity(), 3u));
}

// The molecule as the one writer's record: symbols, charges, isotopes and radicals of the
// atoms, bonds and data items; parities and wedges come in later.
void fillRecord(molfile::MdlRecord& record, const Molecule& molecule) {
  record.title = molecule.getName().substr(0, 80);
  record.atoms.resize(molecule.getNumberOfAtoms());
  for (const auto& atom : molecule.getAtoms()) {
    molfile::MdlAtom& a = record.atoms[atom->getIndex()];
    const Coordinate& p = atom->getPosition();
    a.x = p.x;
    a.y = p.y;
    a.z = p.z;
    a.symbol = getElementSymbol(atom->getElement());
    a.isotope = atom->getIsotope() > 0 ? atom->getIsotope() : 0;
    a.formalCharge = atom->getFormalCharge();
    a.radical = atom->getUnpairedElectrons() > 0 ? radicalCode(atom.get()) : 0;
    a.parity = 0;
  }
  record.bonds.resize(molecule.getNumberOfBonds());
  for (const auto& bond : molecule.getBonds()) {
    molfile::MdlBond& b = record.bonds[bond->getIndex()];
    b.atom1 = static_cast<int>(bond->getFirstAtom()->getIndex()) + 1;
    b.atom2 = static_cast<int>(bond->getSecondAtom()->getIndex()) + 1;
    b.type = bondTypeCode(bond->getType());
    b.stereo = 0;
  }
  record.data.assign(molecule.getDataItems().begin(), molecule.getDataItems().end());
}

void addStereo(molfile::MdlRecord& record, const ParityMap& parities, const WedgeChoice& wedges) {
  for (const auto& [atom, parity] : parities) record.atoms[atom].parity = parity;
  for (const auto& [bond, wedge] : wedges) {
    molfile::MdlBond& b = record.bonds[bond];
    // 1 is a wedge, 6 a hashed wedge; the bond must start at the stereocentre, its narrow end.
    b.stereo = wedge.down ? 6 : 1;
    if (static_cast<unsigned>(b.atom1 - 1) != wedge.centre) std::swap(b.atom1, b.atom2);
  }
}

}  // namespace

MDLFormat::MDLFormat() : FileFormat("mdl-mol") {}

MDLFormatV3::MDLFormatV3() {
  writeV3000 = true;
  writeStereoParity = true;
  takeListedFacts("mdl-v3000");
}

void MDLFormat::write(Molecule* molecule, std::ostream& out, const WarningSink& warn) {
  if (!molecule || out.fail()) return;
  // The same for every record: worked out once.
  static const std::string revision = [] {
    std::string number = parseRevisionNumber(kRevisionKeyword);
    number.resize(18, ' ');
    return number;
  }();
  // Wedges belong to a drawing; a 3D structure carries its configuration in its coordinates.
  const bool threeD = getCoordinateDimensionality(molecule, 0.001) == 3;
  const WedgeChoice wedges = threeD ? WedgeChoice() : chooseWedgeBonds(*molecule, warn);
  const int precision = static_cast<int>(out.precision());
  molfile::MdlLayout layout;
  // Line 2: two blank initials and 18 columns for program and date (here the revision), so
  // the dimension code lands at columns 20 and 21, counted from 0.
  layout.programLine = "  " + revision + (threeD ? "3D" : "2D");
  layout.v2000Number = [](double v) { return ::model::printfFixed(v, 4, 10); };
  layout.v3000Number = [precision](double v) { return ::model::printfGeneral(v, precision); };
  layout.chiral = molecule->getChiralities().empty() ? 0 : 1;
  layout.sdRecord = writeDataItems;
  // Kept from record to record, so a stream of them reuses its storage.
  thread_local molfile::MdlRecord record;
  fillRecord(record, *molecule);
  // V2000's three-digit counts end at 999.
  bool v3000 =
      writeV3000 || molecule->getNumberOfAtoms() > 999 || molecule->getNumberOfBonds() > 999;
  if (!v3000 && !molfile::fitsV2000(record)) {
    // A wider number would shift every later column and corrupt the record.
    if (warn)
      warn("Coordinates of " + molecule->getName() +
           " do not fit the V2000 columns; writing V3000.");
    v3000 = true;
  }
  const ParityMap parities =
      v3000 || writeStereoParity ? computeStereoParities(*molecule) : ParityMap();
  addStereo(record, parities, wedges);
  const std::string text = molfile::mdlRecordText(record, v3000, layout);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace conformer::formats
