// A water box of 120,000 atoms through editconf and grompp (some seconds).
#include <gtest/gtest.h>

#include "engines/md/gromacs/gro_file.h"
#include "gromacs_peer_fixture.h"

namespace gromacs {
namespace {

using testing::GromacsPeerTest;

// 40,000 SPC/E waters: 120,000 atoms, so the atom numbers pass 99,999 and wrap.
TEST_F(GromacsPeerTest, LargeWaterBoxWithWrappedNumbers) {
  TGro gro = TGro::Create(true);
  const int side = 40, layers = 25;
  const double spacing = 3.1;  // Å
  gro.GroAtom.reserve(3 * side * side * layers);
  int residue = 0;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < layers; ++k) {
        const md::TVector3 o{spacing * (i + 0.5), spacing * (j + 0.5), spacing * (k + 0.5)};
        const std::string number = std::to_string(++residue);
        gro.GroAtom.push_back({0, "SOL", "OW", number, o});
        gro.GroAtom.push_back({0, "SOL", "HW1", number, o + md::TVector3{1.0, 0, 0}});
        gro.GroAtom.push_back({0, "SOL", "HW2", number, o + md::TVector3{-0.333, 0.943, 0}});
      }
  gro.Cell = {md::TVector3{side * spacing, 0, 0}, md::TVector3{0, side * spacing, 0},
              md::TVector3{0, 0, layers * spacing}};
  ASSERT_TRUE(gro.Save(m_dir.file("water.gro")));
  const std::string text = model::testing::TempDir::read(m_dir.file("water.gro"));
  EXPECT_NE(text.find("33334SOL     OW    0"), std::string::npos);  // atom 100,000
  m_dir.write("water.top",
              "#include \"oplsaa.ff/forcefield.itp\"\n#include \"oplsaa.ff/spce.itp\"\n"
              "[ system ]\nwater\n[ molecules ]\nSOL 40000\n");
  m_dir.write("water.mdp",
              "integrator=steep\nnsteps=0\ncutoff-scheme=Verlet\n"
              "coulombtype=cut-off\nrcoulomb=1.0\nrvdw=1.0\n");
  gmx("gmx", {"editconf", "-f", "water.gro", "-o", "water2.gro"});
  gmx("gmx", {"grompp", "-f", "water.mdp", "-c", "water.gro", "-p", "water.top", "-o", "water.tpr",
              "-maxwarn", "0"});
  const TGro again = TGro::Create(m_dir.file("water2.gro"));
  ASSERT_TRUE(again.IsValid());
  EXPECT_EQ(again.GetNatom(), 120000);
  EXPECT_NEAR(again.GroAtom[119999].Pos.y, gro.GroAtom[119999].Pos.y, 0.006);
}

}  // namespace
}  // namespace gromacs
