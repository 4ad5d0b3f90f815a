#include "engines/md/gromacs/gromacs_box.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/tests/cell_fixture.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "registry/registry.h"

namespace gromacs {
namespace {

using GromacsBoxTest = md::testing::CellTest;

// Cut from amber03.ff/urea.itp of GROMACS 2022: eight atoms, 60.062 g/mol, with odd lines added.
constexpr const char* kUrea = R"([ moleculetype ]
; molname	nrexcl
URE		3

[ atoms ]
     1  C            1  URE 	 C      1     0.880229  12.01000       ; amber C  type
     2  O            1  URE	 O      2    -0.613359  16.00000       ; amber O  type
     3  N            1  URE     N1      3    -0.923545  14.01000       ; amber N  type
     4  H            1  URE    H11      4     0.395055   1.00800       ; amber H  type
     5  H            1  URE    H12      5     0.395055   1.00800       ; amber H  type
; a comment line, then one with a mass that is no number and one below zero
     6  N            1  URE     N2      6    -0.923545  14.01000
     7  H            1  URE    H21      7     0.395055   x
     7  H            1  URE    H21      7     0.395055   -5
     7  H            1  URE    H21      7     0.395055   1.00800
     8  H,           1, URE,   H22,     8,    0.395055,  1.00800

[ bonds ]
     1  2  100.0  100.0  100.0  100.0  100.0  100.0
)";

TEST_F(GromacsBoxTest, EstimatesVolumeAndDensity) {
  m_dir.write("URE.itp", kUrea);
  struct Case {
    const char* label;
    BoxEstimateInput input;
    const char* text;
  };
  const auto cube = [this](std::vector<std::pair<std::string, std::string>> solvents,
                           double mass = 0) {
    BoxEstimateInput in;
    in.boxType = "cubic";
    in.boxA = "3.0";
    in.soluteMass = mass;
    in.solvents = std::move(solvents);
    in.solventFolder = m_dir.path();
    return in;
  };
  BoxEstimateInput distance = cube({});
  distance.distance = true;
  BoxEstimateInput dodecahedron = cube({}), octahedron = cube({}), unknown = cube({});
  dodecahedron.boxType = "dodecahedron";
  octahedron.boxType = "octahedron";
  unknown.boxType = "sphere";
  BoxEstimateInput cuboid = cube({}), flat = cube({}), wide = cube({}), noNumber = cube({});
  for (BoxEstimateInput* in : {&cuboid, &flat, &wide}) {
    in->boxType = "triclinic";
    in->boxA = "2";
    in->boxB = "3";
    in->boxC = "4";
    in->anglesBC = in->anglesCA = in->anglesAB = "90";
  }
  flat.anglesBC = "181";
  wide.anglesBC = wide.anglesCA = wide.anglesAB = "170";
  noNumber.boxA = "abc";
  const Case cases[] = {
      {"distance shows stars", distance, "Estimated Volume = *** [Å^3]    Density = *** [g/cm^3]"},
      {"empty cube", cube({}), "Estimated Volume = 27,000 [Å^3]    Density = 0 [g/cm^3]"},
      {"900 waters", cube({{"WATER", "900"}}),
       "Estimated Volume = 27,000 [Å^3]    Density = 0.9972 [g/cm^3]"},
      {"the solute's mass adds", cube({{"WATER", "900"}}, 1626),
       "Estimated Volume = 27,000 [Å^3]    Density = 1.0972 [g/cm^3]"},
      {"water without a count", cube({{"WATER", ""}}),
       "Estimated Volume = 27,000 [Å^3]    Density = *** [g/cm^3]"},
      {"urea from the library", cube({{"URE", "100"}}),
       "Estimated Volume = 27,000 [Å^3]    Density = 0.3694 [g/cm^3]"},
      {"dodecahedron", dodecahedron,
       "Estimated Volume = 19,091.8831 [Å^3]    Density = 0 [g/cm^3]"},
      {"octahedron", octahedron, "Estimated Volume = 20,784.6097 [Å^3]    Density = 0 [g/cm^3]"},
      {"unknown box type", unknown, "Estimated Volume = *** [Å^3]    Density = *** [g/cm^3]"},
      {"right-angled triclinic is the cuboid", cuboid,
       "Estimated Volume = 24,000 [Å^3]    Density = 0 [g/cm^3]"},
      {"an angle above 180", flat, "Estimated Volume = *** [Å^3]    Density = *** [g/cm^3]"},
      {"an impossible cell", wide, "Estimated Volume = *** [Å^3]    Density = *** [g/cm^3]"},
      {"an edge that is no number", noNumber,
       "Estimated Volume = *** [Å^3]    Density = *** [g/cm^3]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(VolumeDensityText(c.input), c.text);
  }
  EXPECT_THROW((void)VolumeDensityText(cube({{"MISSING", "1"}})), model::FileError);
}

TEST_F(GromacsBoxTest, ReadsSolventMassUpToTheBonds) {
  EXPECT_NEAR(SolventItpMass(kUrea), 60.062, 1e-9);
  EXPECT_EQ(SolventItpMass("[ atoms ]\n"), 0.0);
  EXPECT_EQ(SolventItpMass("1 C 1 URE C 1 0 12.0\n"), 0.0) << "no [ atoms ] section";
}

TEST_F(GromacsBoxTest, ImportsCubicAndTriclinicCells) {
  // Cells built here: nothing is stored.
  const auto cellOf = [](md::TVector3 a, md::TVector3 b, md::TVector3 c) {
    model::MoleculeCell cell;
    cell.set = true;
    cell.vectors[0] = a, cell.vectors[1] = b, cell.vectors[2] = c;
    return cell;
  };
  BoxFromCell cubic = ImportCellBox(cellOf({25, 0, 0}, {0, 25, 0}, {0, 0, 25}));
  EXPECT_EQ(cubic.boxType, "cubic");
  EXPECT_EQ(cubic.boxA, "2.5");
  BoxFromCell triclinic = ImportCellBox(cellOf({30, 0, 0}, {0, 40, 0}, {0, 20, 20}));
  EXPECT_EQ(triclinic.boxType, "triclinic");
  EXPECT_EQ(triclinic.boxA, "3");
  EXPECT_EQ(triclinic.boxB, "4");
  EXPECT_NEAR(model::StrToFloatDot(triclinic.boxC), 2.8284271, 1e-7);
  EXPECT_NEAR(model::StrToFloatDot(triclinic.anglesBC), 45, 1e-9);
  EXPECT_NEAR(model::StrToFloatDot(triclinic.anglesCA), 90, 1e-9);
  EXPECT_NEAR(model::StrToFloatDot(triclinic.anglesAB), 90, 1e-9);
}

TEST_F(GromacsBoxTest, RestoresTheNewestBackupByExactPath) {
  namespace fs = std::filesystem;
  const fs::path d = m_dir.path();
  EXPECT_EQ(NewestWorkFolderBackup(d.string(), "my mol"), 0);
  for (const char* name : {"my mol_gmx_tmp", "my mol_gmx_tmp1", "my mol_gmx_tmp2",
                           "my mol_gmx_tmp3", "my", "other_gmx_tmp1", "other_gmx_tmp3"})
    fs::create_directories(d / name);
  m_dir.write("my mol_gmx_tmp3/mark", "3");
  EXPECT_EQ(NewestWorkFolderBackup(d.string(), "my mol"), 3);
  EXPECT_EQ(NewestWorkFolderBackup(d.string(), "other"), 1) << "a gap stops the search";
  EXPECT_TRUE(RestoreWorkFolder(d.string(), "my mol", 3));
  EXPECT_TRUE(fs::exists(d / "my mol_gmx_tmp" / "mark"));
  EXPECT_FALSE(fs::exists(d / "my mol_gmx_tmp3"));
  EXPECT_TRUE(fs::exists(d / "my")) << "a blank in the name touches no other folder";
  EXPECT_TRUE(fs::exists(d / "my mol_gmx_tmp2"));
}

TEST_F(GromacsBoxTest, CollectsOnlyCompleteSolventsAndKeepsTheLibrarys) {
  registry::installRegistry();
  // "dmso" is complete; "hexane" lacks its OPLS topology; the library's own dmso.itp stays.
  for (const char* name : {"dmso.gro", "dmso.itp", "dmso_OPLS.itp", "hexane.gro", "hexane.itp"})
    m_dir.write(name, std::string("program folder ") + name);
  const std::string library = SolventLibraryFolder(m_dir.path().string());
  EXPECT_TRUE(LibrarySolvents(library).empty()) << "no library yet";
  std::filesystem::create_directories(library);
  m_dir.write("gmx_solvent/dmso.itp", "library's own");
  CollectSolvents(m_dir.path().string());
  EXPECT_EQ(LibrarySolvents(library), std::vector<std::string>{"dmso"});
  EXPECT_EQ(m_dir.read(m_dir.file("gmx_solvent/dmso.itp")), "library's own");
  EXPECT_EQ(m_dir.read(m_dir.file("gmx_solvent/dmso.gro")), "program folder dmso.gro");
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("gmx_solvent/hexane.gro")));
}

}  // namespace
}  // namespace gromacs
