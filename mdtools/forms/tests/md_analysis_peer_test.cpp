// The analysis windows driven as a user would, on a real GROMACS water run: every tool they
// start (gmx energy, trjconv, rdf, msd, rms, gyrate, saxs, make_ndx, gracebat, mogrify, bash)
// runs for real, and its output is read and drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/forms/form_gro_analysis.h"
#include "mdtools/forms/form_gro_save_solvent.h"
#include "mdtools/forms/form_md_energy_graph.h"
#include "mdtools/forms/form_solubility_param.h"
#include "mdtools/forms/tests/water_run.h"
#include "mdtools/gmx_tools.h"
#include "model/file_reader.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "platform/process.h"
#include "registry/registry.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/grid_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;
using testing::WaterRun;

// Keeps the number rows of an xvg file: # starts a comment and @ a Grace setting. The empty check
// comes first because line[0] is read after it.
std::vector<std::string> dataLines(const std::string& path) {
  std::vector<std::string> out;
  for (const std::string& line : model::TFileReader(path).GetStringList())
    if (!line.empty() && line[0] != '#' && line[0] != '@') out.push_back(line);
  return out;
}

// Drives the forms on the files of a finished GROMACS run and leaves their runners alone, so real
// tools are started. Results are written beside the run's files, which is why copies made by the
// tests allow overwriting.
class MDAnalysisPeerTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    // Everything up to mdrun ran; a processor mdrun was not built for is no failure of ours.
    if (!WaterRun::get().refusal().empty()) GTEST_SKIP() << WaterRun::get().refusal();
    // Unlike a refusal, an error fails the test. A fatal failure in SetUp also keeps the test body
    // from running.
    ASSERT_EQ(WaterRun::get().error(), "");
    // CygwinPath is global to the process; TearDown puts the old value back for the tests that
    // follow.
    m_savedCygwin = model::CygwinPath;
    model::CygwinPath = "";
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
  }
  void TearDown() override { model::CygwinPath = m_savedCygwin; }
  // A picture of zero width counts as not drawn, so a test can clear the image with an empty
  // Bitmap and use this check again.
  static bool drawn(const ui::Image& image) { return image.Picture().Width() > 0; }

  // Must stay declared above `current`, whose initialiser calls water.file(); members are
  // initialised in the order they are declared.
  const WaterRun& water = WaterRun::get();
  const std::string current = water.file("water.mol2");  // the main window's file
  std::string m_savedCygwin;
};

// One session with the energy window: list the terms, normalise, draw, redraw in a range, export
// to a table and write the averages.
TEST_F(MDAnalysisPeerTest, EnergyPlotListsDrawsNormalisesAndAverages) {
  auto& form = app->CreateForm<TFormMDEnergyGraph>();
  std::vector<std::string> opened, edited;
  // The two hooks replace opening a file in an outside program. They record the paths, through
  // which the test then reads what was written.
  form.openDocument = [&opened](const std::string& f) { opened.push_back(f); };
  form.openInEditor = [&edited](const std::string& f) { edited.push_back(f); };
  dialogs.answerFile(water.file("md.edr"));
  form.Setup("Gromacs", current);
  ASSERT_TRUE(form.Visible());
  ASSERT_EQ(form.ListViewTerms->ItemCount(), 37);
  // gmx lists its terms with dashes for blanks, so the caption is LJ-(SR) while the legend in the
  // plot file reads LJ (SR).
  EXPECT_EQ(form.ListViewTerms->Item(0).Caption, "LJ-(SR)");
  EXPECT_TRUE(form.ButtonAve->Visible());
  form.ListViewTerms->SetItemChecked(0, true);  // LJ-(SR): parentheses reach gmx unchanged
  form.ListViewTerms->SetItemChecked(3, true);  // Potential
  // Normalising needs a structure file and asks for it during the click, so the answer has to be
  // waiting.
  dialogs.answerFile(water.file("md.gro"));
  ASSERT_TRUE(form.CheckBoxNormalize->userClick());
  EXPECT_EQ(form.gro, water.file("md.gro"));
  ASSERT_TRUE(form.ButtonDraw->userClick());
  const std::string xvg = water.file("energy.xvg");
  ASSERT_TRUE(fs::exists(xvg));
  const std::vector<std::string> values = dataLines(xvg);
  EXPECT_EQ(values.size(), 41u);
  std::ifstream in(xvg);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("legend \"LJ (SR)\""), std::string::npos);
  EXPECT_NE(text.find("legend \"Potential\""), std::string::npos);
  EXPECT_TRUE(drawn(*form.ImageGraph));
  // The picture must fit the control it is shown in, which is what the resize after gracebat is
  // for.
  EXPECT_LE(form.ImageGraph->Picture().Width(), form.ImageGraph->Width());
  EXPECT_TRUE(form.ButtonRedraw->Enabled());

  // A range: drawn again through -world.
  form.CheckBoxAutoscale->SetChecked(false);
  form.EditXMin->SetText("0");
  form.EditXMax->SetText("4");
  form.EditYMin->SetText("-50");
  form.EditYMax->SetText("0");
  ASSERT_TRUE(form.ButtonRedraw->userClick());
  EXPECT_TRUE(drawn(*form.ImageGraph));

  ASSERT_TRUE(form.ButtonExcel->userClick());
  ASSERT_EQ(opened.size(), 1u);
  const std::vector<std::string> csv = model::TFileReader(opened[0]).GetStringList();
  ASSERT_EQ(csv.size(), 41u);
  // Two commas make three columns: the time and the two ticked terms. With 41 rows for 41 data
  // lines there is no heading row, so csv[0] is already data.
  EXPECT_EQ(std::count(csv[0].begin(), csv[0].end(), ','), 2) << csv[0];

  ASSERT_TRUE(form.ButtonAve->userClick());
  ASSERT_EQ(edited.size(), 1u);
  // A report of ten lines or fewer is turned into an empty name, so the one ASSERT below catches
  // both a missing and a stunted file.
  const std::string ave =
      model::TFileReader(edited[0]).GetStringList().size() > 10 ? edited[0] : std::string();
  ASSERT_FALSE(ave.empty());
  // Reads the log back through the program's own parser, which shows that the installed gmx still
  // writes the layout the parser expects.
  TGroAveEnergy read;
  ASSERT_TRUE(read.SetEnergies(water.file("energy_ave.log")));
  EXPECT_FALSE(read.sMolarVolume.empty());
  EXPECT_FALSE(read.sIsothermalCompressibility.empty());
  EXPECT_LT(std::stod(read.sPotentialEnergy), -30.0);  // per molecule, normalised by -nmol
}

// Without Grace the plot says that gracebat failed, and why: the program is missing, and the
// package that brings it.
TEST_F(MDAnalysisPeerTest, WithoutGraceThePlotNamesTheMissingProgramAndItsPackage) {
  // Looked up while the full search path is still in place; after the change below, only the link
  // would be found.
  const std::optional<fs::path> gmx = platform::findProgram("gmx");
  ASSERT_TRUE(gmx);
  // A search path with GROMACS on it and no Grace.
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  // gmx must remain reachable, or listing the terms would fail first and the plot would never get
  // as far as gracebat.
  fs::create_symlink(*gmx, bin / "gmx");
  const char* saved = std::getenv("PATH");
  // Copied into a string at once, because setenv may invalidate the pointer that getenv returned.
  const std::string path = saved ? saved : "";
  ::setenv("PATH", bin.c_str(), 1);
  auto& form = app->CreateForm<TFormMDEnergyGraph>();
  dialogs.answerFile(water.file("md.edr"));
  form.Setup("Gromacs", current);
  ASSERT_TRUE(form.Visible());
  form.ListViewTerms->SetItemChecked(3, true);
  dialogs.answerMessage(ui::mrOk);
  // EXPECT and not ASSERT: a fatal failure would return here and leave the cut-down PATH to every
  // later test.
  EXPECT_TRUE(form.ButtonDraw->userClick());
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_EQ(
      dialogs.messages().back(),
      "gracebat failed.\ngracebat: No such file or directory; install Debian's package grace");
  // The reason is shown in the box and the image stays empty.
  EXPECT_FALSE(drawn(*form.ImageGraph));
}

// Runs modes 1 to 5 on the same trajectory, with three variants of the RDF, then looks closer at
// the results of MSD and SAXS.
TEST_F(MDAnalysisPeerTest, EveryAnalysisModeRunsAndIsDrawn) {
  auto& form = app->CreateForm<TFormGroAnalysis>();
  struct Case {
    const char* label;
    int mode;
    // Makes the choices particular to a case; modes that need none pass an empty function.
    std::function<void()> set;
    const char* base;
  };
  // Order matters for the RDF rows: the centre-of-geometry case sets no output kind of its own and
  // follows one that chose the plain RDF.
  const Case cases[] = {
      {"rdf cumulative", 1, [&form] { form.RadioButtonOutputCN->SetChecked(true); }, "rdf"},
      {"rdf centre of mass", 1,
       [&form] {
         form.RadioButtonOutputRDF->SetChecked(true);
         form.RadioButtonDefCom->SetChecked(true);
       },
       "rdf"},
      {"rdf centre of geometry", 1, [&form] { form.RadioButtonDefCog->SetChecked(true); }, "rdf"},
      {"msd", 2, [] {}, "msd"},
      {"rmsd", 3, [] {}, "rms"},
      {"gyration", 4, [] {}, "gyrate"},
      {"saxs", 5, [&form] { form.EditDt->SetText("1"); }, "saxs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Setup asks for the trajectory, the run input and the index in this order, each time it is
    // called.
    dialogs.answerFile(water.file("md.trr"));
    dialogs.answerFile(water.file("md.tpr"));
    dialogs.answerFile(water.file("index.ndx"));
    form.Setup(c.mode, TMDsolver::MDSolverGromacs, current);
    ASSERT_TRUE(form.Visible());
    ASSERT_EQ(form.ComboBoxGroup->Items().Count(), 3);
    form.ComboBoxGroup->SetItemIndex(2);  // SOL
    form.ComboBoxGroupRef->SetItemIndex(2);
    // SAXS gets an empty first frame, which leaves out -b; the other modes start at 1.0.
    form.EditFirstFrame->SetText(c.mode == 5 ? "" : "1.0");
    // Comes after Setup, which fills fields such as the interval with defaults and would overwrite
    // an earlier choice.
    c.set();
    ASSERT_TRUE(form.ButtonDraw->userClick());
    EXPECT_TRUE(fs::exists(water.file(std::string(c.base) + ".xvg.bak")));
    EXPECT_TRUE(drawn(*form.ImageGraph));
    // Clears the image, so the next case cannot pass on the picture of this one.
    form.ImageGraph->SetPicture(ui::Bitmap());
  }
  // The cumulative number grows; MSD shows the installed tool's constants; SAXS lost q = 0.
  dialogs.answerFile(water.file("md.trr"));
  dialogs.answerFile(water.file("md.tpr"));
  dialogs.answerFile(water.file("index.ndx"));
  // MSD is run again by itself, because the modes after it in the loop have used the same window
  // since.
  form.Setup(2, TMDsolver::MDSolverGromacs, current);
  form.ComboBoxGroup->SetItemIndex(2);
  ASSERT_TRUE(form.ButtonDraw->userClick());
  // rfind with position 0 is a starts-with test. D[ opens the line in which gmx msd reports the
  // constant of a group.
  EXPECT_EQ(form.EditDiffusionConstatns->Text().rfind("D[", 0), 0u)
      << form.EditDiffusionConstatns->Text();
  const std::vector<std::string> saxs = dataLines(water.file("saxs.xvg.bak"));
  ASSERT_FALSE(saxs.empty());
  // stod stops at the first blank and so reads only the first column, which is q.
  EXPECT_NE(std::stod(saxs[0]), 0.0);
  // Left by the trajectory conversion that comes before an analysis.
  EXPECT_TRUE(fs::exists(water.file("noPBC.trr")));
}

// The suffix _d selects the double-precision build, whose listing must parse to the same 37 terms
// as the single-precision one.
TEST_F(MDAnalysisPeerTest, DoublePrecisionToolsAreGmxD) {
  ToolRun listing = energyListingRun("_d", "md.edr");
  listing.folder = water.dir().string();
  // A log name of its own keeps this listing apart from the energy.log of the plot window.
  listing.logFile = "energy_d.log";
  // Only the start is asserted here; whether the run worked is judged by the terms read from its
  // log.
  ASSERT_TRUE(runTool(listing).startError.empty());
  EXPECT_EQ(readGmxTermListing(water.file("energy_d.log")).size(), 37u);
}

// For LAMMPS the window takes an .xtc and a .gro where a GROMACS run has a .trr and a .tpr.
TEST_F(MDAnalysisPeerTest, LammpsNamesRunOnTheXtcAndGro) {
  // The copies take the stem of the main window's file, water.mol2, giving water.xtc and
  // water.ndx; water.gro follows below.
  for (const char* ext : {".xtc", ".ndx"})
    fs::copy_file(water.file(std::string(ext) == ".xtc" ? "md.xtc" : "index.ndx"),
                  water.file(std::string("water") + ext), fs::copy_options::overwrite_existing);
  fs::copy_file(water.file("md.gro"), water.file("water.gro"),
                fs::copy_options::overwrite_existing);
  auto& form = app->CreateForm<TFormGroAnalysis>();
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    for (const char* ext : {".xtc", ".gro", ".ndx"})
      dialogs.answerFile(water.file(std::string("water") + ext));
    form.Setup(mode, TMDsolver::MDSolverLammps, current);
    ASSERT_TRUE(form.Visible());
    // The centre-of-mass definition is not on offer for LAMMPS, so the atom definition is chosen
    // before drawing.
    EXPECT_FALSE(form.RadioButtonDefCom->Enabled());
    form.ComboBoxGroup->SetItemIndex(2);
    form.ComboBoxGroupRef->SetItemIndex(2);
    form.RadioButtonDefAtom->SetChecked(true);
    ASSERT_TRUE(form.ButtonDraw->userClick());
    EXPECT_TRUE(drawn(*form.ImageGraph));
    form.ImageGraph->SetPicture(ui::Bitmap());
  }
  // A centre-of-mass choice kept from a GROMACS run: the reference group's centre of mass.
  form.RadioButtonDefCom->SetChecked(true);
  for (const char* ext : {".xtc", ".gro", ".ndx"})
    dialogs.answerFile(water.file(std::string("water") + ext));
  form.Setup(1, TMDsolver::MDSolverLammps, current);
  form.ComboBoxGroup->SetItemIndex(2);
  form.ComboBoxGroupRef->SetItemIndex(2);
  ASSERT_TRUE(form.ButtonDraw->userClick());
  EXPECT_TRUE(drawn(*form.ImageGraph));
}

TEST_F(MDAnalysisPeerTest, CreateGroupAddsAnOxygenGroupThroughMakeNdx) {
  // Works on a copy, because the new group is added to the file itself and other tests count on
  // exactly three groups in index.ndx.
  fs::copy_file(water.file("index.ndx"), water.file("group.ndx"),
                fs::copy_options::overwrite_existing);
  auto& dialog = app->CreateForm<TFormGroCreateGroup>();
  dialogs.answerFile(water.file("md.gro"));
  // Runs within Setup, once the dialog is modal and its lists are filled. Close at the end is what
  // lets Setup return.
  app->headlessLoop().onModal([&dialog](ui::Form&) {
    ASSERT_EQ(dialog.ListViewAtomNames->ItemCount(), 3);
    EXPECT_EQ(dialog.ListViewAtomNames->Item(0).Caption, "OW");
    // Group 2 is SOL, so the new group holds the OW atoms of the solvent.
    dialog.ComboBoxGroup->SetItemIndex(2);
    dialog.ListViewAtomNames->SetItemChecked(0, true);
    dialog.EditNewGroupName->SetText("OW_only");
    dialog.find<ui::Button>("ButtonCreate").userClick();
    dialog.find<ui::Button>("ButtonClose").userClick();
  });
  dialog.Setup(water.file("group.ndx"));
  ASSERT_EQ(dialog.ComboBoxGroup->Items().Count(), 4);
  // Groups are numbered from 0, so the fourth one is shown as 3.
  EXPECT_EQ(dialog.ComboBoxGroup->Items()[3], "3 : OW_only");
  // Refilling the list must not lose the group that was selected before.
  EXPECT_EQ(dialog.ComboBoxGroup->ItemIndex(), 2);
}

// Fills both species from the same files, which makes the expected interaction between them known
// without any outside reference.
TEST_F(MDAnalysisPeerTest, SolubilityTablesFromLiquidAndVapourRuns) {
  auto& form = app->CreateForm<TFormSolubilityParam>();
  form.Show();
  for (int species = 0; species < 2; ++species) {
    SCOPED_TRACE(species);
    dialogs.answerFile(water.file("md.edr"));
    form.find<ui::Button>(species == 0 ? "ButtonALiquidEdr" : "ButtonBLiquidEdr").userClick();
    dialogs.answerFile(water.file("md.gro"));
    form.find<ui::Button>(species == 0 ? "ButtonALiquidGro" : "ButtonBLiquidGro").userClick();
    ui::StringGrid& grid = species == 0 ? *form.StringGridA : *form.StringGridB;
    EXPECT_FALSE(grid.Cells(3, 0).empty());
    // With only the liquid read this cell is still blank; the quantities that need the vapour run
    // have to wait for its file.
    EXPECT_EQ(grid.Cells(3, 6), "");
    dialogs.answerFile(water.file("vac.edr"));
    form.find<ui::Button>(species == 0 ? "ButtonAVaporEdr" : "ButtonBVaporEdr").userClick();
    EXPECT_FALSE(grid.Cells(3, 8).empty()) << "solubility parameter";
  }
  EXPECT_TRUE(fs::exists(water.file("md.edr.ave.log")));
  EXPECT_TRUE(fs::exists(water.file("md.edr.list.log")));
  // The same liquid twice: chi is zero, the bead the molar volume.
  EXPECT_EQ(form.StringGridChiAij->Cells(3, 2), "   0.00000");
  EXPECT_EQ(form.StringGridChiAij->Cells(3, 0), "   1.45000");
  const double delta = std::stod(form.StringGridA->Cells(3, 8));
  // The band around 48 is wide on purpose, since the figure comes from a simulation and differs
  // between runs.
  EXPECT_GT(delta, 20.0);  // water's is about 48 (J/cm^3)^1/2
  EXPECT_LT(delta, 70.0);
}

// Takes a solvent all the way: the form writes its script, the script makes the solvent files, and
// grompp must accept them in a topology without a single warning.
TEST_F(MDAnalysisPeerTest, SavedSolventIsAcceptedByGrompp) {
  // acpype is not in Debian: a stand-in writes the folder acpype would make for a water.
  const fs::path bin = water.dir() / "solvent_bin";
  fs::create_directories(bin);
  {
    // The inner block closes the stream, so the script is complete on disk and no longer open for
    // writing when it is executed.
    std::ofstream stand(bin / "acpype.py");
    // The quoted 'E' keeps bash from expanding anything in the here-documents. The residue is
    // called UNK and the molecule gmx_tmp, so the form's script has renaming to do.
    stand << "#!/bin/bash\nmkdir -p gmx_tmp.acpype\n"
             "cat > gmx_tmp.acpype/gmx_tmp_GMX.gro <<'E'\nUNK\n    3\n"
             "    1  UNK   O1    1   0.126   0.164   0.110\n"
             "    1  UNK   H1    2   0.190   0.133   0.041\n"
             "    1  UNK   H2    3   0.177   0.213   0.178\n   0.3 0.3 0.3\nE\n"
             "cat > gmx_tmp.acpype/gmx_tmp_GMX.itp <<'E'\n[ atomtypes ]\n"
             ";name   bond_type     mass     charge   ptype   sigma         epsilon\n"
             " ow       ow          0.00000  0.00000   A     3.15061e-01   6.36386e-01\n"
             " hw       hw          0.00000  0.00000   A     0.00000e+00   0.00000e+00\n\n"
             "[ moleculetype ]\n;name            nrexcl\n gmx_tmp          3\n\n[ atoms ]\n"
             ";   nr  type  resi  res  atom  cgnr     charge      mass\n"
             "     1   ow     1   UNK    O1    1    -0.834000     16.00000\n"
             "     2   hw     1   UNK    H1    2     0.417000      1.00800\n"
             "     3   hw     1   UNK    H2    3     0.417000      1.00800\n\n[ bonds ]\n"
             "     1      2   1    0.0957   502080.0\n     1      3   1    0.0957   502080.0\n\n"
             "[ angles ]\n     2      1      3      1    104.52   628.02\nE\n"
             "cp gmx_tmp.acpype/gmx_tmp_GMX.itp gmx_tmp.acpype/gmx_tmp_GMX_OPLS.itp\n";
  }
  // A file made through a stream is not executable, and the script has to be started by name from
  // PATH.
  fs::permissions(bin / "acpype.py", fs::perms::owner_all);
  const fs::path programFolder = water.dir() / "prog";
  fs::create_directories(programFolder / "gmx_solvent");
  const std::string savedApp = model::AppPath;
  model::AppPath = programFolder.string() + "/";
  // This fixture's SetUp does not install the format table, which the forms consult to tell what a
  // file is.
  registry::installRegistry();
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // A water in angstrom: both O-H distances are 0.96, and -0.24 / 0.96 = -0.25 is the cosine of
  // about 104.5 degrees.
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.96, 0, 0);
  model::addAtom("H", 1, -0.24, 0.93, 0);
  fs::create_directories(water.file("mol"));
  auto& form = app->CreateForm<TFormGroSaveSolvent>();
  form.windowFile.path = water.file("mol/water.mol2");
  std::vector<std::string> started;
  form.host.start = [&started](const std::string&, const std::string& command, int) {
    started.push_back(command);
  };
  app->headlessLoop().onModal([&form](ui::Form&) {
    form.EditName->SetText("wat");
    form.RadioGroupChargeMethod->SetItemIndex(1);
    form.find<ui::Button>("ButtonOK").userClick();
  });
  form.Setup();
  ASSERT_EQ(started.size(), 1u);
  // host.start only recorded the command, so this file was written by the form itself before
  // anything ran.
  EXPECT_TRUE(fs::exists(water.file("mol/wat.mol2")));
  EXPECT_FALSE(fs::exists(water.file("mol/wat.mol2_dos.sh")));
  // The script runs as the started command would run it, with the stand-in on PATH.
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/env",
                            {"PATH=" + bin.string() + ":/usr/bin:/bin", "GMX_MAXBACKUP=-1", "bash",
                             "-c", "sed -i 's/^sleep 5$//' wat.mol2.sh && bash wat.mol2.sh"},
                            {}, water.file("mol"));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  for (const char* f : {"wat.gro", "wat.itp", "wat_OPLS.itp"})
    ASSERT_TRUE(fs::exists(programFolder / "gmx_solvent" / f)) << f << "\n" << run.out << run.err;
  std::ifstream gro(programFolder / "gmx_solvent" / "wat.gro");
  std::string line;
  std::getline(gro, line);
  std::getline(gro, line);
  // The third line is the first atom, after the title and the atom count.
  std::getline(gro, line);
  // A .gro line has fixed columns: five characters of residue number, then five of residue name. "
  // 1wat  " therefore gives "wat  ", padded to width.
  EXPECT_EQ(line.substr(5, 5), "wat  ");
  // A solute topology including wat.itp before and after the solute's include.
  const fs::path top = water.dir() / "solvated";
  fs::create_directories(top);
  fs::copy_file(programFolder / "gmx_solvent" / "wat.itp", top / "wat.itp",
                fs::copy_options::overwrite_existing);
  // GROMACS accepts atom types only before the first molecule type, and a molecule type only once.
  // Included twice, wat.itp must therefore give its types the first time and its molecule the
  // second.
  std::ofstream(top / "sys.top")
      << "[ defaults ]\n1 2 yes 0.5 0.8333\n#include \"wat.itp\"\n"
         "[ atomtypes ]\nar 18 39.948 0.0 A 0.3405 0.996\n"
         "[ moleculetype ]\nAR 1\n[ atoms ]\n1 ar 1 AR AR 1 0 39.948\n"
         "#include \"wat.itp\"\n[ system ]\nmix\n[ molecules ]\nAR 1\nwat 2\n";
  // Seven atoms, one argon and two waters of three, in the order of [ molecules ]. The second
  // water is the first moved by 1.5 along each axis, as 0.126 becomes 1.626.
  std::ofstream(top / "sys.gro") << "mix\n    7\n    1AR      AR    1   1.000   1.000   1.000\n"
                                 << "    2wat     O1    2   0.126   0.164   0.110\n"
                                 << "    2wat     H1    3   0.190   0.133   0.041\n"
                                 << "    2wat     H2    4   0.177   0.213   0.178\n"
                                 << "    3wat     O1    5   1.626   1.664   1.610\n"
                                 << "    3wat     H1    6   1.690   1.633   1.541\n"
                                 << "    3wat     H2    7   1.677   1.713   1.678\n"
                                 << "   3.00000   3.00000   3.00000\n";
  // The cutoffs of 1.0 stay below half the box edge of 3.0, as the minimum image convention
  // requires.
  std::ofstream(top / "em.mdp") << "integrator=steep\nnsteps=10\ncutoff-scheme=Verlet\n"
                                   "coulombtype=PME\nrcoulomb=1.0\nrvdw=1.0\n";
  // With -maxwarn 0 a single warning makes grompp fail, so a zero exit code means that the
  // topology raised none.
  const platform::CapturedRun grompp =
      platform::runCaptured("/usr/bin/env",
                            {"GMX_MAXBACKUP=-1", "gmx", "-quiet", "grompp", "-f", "em.mdp", "-c",
                             "sys.gro", "-p", "sys.top", "-o", "sys.tpr", "-maxwarn", "0"},
                            {}, top);
  EXPECT_EQ(grompp.exitCode, 0) << grompp.err;
  // The program folder and the molecule store are global, so both are put back for later tests.
  model::AppPath = savedApp;
  model::ResetStore();
}

}  // namespace
}  // namespace mdtools
