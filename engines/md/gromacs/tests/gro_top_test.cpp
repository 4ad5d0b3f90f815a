#include "engines/md/gromacs/gro_top.h"

#include <gtest/gtest.h>

#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gromacs_error.h"
#include "model/file_error.h"

namespace gromacs {
namespace {

class GroTopTest : public md::testing::CellTest {};

// The shape of the topol.top gmx pdb2gmx and genion leave, with a molecule type of its own.
constexpr const char* kTopology =
    "; topol.top created by gmx pdb2gmx\n"
    "#include \"oplsaa.ff/forcefield.itp\"\n"
    "[ atomtypes ]\n"
    "; name  at.num  mass  charge ptype sigma epsilon\n"
    "  opls_x   6   12.011   0.000  A   3.5e-01  2.76e-01\n"
    "[ moleculetype ]\n"
    "; Name            nrexcl\n"
    "Protein             3\n"
    "[ atoms ]\n"
    ";   nr       type  resnr residue  atom   cgnr     charge       mass\n"
    "     1   opls_287\t  1    ALA      N      1       -0.3     14.0027   ; qtot -0.3\n"
    "     2     opls_x      1    ALA     CA      1       0.25     12.011\n"
    "     3   opls_287      1    ALA     C2      2       0.05     12.011\n"
    "[ bonds ]\n"
    "    1     2     1\n"
    "    2     3     1\n"
    "[ angles ]\n"
    "    1     2     3     1\n"
    "#ifdef POSRES\n"
    "#include \"posre.itp\"\n"
    "#endif\n"
    "#include \"oplsaa.ff/spce.itp\"\n"
    "#include \"posre.itp\"\n"
    "#include \"oplsaa.ff/ions.itp\"\n"
    "[ system ]\n"
    "Protein in water\n"
    "[ molecules ]\n"
    "; Compound        #mols\n"
    "Protein             1\n"
    "SOL              1000\n"
    "NA               3\n";

TEST_F(GroTopTest, ReadsSpeciesIncludesAndMoleculeTypes) {
  const TGroTop top = TGroTop::Create(m_dir.write("topol.top", kTopology));
  ASSERT_TRUE(top.bLoaded);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(top.iNspecies, 3);
  EXPECT_EQ(top.sMoleName, (std::vector<std::string>{"Protein", "SOL", "NA"}));
  EXPECT_EQ(top.iNmole, (std::vector<int>{1, 1000, 3}));
  EXPECT_EQ(top.slIncludeFiles,
            (std::vector<std::string>{"oplsaa.ff/forcefield.itp", "posre.itp", "oplsaa.ff/spce.itp",
                                      "oplsaa.ff/ions.itp"}));
  EXPECT_EQ(top.slIncludedSolvent, std::vector<std::string>{"posre.itp"});
  ASSERT_EQ(top.GroTopMol.size(), 1u);
  const TGroTopMol& m = top.GroTopMol[0];
  EXPECT_EQ(m.sMoleculetype, "Protein 3");
  ASSERT_EQ(m.slAtoms.size(), 3u);
  EXPECT_EQ(m.slAtoms[0], "1 opls_287 1 ALA N 1 -0.3 14.0027");
  EXPECT_EQ(m.slBonds, (std::vector<std::string>{"1 2 1", "2 3 1"}));
  EXPECT_EQ(top.slAtomtypes, std::vector<std::string>{"opls_x 6 12.011 0.000 A 3.5e-01 2.76e-01"});

  EXPECT_EQ(top.GetInvolvedAtomsAtomtype(1), std::vector<std::string>{"2"});
  EXPECT_EQ(top.GetInvolvedAtomsAtom(3), std::vector<std::string>{"3"});
  EXPECT_EQ(top.GetInvolvedAtomsBond(2), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(top.GetInvolvedAtomsAngle(1), (std::vector<std::string>{"1", "2", "3"}));
  for (int n : {0, 3}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(top.GetInvolvedAtomsBond(n).empty());
  }
  EXPECT_TRUE(top.GetInvolvedAtomsAtom(4).empty());
  EXPECT_TRUE(top.GetInvolvedAtomsDihedral(1).empty());

  const std::vector<std::string> text = top.GetMoleculetype(0);
  EXPECT_EQ(text.front(), "[ moleculetype ]");
  EXPECT_EQ(text[2], "Protein 3");
  EXPECT_EQ(text[3], "");
  EXPECT_EQ(text[4], "[ atoms ]");
  EXPECT_EQ(std::count(text.begin(), text.end(), std::string()), 4);  // four blocks
  EXPECT_EQ(top.GetAtomtypes().size(), 4u);
}

TEST_F(GroTopTest, FormatErrorsKeepWhatWasRead) {
  const struct {
    const char* label;
    std::string text;
    const char* place;
  } cases[] = {
      {"three items", "[ molecules ]\nProtein 1\nSOL 10 extra\n", ":3: expected a molecule name"},
      {"atoms before a molecule type", "[ atoms ]\n1 C 1 MOL C1 1 0 12\n",
       ":2: expected [ moleculetype ]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = m_dir.write("bad.top", c.text);
    const TGroTop top = TGroTop::Create(path);
    EXPECT_FALSE(top.bLoaded);
    EXPECT_EQ(top.failure.rfind("ERROR: wrong format in " + path + "\r\n", 0), 0u) << top.failure;
    EXPECT_NE(top.failure.find(path + c.place), std::string::npos) << top.failure;
  }
  const TGroTop partial = TGroTop::Create(m_dir.write("bad.top", cases[0].text));
  EXPECT_EQ(partial.iNspecies, 1);

  const TGroTop none = TGroTop::Create(m_dir.file("none.top"));
  EXPECT_FALSE(none.bLoaded);
  EXPECT_EQ(none.failure, "ERROR: Topology file " + m_dir.file("none.top") + " was not found.");
  EXPECT_TRUE(messages.empty());
}

TEST_F(GroTopTest, RunParameters) {
  const auto mdp = ReadMdpFile(m_dir.write("md.mdp",
                                           "; VARIOUS PREPROCESSING OPTIONS\n"
                                           "integrator               = md\n"
                                           "ref-t                    = 300 300 ; two groups\n"
                                           "nstxout-compressed       = 0\n"
                                           "a = b = c\n"
                                           "include                  = \n"
                                           "define = -DPOSRES # comment\n"
                                           "lonely\n"
                                           "   ;\n"));
  const std::map<std::string, std::string> want = {
      {"integrator", "md"}, {"ref-t", "300 300"},   {"nstxout-compressed", "0"}, {"a", "c"},
      {"include", ""},      {"define", "-DPOSRES"}, {"lonely", "lonely"}};
  EXPECT_EQ(mdp, want);

  EXPECT_THROW((void)ReadMdpFile(m_dir.file("none.mdp")), model::FileError);
  const std::string twice = m_dir.write("twice.mdp", "dt = 0.002\n\ndt = 0.001\n");
  try {
    (void)ReadMdpFile(twice);
    ADD_FAILURE() << "a repeated key was accepted";
  } catch (const GromacsParseError& e) {
    EXPECT_NE(std::string(e.what()).find(twice + ":3:"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace gromacs
