#include "mdtools/forms/form_issue_cygwin_command.h"

#include <filesystem>
#include <system_error>

#include "engines/md/cell/run_utilities.h"
#include "engines/md/forcefield/forms/topology_window.h"
#include "engines/md/forcefield/topology_writer.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/shown_file_io.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/store_cell.h"
#include "model/store_molecules.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/grid_controls.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"
#include "ui/strings.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;
using Type = TIssueCygwinCommandType;

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelCommands", "", {8, 8, 300, 16}, "Commands for Cygwin:"},
    {Kind::Memo, "MemoCommands", "", {8, 26, 484, 60}},
    {Kind::Label, "LabelNote", "", {8, 92, 484, 16}, "The lines run in bash as typed; %OUTPUTNAME% becomes the output file."},
    {Kind::Button, "ButtonDetail", "", {8, 116, 90, 25}, "Show Detail", {}, ui::kHidden},
    {Kind::Button, "ButtonExecute", "", {332, 116, 75, 25}, "Execute"},
    {Kind::Button, "ButtonCancel", "", {416, 116, 75, 25}, "Cancel"},
    {Kind::ValueListEditor, "ValueListEditorOptions", "", {8, 151, 484, 200}, "", {}, ui::kHidden},
    {Kind::SaveDialog, "SaveDialog1"},
};
// clang-format on

// The height that shows the commands and buttons; the options grid lies below it.
constexpr int kClientHeight = 151;

std::vector<std::string> memoLines(const ui::Memo& memo) {
  return memo.Lines().lines();
}

// Saves the main molecule under another name by its extension; the window's file stays.
bool saveAs(const std::string& path) {
  return fileio::saveFile(path);
}

bool nonEmptyFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
}

}  // namespace

TFormIssueCygwinCommand::TFormIssueCygwinCommand() : ui::Form("FormIssueCygwinCommand", "") {
  SetClientSize(500, kClientHeight);
  ui::Build(*this, kRows);
  QV_BIND(MemoCommands);
  QV_BIND(ButtonExecute);
  QV_BIND(ButtonDetail);
  QV_BIND(ValueListEditorOptions);
  ButtonExecute->SetDefault(true);
  ui::OnClick(*this, "ButtonExecute", [this] { (void)ButtonExecuteClick(); });
  ui::OnClick(*this, "ButtonDetail", [this] { ButtonDetailClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { SetModalResult(ui::mrCancel); });
  openDocument = platform::shellOpen;
}

void TFormIssueCygwinCommand::Prepare(TIssueCygwinCommandType kind) {
  CommandType = kind;
  SetCaption(CommandCaption(kind));
  ButtonDetail->SetVisible(false);
  // Each job starts from its own template; edits made for an earlier one are not kept.
  MemoCommands->Lines().Clear();
  MemoCommands->Lines().Add(CommandTemplate(kind));
  ButtonDetail->SetCaption("Show Detail");
  ValueListEditorOptions->SetVisible(false);
  SetClientSize(ClientWidth(), kClientHeight);
}

void TFormIssueCygwinCommand::Setup(TIssueCygwinCommandType kind) {
  Prepare(kind);
  ShowModal();
}

void TFormIssueCygwinCommand::ButtonDetailClick() {
  const bool show = ButtonDetail->Caption() == "Show Detail";
  ButtonDetail->SetCaption(show ? "Hide Detail" : "Show Detail");
  ValueListEditorOptions->SetVisible(show);
  // 200 px for the grid and 8 px of margin under it.
  SetClientSize(ClientWidth(), show ? kClientHeight + 200 + 8 : kClientHeight);
}

bool TFormIssueCygwinCommand::ButtonExecuteClick() {
  bool ok = false;
  switch (CommandType) {
    case Type::IssueCygwinCommandTypeBabelSvg:
    case Type::IssueCygwinCommandTypeBabelSmiles:
      ok = ExportBabel();
      break;
    case Type::IssueCygwinCommandTypePdb2gmx:
      ok = ProtonatePdb2gmx();
      break;
    case Type::IssueCygwinCommandTypeGenion:
      ok = GenerateIons();
      break;
  }
  // The dialog closes only on success, so after a failure the lines stay for the user to mend.
  if (ok) SetModalResult(ui::mrOk);
  return ok;
}

bool TFormIssueCygwinCommand::ExportBabel() {
  // One molecule only: the conversion writes one SVG or one SMILES string.
  if (model::CountMolecules() != 1) {
    ui::ShowMessage("ERROR: Multiple molecules or atom groups are not currently supported.");
    return false;
  }
  const bool svg = CommandType == Type::IssueCygwinCommandTypeBabelSvg;
  auto& dialog = find<ui::FileDialog>("SaveDialog1");
  dialog.SetInitialDir(model::ExtractFilePath(windowFile.path));
  dialog.SetFileName(model::GetBaseName(windowFile.path) + (svg ? ".svg" : ".smi"));
  dialog.SetFilter(svg ? "SVG(*.svg)|*.svg|All(*.*)|*.*" : "SMILES(*.smi)|*.smi|All(*.*)|*.*");
  dialog.SetFilterIndex(1);
  if (!dialog.Execute()) return false;
  const std::string out = dialog.FileName();
  if (model::FileExists(out) &&
      ui::MessageDlg(ui::LangText("WARNING: Are you sure you want to overwrite the file?",
                                  "WARNING: ファイルが既に存在します。上書きしますか？"),
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) != ui::mrYes)
    return false;
  // The template's command reads this mol2, named after the output (%OUTPUTNAME%.tmp.mol2).
  if (!saveAs(out + ".tmp.mol2")) {
    ui::ShowMessage("ERROR: failed to save the mol2 file.");
    return false;
  }
  // obabel ends normally also when it wrote nothing: only a new, non-empty file is a result.
  std::error_code ec;
  fs::remove(out, ec);
  const std::string command =
      JoinCommandLines(ReplaceOutputName(memoLines(*MemoCommands), out, model::CygwinPath));
  bool timedOut = false;
  try {
    // RunInCygwinDir answers true when the minute ran out.
    timedOut = model::RunInCygwinDir(model::AppPath, command, 0, 60000, model::CygwinPath);
  } catch (const platform::StartError& e) {
    // bash itself did not start: its reason, then what the run left, as below.
    ui::ShowMessage(e.what());
  } catch (const std::exception&) {
    timedOut = true;
  }
  // A SMILES run may write an empty file; that is told below, when it is read.
  if (timedOut || (svg && !nonEmptyFile(out))) {
    ui::ShowMessage("ERROR: failed to execute babel on cygwin.");
    return false;
  }
  if (svg) {
    if (openDocument) openDocument(out);
    return true;
  }
  if (!model::FileExists(out)) {
    ui::ShowMessage("ERROR: failed to load " + out);
    return false;
  }
  std::string smiles;
  try {
    smiles = SmilesFromResult(model::ReadFileBytes(out), out);
  } catch (const std::runtime_error& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  const std::string quoted = "\"" + smiles + "\"";
  if (ui::MessageDlg(
          ui::LangText("The SMILES string for this molecule is " + quoted +
                           ". Do you want to copy to clipboard?",
                       "この分子のSMILES表記は" + quoted + "です。クリップボードにコピーしますか?"),
          ui::TMsgDlgType::Information, ui::mbYes | ui::mbNo) == ui::mrYes)
    ui::app().clipboard().SetAsText(smiles);
  return true;
}

bool TFormIssueCygwinCommand::readResult(const std::string& gro, bool dropCell) {
  // The result replaces the molecule, which stays the window's file's, changed.
  const bool read = fileio::readFile(gro);
  if (read) {
    // pdb2gmx's box is no simulation cell of the user's; genion keeps the cell it was given.
    if (dropCell) model::MDCellSet = false;
    model::Store().MoleculeChanged = 1;
  }
  if (RedrawMainView) RedrawMainView();
  return read;
}

namespace {
// Shows what kept the work folder from being prepared; true when it is ready.
bool workFolderReady(const std::string& work) {
  const std::vector<std::string> failures = PrepareWorkFolder(work);
  for (const std::string& failure : failures) ui::ShowMessage(failure);
  return failures.empty();
}
}  // namespace

bool TFormIssueCygwinCommand::ProtonatePdb2gmx() {
  // A work folder of its own beside the molecule; an earlier one is kept under a numbered name.
  const std::string work = WorkFolder(windowFile.path, "_protonate_tmp");
  if (!workFolderReady(work)) return false;
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec) return false;
  const std::string gro = (fs::path(work) / "temp.gro").string();
  const std::string sh = (fs::path(work) / "temp.sh").string();
  const std::string log = (fs::path(work) / "temp.log").string();
  // The template reads the pdb named after the output (%OUTPUTNAME%.tmp.pdb).
  if (!saveAs(gro + ".tmp.pdb")) {
    ui::ShowMessage("ERROR: failed to save the pdb file.");
    return false;
  }
  // LF line ends, as bash reads the script.
  const std::vector<std::string> commands =
      ReplaceOutputName(memoLines(*MemoCommands), gro, model::CygwinPath);
  if (!ui::ShowFailureOf([&] { model::WriteStringListLf(commands, sh); })) {
    ui::ShowMessage("ERROR: failed to save " + sh);
    return false;
  }
  // Negative when bash cannot start or its log cannot be written; pdb2gmx's own exit code is
  // not relied on, the gro file tells whether it did its work.
  int started = -1;
  (void)ui::ShowFailureOf([&] { started = md::RunBashScript(work, sh, log, model::CygwinPath); });
  if (started < 0) {
    ui::ShowMessage("ERROR: failed to execute pdb2gmx on cygwin.");
    return false;
  }
  if (!model::FileExists(gro)) {
    ui::ShowMessage(
        "ERROR: Resulting gro file was not found. The system may be containing non-protein "
        "molecules.See " +
        (fs::path(work).filename() / "log").string() + " for more details.");
    return false;
  }
  return readResult(gro, true);
}

bool TFormIssueCygwinCommand::GenerateIons() {
  if (!model::MDCellSet) {
    ui::ShowMessage("ERROR: Simulation cell was not set. Create simulation cell or solvate.");
    return false;
  }
  const std::string work = WorkFolder(windowFile.path, "_genion_tmp");
  if (!workFolderReady(work)) return false;
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec) return false;
  const fs::path w(work);
  const std::string gro = (w / "temp.gro").string(), top = (w / "temp.top").string(),
                    mdp = (w / "temp.mdp").string(), sh = (w / "temp.sh").string(),
                    log = (w / "temp.log").string();
  // grompp on files that were never written would only report a missing result later.
  bool written = false;
  (void)ui::ShowFailureOf([&] { written = forcefield::SaveTopAndGroTemporary(top, gro); });
  if (!written || !model::FileExists(top) || !model::FileExists(gro)) {
    ui::ShowMessage("ERROR: failed to save " + top + " and " + gro);
    return false;
  }
  const std::vector<std::string> mdpLines = GenionMdpLines();
  if (!ui::ShowFailureOf([&] { model::WriteStringListLf(mdpLines, mdp); })) {
    ui::ShowMessage("ERROR: failed to save " + mdp);
    return false;
  }
  // grompp comes first and writes the run input genion's line reads (%OUTPUTNAME%.tmp.tpr); the
  // user's lines follow.
  std::vector<std::string> lines = {"gmx grompp -f temp.mdp -c temp.gro -p temp.top -o " +
                                    model::WinPathToCygwin(gro, model::CygwinPath) + ".tmp.tpr" +
                                    " 2>&1"};
  for (std::string& line : ReplaceOutputName(memoLines(*MemoCommands), gro, model::CygwinPath))
    lines.push_back(std::move(line));
  if (!ui::ShowFailureOf([&] { model::WriteStringListLf(lines, sh); })) {
    ui::ShowMessage("ERROR: failed to save " + sh);
    return false;
  }
  // temp.gro is the run's input too: only a run that ended well has replaced it.
  int status = -1;
  (void)ui::ShowFailureOf([&] { status = md::RunBashScript(work, sh, log, model::CygwinPath); });
  if (status < 0) {
    ui::ShowMessage("ERROR: failed to execute grompp and genion on cygwin.");
    return false;
  }
  if (status != 0 || !model::FileExists(gro)) {
    ui::ShowMessage("ERROR: Resulting gro file was not found. See " +
                    (w.filename() / "temp.log").string() + " for more details.");
    return false;
  }
  return readResult(gro, false);
}

}  // namespace mdtools
