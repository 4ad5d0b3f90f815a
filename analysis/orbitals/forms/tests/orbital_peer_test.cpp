// The plot window on real engine grids: water's HOMO and density from NWChem's dplot through
// the cube import, mirtolk and ostrun into the viewer's scene and a VRML file VTK reads; and
// a MOPAC graphics file handed to Jmol.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "analysis/orbitals/forms/mo_plot_host.h"
#include "analysis/orbitals/forms/orbital_imports.h"
#include "analysis/orbitals/forms/tests/plot_folder.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "platform/run_captured.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"
#include "viewer/scene_reader.h"
#include "viewer/tests/viewer_fixture.h"

namespace orbitals {
namespace {

namespace fs = std::filesystem;

// One SCF run, then two dplot tasks that read its vectors, so the order of the tasks matters.
// Water has 10 electrons in 5 doubly occupied orbitals, which makes orbital 5 the HOMO; the second
// dplot names no orbital and gives the density. Both use the same limits, 6 / 24 = 0.25 per step,
// because the colouring test combines the two grids point by point.
constexpr const char* kWaterDplot = R"(start h2o
permanent_dir ./perm
scratch_dir ./scratch
memory total 256 mb
geometry units angstrom
  O   0.000000   0.000000   0.117300
  H   0.000000   0.757200  -0.469200
  H   0.000000  -0.757200  -0.469200
end
basis
  * library sto-3g
end
scf
  vectors output h2o.movecs
end
task scf
dplot
  vectors h2o.movecs
  LimitXYZ
  -3.0 3.0 24
  -3.0 3.0 24
  -3.0 3.0 24
  spin total
  orbitals view; 1; 5
  gaussian
  output homo.cube
end
task dplot
dplot
  vectors h2o.movecs
  LimitXYZ
  -3.0 3.0 24
  -3.0 3.0 24
  -3.0 3.0 24
  spin total
  gaussian
  output density.cube
end
task dplot
)";

class OrbitalPeerTest : public testing::PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    testing::standIn(program, "sentrel", work.file("sentrel.args"));
    testing::standIn(program, "vrmlview", work.file("vrmlview.args"));
  }
  // NWChem's two cubes in work/perm.
  void runNWChem() {
    // The input names both folders, so they must exist before NWChem starts.
    fs::create_directories(work.path() / "perm");
    fs::create_directories(work.path() / "scratch");
    work.write("h2o.nw", kWaterDplot);
    // The paths in the input are relative, so the run has to start in the work folder.
    const platform::CapturedRun run =
        platform::runCaptured("/usr/bin/nwchem", {"h2o.nw"}, {}, work.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The cubes are checked as well as the exit code, since the tests read the files and not the
    // run's output.
    ASSERT_TRUE(work.exists("perm/homo.cube"));
    ASSERT_TRUE(work.exists("perm/density.cube"));
  }
};

TEST_F(OrbitalPeerTest, NWChemCubesBecomeScenesForTheViewerAndVtk) {
  runNWChem();
  // The import makes the cube's folder the current one. From here on the scratch files, the scene
  // and the VRML file all land in perm, not in the work folder itself.
  impCubeC(*plot, work.file("perm/homo.cube"));
  ASSERT_EQ(plot->Caption(), "Cube Plot");
  ASSERT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(fs::current_path(), work.path() / "perm");

  ASSERT_TRUE(plot->Button3D->userClick());
  EXPECT_TRUE(dialogs.messages().empty());
  const std::string scene = work.file("perm/quorva_temp.gld");
  const std::string text = work.read("perm/quorva_temp.gld");
  // Only the start of the scene is compared, as the atoms and surfaces after it depend on the
  // computed grid.
  EXPECT_EQ(text.rfind("@com homo.cube  isoval=0.03\r\n@moflag 1\r\n@cubeedge  0\r\n", 0), 0u);
  viewer::ViewerModel m;
  viewer::testing::fillElements(m);
  m.path = scene;
  // The scene is read back with the viewer's own reader, which proves more than matching text: the
  // file must parse into atoms and surfaces.
  ASSERT_TRUE(viewer::OpenSceneFile(m));
  EXPECT_EQ(m.display.moFormat, 1);
  ASSERT_GE(m.frameCount, 1);
  EXPECT_EQ(m.atomCount, 3);
  // The HOMO's two lobes: one surface at +iso, one at -iso.
  ASSERT_EQ(m.surfaceCount, 2);
  // Surfaces count from 1. Each lobe needs polygons of its own, because an empty surface would
  // still be counted.
  EXPECT_GT(m.surfaces[1].polygonCount, 0);
  EXPECT_GT(m.surfaces[2].polygonCount, 0);
  const std::string wanted = scene + "\n";
  EXPECT_EQ(orbitals::testing::standInLog(work, "sentrel.args", wanted), wanted);

  ASSERT_TRUE(plot->vrml->userClick());
  EXPECT_TRUE(dialogs.messages().empty());
  const std::string wrl = work.file("perm/temp.wrl");
  ASSERT_TRUE(work.exists("perm/temp.wrl"));
  // VTK serves as an independent reader of the VRML file. The small script prints the number of
  // actors it found, and that is the only output parsed below.
  const platform::CapturedRun vtk = platform::runCaptured(
      "/usr/bin/python3", {"-c",
                           "import sys, vtk\n"
                           "i = vtk.vtkVRMLImporter(); i.SetFileName(sys.argv[1]); i.Update()\n"
                           "r = i.GetRenderer(); print(r.GetActors().GetNumberOfItems())\n",
                           wrl});
  ASSERT_EQ(vtk.exitCode, 0) << vtk.err;
  // Three balls, two sticks and the two lobes at least.
  EXPECT_GE(std::stoi(vtk.out), 7) << vtk.out;
}

TEST_F(OrbitalPeerTest, DensityColouredByTheHomoUsesBothGrids) {
  runNWChem();
  impCubeC(*plot, work.file("perm/density.cube"));
  ASSERT_EQ(plot->Caption(), "Cube Plot");
  // A bare file name is enough, because the import has made perm the current folder.
  plot->EditCube2->SetText("homo.cube");
  plot->cubCombo->SetText("map");
  plot->EditIso->SetText("0.1");
  ASSERT_TRUE(plot->Button3D->userClick());
  EXPECT_TRUE(dialogs.messages().empty());
  // The second grid is kept beside the first, for017, under its own name.
  EXPECT_TRUE(work.exists("perm/for017.2"));
  const std::string log = work.read("perm/ostrun_templog.txt");
  // The first letter is left out so that the word matches with a capital or a small i.
  EXPECT_EQ(log.find("ncompatible"), std::string::npos) << log;
  // The parameter file must name both grids, the density first and the colouring orbital second.
  EXPECT_EQ(work.read("perm/ostrun_prm.txt").rfind("0 1 0\r\nfor017\r\nfor017.2\r\n", 0), 0u);
  EXPECT_TRUE(work.exists("perm/quorva_temp.gld"));
}

TEST_F(OrbitalPeerTest, JmolRunsTheScriptOnAMopacGraphicsFile) {
  work.write(
      "water.mop",
      "PM7 1SCF GRAPHF\nwater\n\nO   0.000000 1   0.000000 1   0.000000 1\n"
      "H   0.960000 1   0.000000 1   0.000000 1\nH  -0.240000 1   0.929000 1   0.000000 1\n");
  (void)platform::runCaptured("/usr/bin/mopac", {"water.mop"}, {}, work.path());
  // The exit code of MOPAC is ignored; the graphics file that GRAPHF asks for is what counts.
  ASSERT_TRUE(work.exists("water.mgf"));
  model::Store().MoPlotFile = work.file("water.mgf");
  plot->EditIso->SetText("0.03");
  // MOPAC treats valence electrons only: water has 8 of them, so orbital 4 is its HOMO, where the
  // NWChem input needs 5.
  plot->EditNumMO->SetText("4");
  plot->Show();
  plot->Jmolscript("Jmol Script");
  // Both folders point at the work folder, so the script is written where the test reads it back.
  model::StackPath = work.path().string();
  model::Store().UndoFolder = model::StackPath;
  // A path with no program behind it keeps the button from starting Jmol; the test runs Jmol
  // itself further down.
  model::JmolProgramPath = work.file("no-jmol-here");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(plot->FormJmolScript->find<ui::Button>("jmolStart").userClick());
  const std::string script = TFormJmolScript::scriptFile();
  ASSERT_TRUE(fs::exists(script));
  // The script as Jmol gets it, with a picture and the end appended so that it runs headless.
  const std::string run =
      work.write("run.spt", work.read("quorva_temp.scr") + "write IMAGE 120 100 PNG \"" +
                                work.file("mo.png") + "\"\r\nexit\r\n");
  const platform::CapturedRun jmol = platform::runCaptured(
      "/usr/bin/java",
      {"-Djava.awt.headless=true", "-jar", "/usr/share/java/JmolData.jar", "-n", "-s", run}, {},
      work.path());
  // Both streams are joined, so the checks do not depend on which one Jmol writes a message to.
  const std::string out = jmol.out + jmol.err;
  EXPECT_NE(out.find("Molecular orbital #4/"), std::string::npos) << out;
  EXPECT_NE(out.find("mo 4 integration"), std::string::npos) << out;
  // The exit code is not checked, so a failed script command has to be caught in the text.
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_TRUE(work.exists("mo.png"));
}

}  // namespace
}  // namespace orbitals
