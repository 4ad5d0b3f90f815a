// The File menu's commands (New, Open, drops, the recent files, Save As xyz), the editor on
// engine logs and the starts of the outside viewers and the job manager.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/recent_files.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/input_type.h"
#include "fileio/pdb_format.h"
#include "fileio/scene_file.h"
#include "fileio/sdf_format.h"
#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/form_main.h"
#include "mainwindow/read_progress.h"
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "mainwindow/superimpose/superimpose_set.h"
#include "mainwindow/view/md_cell_seam.h"
#include "model/debug_log.h"
#include "model/file_error.h"
#include "model/job_queue.h"
#include "model/molecule_arrival.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_cell.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_main_molecule.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "model/user_folder.h"
#include "model/view_frame.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "remote/forms/form_submit_job.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/tool_bar.h"

namespace fs = std::filesystem;

namespace mainwindow {
namespace {

void closeSuperimposeView() {
  if (!superimpose::superimposeSet().viewOn) return;
  if (auto* window = ui::app().form<superimpose::TFormSuperimpose>()) window->Close();
}

// Starts the program without waiting; a failed start is shown, as every outside start is.
void startProgram(const platform::ProcessSpec& spec, const std::string& title = {}) {
  try {
    platform::startDetached(spec, platform::Console::Hidden, title);
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  }
}

// The default molecule of File > New: methane, C–H 1.09 Å along the cube's diagonals. It is
// stored as a file read stores its molecule, so that nothing of the molecule before stays: no
// title, charge, multiplicity, cell, residues, charges or results, no Z-matrix text of an
// engine's input, and internal coordinates of methane itself.
void loadDefaultMolecule() {
  model::MoleculeData methane;
  // A singlet, as at start, whatever the molecule before was.
  methane.multiplicity = 1;
  const double d = 1.09 / std::sqrt(3.0);
  auto atom = [&](const char* symbol, int element, double x, double y, double z) {
    model::MoleculeAtom a;
    a.symbol = symbol;
    a.element = element;
    a.x = x;
    a.y = y;
    a.z = z;
    methane.atoms.push_back(a);
  };
  atom("C", 6, 0, 0, 0);
  for (const auto& corner :
       {std::array{d, d, d}, std::array{-d, -d, d}, std::array{-d, d, -d}, std::array{d, -d, -d}})
    atom("H", 1, corner[0], corner[1], corner[2]);
  model::storeMolecule(methane);
  // A read without a cell or backbone keeps the last cell's edges (unset) and the backbone; a
  // new molecule has neither.
  model::storeCell({});
  model::MonomerBackbone.clear();
  model::MakeBonds(0, 1);
  model::RegenerateZmatrix();
  model::Store().MoleculeChanged = 0;
}

// A file read through the format table: its row built the bonds and the read the internal
// coordinates.
constexpr TFormMain::Arrival kOpened{.internalCoordinatesBuilt = true};

// Lets the store write the molecule without the two dipole-arrow atoms behind it.
class WithoutDipoleArrow {
 public:
  WithoutDipoleArrow() : m_hidden(model::Store().DipoleArrowShown == 1 ? 2 : 0) {
    model::Store().AtomCount -= m_hidden;
  }
  ~WithoutDipoleArrow() { model::Store().AtomCount += m_hidden; }
  WithoutDipoleArrow(const WithoutDipoleArrow&) = delete;
  WithoutDipoleArrow& operator=(const WithoutDipoleArrow&) = delete;

 private:
  int m_hidden;
};

// A file the user opened becomes current and goes to the top of the recent files once it was
// read.
bool readAndRemember(ui::Panel& view, const std::string& path) {
  const std::string keywordsBefore = qm::KeywordText;
  if (!readShowingProgress(view, path)) return false;
  // A crystal brings no engine head, and the molecule's keywords before are not for it.
  if (fileio::HasFormatExtension("cif", path) && qm::KeywordText == keywordsBefore) {
    qm::KeywordText.clear();
    qm::TailText.clear();
  }
  model::AddRecentFile(path);
  return true;
}

}  // namespace

void FileCommandGroup::addFileMenus(ui::MenuHandlers& handlers) {
  handlers["Newmol"] = [this] { NewmolClick(); };
  handlers["Openfile"] = [this] { OpenfileClick(); };
  for (int k = 1; k <= model::kRecentFileCount; ++k) {
    handlers["usedfile" + std::to_string(k)] = [this, k] {
      if (!model::RecentFiles[k].empty()) (void)m_main.OpenMoleculeFile(model::RecentFiles[k]);
    };
  }
  handlers["ClearUsedFileHistory"] = [this] {
    if (ui::MessageDlg(ui::LangText("Clear History?", "履歴をクリアしますか?"),
                       ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) == ui::mrYes) {
      model::ClearRecentFiles();
      m_main.UpdateRecentFileMenu();
    }
  };
  handlers["xyzSave"] = [this] {
    ui::MenuItem& check = m_main.item("xyzSave");
    check.SetChecked(!check.Checked());
    // A GAMESS head follows the choice in its COORD keyword; any other text stays as it is.
    const std::string text = SwitchGamessCoordinates(qm::KeywordText, check.Checked());
    if (text != qm::KeywordText) {
      qm::KeywordText = text;
      m_main.showKeywordTexts();
    }
  };
  handlers["GEMS"] = [this] { m_main.toggle("GEMS"); };
  handlers["editData"] = [] {
    runGuarded([] { model::OpenInEditor(model::CurrentFile, model::EditorPath); });
  };
  handlers["EditGroMdrunLog"] = [this] {
    model::SplitCurrentFile();
    const std::string file =
        // The GROMACS run works in <name>_gmx_tmp beside the molecule, and logs there.
        chooseFileToEdit(model::CurrentFolder + "/" + model::CurrentBaseName + "_gmx_tmp",
                         "gmx_tmp_mdrun.log", "Gromacs mdrun Log File(*.log)|*.log|All(*.*)|*.*");
    if (file.empty()) return;
    if (!model::FileExists(file)) {
      ui::ShowMessage("ERROR:" + file + " not found");
      return;
    }
    runGuarded([&] { model::OpenInEditor(file, model::EditorPath); });
  };
  handlers["EditGroOut"] = [this] {
    EditOutputFile(".out", "Gromacs Output File(*.out)|*.out|All(*.*)|*.*");
  };
  handlers["EditLmpLog"] = [this] {
    EditOutputFile(".log", "LAMMPS Log File(*.log)|*.log|All(*.*)|*.*");
  };
  handlers["QELog"] = [this] {
    EditOutputFile(".pwout", "PWscf Output File(*.pwout)|*.pwout*|All(*.*)|*.*");
  };
  handlers["mutFile"] = [this] {
    model::SplitCurrentFile();
    const std::string file =
        chooseFileToEdit(model::CurrentFolder, model::CurrentBaseName + ".oms",
                         "Mosf OutFile(*.oms,*.mut)|*.mut*;*.oms|All(*.*)|*.*");
    if (!file.empty()) runGuarded([&] { model::OpenInEditor(file, model::EditorPath); });
  };
  handlers["N3Dview"] = [this] { runGuarded([this] { N3DviewClick(); }); };
  handlers["jmol"] = [this] { runGuarded([this] { jmolClick(); }); };
  handlers["Mercury"] = [this] { MercuryClick(); };
  handlers["chimeView"] = [this] { runGuarded([this] { chimeViewClick(); }); };
  handlers["jobmanager"] = [this] { jobmanagerClick(); };
  handlers["RunWithJM"] = [this] { m_main.toggle("RunWithJM"); };
  addProgramPathMenus(handlers);
  // Files dropped on the window open as Open would open them.
  m_main.SetAcceptFiles(true);
  ui::OnDropFiles(m_main, [this](const std::vector<std::string>& files) { FormDropFiles(files); });
}

std::string FileCommandGroup::chooseFileToEdit(const std::string& folder, const std::string& name,
                                               const std::string& filter) {
  OpenDialog1->SetInitialDir(folder);
  OpenDialog1->SetFileName(name);
  OpenDialog1->SetFilter(filter);
  OpenDialog1->SetFilterIndex(1);
  return OpenDialog1->Execute() ? OpenDialog1->FileName() : std::string();
}

bool FileCommandGroup::askToSaveChanges(bool underCurrentName) {
  if (model::Store().MoleculeChanged <= 0) return true;
  const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                    ui::mbYesNoCancel);
  if (answer == ui::mrCancel) return false;
  if (answer != ui::mrYes) return true;
  // A save that failed leaves the edits only in memory: going on would discard them.
  return underCurrentName ? saveUnderCurrentName() : saveAsPrompt();
}

bool FileCommandGroup::saveUnderCurrentName() {
  model::SplitCurrentFile();
  // A molecule made by New has a folder but no name: Save asks for one.
  return model::CurrentFileName.empty() ? saveAsPrompt() : fileio::saveFile(model::CurrentFile);
}

bool TFormMain::NewMolecule() {
  if (!fileGroup.askToSaveChanges(false)) return false;
  model::ClearUndoRedo();
  loadDefaultMolecule();
  return true;
}

bool TFormMain::OpenMoleculeFile(const std::string& path) {
  // A file opened now replaces the command line's one, if it still waits.
  fileGroup.inputdat->SetText("");
  closeSuperimposeView();
  if (!fileGroup.askToSaveChanges(false)) return false;
  const bool read = readAndRemember(*viewGroup.Panel1, path);
  UpdateRecentFileMenu();
  if (read)
    finishArrival(kOpened);
  else
    RedrawMainView();
  return read;
}

void TFormMain::finishArrival(const Arrival& arrival) {
  model::MoleculeStore& s = model::Store();
  m_finishedReplacement = model::MoleculeReplacements();
  if (arrival.perceiveBonds) model::makeMissingBonds({});
  if (!arrival.internalCoordinatesBuilt) model::RegenerateZmatrix();
  // The keyword texts as the source left them (a crystal's are emptied after the read's own
  // show).
  showKeywordTexts();
  if (s.AtomCount >= 1 && arrival.centre) {
    model::CenterMolecule(0);
    model::SaveAtom1Anchor();
    // The zoom adjustment the animation window makes: s := the integer part of
    // MoleculeScale; a position above 3 × the slider's maximum div s is lowered to it.
    const int scale = static_cast<int>(s.MoleculeScale);
    const int fit =
        scale < 1 ? viewGroup.Slider1->Position() : 3 * viewGroup.Slider1->Max() / scale;
    if (fit < viewGroup.Slider1->Position()) viewGroup.Slider1->SetPosition(fit);
    fitWholeMolecule();
  }
  RefreshAtomList();
  RedrawMainView();
}

void TFormMain::fitWholeMolecule() {
  // The mean size above leaves a long chain (a peptide) running off the view's edges, and a
  // periodic cell is drawn from its corner with its atoms folded into it, far from the centre
  // of mass the view's middle shows: the zoom is lowered until the picture as drawn (atoms and
  // their balls, the cell's box) fits the view clear of the header's lines and the axes, and
  // the view is panned so that the picture's middle is the view's.
  const model::MoleculeStore& s = model::Store();
  view::PackPBC();
  double left = 0, right = 0, bottom = 0, top = 0;
  bool any = false;
  const auto take = [&](double x, double y, double z, double r) {
    const double px = mainView.PerspectiveScale(x, z), py = mainView.PerspectiveScale(y, z);
    const double pr = mainView.PerspectiveScale(r, z);
    left = any ? std::min(left, px - pr) : px - pr;
    right = any ? std::max(right, px + pr) : px + pr;
    bottom = any ? std::min(bottom, py - pr) : py - pr;
    top = any ? std::max(top, py + pr) : py + pr;
    any = true;
  };
  constexpr double kBall = 1.0;  // Å a drawn ball reaches beyond its atom
  for (int i = 1; i <= model::moleculeAtomCount(); ++i)
    take(s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i], kBall);
  if (const view::ShownCell cell = view::CurrentShownCell(); cell.CellShown)
    for (const auto& plane : cell.CellCorners)
      for (const auto& row : plane)
        for (const model::TVector3& corner : row) take(corner.x, corner.y, corner.z, 0);
  if (!any) return;
  constexpr double kMargin = 8;  // px left free at the sides
  // px kept free at the top for the header's lines and at the bottom for the axes (and a few
  // for the rounding of the drawn lines); the picture's middle is the view's, so both bands
  // take the larger.
  constexpr double kBand = 134;
  const double room =
      std::min((viewGroup.Picture1->Width() - 2 * kMargin) / std::max(right - left, 1e-6),
               (viewGroup.Picture1->Height() - 2 * kBand) / std::max(top - bottom, 1e-6));
  if (!(room > 0)) return;
  int position = viewGroup.Slider1->Position();
  while (position > 1 && view::ViewZoomOfSlider(position) > room) --position;
  if (position < viewGroup.Slider1->Position()) viewGroup.Slider1->SetPosition(position);
  const double scale = view::ViewZoomOfSlider(viewGroup.Slider1->Position());
  // Screen y grows downwards.
  PanOffsetX = static_cast<int>(std::lround(-(left + right) / 2 * scale));
  PanOffsetY = static_cast<int>(std::lround((bottom + top) / 2 * scale));
  mainView.state.ViewOffsetX = viewGroup.Picture1->Width() / 2 + PanOffsetX;
  mainView.state.ViewOffsetY = viewGroup.Picture1->Height() / 2 + PanOffsetY;
}

void TFormMain::finishPendingArrival() {
  if (m_finishedReplacement == model::MoleculeReplacements()) return;
  // An engine's output or a builder's cell may come without bonds; a source that gave some
  // for every part of the molecule (an SD file read by an import) keeps them as they are.
  finishArrival({.perceiveBonds = model::Store().BondCount == 0});
}

void TFormMain::UpdateRecentFileMenu() {
  for (int k = 1; k <= model::kRecentFileCount; ++k) {
    ui::MenuItem& entry = item("usedfile" + std::to_string(k));
    entry.SetCaption(model::RecentFileCaptionPrefix(k) + model::RecentFiles[k]);
    entry.SetVisible(!model::RecentFiles[k].empty());
  }
}

void FileCommandGroup::NewmolClick() {
  closeSuperimposeView();
  const bool wasMopac = fileio::DetectInputType(qm::KeywordText) == "mopac";
  if (!m_main.NewMolecule()) return;
  // The new molecule has no file yet: Save must not write it over the one just closed. The
  // folder stays for the dialogs.
  model::SplitCurrentFile();
  model::CurrentFile = model::CurrentFolder.empty() ? std::string() : model::CurrentFolder + "/";
  model::SplitCurrentFile();
  ClosePointGroupWindow();
  if (wasMopac) m_main.item("xyzSave").SetChecked(false);
  model::SplitCurrentFile();
  if (auto* dialog = ui::app().form<remote::TFormSubmitJob>())
    // The submission dialog proposes the new molecule's name.
    dialog->getfn->SetText(model::CurrentBaseName);
  m_main.finishArrival({.internalCoordinatesBuilt = true});
}

void FileCommandGroup::OpenfileClick() {
  closeSuperimposeView();
  if (!askToSaveChanges(true)) return;
  model::SplitCurrentFile();
  OpenDialog1->SetInitialDir(model::CurrentFolder);
  OpenDialog1->SetFileName(model::CurrentFileName);
  OpenDialog1->SetFilter(OpenFilter());
  // The dialog opens on the filter of the current file's format.
  OpenDialog1->SetFilterIndex(OpenFilterIndex(model::CurrentExt));
  if (!OpenDialog1->Execute()) return;
  const std::string path = OpenDialog1->FileName();
  if (!model::FileExists(path)) {
    ui::ShowMessage(path + " is not found");
    return;
  }
  const bool read = readAndRemember(*m_main.viewGroup.Panel1, path);
  m_main.UpdateRecentFileMenu();
  if (read)
    m_main.finishArrival(kOpened);
  else
    m_main.RedrawMainView();
}

void FileCommandGroup::ToolButton1Click() {
  OpenfileClick();
}

void FileCommandGroup::ToolButton2Click() {
  model::SplitCurrentFile();
  // An archive is MOPAC's result: Save asks for a name rather than write over it.
  if (fileio::HasFormatExtension("mopac-archive", model::CurrentFile))
    (void)saveAsPrompt();
  else
    (void)saveUnderCurrentName();
  m_main.UpdateRecentFileMenu();
}

void FileCommandGroup::FormDropFiles(const std::vector<std::string>& files) {
  // The shell's drop message carries at most MAX_PATH characters per name.
  constexpr std::size_t kMaxDroppedPath = 260;
  bool read = false;
  for (const std::string& file : files) {
    if (!askToSaveChanges(false)) break;
    read = readAndRemember(*m_main.viewGroup.Panel1, file.substr(0, kMaxDroppedPath)) || read;
  }
  if (files.empty()) return;
  m_main.UpdateRecentFileMenu();
  // The last file read is the one on show.
  if (read)
    m_main.finishArrival(kOpened);
  else
    m_main.RedrawMainView();
}

void FileCommandGroup::N3DviewClick() {
  // In an orbital mode the viewer shows the plot's surfaces; the molecule's scene written over
  // them would hide them.
  if (const std::string surfaces = m_main.qmGroup.exportOrbitalScene(); !surfaces.empty()) {
    startProgram({model::AppPath + "sentrel", {surfaces}});
    return;
  }
  model::SplitCurrentFile();
  const std::string scene = model::CurrentFolder + "/quorva_temp.gld";
  fileio::saveWorkingSettings(model::workingSettingsFile());
  // A cell is written in the molecule's own frame: the view's turn is undone first and the
  // picture drawn again after.
  const bool cell = model::Store().TranslationVectorCount > 0;
  if (cell) {
    model::CalcViewAngles();
    model::UnrotateMolecule();
    model::ResetViewFrame();
  }
  fileio::SaveMLD(scene, model::CurrentFileName);
  startProgram({model::AppPath + "sentrel", {scene}});
  if (cell) m_main.RedrawMainView();
}

void FileCommandGroup::jmolClick() {
  const std::string& jmol = model::JmolPath;
  if (jmol.empty() || fs::is_directory(jmol) || !model::FileExists(jmol)) {
    ui::ShowMessage(jmol + " Nothing");
    return;
  }
  const fs::path jmolFolder = fs::path(jmol).parent_path();
  if (model::LowerCase(model::GetBaseName(jmol)) != "jmol") {
    std::error_code ec;
    const fs::path data = fs::current_path(ec) / "atoms.data";
    if (!fs::exists(data)) {
      try {
        model::CopyFileReplacing((jmolFolder / "atoms.data").string(), data.string());
      } catch (const model::FileError&) {
        // Jmol starts without the suite's element data and shows its own colours.
      }
    }
    startProgram({jmol, {}, jmolFolder});
    return;
  }
  std::string file;
  {
    const WithoutDipoleArrow plain;
    // The MDL mol file counts atoms in three digits; larger molecules go as PDB.
    if (model::Store().AtomCount < 1000) {
      file = (fs::path(model::StackPath) / "quorva_temp.mol").string();
      fileio::SaveMDLMol(file);
    } else {
      file = (fs::path(model::StackPath) / "quorva_temp.pdb").string();
      fileio::savepdb(file);
    }
  }
  model::WriteDebugLog("\"" + jmol + "\" \"" + file + "\"");
  // Jmol finds its own files relative to its folder; ours stays where it was.
  startProgram({jmol, {file}, jmolFolder});
}

void FileCommandGroup::MercuryClick() {
  model::SplitCurrentFile();
  const std::string file =
      // Mercury is handed a CIF only; for anything else it opens empty.
      fileio::HasPrimaryExtension("cif", model::CurrentFile) ? model::CurrentFile : std::string();
  if (!model::FileExists(model::MercuryPath)) {
    ui::ShowMessage(model::MercuryPath + " Nothing");
    return;
  }
  startProgram({model::MercuryPath, {file}});
}

void FileCommandGroup::chimeViewClick() {
  // No browser plug-in here: the mol file opens in the desktop's program for it.
  std::error_code ec;
  const std::string file = (fs::current_path(ec) / "temp.mol").string();
  fileio::SaveMDLMol(file);
  if (!model::FileExists(file)) {
    ui::ShowMessage("MolFile(*.mol) not found");
    return;
  }
  platform::shellOpen(file);
}

void FileCommandGroup::jobmanagerClick() {
  startProgram({model::AppPath + "dowmark", {model::kJobManagerStartWord}}, "JM");
}

}  // namespace mainwindow
