#include "mdtools/forms/form_md_energy_graph.h"

#include <filesystem>

#include "engines/md/amber/amber_run.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "engines/solid/qe.h"
#include "fileio/atomic_file.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/forms/plot_controls.h"
#include "mdtools/gmx_tools.h"
#include "mdtools/xvg_plot.h"
#include "model/line_ends.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "platform/desktop.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kTermColumns[] = {"Energy terms"};

const ui::Row kRows[] = {
    {Kind::Image, "ImageGraph", "", {8, 8, 560, 420}},
    {Kind::ListView, "ListViewTerms", "", {576, 8, 240, 300}, "", kTermColumns},
    {Kind::CheckBox, "CheckBoxNormalize", "", {576, 390, 140, 17}, "Normalize by Nmol"},
    {Kind::Button, "ButtonDraw", "", {576, 412, 75, 25}, "Draw"},
    {Kind::Button, "ButtonRedraw", "", {658, 412, 75, 25}, "Redraw"},
    {Kind::Button, "ButtonExcel", "", {740, 412, 75, 25}, "Excel"},
    {Kind::Button, "ButtonAve", "", {576, 442, 75, 25}, "Calc Ave"},
    {Kind::Button, "ButtonCancel", "", {658, 442, 75, 25}, "Cancel", {}, ui::kHidden},
    {Kind::Button, "ButtonClose", "", {740, 442, 75, 25}, "Close"},
    {Kind::OpenDialog, "OpenDialog1"},
};

bool exists(const std::string& path) {
  return fs::exists(path);
}

std::string folderOf(const std::string& file) {
  std::string folder, name;
  model::SplitDirName(file, folder, name);
  return folder;
}

// The GROMACS run's work folder beside the structure file.
std::string runFolder(const std::string& file) {
  return folderOf(file) + "/" + model::GetBaseName(file) + "_gmx_tmp";
}

}  // namespace

TFormMDEnergyGraph::TFormMDEnergyGraph() : ui::Form("FormMDEnergyGraph", "Energy Plot") {
  ui::Build(*this, kRows);
  ui::Build(*this, plotRangeRows());
  QV_BIND(ImageGraph);
  QV_BIND(ListViewTerms);
  QV_BIND(ButtonDraw);
  QV_BIND(ButtonRedraw);
  QV_BIND(ButtonExcel);
  QV_BIND(ButtonAve);
  QV_BIND(ButtonCancel);
  QV_BIND(CheckBoxAutoscale);
  QV_BIND(CheckBoxNormalize);
  QV_BIND(EditXMin);
  QV_BIND(EditXMax);
  QV_BIND(EditYMin);
  QV_BIND(EditYMax);
  SetClientSize(824, 476);
  ListViewTerms->SetViewStyle(ui::TViewStyle::Report);
  ListViewTerms->SetCheckboxes(true);
  ListViewTerms->SetRowSelect(true);
  ListViewTerms->ClearColumns();
  ListViewTerms->AddColumn("Energy terms", 220);
  // The cancel button stays hidden until a tool runs; while one does it stops it.
  runner = [this](const ToolRun& tool) { return runPumped(tool, *ButtonCancel); };
  openDocument = platform::shellOpen;
  openInEditor = [](const std::string& file) { model::OpenInEditor(file, model::EditorPath); };
  ui::OnClick(*this, "ButtonDraw", [this] { ButtonDrawClick(); });
  ui::OnClick(*this, "ButtonRedraw", [this] { ButtonRedrawClick(); });
  ui::OnClick(*this, "ButtonExcel", [this] { ButtonExcelClick(); });
  ui::OnClick(*this, "ButtonAve", [this] { ButtonAveClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { ButtonCloseClick(); });
  ui::OnClick(*this, "CheckBoxAutoscale", [this] { CheckBoxAutoscaleClick(); });
  ui::OnClick(*this, "CheckBoxNormalize", [this] { CheckBoxNormalizeClick(); });
  ui::OnDblClick(*this, "ListViewTerms", [this] { ListViewTermsDblClick(); });
  // The range edits follow the autoscale box from the start.
  CheckBoxAutoscaleClick();
}

std::string TFormMDEnergyGraph::work(const std::string& name) const {
  return (fs::path(dir) / name).string();
}

ToolOutcome TFormMDEnergyGraph::run(ToolRun tool) {
  tool.folder = dir;
  return runner(tool);
}

void TFormMDEnergyGraph::showTerms(const std::vector<std::string>& terms) {
  ListViewTerms->ClearItems();
  for (const std::string& term : terms) ListViewTerms->AddItem(term);
}

std::vector<bool> TFormMDEnergyGraph::checkedTerms() const {
  std::vector<bool> checked;
  for (int i = 0; i < ListViewTerms->ItemCount(); ++i)
    checked.push_back(ListViewTerms->Item(i).Checked);
  return checked;
}

std::vector<std::string> TFormMDEnergyGraph::termNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < ListViewTerms->ItemCount(); ++i)
    names.push_back(ListViewTerms->Item(i).Caption);
  return names;
}

void TFormMDEnergyGraph::Setup(const std::string& md, const std::string& currentFile) {
  m_currentFile = currentFile;
  if (md != "Gromacs" && md != "LAMMPS" && md != "Quantum ESPRESSO" && md != "Amber") {
    ui::ShowMessage("Unknown MD Type.");
    return;
  }
  mdtype = md;
  // Averages and the per-molecule option exist for GROMACS only (gmx energy); the reader shows them
  // again when it applies.
  ButtonAve->SetVisible(false);
  CheckBoxNormalize->SetVisible(false);
  bool read = false;
  if (md == "Gromacs") read = readGromacsTerms();
  if (md == "LAMMPS") read = ReadLammpsThermo();
  if (md == "Quantum ESPRESSO") read = readQeEnergies();
  if (md == "Amber") read = ReadAmberSummaries();
  if (!read) return;
  // A new file starts with an empty picture and autoscale, so an old range never hides its data;
  // redraw and export need a drawn graph of this file.
  resetGraph(*this);
  Show();
}

bool TFormMDEnergyGraph::readGromacsTerms() {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  // The run keeps its files in "<molecule>_gmx_tmp" beside the structure; its energy file is
  // gmx_tmp_mdrun.edr.
  dialog.SetInitialDir(runFolder(m_currentFile));
  dialog.SetFilter("Energy file(*.edr)|*.edr");
  dialog.SetFileName("gmx_tmp_mdrun.edr");
  if (!dialog.Execute()) return false;
  const std::string path = dialog.FileName();
  if (!exists(path)) {
    ui::ShowMessage("Energy file \"" + path + "\" not found.");
    return false;
  }
  edr = path;
  dir = fs::path(path).parent_path().string();
  // The tools run in the energy file's folder and are given its bare name.
  edr_fnft = fs::path(path).filename().string();
  std::error_code ec;
  // A listing left by an earlier run would hide a failed one: the tool's exit code is not told.
  if (exists(work("energy.log")) && !fs::remove(work("energy.log"), ec)) {
    ui::ShowMessage("ERROR: failed to delete previous energy.log.");
    return false;
  }
  (void)run(energyListingRun(gromacs::GetGroExeSuffix(), edr_fnft));
  if (!exists(work("energy.log"))) {
    ui::ShowMessage("g_energy failed.");
    return false;
  }
  ButtonAve->SetVisible(true);
  CheckBoxNormalize->SetVisible(true);
  // Normalising needs a structure file, which the box asks for when it is ticked.
  CheckBoxNormalize->SetChecked(false);
  std::vector<std::string> terms;
  try {
    terms = readGmxTermListing(work("energy.log"));
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  showTerms(terms);
  return true;
}

bool TFormMDEnergyGraph::ReadLammpsThermo() {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  dialog.SetInitialDir(folderOf(m_currentFile));
  dialog.SetFilter("Output file(*.log)|*.log|All(*,*)|*,*");
  // LAMMPS writes its thermo lines into the run's log, named after the input.
  dialog.SetFileName(model::GetBaseName(m_currentFile) + ".log");
  if (!dialog.Execute()) return false;
  const std::string path = dialog.FileName();
  if (!exists(path)) {
    ui::ShowMessage("Output file \"" + path + "\" not found.");
    return false;
  }
  LammpsThermo thermo;
  try {
    thermo = readLammpsThermo(path);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  // Kept only after a good read, so a file that fails leaves the previous run's folder in place.
  log = path;
  dir = fs::path(path).parent_path().string();
  lmp_unit = thermo.unit;
  lmp_xaxis = thermo.xaxis;
  energy_data = thermo.table.rows;
  showTerms(thermo.table.terms);
  return true;
}

bool TFormMDEnergyGraph::readQeEnergies() {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  dialog.SetInitialDir(solid::TQE::GetDefaultOutdirForPostProcess(m_currentFile, ui::ShowMessage));
  dialog.SetFilter("QE energy file(*.evp)|*.evp|All(*,*)|*,*");
  // xj is the prefix our Quantum ESPRESSO inputs set, and the energy file is named after it.
  dialog.SetFileName("xj.evp");
  if (!dialog.Execute()) return false;
  const std::string path = dialog.FileName();
  if (!exists(path)) {
    ui::ShowMessage("Output file \"" + path + "\" not found.");
    return false;
  }
  EnergyTable table;
  try {
    table = readQeEvp(path);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  log = path;
  dir = fs::path(path).parent_path().string();
  energy_data = table.rows;
  showTerms(table.terms);
  return true;
}

bool TFormMDEnergyGraph::ReadAmberSummaries() {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  dialog.SetInitialDir(amber::GetAmberWorkDir(m_currentFile));
  dialog.SetFilter("Output file(*.log)|*.log|All(*,*)|*,*");
  dialog.SetFileName(fs::path(amber::GetSanderLogPath(m_currentFile)).filename().string());
  if (!dialog.Execute()) return false;
  const std::string path = dialog.FileName();
  if (!exists(path)) {
    ui::ShowMessage("Output file \"" + path + "\" not found.");
    return false;
  }
  log = path;
  dir = fs::path(path).parent_path().string();
  const std::string base = fs::path(path).stem().string();
  // The perl script writes its summaries (summary.*) into the working folder; they are read from
  // there.
  const std::string script = work(base + "_energy.sh");
  std::vector<std::string> lines;
  try {
    // The script runs under bash, so the log's path goes in the POSIX form.
    lines = {"#!/bin/bash", "\"${AMBERHOME}/bin/process_mdout.perl\" " +
                                model::WinPathToCygwin(path, model::CygwinPath)};
  } catch (const std::exception&) {
    ui::ShowMessage("ERROR: failed to save " + script);
    return false;
  }
  // A save that fails shows its own box and ends here.
  if (!ui::ShowFailureOf([&] { model::WriteStringListLf(lines, script); })) return false;
  ToolRun tool;
  tool.program = "bash";
  tool.args = {script};
  tool.logFile = base + "_energy.log";
  // process_mdout.perl finds its own modules through AMBERHOME.
  tool.environment = {{"AMBERHOME", model::AmberHome}};
  const ToolOutcome outcome = run(tool);
  // Not the end: readAmberSummaries below says whether there are summaries to show.
  if (!outcome.startError.empty()) ui::ShowMessage("Failed to exec process_mdrout.perl");
  EnergyTable table;
  try {
    table = readAmberSummaries(dir);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  energy_data = table.rows;
  showTerms(table.terms);
  return true;
}

int TFormMDEnergyGraph::GetNmolOption() {
  // 0 is the tools' "no normalisation".
  if (!CheckBoxNormalize->Visible() || !CheckBoxNormalize->Checked()) return 0;
  std::string warning;
  const int nmol = nmolFromGro(gro, warning);
  if (!warning.empty()) ui::ShowMessage(warning);
  return nmol;
}

bool TFormMDEnergyGraph::MakeEnergyXvg() {
  const std::vector<bool> checked = checkedTerms();
  std::vector<std::string> selected;
  const std::vector<std::string> names = termNames();
  for (std::size_t j = 0; j < names.size(); ++j)
    if (checked[j]) selected.push_back(names[j]);
  if (selected.empty()) {
    ui::ShowMessage("No terms selected.");
    return false;
  }
  if (mdtype == "Gromacs") {
    std::error_code ec;
    // As with the listing: only a fresh file proves the run worked.
    fs::remove(work("energy.xvg"), ec);
    (void)run(energyPlotRun(gromacs::GetGroExeSuffix(), edr_fnft, selected, GetNmolOption()));
    if (!exists(work("energy.xvg"))) {
      ui::ShowMessage("g_energy failed.");
      return false;
    }
    return true;
  }
  // The other engines' tables were read whole; the xvg is written from the checked columns.
  EnergyTable table{names, energy_data};
  std::string xlabel = "Time Steps", ylabel;
  // Only LAMMPS's log names its units style; the other tables keep "Time Steps" and no y label.
  if (mdtype == "LAMMPS") {
    LammpsThermo thermo{table, lmp_unit, lmp_xaxis};
    xlabel = lammpsXLabel(thermo);
    ylabel = lammpsYLabel(thermo, checked);
  }
  try {
    fileio::writeFileAtomically(work("energy.xvg"),
                                energyXvgText(mdtype, table, checked, xlabel, ylabel));
  } catch (const std::exception&) {
    ui::ShowMessage("Failed to make energy.xvg");
    return false;
  }
  return true;
}

bool TFormMDEnergyGraph::DrawEnergyGraph() {
  std::optional<PlotRange> world;
  if (!CheckBoxAutoscale->Checked()) {
    const PlotRange range = plotRange(*this);
    const std::string message = energyRangeMessage(range);
    if (!message.empty()) {
      ui::ShowMessage(message);
      return false;
    }
    world = range;
  }
  return drawXvgPicture([this](ToolRun tool) { return run(std::move(tool)); }, dir,
                        gracebatRun("energy", world), "energy", *ImageGraph);
}

void TFormMDEnergyGraph::ButtonDrawClick() {
  if (!MakeEnergyXvg()) return;
  if (!DrawEnergyGraph()) return;
  ButtonRedraw->SetEnabled(true);
  ButtonExcel->SetEnabled(true);
  Show();
}

void TFormMDEnergyGraph::ButtonRedrawClick() {
  if (!exists(work("energy.xvg"))) {
    ui::ShowMessage("energy.xvg not found.");
    return;
  }
  (void)DrawEnergyGraph();
}

void TFormMDEnergyGraph::ButtonExcelClick() {
  exportXvgCsv([this](ToolRun tool) { return run(std::move(tool)); }, dir, "energy", openDocument);
}

void TFormMDEnergyGraph::ButtonAveClick() {
  if (mdtype != "Gromacs") return;
  // Averages per molecule need the structure file that the normalisation asks for.
  // Ticking the box asks for the structure file (CheckBoxNormalizeClick).
  if (!CheckBoxNormalize->Checked()) CheckBoxNormalize->SetChecked(true);
  // Every listed term is averaged, ticked or not.
  ToolRun tool = energyAverageRun(gromacs::GetGroExeSuffix(), edr_fnft, ListViewTerms->ItemCount(),
                                  GetNmolOption());
  tool.logFile = "energy_ave.log";
  std::error_code ec;
  fs::remove(work("energy_ave.log"), ec);
  (void)run(tool);
  Show();
  if (!exists(work("energy_ave.log"))) {
    ui::ShowMessage("ERROR: failed to obtain average values.");
    return;
  }
  try {
    // A copy with CR LF ends for the Windows editors; the tool writes LF.
    model::CopyFileAddCR(work("energy_ave.log"), work("energy_ave.log.dos"));
  } catch (const std::exception&) {
    // A failed copy is reported just below, by the missing file.
  }
  if (!exists(work("energy_ave.log.dos"))) {
    ui::ShowMessage("ERROR: failed to convert CR/LF.");
    return;
  }
  openInEditor(work("energy_ave.log.dos"));
}

void TFormMDEnergyGraph::CheckBoxAutoscaleClick() {
  followAutoscale(*this);
}

void TFormMDEnergyGraph::CheckBoxNormalizeClick() {
  if (!CheckBoxNormalize->Checked()) return;
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  dialog.SetInitialDir(runFolder(m_currentFile));
  dialog.SetFilter("Gro file(*.gro)|*.gro|All (*.*)|*.*");
  dialog.SetFileName("gmx_tmp_mdrun.gro");
  if (dialog.Execute()) {
    gro = dialog.FileName();
  } else {
    // No structure chosen: the box cannot stay ticked.
    CheckBoxNormalize->SetChecked(false);
  }
}

void TFormMDEnergyGraph::ListViewTermsDblClick() {
  const int index = ListViewTerms->ItemIndex();
  if (index < 0) return;
  ListViewTerms->SetItemChecked(index, !ListViewTerms->Item(index).Checked);
}

void TFormMDEnergyGraph::ButtonCloseClick() {
  // The next file is read afresh; the old table is not kept.
  energy_data.clear();
  Close();
}

}  // namespace mdtools
