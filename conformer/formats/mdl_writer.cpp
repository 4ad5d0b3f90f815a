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

namespace conformer::formats {

using namespace conformer::model;

namespace {

const char kRevisionKeyword[] = "$Revision: 1140 $";

void appendRight(std::string& out, long long value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), ' ');
  out += digits;
}

int chargeCode(int charge) {
  // The reader's table the other way round; beyond ±3 the code is 0 and the CHG line alone
  // carries the charge.
  switch (charge) {
    case 3:
      return 1;
    case 2:
      return 2;
    case 1:
      return 3;
    case -1:
      return 5;
    case -2:
      return 6;
    case -3:
      return 7;
    default:
      return 0;
  }
}

int bondTypeCode(int type) {
  return type == DOUBLEBOND || type == TRIPLEBOND || type == AROMBOND ? type : 1;
}

// The MDL radical field holds singlet, doublet or triplet only; a value above 3 would make
// the record unreadable, by this reader too, so more unpaired electrons are written as a
// triplet.
int radicalCode(const Atom* atom) {
  return static_cast<int>(std::min(atom->getMultiplicity(), 3u));
}

// "%10.4f" stays within its 10 columns for -9999.99995 < v < 99999.99995.
bool fitsV2000(const Molecule& molecule) {
  for (const auto& atom : molecule.getAtoms()) {
    const Coordinate& p = atom->getPosition();
    for (double v : {p.x, p.y, p.z})
      if (!(v > -9999.99995 && v < 99999.99995) && !std::isnan(v)) return false;
  }
  return true;
}

void appendPropertyLines(std::string& out, const char* tag,
                         const std::vector<std::pair<unsigned, int>>& entries) {
  // The format allows at most eight entries to a property line.
  for (std::size_t start = 0; start < entries.size(); start += 8) {
    const std::size_t count = std::min<std::size_t>(8, entries.size() - start);
    out += tag;
    out += static_cast<char>('0' + count);
    for (std::size_t k = start; k < start + count; ++k) {
      out += ' ';
      appendRight(out, entries[k].first + 1, 3);
      out += ' ';
      appendRight(out, entries[k].second, 3);
    }
    out += '\n';
  }
}

void appendV2000Table(std::string& out, Molecule& molecule, const ParityMap& parities,
                      bool writeParities, const WedgeChoice& wedges, int chiral) {
  appendRight(out, static_cast<long long>(molecule.getNumberOfAtoms()), 3);
  appendRight(out, static_cast<long long>(molecule.getNumberOfBonds()), 3);
  // Atom lists 0, an obsolete field, the chiral flag, unused fields, then the obsolete 999
  // for the property-line count and the version.
  out += "  0  0";
  appendRight(out, chiral, 3);
  out += "  0  0  0  0  0999 V2000\n";
  std::vector<std::pair<unsigned, int>> isotopes, charges, radicals;
  for (const auto& atom : molecule.getAtoms()) {
    const Coordinate& p = atom->getPosition();
    out += ::model::printfFixed(p.x, 4, 10);
    out += ::model::printfFixed(p.y, 4, 10);
    out += ::model::printfFixed(p.z, 4, 10);
    out += ' ';
    std::string symbol = getElementSymbol(atom->getElement()).substr(0, 3);
    symbol.resize(3, ' ');
    out += symbol;
    // Mass difference 0: the isotope goes into an ISO line, which holds any mass number.
    out += " 0  ";
    out += static_cast<char>('0' + chargeCode(atom->getFormalCharge()));
    out += "  ";
    const auto parity = parities.find(atom->getIndex());
    out +=
        writeParities && parity != parities.end() ? static_cast<char>('0' + parity->second) : '0';
    out += "  0  0  0  0  0  0  0  0  0\n";
    const unsigned index = atom->getIndex();
    if (atom->getIsotope() > 0) isotopes.emplace_back(index, atom->getIsotope());
    if (atom->getFormalCharge() != 0) charges.emplace_back(index, atom->getFormalCharge());
    if (atom->getUnpairedElectrons() > 0) radicals.emplace_back(index, radicalCode(atom.get()));
  }
  for (const auto& bond : molecule.getBonds()) {
    const Atom* first = bond->getFirstAtom();
    const Atom* second = bond->getSecondAtom();
    int stereo = 0;
    const auto wedge = wedges.find(bond->getIndex());
    if (wedge != wedges.end()) {
      // 1 is a wedge, 6 a hashed wedge; the bond must start at the stereocentre, its narrow end.
      stereo = wedge->second.down ? 6 : 1;
      if (first->getIndex() != wedge->second.centre) std::swap(first, second);
    }
    appendRight(out, first->getIndex() + 1, 3);
    appendRight(out, second->getIndex() + 1, 3);
    appendRight(out, bondTypeCode(bond->getType()), 3);
    appendRight(out, stereo, 3);
    out += "  0  0  0\n";
  }
  appendPropertyLines(out, "M  ISO  ", isotopes);
  appendPropertyLines(out, "M  CHG  ", charges);
  appendPropertyLines(out, "M  RAD  ", radicals);
}

void appendV3000Table(std::string& out, Molecule& molecule, const ParityMap& parities,
                      const WedgeChoice& wedges, int chiral, int precision) {
  // The V2000 counts line stays, all zero but the version: the counts follow in the CTAB.
  out += "  0  0  0  0  0  0  0  0  0 0 999 V3000\n";
  out += "M  V30 BEGIN CTAB\n";
  out += "M  V30 COUNTS " + std::to_string(molecule.getNumberOfAtoms()) + ' ' +
         std::to_string(molecule.getNumberOfBonds()) + " 0 0 " + std::to_string(chiral) + '\n';
  out += "M  V30 BEGIN ATOM\n";
  for (const auto& atom : molecule.getAtoms()) {
    const Coordinate& p = atom->getPosition();
    out += "M  V30 " + std::to_string(atom->getIndex() + 1) + ' ' +
           getElementSymbol(atom->getElement()) + ' ' + ::model::printfGeneral(p.x, precision) +
           ' ' + ::model::printfGeneral(p.y, precision) + ' ' +
           ::model::printfGeneral(p.z, precision) + " 0";
    // MASS carries the mass number: Open Babel takes nothing else as an isotope, and the
    // isotope's mass, rounded back by RDKit and by our reader, would turn an isotope the
    // table lacks into the element's usual one.
    std::string properties;
    if (atom->getIsotope() > 0) properties += " MASS=" + std::to_string(atom->getIsotope());
    if (atom->getFormalCharge() != 0)
      properties += " CHG=" + std::to_string(atom->getFormalCharge());
    const auto parity = parities.find(atom->getIndex());
    if (parity != parities.end()) properties += " CFG=" + std::to_string(parity->second);
    if (atom->getUnpairedElectrons() > 0)
      properties += " RAD=" + std::to_string(radicalCode(atom.get()));
    // Open Babel reads no continued atom line, so the properties continue on a second line
    // only where one line would pass the format's 80 columns.
    if (!properties.empty()) {
      const std::size_t lineStart = out.rfind('\n', out.size() - 1) + 1;
      if (out.size() - lineStart + properties.size() > 80) out += " -\nM  V30";
      out += properties;
    }
    out += '\n';
  }
  out += "M  V30 END ATOM\n";
  if (molecule.getNumberOfBonds() > 0) {
    out += "M  V30 BEGIN BOND\n";
    for (const auto& bond : molecule.getBonds()) {
      const Atom* first = bond->getFirstAtom();
      const Atom* second = bond->getSecondAtom();
      const auto wedge = wedges.find(bond->getIndex());
      if (wedge != wedges.end() && first->getIndex() != wedge->second.centre)
        std::swap(first, second);
      out += "M  V30 " + std::to_string(bond->getIndex() + 1) + ' ' +
             std::to_string(bondTypeCode(bond->getType())) + ' ' +
             std::to_string(first->getIndex() + 1) + ' ' + std::to_string(second->getIndex() + 1);
      // V3000 wedge codes: CFG=1 up, CFG=3 down.
      if (wedge != wedges.end()) out += wedge->second.down ? " CFG=3" : " CFG=1";
      out += '\n';
    }
    out += "M  V30 END BOND\n";
  }
  out += "M  V30 END CTAB\n";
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
  std::string revision = parseRevisionNumber(kRevisionKeyword);
  revision.resize(18, ' ');
  // Wedges belong to a drawing; a 3D structure carries its configuration in its coordinates.
  const bool threeD = getCoordinateDimensionality(molecule, 0.001) == 3;
  const WedgeChoice wedges = threeD ? WedgeChoice() : chooseWedgeBonds(*molecule, warn);
  // V2000's three-digit counts end at 999.
  bool v3000 =
      writeV3000 || molecule->getNumberOfAtoms() > 999 || molecule->getNumberOfBonds() > 999;
  if (!v3000 && !fitsV2000(*molecule)) {
    // A wider number would shift every later column and corrupt the record.
    if (warn)
      warn("Coordinates of " + molecule->getName() +
           " do not fit the V2000 columns; writing V3000.");
    v3000 = true;
  }
  const ParityMap parities =
      v3000 || writeStereoParity ? computeStereoParities(*molecule) : ParityMap();
  const int chiral = molecule->getChiralities().empty() ? 0 : 1;

  std::string text = molecule->getName().substr(0, 80);
  // Line 2: two blank initials and 18 columns for program and date (here the revision), so
  // the dimension code lands at columns 20 and 21, counted from 0.
  text += "\n  " + revision + (threeD ? "3D" : "2D") + "\n\n";
  if (v3000)
    appendV3000Table(text, *molecule, parities, wedges, chiral, static_cast<int>(out.precision()));
  else
    appendV2000Table(text, *molecule, parities, writeStereoParity, wedges, chiral);
  text += "M  END\n";
  if (writeDataItems) {
    for (const auto& [key, lines] : molecule->getDataItems()) {
      text += ">  <" + key + ">\n";
      for (const std::string& line : lines) {
        text += line;
        // A value already ending in a line end keeps just that one: a doubled empty line would end
        // the item early.
        if (line.empty() || (line.back() != '\n' && line.back() != '\r')) text += '\n';
      }
      text += '\n';
    }
    text += "$$$$\n";
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace conformer::formats
