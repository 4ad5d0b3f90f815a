// Preparing an input structure for the conformer search, and writing a structure out.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::formats {
class FileFormat;
}  // namespace conformer::formats

namespace conformer::forcefield {
class ForceField;
}  // namespace conformer::forcefield

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;
using namespace conformer::forcefield;

class VorluneOptions;

// In this order: the largest fragment only (stripSalts), the input's stereochemistry stored
// as the target (unless stereo), the missing hydrogens (always with a force field), the
// charges neutralised (neutralize), the name from the SD item sdfnamefieldheader; then the
// stereo and symmetry reports on `out`. Returns the number of hydrogens added.
std::size_t prepareMolecule(std::shared_ptr<Molecule>& molecule, const VorluneOptions& options,
                            const std::shared_ptr<ForceField>& forceField, std::ostream& out);
// Keeps the chain with the most atoms (the first among equals).
void stripSalts(const std::shared_ptr<Molecule>& molecule);
// Removes every atom of element number 0 or below.
void removeDummyAtoms(const std::shared_ptr<Molecule>& molecule);
// Writes one structure; with `atOrigin` every atom is first moved to (0, 0, 0).
void writeStructure(std::ostream& out, const std::shared_ptr<Molecule>& molecule,
                    FileFormat& format, bool atOrigin);

// The energy's text in SD data items: C's "%.17g" ("nan", "inf", "-inf").
std::string energyText(double value);
// Replaces the first line of the item (adding one to an empty item).
void setDataValue(Molecule& molecule, const std::string& item, const std::string& text);
// The item becomes exactly this one line.
void setSingleDataLine(Molecule& molecule, const std::string& item, const std::string& text);

}  // namespace conformer::search
