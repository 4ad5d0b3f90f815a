// A cell of 200 ethanol molecules with charges of many decimals through GROMACS and LAMMPS: the
// charges the suite's MOL2 gives acpype become the topology grompp reads, and the suite's LAMMPS
// data file is read by lmp with a long-range solver; neither finds a net charge.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/md/cell/md_system.h"
#include "engines/md/lammps/lammps.h"
#include "fileio/format_registry.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/exact_charges.h"
#include "molfile/element_names.h"
#include "molfile/mol2_format.h"
#include "molfile/text_fields.h"
#include "platform/run_captured.h"
#include "registry/tests/charged_cells.h"

namespace registry {
namespace {

namespace fs = std::filesystem;
using namespace registry::testing;

class CellChargesPeerTest : public fileio::testing::FileioTest {};

// The OPLS-AA types of ethanol's atoms in the order of testing::ethanol().
const char* const kEthanolTypes[] = {"opls_135", "opls_157", "opls_154", "opls_140", "opls_140",
                                     "opls_140", "opls_140", "opls_140", "opls_155"};

// The cell saved as MOL2 by the format table's writer (the file acpype is given), its charges
// made the [ atoms ] of one molecule type holding the whole cell, and grompp run on it with PME
// and no warning let through.
TEST_F(CellChargesPeerTest, GromppFindsNoNetChargeInACellOf200Ethanol) {
  if (!fs::exists("/usr/bin/gmx")) GTEST_SKIP() << "gmx is not installed";
  const Cell cell = cellOf({ethanol()}, 200);
  const fileio::FormatRow* row = fileio::Formats().find("mol2");
  ASSERT_NE(row, nullptr);
  row->writeMolecule(cell.record, "cell.mol2");
  const fileio::MoleculeData back =
      molfile::readMol2File("cell.mol2", molfile::builtInElementNames());
  ASSERT_EQ(back.atoms.size(), cell.record.atoms.size());
  std::ofstream top("cell.top");
  top << "#include \"oplsaa.ff/forcefield.itp\"\n\n[ moleculetype ]\nCELL 3\n\n[ atoms ]\n";
  for (std::size_t i = 0; i < back.atoms.size(); ++i) {
    const std::size_t k = i % 9;
    // The charge as the MOL2 file has it, to the digit.
    top << i + 1 << " " << kEthanolTypes[k] << " " << i / 9 + 1 << " ETH A" << k + 1 << " " << i + 1
        << " " << model::chargeUnitsText(std::llround(back.atoms[i].charge * 1e6), 6) << "\n";
  }
  top << "\n[ bonds ]\n";
  for (const auto& b : back.bonds) top << b.atom1 << " " << b.atom2 << " 1\n";
  top << "\n[ system ]\nethanol\n\n[ molecules ]\nCELL 1\n";
  top.close();
  std::ofstream gro("cell.gro");
  gro << "ethanol\n" << back.atoms.size() << "\n";
  for (std::size_t i = 0; i < back.atoms.size(); ++i) {
    const auto& a = back.atoms[i];
    gro << molfile::intField(static_cast<long long>(i / 9 + 1), 5) << "ETH  "
        << molfile::padLeft("A" + std::to_string(i % 9 + 1), 5)
        << molfile::intField(static_cast<long long>(i + 1), 5)
        << molfile::fixedField(a.x / 10 + 0.5, 8, 3) << molfile::fixedField(a.y / 10 + 0.5, 8, 3)
        << molfile::fixedField(a.z / 10 + 1.5, 8, 3) << "\n";
  }
  gro << "  15.00000  15.00000   3.00000\n";
  gro.close();
  std::ofstream("em.mdp") << "integrator = steep\nnsteps = 0\ncutoff-scheme = Verlet\n"
                             "coulombtype = PME\nrcoulomb = 1.0\nrvdw = 1.0\n";
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/gmx", {"-quiet", "grompp", "-f", "em.mdp", "-c", "cell.gro",
                                             "-p", "cell.top", "-o", "em.tpr", "-maxwarn", "0"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ((run.out + run.err).find("non-zero total charge"), std::string::npos)
      << run.out << run.err;
}

// The cell's LAMMPS data file (atom style charge) read by lmp with PPPM, which warns of a net
// charge above 1e-5; the sum of the charges lmp holds is printed and read back.
TEST_F(CellChargesPeerTest, LammpsFindsNoNetChargeInTheDataFileOfACellOf200Ethanol) {
  if (!fs::exists("/usr/bin/lmp")) GTEST_SKIP() << "lmp is not installed";
  for (const std::vector<Kind>& kinds :
       {std::vector<Kind>{ethanol()}, std::vector<Kind>{methylammonium(), acetate()}}) {
    const Cell cell = cellOf(kinds, 200 / static_cast<int>(kinds.size()));
    md::MdSystem system;
    for (const auto& a : cell.record.atoms) {
      md::MdAtom atom;
      atom.symbol = a.symbol;
      atom.element = a.element;
      atom.pos = {a.x, a.y, a.z + 10};
      atom.charge = a.charge;
      system.atoms.push_back(atom);
    }
    for (const auto& b : cell.record.bonds) system.bonds.emplace_back(b.atom1, b.atom2);
    system.cell.set = true;
    system.cell.origin = {-5, -5, 0};
    system.cell.vectors[0] = {155, 0, 0};
    system.cell.vectors[1] = {0, 155, 0};
    system.cell.vectors[2] = {0, 0, 25};
    (void)lammps::writeOwnDataFile(system, "cell.data", "real", "charge", nullptr,
                                   [](const std::string& w) { ADD_FAILURE() << w; });
    std::ofstream("in.cell") << "units real\natom_style charge\nboundary p p p\n"
                                "read_data cell.data\npair_style lj/cut/coul/long 9.0\n"
                                "pair_coeff * * 0.1 3.0\nkspace_style pppm 1e-4\n"
                                "variable q equal charge(all)\n"
                                "print \"net charge ${q}\"\nrun 0\n";
    const platform::CapturedRun run =
        platform::runCaptured("/usr/bin/lmp", {"-in", "in.cell", "-log", "none"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::size_t at = run.out.find("net charge ");
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_LT(std::fabs(std::stod(run.out.substr(at + 11)) - cell.record.charge), 1e-6)
        << run.out.substr(at, 40);
    EXPECT_EQ(run.out.find("system with net charge"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Total wall time"), std::string::npos) << run.out << run.err;
  }
}

}  // namespace
}  // namespace registry
