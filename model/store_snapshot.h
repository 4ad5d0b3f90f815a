// Snapshots of the molecule: what the undo and redo stacks keep of the store, and its files.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/md_cell.h"
#include "model/molecule_data.h"
#include "model/pdb_atom_tag.h"
#include "model/short_text.h"

namespace model {

struct StoreSnapshot {
  struct Atom {
    // The atom's texts as the store holds them, in eight bytes each.
    ShortText symbol;
    int element = 0;
    std::array<double, 3> display{};
    std::array<double, 3> cartesian{};
    std::array<double, 3> geo{};
    std::array<int, 3> refs{};
    std::array<ShortText, 3> flags;
    ShortText zmatTail;
    int formalCharge = 0;  // e
    PdbAtomTag pdbTag;
    friend bool operator==(const Atom&, const Atom&) = default;
  };
  struct Bond {
    int atom1 = 0, atom2 = 0, type = 1;
    friend bool operator==(const Bond&, const Bond&) = default;
  };

  std::string title;
  int charge = 0;
  // 0 in a state written before the multiplicity was kept: the applied state then keeps the
  // multiplicity on show when its atoms can have it, as a file that does not say one does.
  int multiplicity = 0;
  bool pdbMode = false;
  int translationVectorCount = 0;
  std::array<double, 3> viewAngles{};
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  // The MD cell goes with the atoms it holds, and its corners as shown, in the frame the display
  // coordinates above are in: an undo that put back the atoms alone would draw and save them in
  // the cell of another molecule or of a later edit.
  MoleculeCell cell;
  CellCorners shownCorners{};
  // Atom numbers, so they must come back with the atoms they count.
  std::vector<int> backbone;
  // The partial charges by atom, each set as far as it covers the atoms (its count). They are
  // the atoms' own: an undo across a deletion or a reading that kept the sets of the molecule
  // on show would hand its charges to atoms of another. None in a state written before they
  // were kept: the sets on show then stay, as they did.
  struct ChargeSets {
    std::vector<double> mulliken, esp, lowdin, user, spin;
    friend bool operator==(const ChargeSets&, const ChargeSets&) = default;
  };
  std::optional<ChargeSets> charges;
  // ShownMoleculeArrival when the state was taken. It tells which reading a state came from,
  // not what it holds, so two states of the same molecule compare equal whatever their
  // arrivals (two reads of one file hold the same).
  struct Arrival {
    long long value = 0;
    friend bool operator==(const Arrival&, const Arrival&) { return true; }
  } arrival;

  friend bool operator==(const StoreSnapshot&, const StoreSnapshot&) = default;
};

// The atoms (labels, elements, display and Cartesian coordinates, Z-matrix values,
// references, flags, formal and partial charges, PDB tags), bonds, header (title, charge,
// multiplicity) and view angles of the store, with the molecule's MD cell (its corners as
// shown) and monomer backbone: what a file saved of the molecule carries, so that an undo gives
// back the molecule a save would have written.
StoreSnapshot TakeStoreSnapshot();
// Puts a snapshot back into the store (capacities grown as needed).
void ApplyStoreSnapshot(const StoreSnapshot& snapshot);
// Through a temporary file; throws FileError.
void WriteStoreSnapshot(const StoreSnapshot& snapshot, const std::string& path);
// Throws FileError or ParseError. A state of the layout before multiplicities and partial
// charges were kept reads with multiplicity 0 and no charge sets.
StoreSnapshot ReadStoreSnapshot(const std::string& path);

}  // namespace model
