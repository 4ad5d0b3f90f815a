// Snapshots of the molecule: what the undo and redo stacks keep of the store, and its files.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/md_cell.h"
#include "model/molecule_data.h"
#include "model/pdb_atom_tag.h"

namespace model {

struct StoreSnapshot {
  struct Atom {
    std::string symbol;
    int element = 0;
    std::array<double, 3> display{};
    std::array<double, 3> cartesian{};
    std::array<double, 3> geo{};
    std::array<int, 3> refs{};
    std::array<std::string, 3> flags;
    std::string zmatTail;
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
// references, flags, formal charges, PDB tags), bonds, header and view angles of the store,
// with the molecule's MD cell (its corners as shown) and monomer backbone.
StoreSnapshot TakeStoreSnapshot();
// Puts a snapshot back into the store (capacities grown as needed).
void ApplyStoreSnapshot(const StoreSnapshot& snapshot);
// Through a temporary file; throws FileError.
void WriteStoreSnapshot(const StoreSnapshot& snapshot, const std::string& path);
// Throws FileError or ParseError.
StoreSnapshot ReadStoreSnapshot(const std::string& path);

}  // namespace model
