// Our GROMACS files against Debian's GROMACS: its tools must accept what we write, and we must
// read what they write as they read it.
#include <gtest/gtest.h>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gro_top.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/run_summary.h"
#include "fileio/animation_source.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/pdb_format.h"
#include "gromacs_peer_fixture.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"

namespace gromacs {
namespace {

using testing::GromacsPeerTest;

TEST_F(GromacsPeerTest, EditconfAndGromppAcceptOurStructureFiles) {
  writeArgon();
  // The writer of the main molecule, with three and with nine box values.
  fileio::storeReadResult(groReadResult(m_dir.file("ar.gro")));
  ASSERT_EQ(model::Store().AtomCount, 27);
  const struct {
    const char* label;
    double bx;
    std::size_t boxValues;
  } cases[] = {{"cuboid", 0, 3}, {"tilted", 5, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    md::SetCellB({c.bx, 30, 0});
    writeGroFile(md::mdSystemFromStore(kGroSystem), m_dir.file("saved.gro"));
    const std::string text = model::testing::TempDir::read(m_dir.file("saved.gro"));
    std::istringstream box(text.substr(text.rfind("\r\n", text.size() - 3) + 2));
    EXPECT_EQ(std::distance(std::istream_iterator<std::string>(box),
                            std::istream_iterator<std::string>()),
              static_cast<long>(c.boxValues));
    gmx("gmx", {"editconf", "-f", "saved.gro", "-o", "saved.pdb"});
    gmx("gmx", {"grompp", "-f", "md.mdp", "-c", "saved.gro", "-p", "ar.top", "-o", "saved.tpr"});
    // What editconf writes back holds our positions and box.
    gmx("gmx", {"editconf", "-f", "saved.gro", "-o", "again.gro"});
    const TGro again = TGro::Create(m_dir.file("again.gro"));
    ASSERT_TRUE(again.IsValid());
    EXPECT_NEAR(again.GroAtom[26].Pos.z, 25.0, 1e-9);
    EXPECT_NEAR(again.Cell[1].x, c.bx, 1e-9);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(GromacsPeerTest, TopologyGroupsAndRunSummaryOfAProteinInWater) {
  std::filesystem::copy_file(std::string(QV_TEST_DATA_DIR) + "/dipeptide.pdb",
                             m_dir.file("dipeptide.pdb"));
  gmx("gmx", {"pdb2gmx", "-f", "dipeptide.pdb", "-o", "conf.gro", "-p", "topol.top", "-ff",
              "oplsaa", "-water", "spce", "-ignh"});
  gmx("gmx", {"editconf", "-f", "conf.gro", "-o", "box.gro", "-c", "-d", "1.0", "-bt", "cubic"});
  gmx("gmx",
      {"solvate", "-cp", "box.gro", "-cs", "spc216.gro", "-o", "solv.gro", "-p", "topol.top"});
  m_dir.write("min.mdp",
              "integrator=steep\nnsteps=10\ncutoff-scheme=Verlet\n"
              "coulombtype=cut-off\nrcoulomb=1.0\nrvdw=1.0\n");
  gmx("gmx", {"grompp", "-f", "min.mdp", "-c", "solv.gro", "-p", "topol.top", "-o", "ions.tpr",
              "-maxwarn", "0"});
  gmx("gmx",
      {"genion", "-s", "ions.tpr", "-o", "ionized.gro", "-p", "topol.top", "-pname", "NA", "-nname",
       "CL", "-neutral", "-conc", "0.15"},
      "SOL\n");

  const TGroTop top = TGroTop::Create(m_dir.file("topol.top"));
  ASSERT_TRUE(top.bLoaded);
  ASSERT_EQ(top.iNspecies, 4);
  EXPECT_EQ(top.sMoleName, (std::vector<std::string>{"Protein_chain_A", "SOL", "NA", "CL"}));
  EXPECT_EQ(top.slIncludeFiles,
            (std::vector<std::string>{"oplsaa.ff/forcefield.itp", "posre.itp", "oplsaa.ff/spce.itp",
                                      "oplsaa.ff/ions.itp"}));
  EXPECT_EQ(top.slIncludedSolvent, std::vector<std::string>{"posre.itp"});
  // The species and counts account for every atom genion wrote.
  ASSERT_EQ(top.GroTopMol.size(), 1u);
  const TGro ionized = TGro::Create(m_dir.file("ionized.gro"));
  ASSERT_TRUE(ionized.IsValid());
  const long atoms = static_cast<long>(top.GroTopMol[0].slAtoms.size()) * top.iNmole[0] +
                     3L * top.iNmole[1] + top.iNmole[2] + top.iNmole[3];
  EXPECT_EQ(atoms, ionized.GetNatom());
  EXPECT_GT(top.iNmole[1], 100);

  // make_ndx lists the groups it writes; FindGroups names the same, in its numbering.
  const platform::CapturedRun made =
      gmx("gmx", {"make_ndx", "-f", "ionized.gro", "-o", "index.ndx"}, "q\n");
  std::vector<std::string> listed;
  const std::regex group(R"(^\s*(\d+) (\S+)\s+:\s+\d+ atoms)");
  std::istringstream out(made.out + made.err);
  std::smatch m;
  for (std::string line; std::getline(out, line);)
    if (std::regex_search(line, m, group)) listed.push_back(m[1].str() + " : " + m[2].str());
  ASSERT_GT(listed.size(), 5u);
  EXPECT_EQ(TGromacs::FindGroups(m_dir.file("index.ndx")), listed);

  // Run folders: an NVT run and the minimisation, as grompp leaves them.
  const struct {
    const char* label;
    std::string mdp;
    std::vector<std::string> lines;
  } runs[] = {
      {"md with V-rescale",
       "integrator=md\ndt=0.002\nnsteps=500\nnstxout-compressed=50\ncutoff-scheme=Verlet\n"
       "coulombtype=cut-off\nrcoulomb=1.0\nrvdw=1.0\ntcoupl=V-rescale\ntc-grps=System\n"
       "tau_t=0.1\nref_t=300\n",
       {"ensemble : NVT", "temperature : 300 K", "pressure : unfixed", "simulation time : 1 ps",
        "number of snapshots : 10", "delta t :  2.00 fs"}},
      {"steep",
       model::testing::TempDir::read(m_dir.file("min.mdp")),
       {"ensemble : steep", "simulation time : (MM)", "delta t : (MM)"}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.label);
    const std::string folder = m_dir.file(std::string("run ") + r.label);
    std::filesystem::create_directory(folder);
    m_dir.write("run.mdp", r.mdp);
    gmx("gmx", {"grompp", "-f", "run.mdp", "-c", "ionized.gro", "-p", "topol.top", "-po",
                folder + "/mdout.mdp", "-o", folder + "/run.tpr", "-maxwarn", "0"});
    std::filesystem::copy_file(m_dir.file("topol.top"), folder + "/gmx_tmp.top");
    const auto mdp = ReadMdpFile(folder + "/mdout.mdp");
    EXPECT_TRUE(mdp.count("nstxout-compressed"));
    const std::string summary = GetGromacsRunSummary(folder).text;
    for (const std::string& line : r.lines)
      EXPECT_NE(summary.find(line + "\r\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("molecule name : Protein_chain_A SOL NA CL\r\n"), std::string::npos);
  }
  EXPECT_TRUE(messages.empty());
}

// A .gro has no alternate-location column: a residue read from PDB with two locations of its
// hydroxyl keeps its own name for pdb2gmx, which drops the second copy of the atom as it does
// reading the PDB, and the system passes grompp at -maxwarn 0.
TEST_F(GromacsPeerTest, AlternateLocationsKeepTheResidueNameInTheGro) {
  m_dir.write("altloc.pdb",
              "ATOM      1  N   ALA A   1      -0.677  -1.230  -0.491  1.00  0.00           N\n"
              "ATOM      2  CA  ALA A   1      -0.001   0.064  -0.491  1.00  0.00           C\n"
              "ATOM      3  C   ALA A   1       1.499  -0.110  -0.491  1.00  0.00           C\n"
              "ATOM      4  O   ALA A   1       2.030  -1.227  -0.502  1.00  0.00           O\n"
              "ATOM      5  CB  ALA A   1      -0.509   0.856   0.727  1.00  0.00           C\n"
              "ATOM      6  N   SER A   2       2.250   0.978  -0.470  1.00  0.00           N\n"
              "ATOM      7  CA  SER A   2       3.700   0.900  -0.460  1.00  0.00           C\n"
              "ATOM      8  C   SER A   2       4.200   2.330  -0.450  1.00  0.00           C\n"
              "ATOM      9  O   SER A   2       3.420   3.280  -0.440  1.00  0.00           O\n"
              "ATOM     10  CB  SER A   2       4.200   0.120   0.750  1.00  0.00           C\n"
              "ATOM     11  OG ASER A   2       3.750  -1.220   0.800  0.60  0.00           O\n"
              "ATOM     12  OG BSER A   2       5.600   0.050   1.050  0.40  0.00           O\n"
              "ATOM     13  OXT SER A   2       5.430   2.500  -0.450  1.00  0.00           O\n"
              "TER\nEND\n");
  fileio::readpdb(m_dir.file("altloc.pdb"));
  ASSERT_EQ(model::Store().AtomCount, 13);
  writeGroFile(md::mdSystemFromStore(kGroSystem), m_dir.file("altloc.gro"));
  const TGro gro = TGro::Create(m_dir.file("altloc.gro"));
  ASSERT_TRUE(gro.IsValid());
  for (std::size_t i = 5; i < 13; ++i) EXPECT_EQ(gro.GroAtom[i].ResidueName, "SER") << i;
  // The PDB written from the same atoms still has both locations in their column.
  fileio::savepdb(m_dir.file("again.pdb"));
  const std::string again = model::testing::TempDir::read(m_dir.file("again.pdb"));
  EXPECT_NE(again.find(" OG ASER A   2"), std::string::npos) << again;
  EXPECT_NE(again.find(" OG BSER A   2"), std::string::npos) << again;

  const platform::CapturedRun made =
      gmx("gmx", {"pdb2gmx", "-f", "altloc.gro", "-o", "conf.gro", "-p", "topol.top", "-ff",
                  "oplsaa", "-water", "spce"});
  EXPECT_NE((made.out + made.err).find("Deleted 1 duplicates"), std::string::npos)
      << made.out << made.err;
  gmx("gmx", {"editconf", "-f", "conf.gro", "-o", "box.gro", "-c", "-d", "1.0", "-bt", "cubic"});
  m_dir.write("min.mdp",
              "integrator=steep\nnsteps=10\ncutoff-scheme=Verlet\n"
              "coulombtype=cut-off\nrcoulomb=1.0\nrvdw=1.0\n");
  gmx("gmx", {"grompp", "-f", "min.mdp", "-c", "box.gro", "-p", "topol.top", "-o", "min.tpr",
              "-maxwarn", "0"});
  EXPECT_TRUE(messages.empty());
}

TEST_F(GromacsPeerTest, TrajectoriesOfMdrunInBothPrecisions) {
  writeArgon();
  for (const char* program : {"gmx", "gmx_d"}) {
    SCOPED_TRACE(program);
    gmx(program, {"grompp", "-f", "md.mdp", "-c", "ar.gro", "-p", "ar.top", "-o", "md.tpr"});
    gmx(program, {"mdrun", "-s", "md.tpr", "-deffnm", "run", "-nt", "1"}, {}, true);
    QV_SKIP_IF_MDRUN_REFUSED();
    fileio::storeReadResult(groReadResult(m_dir.file("ar.gro")));
    model::ResetViewFrame();
    ASSERT_TRUE(importTrajectory(m_dir.file("run.trr")));
    const auto dumped = dumpedFrames(gmx(program, {"dump", "-f", "run.trr"}).out);
    ASSERT_EQ(dumped.size(), 6u);
    ASSERT_EQ(md::TrajFrameCount(), 6);
    for (std::size_t f = 0; f < dumped.size(); ++f) {
      ASSERT_EQ(dumped[f].size(), 27u);
      for (std::size_t i = 0; i < 27; ++i) {
        const md::TVector3& ours = md::TrajCoord[f][i + 1];
        // dump prints six significant digits.
        EXPECT_NEAR(ours.x, dumped[f][i].x * 10, 5e-5 * std::max(1.0, std::fabs(ours.x)));
        EXPECT_NEAR(ours.z, dumped[f][i].z * 10, 5e-5 * std::max(1.0, std::fabs(ours.z)));
      }
    }
    const std::vector<std::string>& titles = fileio::animationSource().List1;
    ASSERT_EQ(titles.size(), 6u);
    EXPECT_EQ(titles[0], "frame        0   time =       0.0000000");
    EXPECT_EQ(titles[5], "frame        5   time =       0.1000000");
    EXPECT_TRUE(messages.empty());
  }
  // Against a structure of another size.
  TGro small = TGro::Create(m_dir.file("ar.gro"));
  small.GroAtom.pop_back();
  ASSERT_TRUE(small.Save(m_dir.file("ar26.gro")));
  fileio::storeReadResult(groReadResult(m_dir.file("ar26.gro")));
  const Outcome read = importTrajectory(m_dir.file("run.trr"));
  EXPECT_FALSE(read);
  EXPECT_EQ(read.failure.rfind("Invalid number of atoms\r\n", 0), 0u);
}

}  // namespace
}  // namespace gromacs
