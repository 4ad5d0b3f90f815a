// A store with water, ethanol and ion builders, a small residue-type table found through
// GMXDATA, and the messages a test caused.
#pragma once

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/forcefield/residue_types.h"
#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"

namespace forcefield::testing {

// Cut from GROMACS 2022's residuetypes.dat (tab separated, a line with a third field added).
inline constexpr const char* kResidueTypes =
    "ALA\tProtein\nGLY  \tProtein\nDA\tDNA\nU\tRNA\nSOL\tWater\nNA\tIon\nCL\tIon\n"
    "XYZ Protein extra\n";

// Molecules built atom by atom, bonded, with residue texts where a reader would leave them.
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
  // A water at x (Å) along the first axis; with hydrogensFirst the atoms come H, O, H.
  static void addWater(double x, bool hydrogensFirst = false) {
    if (hydrogensFirst) {
      const int h1 = atom("H", 1, x - 0.76, 0.59, 0);
      const int o = atom("O", 8, x, 0, 0);
      const int h2 = atom("H", 1, x + 0.76, 0.59, 0);
      model::addBond(o, h1, 1);
      model::addBond(o, h2, 1);
      return;
    }
    const int o = atom("O", 8, x, 0, 0);
    model::addBond(o, atom("H", 1, x + 0.76, 0.59, 0), 1);
    model::addBond(o, atom("H", 1, x - 0.76, 0.59, 0), 1);
  }
  static void addWaters(int count, double& x) {
    for (int i = 0; i < count; ++i, x += 3.1) addWater(x);
  }
  // Ethanol in the atom order of GROMACS's oplsaa.ff/ethanol.itp: C H H H C H H OA HO.
  static void addEthanol(double x) {
    const int c1 = atom("C", 6, x, 0, 0);
    model::addBond(c1, atom("H", 1, x - 0.36, 1.03, 0), 1);
    model::addBond(c1, atom("H", 1, x - 0.36, -0.51, 0.89), 1);
    model::addBond(c1, atom("H", 1, x - 0.36, -0.51, -0.89), 1);
    const int c2 = atom("C", 6, x + 1.52, 0, 0);
    model::addBond(c1, c2, 1);
    model::addBond(c2, atom("H", 1, x + 1.88, -0.51, 0.89), 1);
    model::addBond(c2, atom("H", 1, x + 1.88, -0.51, -0.89), 1);
    const int o = atom("O", 8, x + 2.0, 1.35, 0);
    model::addBond(c2, o, 1);
    model::addBond(o, atom("H", 1, x + 2.95, 1.3, 0), 1);
  }
  // Urea in the atom order of GROMACS's amber03.ff/urea.itp: C O N1 H11 H12 N2 H21 H22.
  static void addUrea(double x) {
    const int c = atom("C", 6, x, 0, 0);
    model::addBond(c, atom("O", 8, x, 1.23, 0), 2);
    const int n1 = atom("N", 7, x - 1.15, -0.7, 0);
    model::addBond(c, n1, 1);
    model::addBond(n1, atom("H", 1, x - 2.0, -0.2, 0), 1);
    model::addBond(n1, atom("H", 1, x - 1.15, -1.71, 0), 1);
    const int n2 = atom("N", 7, x + 1.15, -0.7, 0);
    model::addBond(c, n2, 1);
    model::addBond(n2, atom("H", 1, x + 2.0, -0.2, 0), 1);
    model::addBond(n2, atom("H", 1, x + 1.15, -1.71, 0), 1);
  }
  // Chloroform in the atom order of tests/data/gaff_chloroform.itp: C H Cl Cl Cl.
  static void addChloroform(double x, double y = 0, double z = 0) {
    const int c = atom("C", 6, x, y, z);
    model::addBond(c, atom("H", 1, x, y, z + 1.09), 1);
    const double d = 1.77;
    model::addBond(c, atom("Cl", 17, x + 0.943 * d, y, z - 0.333 * d), 1);
    model::addBond(c, atom("Cl", 17, x - 0.471 * d, y + 0.816 * d, z - 0.333 * d), 1);
    model::addBond(c, atom("Cl", 17, x - 0.471 * d, y - 0.816 * d, z - 0.333 * d), 1);
  }
  // Methanol in the atom order of tests/data/gaff_methanol.itp: C H H H O H.
  static void addMethanol(double x) {
    const int c = atom("C", 6, x, 0, 0);
    model::addBond(c, atom("H", 1, x - 0.36, 1.03, 0), 1);
    model::addBond(c, atom("H", 1, x - 0.36, -0.51, 0.89), 1);
    model::addBond(c, atom("H", 1, x - 0.36, -0.51, -0.89), 1);
    const int o = atom("O", 8, x + 1.43, 0, 0);
    model::addBond(c, o, 1);
    model::addBond(o, atom("H", 1, x + 1.75, 0.91, 0), 1);
  }
  static void addIon(double x, const std::string& residue) {
    atom("Na", 11, x, 0, 0, residue, "1", "NA");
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
