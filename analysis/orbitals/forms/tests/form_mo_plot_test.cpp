#include "analysis/orbitals/forms/form_mo_plot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "analysis/orbitals/calcomp_plot.h"
#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/mo_plot_host.h"
#include "analysis/orbitals/forms/orbital_imports.h"
#include "analysis/orbitals/forms/tests/plot_folder.h"
#include "analysis/orbitals/tests/water_fchk.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/tests/stale_molecule.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace orbitals {
namespace {

class MoPlotFormTest : public testing::PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    current = work.file("w.cube");
    model::Store().MoPlotFile = work.file("w.cube");
    model::GaussianProgramPath.clear();
  }
  void TearDown() override {
    PlotFixture::TearDown();
    qm::KeywordText.clear();
  }
  bool shown(const char* name) { return plot->find<ui::Control>(name).Visible(); }
  // The cube importer's steps for w.cube.
  void openCube() {
    work.write("w.cube", testing::waterCube());
    std::filesystem::copy_file(work.file("w.cube"), work.file("quorva_temp.cube"));
    plot->cubePlot();
    plot->Show();
    plot->SetCaption("Cube Plot");
    plot->FormSet("Cube Plot");
  }
};

TEST_F(MoPlotFormTest, ModesShowTheirControls) {
  ui::testing::ExpectWellFormed(*plot);
  const struct {
    const char* mode;
    std::set<std::string> visible, hidden;
    const char* button2D;
  } cases[] = {
      {"Cube Plot",
       {"EditCube1", "cubCombo", "EditMin", "vrml"},
       {"EditNumMO", "Jmol", "cubegen"},
       "2D"},
      {"MO Plot",
       {"EditIso", "kindCombo1", "savecube"},
       {"EditCube1", "cubCombo", "typeCombo"},
       "2D"},
      {"Cubegen",
       {"EditNumMO", "typeCombo", "cubekind", "EditCube1"},
       {"EditIso", "vrml", "Jmol"},
       "Cube"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    plot->FormSet(c.mode);
    for (const std::string& name : c.visible) EXPECT_TRUE(shown(name.c_str())) << name;
    for (const std::string& name : c.hidden) EXPECT_FALSE(shown(name.c_str())) << name;
    EXPECT_EQ(plot->Button2D->Caption(), c.button2D);
  }
  EXPECT_EQ(plot->kindCombo1->Items().Count(), 8);
  // Without the Gaussian program cubegen cannot be chosen.
  EXPECT_FALSE(plot->cubegen->Enabled());
  EXPECT_FALSE(plot->cubegen->Checked());

  // Jmol is offered for a Gaussian log only with the keywords that print the orbitals.
  model::Store().MoPlotFile = work.file("w.log");
  plot->FormSet("MO Plot");
  EXPECT_FALSE(shown("Jmol"));
  qm::KeywordText = "#p b3lyp pop=full nosymm gfprint";
  plot->FormSet("MO Plot");
  EXPECT_TRUE(shown("Jmol"));
  // The energy button needs orbital energies.
  EXPECT_FALSE(shown("eigenv"));
  model::Store().MoFirstAlpha = 1;
  plot->FormSet("MO Plot");
  EXPECT_TRUE(shown("eigenv"));
}

// Each source opened sets the mode again: the kind chosen stays where the new list has it, and
// a kind the list lacks gives way to its first, never to an empty kind the buttons cannot plot.
TEST_F(MoPlotFormTest, ANewSourceKeepsAKindToPlot) {
  plot->FormSet("MO Plot");
  EXPECT_EQ(plot->kindCombo1->Text(), "MO");
  ASSERT_TRUE(plot->kindCombo1->userSetText("Density"));
  plot->FormSet("MO Plot");
  EXPECT_EQ(plot->kindCombo1->Text(), "Density");
  ASSERT_TRUE(plot->kindCombo1->userSetText("ESP2/Surface"));
  plot->FormSet("Cubegen");
  EXPECT_EQ(plot->kindCombo1->Text(), "MO");
}

TEST_F(MoPlotFormTest, ShowSetFillsTheOrbitalControls) {
  work.write("mo_preplot1.txt", "3 4\r\n");
  model::Store().MoPlotFile = work.file("base.log");
  model::Store().MoOpenShell = 1;
  model::Store().MoBetaOffset = 40;
  plot->ShowSet();
  plot->FormSet("MO Plot");
  EXPECT_EQ(plot->EditNumMO->Text(), "3");
  EXPECT_EQ(plot->VScrollNumMO->Min(), 1);
  EXPECT_EQ(plot->VScrollNumMO->Max(), 9);
  EXPECT_EQ(plot->VScrollNumMO->Position(), 7);
  EXPECT_EQ(plot->LabelMOFile->Caption(), work.file("base.log") + "\r\nHOMO :3   LUMO :4");
  EXPECT_TRUE(shown("alphabeta_2"));
  // The top of the bar is the highest orbital.
  ASSERT_TRUE(plot->VScrollNumMO->userSetPosition(1));
  EXPECT_EQ(plot->EditNumMO->Text(), "9");
  ASSERT_TRUE(plot->EditNumMO->userSetText("12"));
  ASSERT_TRUE(plot->alphabeta_2->userClick());
  EXPECT_EQ(plot->cubekind->Text(), "MO=52");
  EXPECT_EQ(plot->EditCube1->Text(), "base_12.cube");
  ASSERT_TRUE(plot->kindCombo1->userSetText("ESP"));
  ASSERT_TRUE(plot->typeCombo->userSetText("MP2"));
  EXPECT_EQ(plot->cubekind->Text(), "Potential=MP2");
  EXPECT_EQ(plot->EditCube1->Text(), "base_esp.cube");

  work.write("mo_preplot1.txt", "a b\r\n");
  EXPECT_THROW(plot->ShowSet(), std::exception);
}

TEST_F(MoPlotFormTest, CubePlotLoadsTheMoleculeAndTwoDNamesTheMissingProgram) {
  openCube();
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomElement[1], 8);
  EXPECT_EQ(s.AtomSymbol[2], "H");
  EXPECT_EQ(plot->EditCube1->Text(), "w.cube");
  EXPECT_TRUE(work.exists("for017"));
  EXPECT_EQ(work.read("mo_preplot1.txt"), " 1, 2 \r\n");
  // phicon and phi2 draw the map of the cube's grid.
  ASSERT_TRUE(plot->Button2D->userClick());
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  EXPECT_NE(work.read("calcomp.txt").find("\"plot\"\r\n"), std::string::npos);
  // Without them the map cannot come, and the message names the one missing.
  std::filesystem::remove(program.path() / "phicon");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(plot->Button2D->userClick());
  EXPECT_EQ(dialogs.messages(),
            std::vector<std::string>{model::AppPath +
                                     "phicon not found: the contour map needs phicon and "
                                     "phi2 in the program folder"});
}

// The cube's molecule replaces a bigger one with every field set: nothing of it stays on the
// cube's atoms, while the orbitals the plot shows stay. Over the same atoms, their charges stay.
TEST_F(MoPlotFormTest, CubePlotLeavesNothingOfAnotherMoleculeOnItsAtoms) {
  model::MoleculeStore& s = model::Store();
  model::testing::showStaleMolecule(5);
  s.MoHomo = 5;
  s.MoleculeChanged = 1;
  openCube();
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomElement[1], 8);
  EXPECT_EQ(s.BondCount, 2);
  EXPECT_EQ(s.MullikenCount, 0);
  EXPECT_EQ(s.MoHomo, 5);
  EXPECT_EQ(s.MolTitle, "stale title");
  EXPECT_EQ(model::testing::staleFields(), std::vector<std::string>{});
  s.MullikenCount = 3;
  s.MullikenCharge[1] = -0.8;
  plot->cubePlot();
  EXPECT_EQ(s.MullikenCount, 3);
  EXPECT_DOUBLE_EQ(s.MullikenCharge[1], -0.8);
}

// mirtolk, run hidden, tells only by the grid it leaves: a cube past its point limit, or one it
// refuses, gives its reason rather than a missing for010 or an earlier plot's molecule, naming
// the cube the user chose, not mirtolk's scratch copy of it.
TEST_F(MoPlotFormTest, CubePlotTellsWhyMirtolkMadeNoGrid) {
  const std::string chosen = work.file("chosen.cube");
  model::Store().MoPlotFile = chosen;
  const struct {
    const char* label;
    std::string from, to;
    const char* says;
  } cases[] = {
      {"more than 200 points", "   12    0.727273", "  201    0.727273",
       "chosen.cube: more points along an axis than the contour plot takes (MAXPTS = "},
      {"an element of -8", "    8    8.000000", "   -8    8.000000", "atomic number out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string cube = testing::waterCube();
    cube.replace(cube.find(c.from), c.from.size(), c.to);
    work.write("quorva_temp.cube", cube);
    work.write("for010", "earlier plot\r\n");
    try {
      plot->cubePlot();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("quorva_temp"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(work.exists("for017"));
    EXPECT_EQ(model::Store().AtomCount, 0);
  }
}

// The cube plot's doors refuse naming the file the user chose: a cube, read through mirtolk's
// scratch copy; a GAMESS punch file, whose cube is made beside it first; and the second cube
// of the 3D plot, which goes through the same scratch copy.
TEST_F(MoPlotFormTest, CubeRefusalsNameTheChosenFile) {
  std::string wide = testing::waterCube();
  wide.replace(wide.find("   12    0.727273"), 17, "  201    0.727273");
  const auto import = [this](const std::string& file) { impCubeC(*plot, file); };
  const auto secondCube = [this](const std::string& file) {
    // The earlier rows' imports left the scratch copy.
    std::filesystem::remove(work.file("quorva_temp.cube"));
    openCube();
    plot->EditCube2->SetText(std::filesystem::path(file).filename().string());
    plot->EditIso->SetText("0.1");
    (void)plot->Button3D->userClick();
  };
  // NWChem's cube job on an output with its vectors (its cube gridded by mirtolk as the job
  // does), reached by the plot's 2D or 3D button for a kind; a surface's cube comes from a
  // stand-in generator, which leaves the wide cube.
  const std::string water = testing::waterCube();
  const auto nwchemJob = [this, &wide, &water](const char* button, const char* kind) {
    return [this, &wide, &water, button, kind](const std::string& output) {
      const bool surface = std::string(kind) == "MO/Surface";
      model::Store().MoPlotFile = output;
      work.write(std::filesystem::path(output).stem().string() + ".movecs", "");
      model::NWChemProgramPath = program.write("nwchem", "");
      moPlotHost().MakeNWChemCube = [this, &wide, &water, surface] {
        work.write("quorva_temp.cube", surface ? water : wide);
        std::filesystem::remove(work.file("for017"));
        (void)std::system(
            ("cd '" + work.path().string() + "' && '" + model::AppPath + "mirtolk' > /dev/null")
                .c_str());
      };
      if (surface) {
        work.write("wide_surface.cube", wide);
        work.write("for008",
                   "6-31G*\r\nAUTO0\r\n 01 01  1.0\r\n0     TITLE\r\n"
                   " 8          0.000000  0.000000  0.000000\r\n99\r\n");
        const std::string generator =
            program.write("openCubegen", "#!/bin/sh\ncp '" + work.file("wide_surface.cube") +
                                             "' quorva_temp.cube\n");
        std::filesystem::permissions(generator, std::filesystem::perms::owner_all);
      }
      plot->Show();
      plot->SetCaption("NWChem MO Plot");
      plot->FormSet("MO Plot");
      plot->kindCombo1->SetText(kind);
      (void)plot->find<ui::Button>(button).userClick();
      moPlotHost().MakeNWChemCube = nullptr;
      model::NWChemProgramPath.clear();
      std::filesystem::remove(program.file("openCubegen"));
    };
  };
  const struct {
    const char* label;
    const char* name;
    std::string bytes;
    std::function<void(const std::string&)> open;
    const char* says;
    // The 3D plot then says, too, that it has nothing to show.
    std::size_t boxes = 1;
  } cases[] = {
      {"a cube past 200 points", "wide.cube", wide, import,
       ": more points along an axis than the contour plot takes"},
      {"a punch file with no cube", "none.pun", " $DATA\r\nwater\r\n $END\r\n", import,
       ": holds no cube (no $CUBE or $SCUBE group)"},
      {"a punch file whose cube is past 200 points", "wide.pun", " $CUBE\r\n" + wide + " $END\r\n",
       import, ": more points along an axis than the contour plot takes"},
      {"a second cube past 200 points", "second.cube", wide, secondCube,
       ": more points along an axis than the contour plot takes", 2},
      {"NWChem's cube past 200 points, in 3D", "h2o.out", "", nwchemJob("Button3D", "MO"),
       ": more points along an axis than the contour plot takes"},
      {"NWChem's cube past 200 points, in 2D", "h2o.out", "", nwchemJob("Button2D", "MO"),
       ": more points along an axis than the contour plot takes"},
      {"a surface past 200 points coloured by NWChem's orbital", "h2o.out", "",
       nwchemJob("Button3D", "MO/Surface"),
       ": more points along an axis than the contour plot takes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string chosen = work.write(c.name, c.bytes);
    const std::size_t before = dialogs.messages().size();
    for (std::size_t k = 0; k < c.boxes; ++k) dialogs.answerMessage(ui::mrOk);
    c.open(chosen);
    ASSERT_EQ(dialogs.messages().size(), before + c.boxes);
    const std::string said = dialogs.messages()[before];
    EXPECT_EQ(said.rfind(std::filesystem::absolute(chosen).string() + c.says, 0), 0u) << said;
    for (const char* scratch : {"quorva_", "for017"})
      EXPECT_EQ(said.find(scratch), std::string::npos) << said;
    // Nor the cube made of a punch file.
    if (std::filesystem::path(c.name).extension() == ".pun") {
      EXPECT_EQ(said.find(".cube"), std::string::npos) << said;
    }
  }
}

TEST_F(MoPlotFormTest, ThreeDWritesTheSceneAndStartsTheViewer) {
  openCube();
  testing::standIn(program, "sentrel", work.file("sentrel.args"));
  plot->MOFlag->SetText("Solid");
  plot->contour->SetChecked(true);
  plot->CheckBoxBoundary->SetChecked(true);
  ASSERT_TRUE(plot->Button3D->userClick());
  EXPECT_TRUE(dialogs.messages().empty());
  const std::string scene = work.read("quorva_temp.gld");
  EXPECT_EQ(scene.substr(0, scene.find("\r\n")), "@com w.cube  isoval=0.03");
  EXPECT_NE(scene.find("\r\n@bs 0.4 0.4\r\n@moflag 2\r\n@cubeedge  1\r\n"), std::string::npos);
  EXPECT_TRUE(work.exists("ostrun_prm.txt"));
  EXPECT_FALSE(work.exists("temp.wrl"));
  // The viewer gets the scene path as one argument; give the detached start a moment.
  const std::string wanted = work.file("quorva_temp.gld") + "\n";
  EXPECT_EQ(orbitals::testing::standInLog(work, "sentrel.args", wanted), wanted);
}

TEST_F(MoPlotFormTest, CubegenModeMakesTheCubeAndTurnsIntoACubePlot) {
  // A checkpoint of water and a stand-in cubegen beside the Gaussian program: it records its
  // arguments and writes the cube it is asked for.
  work.write("w.fchk", testing::kWaterFchk);
  const std::string made = work.write("made.cube", testing::waterCube());
  const std::string g16 = program.write("g16/g16", "");
  const std::string cubegenTool = program.write(
      "g16/cubegen", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + work.file("cubegen.args") +
                         "'; done\ncp '" + made + "' \"$4\"\n");
  std::filesystem::permissions(cubegenTool, std::filesystem::perms::owner_all);
  model::GaussianProgramPath = g16;
  impFchkC(*plot, work.file("w.fchk"));
  ASSERT_EQ(plot->Caption(), "Cubegen");
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().MoLastAlpha, 7);
  EXPECT_EQ(plot->EditNumMO->Text(), "5");
  EXPECT_EQ(plot->cubekind->Text(), "MO=5");
  EXPECT_EQ(plot->EditCube1->Text(), "w_5.cube");
  EXPECT_EQ(plot->Button2D->Caption(), "Cube");
  EXPECT_TRUE(plot->cubegen->Enabled());
  EXPECT_TRUE(shown("eigenv"));
  plot->cubegen->SetChecked(true);
  ASSERT_TRUE(plot->Button2D->userClick());
  EXPECT_EQ(work.read("cubegen.args"), "0\nMO=5\n" + work.file("w.fchk") + "\nw_5.cube\n50\nH\n");
  EXPECT_TRUE(work.exists("w_5.cube"));
  EXPECT_EQ(plot->Caption(), "Cube Plot");
  EXPECT_TRUE(shown("goCubegen"));
  EXPECT_EQ(plot->goCubegen->Caption(), "Cubegen");
  EXPECT_TRUE(work.exists("for017"));
  // Back to the generator.
  ASSERT_TRUE(plot->goCubegen->userClick());
  EXPECT_EQ(plot->Caption(), "Cubegen");
  EXPECT_EQ(plot->Button2D->Caption(), "Cube");
}

TEST_F(MoPlotFormTest, NWChemGridsComeFromItsVectorsAndTheSurfaceNeedsTheGenerator) {
  // The NWChem output with its vectors: the orbital's grid comes from the NWChem cube job.
  model::Store().MoPlotFile = work.file("h2o.out");
  work.write("h2o.movecs", "");
  model::NWChemProgramPath = program.write("nwchem", "");
  int cubeJobs = 0;
  moPlotHost().MakeNWChemCube = [&] {
    ++cubeJobs;
    work.write("quorva_temp.cube", testing::waterCube());
    std::filesystem::remove(work.file("for017"));
    ASSERT_EQ(std::system(("cd '" + work.path().string() + "' && '" + model::AppPath +
                           "mirtolk' > /dev/null")
                              .c_str()),
              0);
  };
  testing::standIn(program, "sentrel", work.file("sentrel.args"));
  plot->Show();
  plot->SetCaption("NWChem MO Plot");
  plot->FormSet("MO Plot");
  plot->kindCombo1->SetText("MO");
  plot->EditNumMO->SetText("5");
  ASSERT_TRUE(plot->Button3D->userClick());
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(cubeJobs, 1);
  EXPECT_EQ(plot->LabelESP2MO->Caption(), "MO #5");
  EXPECT_EQ(work.read("quorva_temp.gld").rfind("@com h2o.out MO #5 isoval=0.03\r\n", 0), 0u);
  // A surface needs the cube generator, which this program folder lacks: the failed start is
  // told, naming it, and nothing is made.
  work.write("for008",
             "6-31G*\r\nAUTO0\r\n 01 01  1.0\r\n0     TITLE\r\n"
             " 8          0.000000  0.000000  0.000000\r\n99\r\n");
  plot->kindCombo1->SetText("MO/Surface");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(plot->Button3D->userClick());
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_NE(dialogs.messages()[0].find("openCubegen"), std::string::npos) << dialogs.messages()[0];
  EXPECT_EQ(plot->kindCombo1->Text(), "MO/Surface");
  EXPECT_FALSE(work.exists("quorva_surf.cube"));
  // NWChem's cube job makes no potential, so the ESP is the generator's too, never an orbital
  // under that name.
  plot->kindCombo1->SetText("ESP");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(plot->Button3D->userClick());
  EXPECT_EQ(cubeJobs, 1);
  ASSERT_EQ(dialogs.messages().size(), 2u);
  EXPECT_NE(dialogs.messages()[1].find("openCubegen"), std::string::npos) << dialogs.messages()[1];
  moPlotHost().MakeNWChemCube = nullptr;
  model::NWChemProgramPath.clear();
}

TEST_F(MoPlotFormTest, ClosingRemovesOnlyTheScratchFilesAndClearsTheMarks) {
  openCube();
  work.write("keep.txt", "x");
  marks["impCube"] = marks["impGaussMO"] = marks["impNWchemMO"] = true;
  plot->FormJmolScript->Show();
  plot->Close();
  EXPECT_FALSE(work.exists("for017"));
  EXPECT_FALSE(work.exists("quorva_temp.cube"));
  EXPECT_FALSE(work.exists("mo_preplot1.txt"));
  EXPECT_TRUE(work.exists("keep.txt"));
  EXPECT_TRUE(work.exists("w.cube"));
  EXPECT_FALSE(marks["impCube"]);
  EXPECT_FALSE(marks["impGaussMO"]);
  EXPECT_TRUE(marks["impNWchemMO"]);
  EXPECT_FALSE(plot->FormJmolScript->Visible());
}

TEST_F(MoPlotFormTest, JmolButtonFillsTheScriptWindow) {
  model::Store().MoPlotFile = work.file("w.mgf");
  plot->EditIso->SetText("0.05");
  plot->EditNumMO->SetText("4");
  plot->Show();
  plot->FormSet("MO Plot");
  ASSERT_TRUE(plot->Jmol->userClick());
  TFormJmolScript& j = *plot->FormJmolScript;
  EXPECT_TRUE(j.Visible());
  EXPECT_EQ(j.Label1->Caption(), "not available in this version\r\nYou can draw with Jmol.");
  EXPECT_EQ(j.Memo1->Lines().Count(), 4);
  EXPECT_EQ(j.Memo1->Lines()[0], "load \"" + work.file("w.mgf") + "\"");
  EXPECT_EQ(j.Memo1->Lines()[2], "mo 4");
  // No Jmol: the script is written all the same.
  model::StackPath = work.path().string();
  model::Store().UndoFolder = model::StackPath;
  model::JmolProgramPath = work.file("nojmol");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(j.find<ui::Button>("jmolStart").userClick());
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{work.file("nojmol") + " Nothing"});
  EXPECT_EQ(work.read("quorva_temp.scr"),
            "load \"" + work.file("w.mgf") + "\"\r\nmo cutoff 0.05\r\nmo 4\r\n");
}

}  // namespace
}  // namespace orbitals
