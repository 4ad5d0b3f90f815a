#include "conformer/search/molecule_preparation.h"

#include <ostream>
#include <vector>

#include "conformer/formats/file_format.h"
#include "conformer/formats/stereo_checks.h"
#include "conformer/model/atom.h"
#include "conformer/model/chain.h"
#include "conformer/model/hydrogen_tools.h"
#include "conformer/model/molecule.h"
#include "conformer/search/conformer_reports.h"
#include "conformer/search/vorlune_options.h"
#include "model/number_text.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;

std::size_t prepareMolecule(std::shared_ptr<Molecule>& molecule, const VorluneOptions& options,
                            const std::shared_ptr<ForceField>& forceField, std::ostream& out) {
  if (!molecule) return 0;
  if (options.stripSalts) stripSalts(molecule);
  // Stored from the structure as given, before hydrogens are added.
  if (!options.stereo) storeStereochemistry(molecule.get());
  // A force field needs every hydrogen present.
  const std::size_t atomsBefore = molecule->getNumberOfAtoms();
  if (forceField || options.adjusthydrogens) molecule->addHydrogens();
  const std::size_t added = molecule->getNumberOfAtoms() - atomsBefore;
  if (options.neutralize) neutralize(molecule.get());
  if (!options.sdfnamefieldheader.empty() && molecule->hasData(options.sdfnamefieldheader)) {
    const std::vector<std::string>& lines = molecule->getData(options.sdfnamefieldheader);
    if (!lines.empty()) molecule->setName(lines.front());
  }
  printStereoConfiguration(*molecule, options, out);
  printSymmetryClasses(*molecule, options, out);
  return added;
}

void stripSalts(const std::shared_ptr<Molecule>& molecule) {
  if (!molecule || molecule->getChains().size() < 2) return;
  std::vector<Chain*> chains;
  for (const auto& chain : molecule->getChains()) chains.push_back(chain.get());
  Chain* kept = chains.front();
  for (Chain* chain : chains)
    if (chain->getAtoms().size() > kept->getAtoms().size()) kept = chain;
  for (Chain* chain : chains)
    if (chain != kept) molecule->removeChain(chain);
}

void removeDummyAtoms(const std::shared_ptr<Molecule>& molecule) {
  if (!molecule) return;
  std::vector<Atom*> dummies;
  // From the last atom down, so each removal leaves the atoms still to go where they were.
  for (std::size_t i = molecule->getNumberOfAtoms(); i-- > 0;)
    if (molecule->getAtom(i)->getElement() <= 0) dummies.push_back(molecule->getAtom(i));
  for (Atom* atom : dummies) molecule->removeAtom(atom);
}

void writeStructure(std::ostream& out, const std::shared_ptr<Molecule>& molecule,
                    FileFormat& format, bool atOrigin) {
  if (!molecule) return;
  if (atOrigin)
    for (const auto& atom : molecule->getAtoms()) atom->setPosition(Coordinate(0, 0, 0));
  // Not flushed record by record: the outputs are written beside their targets and take their
  // place only when the run ends, so nobody reads them before, and a flush per record costs a
  // system call each.
  format.write(molecule.get(), out);
}

std::string energyText(double value) {
  // 17 significant digits, so the energy reads back as the same double.
  return ::model::printfGeneral(value, 17);
}

void setDataValue(Molecule& molecule, const std::string& item, const std::string& text) {
  std::vector<std::string>& lines = molecule.getData(item);
  // Only the first line changes; the item's other lines stay.
  if (lines.empty()) lines.emplace_back();
  lines.front() = text;
}

void setSingleDataLine(Molecule& molecule, const std::string& item, const std::string& text) {
  std::vector<std::string>& lines = molecule.getData(item);
  lines.assign(1, text);
}

}  // namespace conformer::search
