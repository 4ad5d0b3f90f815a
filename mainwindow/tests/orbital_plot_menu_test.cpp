#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "analysis/orbitals/forms/tests/plot_folder.h"
#include "analysis/orbitals/tests/water_fchk.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_editing.h"
#include "model/store_main_molecule.h"
#include "model/view_frame.h"
#include "ui/ui.h"
#include "viewer/scene_reader.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/viewer_model.h"

namespace {

namespace fs = std::filesystem;
using mainwindow::TFormMain;

class OrbitalPlotMenuTest : public mainwindow::testing::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    orbitals::testing::useGridTools(program);
    orbitals::testing::standIn(program, "sentrel", work.file("sentrel.args"));
    previous = fs::current_path();
    fs::current_path(work.path());
  }
  void TearDown() override { fs::current_path(previous); }
  TFormMain& start() {
    TFormMain& form =
        app->CreateForm<TFormMain>(mainwindow::StartOptions{{}, program.path().string(), 1033});
    plot = &app->CreateForm<orbitals::TFormMOPlot>();
    plot->FormEnergyLevel = &app->CreateForm<orbitals::TFormEnergyLevel>();
    plot->FormJmolScript = &app->CreateForm<orbitals::TFormJmolScript>();
    form.Show();
    // The tests build their own molecules: the window's default one goes.
    model::storeMolecule({});
    return form;
  }
  fs::path previous;
  orbitals::TFormMOPlot* plot = nullptr;
};

TEST_F(OrbitalPlotMenuTest, ThePlotCommandsReplaceTheMoleculeInTheView) {
  TFormMain& form = start();
  model::addAtom("O", 8, 0, 0, 0);
  // Plot point (5.1, 4.7) is the model origin for a molecule centred there; a red pen draws
  // 2 plot units (1.64 Å) along x, a blue one back up 1 unit.
  work.write("calcomp.txt",
             "\"plots\"\n0 0 0\n\"newpen\"\n3\n\"plot\"\n5.1 4.7 3\n\"plot\"\n7.1 4.7 2\n"
             "\"newpen\"\n2\n\"plot\"\n7.1 5.7 2\n");
  form.item("impCube").SetChecked(true);
  form.RedrawMainView();
  const view::ViewState& s = form.mainView.state;
  const auto pixel = [&](double x, double y) {
    return form.Image2.pixel(s.ViewOriginX + static_cast<int>(std::lround(x * s.ViewScale)),
                             s.ViewOriginY - static_cast<int>(std::lround(y * s.ViewScale)));
  };
  EXPECT_EQ(pixel(0.82, 0), ui::clRed);
  EXPECT_EQ(pixel(1.64, 0.41), ui::clBlue);
  // No ball at the oxygen: the plot is drawn instead of the molecule.
  EXPECT_NE(pixel(0, 0.3),
            ui::RGB(model::ElementRGB[1][8], model::ElementRGB[2][8], model::ElementRGB[3][8]));
  // Without plot commands the view says so, and nothing is drawn.
  fs::remove(work.file("calcomp.txt"));
  form.RedrawMainView();
  EXPECT_NE(pixel(0.82, 0), ui::clRed);
}

TEST_F(OrbitalPlotMenuTest, CubeImportOpensThePlotAndThreeDShowsIt) {
  TFormMain& form = start();
  const std::string cube = work.write("sub/w.cube", orbitals::testing::waterCube());
  dialogs.answerFile(cube);
  ASSERT_TRUE(form.item("importGaussCube").userClick());
  ASSERT_TRUE(plot->Visible());
  EXPECT_EQ(plot->Caption(), "Cube Plot");
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(fs::current_path(), work.path() / "sub");
  EXPECT_TRUE(work.exists("sub/quorva_temp.cube"));

  // View > 3D on the shown plot: the isosurface scene for the viewer.
  form.item("impCube").SetChecked(true);
  model::CurrentFolder = work.file("sub");
  ASSERT_TRUE(form.item("N3Dview").Enabled());
  ASSERT_TRUE(form.item("N3Dview").userClick());
  EXPECT_TRUE(dialogs.messages().empty());
  // ostrun's scene: the molecule and the lobes' triangles, not the molecule alone.
  EXPECT_TRUE(work.exists("sub/ostrun_prm.txt"));
  EXPECT_NE(work.read("sub/quorva_temp.gld").find("\ncoordinate"), std::string::npos);
  EXPECT_FALSE(work.exists("sub/temp.wrl"));
  const std::string wanted = work.file("sub/quorva_temp.gld") + "\n";
  EXPECT_EQ(orbitals::testing::standInLog(work, "sentrel.args", wanted), wanted);

  // The import item again while the cube plot is shown closes it.
  ASSERT_TRUE(form.item("impCube").userClick());
  EXPECT_FALSE(plot->Visible());
  EXPECT_FALSE(form.item("impCube").Checked());
  EXPECT_FALSE(work.exists("sub/quorva_temp.cube"));
  EXPECT_TRUE(work.exists("sub/w.cube"));

  // Out of the orbital mode View > 3D shows the molecule again.
  ASSERT_TRUE(form.item("N3Dview").userClick());
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(work.read("sub/quorva_temp.gld").find("\ncoordinate"), std::string::npos);
  EXPECT_EQ(orbitals::testing::standInLog(work, "sentrel.args", wanted + wanted), wanted + wanted);
}

// A drag on the main view while a plot is shown turns the plot plane: the plot window takes
// the view angles and writes its contour job again.
TEST_F(OrbitalPlotMenuTest, DraggingTheMoleculeReplotsWithTheNewAngles) {
  TFormMain& form = start();
  dialogs.answerFile(work.write("sub/w.cube", orbitals::testing::waterCube()));
  ASSERT_TRUE(form.item("importGaussCube").userClick());
  ASSERT_TRUE(plot->Visible());
  form.item("impCube").SetChecked(true);
  const fs::path job = fs::path(orbitals::TFormMOPlot::workingFolder()) / "for009b";
  fs::remove(job);
  // In the view's corner, away from the atoms and from the zoom strip on the right.
  ASSERT_GT(form.viewGroup.Picture1->Width(), 60);
  ASSERT_EQ(form.editGroup.List1->Items().Count(), 3) << "the atom list shows the plot's molecule";
  ASSERT_TRUE(form.viewGroup.Picture1->userMouseDown(ui::MouseButton::Left, 0, 10, 10));
  for (int y : {13, 16, 19}) ASSERT_TRUE(form.viewGroup.Picture1->userMouseMove(0, 10, y));
  ASSERT_TRUE(form.viewGroup.Picture1->userMouseUp(ui::MouseButton::Left, 0, 10, 19));
  const model::MoleculeStore& s = model::Store();
  EXPECT_TRUE(s.ViewAngleX != 0 || s.ViewAngleY != 0 || s.ViewAngleZ != 0);
  EXPECT_EQ(plot->EditRotX->Text(), model::FloatToStrDot(s.ViewAngleX));
  EXPECT_EQ(plot->EditRotY->Text(), model::FloatToStrDot(s.ViewAngleY));
  EXPECT_EQ(plot->EditRotZ->Text(), model::FloatToStrDot(s.ViewAngleZ));
  EXPECT_TRUE(fs::exists(job));
}

// A cube opened as a file goes to the cube plot, also while another cube is on show.
TEST_F(OrbitalPlotMenuTest, OpeningACubeFileShowsItsPlot) {
  TFormMain& form = start();
  for (const char* name : {"a.cube", "b.cub"}) {
    SCOPED_TRACE(name);
    const std::string cube = work.write(name, orbitals::testing::waterCube());
    dialogs.answerFile(cube);
    ASSERT_TRUE(form.item("Openfile").userClick());
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    ASSERT_TRUE(plot->Visible());
    EXPECT_EQ(plot->Caption(), "Cube Plot");
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_EQ(model::Store().MoPlotFile, cube);
  }
}

// Import Fchk(Cubegen) with a Gaussian installation: the window's "Cube" runs Gaussian's
// cubegen (here a stand-in that writes a known cube) and shows the cube's plot.
TEST_F(OrbitalPlotMenuTest, FchkImportMakesItsCubeWithGaussiansCubegen) {
  TFormMain& form = start();
  const std::string made = work.write("made.cube", orbitals::testing::waterCube());
  const std::string g16 = program.write("g16/g16", "");
  const std::string cubegen =
      program.write("g16/cubegen", "#!/bin/sh\necho \"$@\" > '" + work.file("cubegen.args") +
                                       "'\ncp '" + made + "' \"$4\"\n");
  fs::permissions(cubegen, fs::perms::owner_all);
  const std::string savedPath = model::GaussianProgramPath;
  model::GaussianProgramPath = g16;
  dialogs.answerFile(work.write("w.fchk", orbitals::testing::kWaterFchk));
  ASSERT_TRUE(form.item("importGaussFchk").userClick());
  ASSERT_TRUE(plot->Visible());
  ASSERT_EQ(plot->Caption(), "Cubegen");
  EXPECT_TRUE(plot->cubegen->Enabled());
  plot->cubegen->SetChecked(true);
  ASSERT_TRUE(plot->Button2D->userClick());
  model::GaussianProgramPath = savedPath;
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  EXPECT_EQ(work.read("cubegen.args"), "0 MO=5 " + work.file("w.fchk") + " w_5.cube 50 H\n");
  EXPECT_EQ(plot->Caption(), "Cube Plot");
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(form.editGroup.List1->Items().Count(), 3);
}

TEST_F(OrbitalPlotMenuTest, VrmlWithoutAPlotWritesTheMoleculeAlone) {
  TFormMain& form = start();
  orbitals::testing::standIn(program, "vrmlview", work.file("vrmlview.args"));
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.96, 0, 0);
  model::addBond(1, 2, 1);
  model::CurrentFolder = work.path().string();
  ASSERT_TRUE(form.item("vrml").userClick());
  const std::string wrl = work.read("temp.wrl");
  EXPECT_EQ(wrl.rfind("#VRML V2.0 utf8", 0), 0u);
  EXPECT_NE(wrl.find("Sphere"), std::string::npos);
  EXPECT_NE(wrl.find("Cylinder"), std::string::npos);
  const std::string wanted = work.file("temp.wrl") + "\n";
  EXPECT_EQ(orbitals::testing::standInLog(work, "vrmlview.args", wanted), wanted);
}

// View > 3D of a structure with translation vectors: the scene holds the molecule in its
// stored orientation, which the store and the view keep afterwards, and the viewer reads it.
TEST_F(OrbitalPlotMenuTest, ThreeDWithTranslationVectorsWritesTheStoredOrientation) {
  TFormMain& form = start();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.96, 0, 0);
  model::addAtom("H", 1, -0.24, 0.93, 0);
  model::MoleculeStore& s = model::Store();
  const double stored[3][3] = {{0, 0, 0}, {0.96, 0, 0}, {-0.24, 0.93, 0}};
  s.TranslationVectorCount = 1;
  s.ViewAngleX = 30;
  s.ViewAngleY = 40;
  model::RotateMoleculeToView(1);
  ASSERT_GT(std::abs(s.AtomZ[2]), 0.1);
  model::CurrentFile = work.write("sub/cell.xyz", "");
  ASSERT_TRUE(form.item("N3Dview").userClick());
  EXPECT_TRUE(dialogs.messages().empty());
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(s.AtomX[i], stored[i - 1][0], 1e-9);
    EXPECT_NEAR(s.AtomY[i], stored[i - 1][1], 1e-9);
    EXPECT_NEAR(s.AtomZ[i], stored[i - 1][2], 1e-9);
  }
  viewer::ViewerModel m;
  viewer::testing::fillElements(m);
  m.retryWait = [] {};
  m.path = work.file("sub/quorva_temp.gld");
  ASSERT_TRUE(viewer::OpenSceneFile(m));
  ASSERT_EQ(m.atomCount, 3);
  EXPECT_NEAR(m.x[2], 0.96, 1e-3);
  EXPECT_NEAR(m.z[3], 0, 1e-3);
}

// The real engine outputs beside the source tree, or beside the folder of a worktree.
fs::path corpusFolder() {
  const fs::path beside = qvSourcePath("../shared/engine-outputs");
  return fs::is_directory(beside) ? beside : fs::path(qvSourcePath("../../shared/engine-outputs"));
}

// An engine's output opened from its menu: "2D" draws the contour map of openCubegen's grid on
// the main view (blue and red lines about the molecule), "3D" hands ostrun's isosurface scene to
// the viewer. Pictures of the view go to $QV_SCREENSHOTS when it is set.
TEST_F(OrbitalPlotMenuTest, EngineOutputsDrawTheirMapAndSurface) {
  const fs::path corpus = corpusFolder();
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus << " is missing: the corpus of real outputs";
  TFormMain& form = start();
  const struct {
    const char* item;
    fs::path file;
    const char* caption;
    int orbital;  // one in the molecule's plane, which the view shows
    // The electrostatic potential as well, once over Gaussian and once over Slater functions:
    // its contour map, or the density's surface coloured by it.
    bool potentialMap, potentialSurface;
  } cases[] = {
      {"impGaussMO", corpus / "Gaussian/basicGaussian09/dvb_sp.out", "Gaussian MO Plot", 20, false,
       false},
      {"impGamessMO", corpus / "GAMESS/basicGAMESS-US2018/water_ccd.out", "GAMESS MO Plot", 4, true,
       false},
      {"impMopacMO", fs::path(qvSourcePath("engines/qm/mopac/tests/data/water_v22.mgf")),
       "Mopac MO Plot", 3, false, true},
      // A CNDO/S listing with sulfur's d rows, its orbitals over the orthogonalised functions.
      {"cndosSpec", fs::path(qvSourcePath("analysis/cubegen/tests/data/h2s_spd.lst")),
       "CNDO/S MO Plot", 4, false, false},
      // Without NWChem to grid its saved vectors, openCubegen grids the output's orbitals.
      {"impNWchemMO", corpus / "NWChem/basicNWChem7.0/dvb_sp_hf.out", "NWChem MO Plot", 20, false,
       false},
  };
  int shot = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const fs::path folder = work.path() / ("out" + std::to_string(++shot));
    fs::create_directories(folder);
    fs::copy_file(c.file, folder / c.file.filename());
    dialogs.answerFile((folder / c.file.filename()).string());
    ASSERT_TRUE(form.item(c.item).userClick());
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    ASSERT_TRUE(plot->Visible());
    ASSERT_EQ(plot->Caption(), c.caption);
    ASSERT_TRUE(plot->EditPoints->userSetText("40"));
    // The density's map has positive lines only, the orbital's lines of either sign, and so
    // has the potential's: positive about the nuclei, negative beyond the oxygen.
    // The orbital last, for the surface of "3D" below.
    for (const char* kind : {"Density", "ESP", "MO"}) {
      SCOPED_TRACE(kind);
      if (std::string(kind) == "ESP" && !c.potentialMap) continue;
      ASSERT_TRUE(plot->kindCombo1->userSetText(kind));
      ASSERT_TRUE(plot->EditNumMO->userSetText(std::to_string(c.orbital)));
      ASSERT_TRUE(plot->Button2D->userClick());
      ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
      ASSERT_TRUE(fs::exists(folder / "calcomp.txt"));
      int blue = 0, red = 0;
      for (const ui::TColor colour : form.Image2.pixels()) {
        blue += colour == ui::clBlue;
        red += colour == ui::clRed;
      }
      EXPECT_GT(blue, 50);
      if (std::string(kind) == "Density")
        EXPECT_EQ(red, 0);
      else
        EXPECT_GT(red, 50);
      if (const char* shots = std::getenv("QV_SCREENSHOTS"))
        form.Image2.SaveToPng(fs::path(shots) /
                              (std::string(kind) + "_" + std::to_string(shot) + ".png"));
    }

    ASSERT_TRUE(plot->Button3D->userClick());
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    const std::string dir = folder.filename().string();
    EXPECT_NE(work.read(dir + "/quorva_temp.gld").find("\ncoordinate"), std::string::npos);
    // The viewer starts detached: its log is waited for.
    const std::string scene = (folder / "quorva_temp.gld").string();
    EXPECT_NE(orbitals::testing::standInLogHolding(work, "sentrel.args", scene).find(scene),
              std::string::npos);
    // The scene kept beside the pictures, to look at in the real viewer.
    if (const char* shots = std::getenv("QV_SCREENSHOTS"))
      fs::copy_file(folder / "quorva_temp.gld",
                    fs::path(shots) / ("scene_" + std::to_string(shot) + ".gld"),
                    fs::copy_options::overwrite_existing);
    if (c.potentialSurface) {
      // The density's surface coloured by the potential: both cubes made, then shown as a cube
      // plot whose "3D" maps the second onto the first.
      ASSERT_TRUE(plot->kindCombo1->userSetText("ESP2/Surface"));
      ASSERT_TRUE(plot->Button3D->userClick());
      ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
      EXPECT_TRUE(fs::exists(folder / "quorva_surf.cube"));
      EXPECT_TRUE(fs::exists(folder / "quorva_esp2.cube"));
      ASSERT_EQ(plot->Caption(), "Cube Plot");
      EXPECT_EQ(plot->EditCube2->Text(), "quorva_esp2.cube");
      ASSERT_TRUE(plot->Button3D->userClick());
      EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
      EXPECT_NE(work.read(dir + "/quorva_temp.gld").find("\ncoordinate"), std::string::npos);
      if (const char* shots = std::getenv("QV_SCREENSHOTS"))
        fs::copy_file(folder / "quorva_temp.gld",
                      fs::path(shots) / ("scene_esp2_" + std::to_string(shot) + ".gld"),
                      fs::copy_options::overwrite_existing);
    }
    plot->Close();
  }
}

// Import Fchk(Cubegen) without Gaussian: "Cube" makes the cube with openCubegen from the
// file's own shells and shows its plot.
TEST_F(OrbitalPlotMenuTest, FchkImportMakesItsCubeWithOpenCubegen) {
  const fs::path corpus = corpusFolder();
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus << " is missing: the corpus of real outputs";
  TFormMain& form = start();
  const std::string savedPath = model::GaussianProgramPath;
  model::GaussianProgramPath.clear();
  fs::create_directories(work.path() / "f");
  fs::copy_file(corpus / "FChk/basicGaussian09/water_mp2.fchk", work.path() / "f" / "water.fchk");
  dialogs.answerFile(work.file("f/water.fchk"));
  ASSERT_TRUE(form.item("importGaussFchk").userClick());
  ASSERT_TRUE(plot->Visible());
  ASSERT_EQ(plot->Caption(), "Cubegen");
  EXPECT_FALSE(plot->cubegen->Checked());
  ASSERT_TRUE(plot->EditPoints->userSetText("30"));
  ASSERT_TRUE(plot->Button2D->userClick());
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  EXPECT_EQ(plot->Caption(), "Cube Plot");
  EXPECT_TRUE(work.exists("f/water_5.cube"));
  EXPECT_EQ(model::Store().AtomCount, 3);
  // Back to the checkpoint for the potential of its MP2 density, then a kind no checkpoint
  // can give.
  ASSERT_TRUE(plot->goCubegen->userClick());
  ASSERT_EQ(plot->Caption(), "Cubegen");
  ASSERT_TRUE(plot->kindCombo1->userSetText("ESP"));
  ASSERT_TRUE(plot->typeCombo->userSetText("MP2"));
  EXPECT_EQ(plot->cubekind->Text(), "Potential=MP2");
  ASSERT_TRUE(plot->EditPoints->userSetText("16"));
  ASSERT_TRUE(plot->Button2D->userClick());
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  EXPECT_TRUE(work.exists("f/water_esp.cube"));
  ASSERT_TRUE(plot->goCubegen->userClick());
  ASSERT_TRUE(plot->kindCombo1->userSetText("ShieldingDensity"));
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(plot->Button2D->userClick());
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_NE(dialogs.messages().front().find("response to a magnetic field"), std::string::npos)
      << dialogs.messages().front();
  model::GaussianProgramPath = savedPath;
}

}  // namespace
