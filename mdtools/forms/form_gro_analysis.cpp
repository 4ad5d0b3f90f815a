#include "mdtools/forms/form_gro_analysis.h"

#include <filesystem>

#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "fileio/atomic_file.h"
#include "mdtools/energy_data.h"
#include "mdtools/forms/plot_controls.h"
#include "mdtools/gmx_tools.h"
#include "mdtools/xvg_plot.h"
#include "model/file_reader.h"
#include "model/paths.h"
#include "model/replacing_file.h"
#include "platform/desktop.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kScales[] = {"Linear-Linear", "Linear-Log", "Log-Linear", "Log-Log"};

// clang-format off
// The SAXS interval and scale, the RDF definition and output, and the MSD constants share one
// place on the form; Setup shows only those of the mode.
const ui::Row kRows[] = {
    {Kind::Image, "ImageGraph", "", {8, 8, 560, 420}},
    {Kind::Label, "LabelGroupRef", "", {576, 8, 120, 13}, "Reference Group"},
    {Kind::ComboBox, "ComboBoxGroupRef", "", {576, 24, 240, 21}, "", {}, ui::kDropDownList},
    {Kind::Label, "LabelGroup", "", {576, 50, 120, 13}, "Target Group"},
    {Kind::ComboBox, "ComboBoxGroup", "", {576, 66, 240, 21}, "", {}, ui::kDropDownList},
    {Kind::Button, "ButtonCreateGroup", "", {716, 92, 100, 25}, "Create Group"},
    {Kind::Label, "LabelFirstFrame", "", {576, 126, 100, 13}, "First Frame [ps]"},
    {Kind::Edit, "EditFirstFrame", "", {690, 122, 70, 21}, "1.0"},
    // The SAXS and MSD rows share the place of the RDF groups: each Setup shows its mode's,
    // and the window is made with the RDF ones.
    {Kind::Label, "LabelDt", "", {576, 152, 100, 13}, "Interval [ps]", {}, ui::kHidden},
    {Kind::Edit, "EditDt", "", {690, 148, 70, 21}, "100", {}, ui::kHidden},
    {Kind::ComboBox, "ComboBoxLinearLog", "", {576, 176, 130, 21}, "", kScales, ui::kDropDownList | ui::kHidden},
    {Kind::GroupBox, "GroupBoxDefinition", "", {576, 150, 240, 90}, "Definition"},
    {Kind::RadioButton, "RadioButtonDefAtom", "GroupBoxDefinition", {8, 18, 200, 17}, "Atom", {}, ui::kChecked},
    {Kind::RadioButton, "RadioButtonDefCom", "GroupBoxDefinition", {8, 40, 200, 17}, "Center of Mass"},
    {Kind::RadioButton, "RadioButtonDefCog", "GroupBoxDefinition", {8, 62, 200, 17}, "Center of Geometry"},
    {Kind::GroupBox, "GroupBoxOutput", "", {576, 244, 240, 66}, "Output"},
    {Kind::RadioButton, "RadioButtonOutputRDF", "GroupBoxOutput", {8, 18, 200, 17}, "RDF", {}, ui::kChecked},
    {Kind::RadioButton, "RadioButtonOutputCN", "GroupBoxOutput", {8, 40, 200, 17}, "Cumulative Number RDF"},
    {Kind::Label, "LabelDiffusion", "", {576, 150, 200, 13}, "Diffusion Constants", {}, ui::kHidden},
    {Kind::Edit, "EditDiffusionConstatns", "", {576, 166, 240, 21}, "", {}, ui::kReadOnly | ui::kHidden},
    {Kind::Button, "ButtonDraw", "", {576, 404, 75, 25}, "Draw"},
    {Kind::Button, "ButtonRedraw", "", {658, 404, 75, 25}, "Redraw"},
    {Kind::Button, "ButtonExcel", "", {740, 404, 75, 25}, "Excel"},
    {Kind::Button, "ButtonCancel", "", {658, 434, 75, 25}, "Cancel", {}, ui::kHidden},
    {Kind::Button, "ButtonClose", "", {740, 434, 75, 25}, "Close"},
    {Kind::OpenDialog, "OpenDialog1"},
};
// clang-format on

// By mode, 1 to 5.
const char* const kCaptions[] = {"Radial Distribution Function", "Mean Square Displacement",
                                 "Root Mean Square Deviation", "Radius of Gyration",
                                 "Scattering Function (X-Ray)"};

}  // namespace

TFormGroAnalysis::TFormGroAnalysis() : ui::Form("FormGroAnalysis", "Analysis") {
  ui::Build(*this, kRows);
  ui::Build(*this, plotRangeRows());
  QV_BIND(ImageGraph);
  QV_BIND(ComboBoxGroupRef);
  QV_BIND(ComboBoxGroup);
  QV_BIND(EditFirstFrame);
  QV_BIND(EditDt);
  QV_BIND(ComboBoxLinearLog);
  QV_BIND(RadioButtonDefAtom);
  QV_BIND(RadioButtonDefCom);
  QV_BIND(RadioButtonDefCog);
  QV_BIND(RadioButtonOutputRDF);
  QV_BIND(RadioButtonOutputCN);
  QV_BIND(EditDiffusionConstatns);
  QV_BIND(CheckBoxAutoscale);
  QV_BIND(EditXMin);
  QV_BIND(EditXMax);
  QV_BIND(EditYMin);
  QV_BIND(EditYMax);
  QV_BIND(ButtonDraw);
  QV_BIND(ButtonRedraw);
  QV_BIND(ButtonExcel);
  QV_BIND(ButtonCancel);
  SetClientSize(824, 468);
  // Enter draws.
  ButtonDraw->SetDefault(true);
  ComboBoxLinearLog->SetItemIndex(0);
  runner = [this](const ToolRun& tool) { return runPumped(tool, *ButtonCancel); };
  openDocument = platform::shellOpen;
  // The dialog as the program made it; a test puts its own in.
  createGroupDialog = [] { return ui::app().form<TFormGroCreateGroup>(); };
  ui::OnClick(*this, "ButtonDraw", [this] { ButtonDrawClick(); });
  ui::OnClick(*this, "ButtonRedraw", [this] { ButtonRedrawClick(); });
  ui::OnClick(*this, "ButtonExcel", [this] { ButtonExcelClick(); });
  ui::OnClick(*this, "ButtonCreateGroup", [this] { ButtonCreateGroupClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
  ui::OnClick(*this, "CheckBoxAutoscale", [this] { CheckBoxAutoscaleClick(); });
  CheckBoxAutoscaleClick();
}

std::string TFormGroAnalysis::work(const std::string& name) const {
  return (fs::path(dir) / name).string();
}

ToolOutcome TFormGroAnalysis::run(ToolRun tool) {
  tool.folder = dir;
  return runner(tool);
}

bool TFormGroAnalysis::askFile(const std::string& folder, const std::string& filter,
                               const std::string& name, const std::string& what,
                               std::string& path) {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  dialog.SetInitialDir(folder);
  dialog.SetFilter(filter);
  dialog.SetFileName(name);
  if (!dialog.Execute()) return false;
  if (!fs::exists(dialog.FileName())) {
    ui::ShowMessage(what + " file \"" + dialog.FileName() + "\" not found.");
    return false;
  }
  path = dialog.FileName();
  return true;
}

void TFormGroAnalysis::fillGroups(ui::ComboBox& combo, bool keepIndex) {
  fillGroupCombo(combo, ndx, keepIndex);
}

void TFormGroAnalysis::Setup(int mode_, TMDsolver solver_, const std::string& currentFile) {
  mode = mode_;
  solver = solver_;
  fbase = analysisBase(mode);
  if (fbase.empty()) {
    ui::ShowMessage(" Invalid mode");
    return;
  }
  const bool lammps = solver == TMDsolver::MDSolverLammps;
  std::string currentFolder, name;
  model::SplitDirName(currentFile, currentFolder, name);
  const std::string base = model::GetBaseName(currentFile);
  std::string trajectory, input, index;
  // The LAMMPS route reads the converted trajectory beside the input; GROMACS keeps its own
  // run folder with a .tpr that carries masses and topology.
  if (!askFile(lammps ? currentFolder : currentFolder + "/" + base + "_gmx_tmp",
               lammps ? "XTC file(*.xtc)|*.xtc" : "Trajectory file(*.trr)|*.trr",
               lammps ? base + ".xtc" : "gmx_tmp_mdrun.trr", "Trajectory", trajectory))
    return;
  // The run input and index are looked for beside the trajectory, where the run left them.
  const std::string folder = fs::path(trajectory).parent_path().string();
  if (!askFile(folder, lammps ? "Gro file(*.gro)|*.gro" : "Run input file(*.tpr)|*.tpr",
               lammps ? base + ".gro" : "gmx_tmp_mdrun.tpr", "Run input", input))
    return;
  // The index file names the groups the lists offer.
  if (!askFile(folder, "Index file(*.ndx)|*.ndx", lammps ? base + ".ndx" : "gmx_tmp_mdrun.ndx",
               "Index", index))
    return;
  // Kept only once all three are chosen, so a cancel leaves the last analysis's files.
  trr = trajectory;
  tpr = input;
  ndx = index;
  dir = folder;
  SetCaption(kCaptions[mode - 1]);
  const bool rdf = mode == 1, msd = mode == 2, saxs = mode == 5;
  fillGroups(*ComboBoxGroup, false);
  find<ui::Label>("LabelGroupRef").SetVisible(rdf);
  ComboBoxGroupRef->SetVisible(rdf);
  find<ui::GroupBox>("GroupBoxDefinition").SetVisible(rdf);
  find<ui::GroupBox>("GroupBoxOutput").SetVisible(rdf);
  if (rdf) fillGroups(*ComboBoxGroupRef, false);
  // Centres of mass and geometry need the topology of a .tpr, which a LAMMPS run lacks.
  RadioButtonDefCom->SetEnabled(!lammps);
  RadioButtonDefCog->SetEnabled(!lammps);
  // Each Setup starts a fresh graph: autoscaled, empty, with nothing to redraw or export.
  resetGraph(*this);
  find<ui::Label>("LabelDt").SetVisible(saxs);
  EditDt->SetVisible(saxs);
  // The SAXS interval starts at 100 ps each time.
  EditDt->SetText("100");
  ComboBoxLinearLog->SetVisible(saxs);
  ComboBoxLinearLog->SetItemIndex(0);
  find<ui::Label>("LabelDiffusion").SetVisible(msd);
  EditDiffusionConstatns->SetVisible(msd);
  EditDiffusionConstatns->SetText("");
  Show();
}

bool TFormGroAnalysis::RunTrajectoryAnalysis() {
  AnalysisRequest request;
  request.mode = static_cast<AnalysisMode>(mode);
  request.lammps = solver == TMDsolver::MDSolverLammps;
  request.sfx = gromacs::GetGroExeSuffix();
  request.trajectory = trr;
  request.runInput = tpr;
  request.index = ndx;
  // The tools are given a group by its number in the index file, which leads the entry's text.
  if (ComboBoxGroup->ItemIndex() >= 0)
    request.targetGroup = groupNumber(ComboBoxGroup->Items()[ComboBoxGroup->ItemIndex()]);
  if (ComboBoxGroupRef->ItemIndex() >= 0)
    request.referenceGroup = groupNumber(ComboBoxGroupRef->Items()[ComboBoxGroupRef->ItemIndex()]);
  request.firstFrame = EditFirstFrame->Text();
  request.definition = RadioButtonDefCom->Checked()   ? RdfDefinition::CenterOfMass
                       : RadioButtonDefCog->Checked() ? RdfDefinition::CenterOfGeometry
                                                      : RdfDefinition::Atom;
  request.cumulative = RadioButtonOutputCN->Checked();
  std::error_code ec;
  if (request.mode == AnalysisMode::Rmsd || request.mode == AnalysisMode::Gyration) {
    // RMSD and radius of gyration need whole molecules: broken ones across the box give nonsense.
    fs::remove(work("noPBC.trr"), ec);
    (void)run(wholeTrajectoryRun(request));
    if (!fs::exists(work("noPBC.trr"))) {
      ui::ShowMessage("trjconv failed.");
      return false;
    }
  }
  if (request.mode == AnalysisMode::Saxs && !EditDt->Text().empty()) {
    request.interval = EditDt->Text();
    // The command leaves out an interval that is no number; say so rather than drop it silently.
    const ToolRun probe = analysisRun(request);
    bool passed = false;
    for (const std::string& arg : probe.args) passed = passed || arg == "-dt";
    if (!passed) {
      ui::ShowMessage("WARNING: Interval specified is ignored.");
      request.interval.clear();
    }
  }
  // Removed first, so only a fresh file counts as this run's result.
  fs::remove(work(fbase + ".xvg"), ec);
  const ToolOutcome outcome = run(analysisRun(request));
  const std::string tool = analysisToolName(request.mode, request.sfx);
  if (!outcome.ended() || !fs::exists(work(fbase + ".xvg"))) {
    // A run we stopped (cancelled or timed out) may have left a cut-short file: not to be drawn.
    fs::remove(work(fbase + ".xvg"), ec);
    ui::ShowMessage(tool + " failed.");
    return false;
  }
  try {
    // The first point is q = 0, which would spoil a logarithmic axis.
    if (request.mode == AnalysisMode::Saxs) {
      const auto lines = model::TFileReader(work(fbase + ".xvg")).GetStringList();
      std::string text;
      for (const std::string& line : dropFirstPointAfterType(lines)) text += line + "\n";
      fileio::writeFileAtomically(work(fbase + ".xvg"), text);
    }
    // The plain result is kept aside; each redraw decorates a copy with the current range.
    model::CopyFileReplacing(work(fbase + ".xvg"), work(fbase + ".xvg.bak"));
  } catch (const std::exception& e) {
    ui::ShowMessage(tool + " failed.\n" + e.what());
    return false;
  }
  return true;
}

bool TFormGroAnalysis::CheckPlotRange() {
  const std::string message = analysisRangeMessage(plotRange(*this));
  if (message.empty()) return true;
  ui::ShowMessage(message);
  return false;
}

bool TFormGroAnalysis::DecorateXvg() {
  std::vector<std::string> lines;
  try {
    lines = model::TFileReader(work(fbase + ".xvg.bak")).GetStringList();
  } catch (const std::exception&) {
    ui::ShowMessage("ERROR: failed to open " + fbase + ".xvg.bak");
    return false;
  }
  std::optional<PlotRange> range;
  if (!CheckBoxAutoscale->Checked()) range = plotRange(*this);
  std::string text;
  for (const std::string& line : decorateXvg(lines, range)) text += line + "\n";
  try {
    fileio::writeFileAtomically(work(fbase + ".xvg"), text);
  } catch (const std::exception&) {
    ui::ShowMessage("ERROR: failed to save " + fbase + ".xvg");
    return false;
  }
  return true;
}

void TFormGroAnalysis::DrawAnalysisGraph() {
  std::optional<PlotRange> world;
  if (!CheckBoxAutoscale->Checked()) world = plotRange(*this);
  // Only the SAXS graph offers a scale choice.
  const std::string scale = ComboBoxLinearLog->Visible() && ComboBoxLinearLog->ItemIndex() >= 0
                                ? ComboBoxLinearLog->Items()[ComboBoxLinearLog->ItemIndex()]
                                : std::string();
  ToolRun grace = gracebatRun(fbase, world, scale);
  // gracebat's own messages go to xmgrace.out for a look after a failure.
  grace.logFile = "xmgrace.out";
  (void)drawXvgPicture([this](ToolRun tool) { return run(std::move(tool)); }, dir, grace, fbase,
                       *ImageGraph);
}

void TFormGroAnalysis::ButtonDrawClick() {
  if (!RunTrajectoryAnalysis()) return;
  if (!CheckBoxAutoscale->Checked() && !CheckPlotRange()) return;
  if (!DecorateXvg()) return;
  DrawAnalysisGraph();
  ButtonRedraw->SetEnabled(true);
  ButtonExcel->SetEnabled(true);
  // Mode 2, the MSD, also reports the diffusion constants gmx msd writes into its output.
  if (mode == 2) {
    try {
      EditDiffusionConstatns->SetText(
          diffusionConstants(model::TFileReader(work("msd.xvg")).GetStringList()));
    } catch (const std::exception&) {
      EditDiffusionConstatns->SetText("");
    }
  }
  Show();
}

void TFormGroAnalysis::ButtonRedrawClick() {
  if (!fs::exists(work(fbase + ".xvg"))) {
    ui::ShowMessage(fbase + ".xvg not found.");
    return;
  }
  if (!CheckBoxAutoscale->Checked() && !CheckPlotRange()) return;
  if (!DecorateXvg()) return;
  DrawAnalysisGraph();
}

void TFormGroAnalysis::ButtonExcelClick() {
  exportXvgCsv([this](ToolRun tool) { return run(std::move(tool)); }, dir, fbase, openDocument);
}

void TFormGroAnalysis::ButtonCreateGroupClick() {
  TFormGroCreateGroup* dialog = createGroupDialog ? createGroupDialog() : nullptr;
  if (!dialog) return;
  dialog->Setup(ndx);
  // The dialog may have added groups to the index file; the lists are refilled, keeping the
  // choices.
  fillGroups(*ComboBoxGroup, true);
  if (mode == 1) fillGroups(*ComboBoxGroupRef, true);
}

void TFormGroAnalysis::CheckBoxAutoscaleClick() {
  followAutoscale(*this);
}

}  // namespace mdtools
