#include "mdtools/forms/form_gro_free_energy_bar.h"

#include <algorithm>
#include <filesystem>

#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/bar_setup.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/process_routines.h"
#include "platform/process.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/failure_box.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelPath", "", {8, 12, 30, 13}, "Path"},
    {Kind::Edit, "EditPath", "", {44, 8, 368, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelValue", "", {8, 42, 130, 13}, "Solvation Free Energy"},
    {Kind::Edit, "EditValue", "", {140, 38, 90, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelPlusMinus", "", {236, 42, 14, 13}, "+-"},
    {Kind::Edit, "EditError", "", {254, 38, 70, 21}, "", {}, ui::kReadOnly},
    {Kind::GroupBox, "GroupBoxUnit", "", {8, 66, 404, 40}, "Unit"},
    {Kind::RadioButton, "RadioButtonKcal", "GroupBoxUnit", {12, 16, 80, 17}, "kcal/mol", {}, ui::kChecked},
    {Kind::RadioButton, "RadioButtonKj", "GroupBoxUnit", {100, 16, 80, 17}, "kJ/mol"},
    {Kind::Image, "ImageGraph", "", {8, 112, 404, 305}},
    {Kind::Button, "ButtonLog", "", {256, 424, 75, 25}, "Log"},
    {Kind::Button, "ButtonClose", "", {337, 424, 75, 25}, "Close"},
};
// clang-format on

std::vector<std::string> fileLines(const std::string& path) {
  const std::string text = model::ReadFileBytes(path);
  std::vector<std::string> lines;
  for (std::string_view line : model::SplitLineViews(text)) lines.emplace_back(line);
  return lines;
}

}  // namespace

TFormGroFreeEnergyBAR::TFormGroFreeEnergyBAR()
    : ui::Form("FormGroFreeEnergyBAR", "Solvation Free Energy (BAR)") {
  ui::Build(*this, kRows);
  QV_BIND(EditPath);
  QV_BIND(EditValue);
  QV_BIND(EditError);
  QV_BIND(RadioButtonKcal);
  QV_BIND(RadioButtonKj);
  QV_BIND(ImageGraph);
  // The Close button ends at 412 across and 449 down.
  SetClientSize(420, 457);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // gmx bar runs in a shown console, and the dialog waits for it.
  execAndWait = [](const std::string& commandLine) {
    ui::ShowingFailure<platform::StartError>([&] { model::ExecAndWait(commandLine, 1, 0); });
  };
  // RunInCygwinDir answers true when the time ran out; gracebat gets a minute. A bash that does
  // not start is shown, and the graph counts as not made.
  runInCygwin = [](const std::string& folder, const std::string& command) {
    return ui::ShowingFailure<platform::StartError>(false, [&] {
      return !model::RunInCygwinDir(folder, command, 0, 60000, model::CygwinPath);
    });
  };
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnClick(*this, "RadioButtonKcal", [this] {
    bUnitKj = false;
    (void)ShowBarEnergy();
  });
  ui::OnClick(*this, "RadioButtonKj", [this] {
    bUnitKj = true;
    (void)ShowBarEnergy();
  });
  ui::OnClick(*this, "ButtonLog", [this] {
    (void)ui::ShowFailureOf([this] { md::OpenLogInEditor(GetBarOutputPath(), model::EditorPath); });
  });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
}

void TFormGroFreeEnergyBAR::FormCreate() {
  bUnitKj = false;
}

void TFormGroFreeEnergyBAR::Setup() {
  const auto* setup = ui::app().form<TFormGroBARSetup>();
  // The dialog opens where the setup window last gathered its files.
  const auto folder = ui::app().dialogs().folderDialog(
      "Select the folder where BAR files were gathered.", setup ? setup->strDirnameDest : "");
  if (!folder) return;
  if (!IsBarResultFolder(*folder)) {
    ui::ShowMessage("ERROR: Invalid folder. Setup BAR before obtaining solvation free energy.");
    return;
  }
  strDirnameWork = *folder;
  FiniteValEne = RunGmxBar();
  PlotCumulativeFreeEnergy(strDirnameWork);
  // As the original, a picture that cannot be loaded keeps the window closed.
  if (ShowBarEnergy()) Show();
}

bool TFormGroFreeEnergyBAR::IsBarResultFolder(const std::string& folder) {
  const std::string info = (fs::path(folder) / "barinfo.txt").string();
  if (!ui::ShowFailureOf([&] { (void)md::CheckFileExistence(info, false); })) return false;
  int states = 0;
  try {
    states = readBarInfoCount(info);
  } catch (const model::ParseError& e) {
    ui::ShowMessage(std::string("ERROR: failed to load barinfo.txt\r\n") + e.what());
    return false;
  } catch (const model::FileError&) {
    ui::ShowMessage("ERROR: failed to load barinfo.txt");
    return false;
  }
  if (states < 1) return false;
  // One dhdl file for each lambda state.
  for (int k = 0; k < states; ++k)
    if (!ui::ShowFailureOf([&] {
          (void)md::CheckFileExistence(
              (fs::path(folder) / ("dhdl_" + std::to_string(k) + ".xvg")).string(), false);
        }))
      return false;
  m_states = states;
  return true;
}

std::string TFormGroFreeEnergyBAR::GetBarOutputPath() const {
  return (fs::path(strDirnameWork) / "gmxbar.out").string();
}

TFiniteVal TFormGroFreeEnergyBAR::RunGmxBar() {
  const std::string out = GetBarOutputPath();
  // An earlier output is only reused while no dhdl file has been fetched or run again since.
  if (gmxBarOutputCurrent(strDirnameWork, m_states)) {
    ui::ShowMessage("WARNING: Load from existing BAR file.");
  } else {
    const std::string script = (fs::path(strDirnameWork) / "gmxbar.sh").string();
    // The script runs under bash, which takes the folder in its own path form.
    // Line ends in LF only, as bash reads the script.
    const std::vector<std::string> lines = gmxBarScriptLines(
        model::WinPathToCygwin(strDirnameWork, model::CygwinPath), gromacs::GetGroExeSuffix());
    if (!ui::ShowFailureOf([&] { model::WriteStringListLf(lines, script); })) return {};
    std::error_code ec;
    // Removed first, so an old output cannot pass for this run's.
    fs::remove(out, ec);
    std::string command;
    if (!ui::ShowFailureOf([&] {
          command = md::GetCygwinBashCommand(strDirnameWork, script,
                                             (fs::path(strDirnameWork) / "gmxbar.log").string(),
                                             model::CygwinPath);
        })) {
      ui::ShowMessage("Failed to exec gmx bar");
      return {};
    }
    execAndWait(command);
    if (!ui::ShowFailureOf([&] { (void)md::CheckFileExistence(out, false); })) {
      ui::ShowMessage("ERROR: Failed to obtain results from gmx bar.");
      return {};
    }
  }
  try {
    return readGmxBarTotal(fileLines(out));
  } catch (const model::FileError&) {
    ui::ShowMessage("ERROR: failed to load bar result file.");
    return {};
  }
}

void TFormGroFreeEnergyBAR::PlotCumulativeFreeEnergy(const std::string& folder) {
  std::vector<double> values;
  try {
    values = cumulativeFreeEnergy(fileLines((fs::path(folder) / "gmxbar.out").string()));
  } catch (const model::FileError&) {
    ui::ShowMessage("ERROR: failed to load bar result file.");
    return;
  }
  // LF again: gracebat reads the graph under the same shell.
  const std::vector<std::string> lines = cumulativeGraphLines(values);
  if (!ui::ShowFailureOf(
          [&] { model::WriteStringListLf(lines, (fs::path(folder) / "bar_ene.xvg").string()); }))
    return;
  // The graph runs over the states, its free-energy range padded by 5 each way.
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  DrawGraceGraph(folder, "bar_ene.png", "bar_ene.xvg", 0, *low - 5,
                 static_cast<double>(values.size() - 1), *high + 5, ImageGraph->Width(),
                 ImageGraph->Height());
}

void TFormGroFreeEnergyBAR::DrawGraceGraph(const std::string& folder, const std::string& png,
                                           const std::string& xvg, double x0, double y0, double x1,
                                           double y1, int width, int height) {
  const auto n = [](double v) { return model::FloatToStrDot(v); };
  // The old picture goes first so a failed gracebat is seen; the size is the image box's.
  const std::string command = "rm -f " + png + "; gracebat -nxy " + xvg +
                              " -hdevice PNG -printfile " + png + " -world " + n(x0) + " " + n(y0) +
                              " " + n(x1) + " " + n(y1) + " -fixed " + std::to_string(width) + " " +
                              std::to_string(height);
  if (!runInCygwin(folder, command) || !fs::exists(fs::path(folder) / png))
    ui::ShowMessage("ERROR: cannot generate graph.");
}

bool TFormGroFreeEnergyBAR::ShowBarEnergy() {
  EditPath->SetText(strDirnameWork);
  // The buttons follow the kept unit: this also runs before the window is first shown.
  RadioButtonKj->SetChecked(bUnitKj);
  RadioButtonKcal->SetChecked(!bUnitKj);
  // gmx bar reports kJ/mol; 0.239 kcal per kJ.
  const ShownValue shown =
      shownValue(FiniteValEne.Ave, FiniteValEne.Ave, FiniteValEne.Err, bUnitKj ? 1.0 : 0.239);
  EditValue->SetText(shown.value);
  EditError->SetText(shown.error);
  try {
    ImageGraph->SetPicture(ui::Bitmap::LoadFromFile(fs::path(strDirnameWork) / "bar_ene.png"));
  } catch (const std::runtime_error& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  return true;
}

}  // namespace mdtools
