// Water, ethanol, urea, chloroform, methanol and ion molecules built as values or in the store,
// a small residue-type table found through GMXDATA, and the messages a test caused.
#pragma once

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/md/cell/md_system.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/forcefield/residue_types.h"
#include "fileio/forms/process_tables.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/tests/molecule_values.h"
#include "model/vector3.h"
#include "model/view_frame.h"

namespace forcefield::testing {

// Cut from GROMACS 2022's residuetypes.dat (tab separated, a line with a third field added).
inline constexpr const char* kResidueTypes =
    "ALA\tProtein\nGLY  \tProtein\nDA\tDNA\nU\tRNA\nSOL\tWater\nNA\tIon\nCL\tIon\n"
    "XYZ Protein extra\n";

// Molecules built atom by atom as a value, bonded, with residue texts where a reader would
// leave them; each shape added is one molecule, numbered from 1 in the order added.
struct MoleculeShapes {
  fileio::MoleculeData molecule;
  std::vector<int> moleculeOf;  // each atom's molecule

  // A lone atom, a molecule of its own.
  int atom(const std::string& symbol, int element, double x, double y, double z,
           const std::string& residue = "", const std::string& number = "",
           const std::string& name = "") {
    ++m_molecules;
    return place(symbol, element, x, y, z, residue, number, name);
  }
  // A molecule of the atoms (their places from `at`) and the bonds between them (numbered
  // from 1 within it).
  void addShape(const model::TVector3& at, const std::vector<model::testing::PlacedAtom>& atoms,
                const std::vector<fileio::MoleculeBond>& bonds) {
    ++m_molecules;
    const int before = static_cast<int>(molecule.atoms.size());
    for (const model::testing::PlacedAtom& a : atoms)
      place(a.symbol, a.element, at.x + a.x, at.y + a.y, at.z + a.z);
    for (const fileio::MoleculeBond& b : bonds)
      molecule.bonds.push_back({before + b.atom1, before + b.atom2, b.type});
  }
  // A water at x (Å) along the first axis; with hydrogensFirst the atoms come H, O, H.
  void addWater(double x, bool hydrogensFirst = false) {
    if (hydrogensFirst)
      addShape({x, 0, 0}, {{"H", 1, -0.76, 0.59, 0}, {"O", 8, 0, 0, 0}, {"H", 1, 0.76, 0.59, 0}},
               {{2, 1, 1}, {2, 3, 1}});
    else
      addShape({x, 0, 0}, {{"O", 8, 0, 0, 0}, {"H", 1, 0.76, 0.59, 0}, {"H", 1, -0.76, 0.59, 0}},
               {{1, 2, 1}, {1, 3, 1}});
  }
  void addWaters(int count, double& x) {
    for (int i = 0; i < count; ++i, x += 3.1) addWater(x);
  }
  // Ethanol in the atom order of GROMACS's oplsaa.ff/ethanol.itp: C H H H C H H OA HO.
  void addEthanol(double x) {
    addShape(
        {x, 0, 0},
        {{"C", 6, 0, 0, 0},
         {"H", 1, -0.36, 1.03, 0},
         {"H", 1, -0.36, -0.51, 0.89},
         {"H", 1, -0.36, -0.51, -0.89},
         {"C", 6, 1.52, 0, 0},
         {"H", 1, 1.88, -0.51, 0.89},
         {"H", 1, 1.88, -0.51, -0.89},
         {"O", 8, 2.0, 1.35, 0},
         {"H", 1, 2.95, 1.3, 0}},
        {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {5, 6, 1}, {5, 7, 1}, {5, 8, 1}, {8, 9, 1}});
  }
  // Urea in the atom order of GROMACS's amber03.ff/urea.itp: C O N1 H11 H12 N2 H21 H22.
  void addUrea(double x) {
    addShape({x, 0, 0},
             {{"C", 6, 0, 0, 0},
              {"O", 8, 0, 1.23, 0},
              {"N", 7, -1.15, -0.7, 0},
              {"H", 1, -2.0, -0.2, 0},
              {"H", 1, -1.15, -1.71, 0},
              {"N", 7, 1.15, -0.7, 0},
              {"H", 1, 2.0, -0.2, 0},
              {"H", 1, 1.15, -1.71, 0}},
             {{1, 2, 2}, {1, 3, 1}, {3, 4, 1}, {3, 5, 1}, {1, 6, 1}, {6, 7, 1}, {6, 8, 1}});
  }
  // Chloroform in the atom order of tests/data/gaff_chloroform.itp: C H Cl Cl Cl.
  void addChloroform(double x, double y = 0, double z = 0) {
    const double d = 1.77;
    addShape({x, y, z},
             {{"C", 6, 0, 0, 0},
              {"H", 1, 0, 0, 1.09},
              {"Cl", 17, 0.943 * d, 0, -0.333 * d},
              {"Cl", 17, -0.471 * d, 0.816 * d, -0.333 * d},
              {"Cl", 17, -0.471 * d, -0.816 * d, -0.333 * d}},
             {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}});
  }
  // Methanol in the atom order of tests/data/gaff_methanol.itp: C H H H O H.
  void addMethanol(double x) {
    addShape({x, 0, 0},
             {{"C", 6, 0, 0, 0},
              {"H", 1, -0.36, 1.03, 0},
              {"H", 1, -0.36, -0.51, 0.89},
              {"H", 1, -0.36, -0.51, -0.89},
              {"O", 8, 1.43, 0, 0},
              {"H", 1, 1.75, 0.91, 0}},
             {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {5, 6, 1}});
  }
  void addIon(double x, const std::string& residue) { atom("Na", 11, x, 0, 0, residue, "1", "NA"); }

  // The molecules as the MD writers take them: positions as built, no charges, each atom's
  // molecule and residue texts, every bond with its type.
  md::MdSystem system() const {
    md::MdSystem system;
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
      const fileio::MoleculeAtom& a = molecule.atoms[i];
      md::MdAtom& atom = system.atoms.emplace_back();
      atom.symbol = a.symbol.str();
      atom.element = a.element;
      atom.pos = {a.x, a.y, a.z};
      atom.molecule = moleculeOf[i];
      atom.residueNumber = a.residueNumber.str();
      atom.residueName = a.residueName.str();
      atom.atomName = a.atomName.str();
    }
    for (const fileio::MoleculeBond& b : molecule.bonds) {
      system.bonds.emplace_back(b.atom1, b.atom2);
      system.bondTypes.push_back(b.type);
    }
    return system;
  }

 private:
  int place(const std::string& symbol, int element, double x, double y, double z,
            const std::string& residue = "", const std::string& number = "",
            const std::string& name = "") {
    fileio::MoleculeAtom& a = molecule.atoms.emplace_back();
    a.symbol = symbol;
    a.element = element;
    a.x = x;
    a.y = y;
    a.z = z;
    a.residueName = residue;
    a.residueNumber = number;
    a.atomName = name;
    moleculeOf.push_back(m_molecules);
    return static_cast<int>(molecule.atoms.size());
  }
  int m_molecules = 0;
};

// The same molecules put into the store after the atoms it holds, bonded, their residue texts
// where a reader would leave them.
struct MoleculeBuilders {
  // The store fixture's element table knows no sodium.
  static void addElements() {
    model::ElementEntries.symbol[11] = "Na";
    model::ElementEntries.mass[11] = 22.99;
  }
  // An empty molecule in an unturned view.
  static void freshStore() {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
  }
  static int atom(const std::string& symbol, int element, double x, double y, double z,
                  const std::string& residue = "", const std::string& number = "",
                  const std::string& name = "") {
    const int i = model::addAtom(symbol, element, x, y, z);
    model::MoleculeStore& s = model::Store();
    s.AtomFlagText[1][i] = number;
    s.AtomFlagText[2][i] = residue;
    s.AtomFlagText[3][i] = name;
    s.AtomCoord[1][i] = x;
    s.AtomCoord[2][i] = y;
    s.AtomCoord[3][i] = z;
    return i;
  }
  // The shapes `build` adds, atom by atom, then their bonds.
  template <typename Build>
  static void store(Build&& build) {
    MoleculeShapes shapes;
    build(shapes);
    const int before = model::Store().AtomCount;
    for (const fileio::MoleculeAtom& a : shapes.molecule.atoms)
      atom(a.symbol.str(), a.element, a.x, a.y, a.z, a.residueName.str(), a.residueNumber.str(),
           a.atomName.str());
    for (const fileio::MoleculeBond& b : shapes.molecule.bonds)
      model::addBond(before + b.atom1, before + b.atom2, b.type);
  }
  static void addWater(double x, bool hydrogensFirst = false) {
    store([&](MoleculeShapes& m) { m.addWater(x, hydrogensFirst); });
  }
  static void addWaters(int count, double& x) {
    store([&](MoleculeShapes& m) { m.addWaters(count, x); });
  }
  static void addEthanol(double x) {
    store([&](MoleculeShapes& m) { m.addEthanol(x); });
  }
  static void addUrea(double x) {
    store([&](MoleculeShapes& m) { m.addUrea(x); });
  }
  static void addChloroform(double x, double y = 0, double z = 0) {
    store([&](MoleculeShapes& m) { m.addChloroform(x, y, z); });
  }
  static void addMethanol(double x) {
    store([&](MoleculeShapes& m) { m.addMethanol(x); });
  }
  static void addIon(double x, const std::string& residue) {
    store([&](MoleculeShapes& m) { m.addIon(x, residue); });
  }
  // Atom 1 is kept where it is, as the main window keeps it.
  static void anchorAtom1() {
    model::MoleculeStore& s = model::Store();
    s.Atom1AnchorX = s.AtomX[1];
    s.Atom1AnchorY = s.AtomY[1];
    s.Atom1AnchorZ = s.AtomZ[1];
  }
};

// The boxes a window shows for what the call threw, a failure nested in another first (as
// ui::ShowFailure shows them); empty when it returned.
inline void collectShown(const std::exception& e, std::vector<std::string>& shown) {
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& inner) {
    collectShown(inner, shown);
  }
  shown.push_back(e.what());
}
template <typename Call>
std::vector<std::string> thrownTexts(Call&& call) {
  std::vector<std::string> shown;
  try {
    call();
  } catch (const std::exception& e) {
    collectShown(e, shown);
  }
  return shown;
}

class ForceFieldTest : public md::testing::CellTest, public MoleculeBuilders {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    model::ResetViewFrame();
    addElements();
    const char* old = std::getenv("GMXDATA");
    m_hadData = old != nullptr;
    if (old) m_oldData = old;
    std::filesystem::create_directories(m_dir.file("gmxdata/top"));
    m_dir.write("gmxdata/top/residuetypes.dat", kResidueTypes);
    ::setenv("GMXDATA", m_dir.file("gmxdata").c_str(), 1);
    resetResidueCaches();
  }
  void TearDown() override {
    if (m_hadData)
      ::setenv("GMXDATA", m_oldData.c_str(), 1);
    else
      ::unsetenv("GMXDATA");
    resetResidueCaches();
    CellTest::TearDown();
  }

 private:
  bool m_hadData = false;
  std::string m_oldData;
};

}  // namespace forcefield::testing
