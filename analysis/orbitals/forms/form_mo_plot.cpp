#include "analysis/orbitals/forms/form_mo_plot.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "analysis/cubegen/coefficient_file.h"
#include "analysis/cubegen/plot_request.h"
#include "analysis/orbitals/calcomp_plot.h"
#include "analysis/orbitals/fchk_reader.h"
#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/mo_plot_host.h"
#include "analysis/orbitals/forms/orbital_imports.h"
#include "analysis/orbitals/forms/plot_molecule.h"
#include "analysis/orbitals/jmol_script.h"
#include "analysis/orbitals/mo_plot_files.h"
#include "analysis/orbitals/mo_plot_modes.h"
#include "analysis/orbitals/molecule_vrml.h"
#include "analysis/orbitals/punch_cubes.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/plot_files.h"
#include "fileio/atomic_file.h"
#include "fileio/engine_table.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/field_checks.h"
#include "model/file_reader.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/text_tokens.h"
#include "model/undo_redo.h"
#include "model/user_folder.h"
#include "model/view_frame.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "tools/grid/mirtolk.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/failure_box.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace orbitals {

namespace fs = std::filesystem;

// One host for the process: the main window fills its slots when it installs the plot window.
MoPlotHost& moPlotHost() {
  static MoPlotHost host;
  return host;
}

namespace {

using ui::Kind;

// NWChem's DPLOT grids the orbitals and the density from the saved vectors; the surface and
// both potentials come from openCubegen, since DPLOT has no potential to give.
bool nwchemGridsKind(const std::string& kind) {
  return kind != "Surface" && kind != "ESP2" && kind != "ESP";
}

constexpr const char* kSurfaceStyles[] = {"Mesh", "Solid", "Smooth"};
constexpr const char* kTransparencies[] = {"0.0", "0.2", "0.4", "0.6"};
constexpr const char* kCombinations[] = {"", "map", "subtract", "sub 2", "add"};
constexpr const char* kDensityTypes[] = {"", "MP2", "CI", "QCI"};
// The marks of an engine's orbital import: with one set, MoPlot writes for008b as well.
constexpr const char* kEngineMarks[] = {"impMopacMO", "impGaussMO", "impNWchemMO", "impGamessMO",
                                        "cndosSpec"};
// The marks closing clears; the NWChem import keeps its own.
constexpr const char* kClosedMarks[] = {"impMopacMO", "impGaussMO", "cndosSpec", "impGamessMO",
                                        "impCube"};
// Any of these set means a plot is shown, so VRML export takes its isosurface, not the bare
// molecule.
constexpr const char* kSceneMarks[] = {"impMopacMO",  "impGamessMO", "impGaussMO",
                                       "impNWchemMO", "cndosSpec",   "impCube"};

const ui::Row kRows[] = {
    {Kind::Label, "LabelMOFile", "", {8, 4, 330, 30}},
    {Kind::CheckBox, "savecube", "", {8, 38, 90, 17}, "Save Cube"},
    {Kind::CheckBox, "cubegen", "", {104, 38, 90, 17}, "Cubegen", {}, ui::kChecked},
    // Shown only once a cube plot came from cubegen or a combined surface: the way back.
    {Kind::Button, "goCubegen", "", {260, 34, 70, 23}, "Cubegen", {}, ui::kHidden},
    {Kind::Label, "LabelKind", "", {8, 64, 40, 16}, "Kind"},
    {Kind::ComboBox, "kindCombo1", "", {56, 62, 110, 21}},
    {Kind::ComboBox, "typeCombo", "", {172, 62, 60, 21}, "", kDensityTypes},
    {Kind::Edit, "cubekind", "", {238, 62, 92, 21}, "MO=HOMO"},
    {Kind::Label, "LabelNumMO", "", {8, 92, 40, 16}, "MO #"},
    {Kind::Edit, "EditNumMO", "", {56, 90, 60, 21}, "0"},
    {Kind::ScrollBar, "VScrollNumMO", "", {118, 86, 17, 30}},
    {Kind::RadioButton, "alphabeta_1", "", {144, 92, 55, 17}, "alpha", {}, ui::kChecked},
    {Kind::RadioButton, "alphabeta_2", "", {200, 92, 55, 17}, "beta"},
    {Kind::Label, "Labellevel", "", {252, 92, 40, 16}, "Level"},
    {Kind::Button, "eigenv", "", {252, 110, 58, 23}, "Energy"},
    {Kind::Label, "LabelIso", "", {8, 122, 40, 16}, "Iso"},
    {Kind::Edit, "EditIso", "", {56, 120, 60, 21}, "0.03"},
    {Kind::Label, "LabelScale", "", {124, 122, 40, 16}, "Scale"},
    {Kind::Edit, "EditScale", "", {168, 120, 50, 21}, "1.5"},
    {Kind::Label, "LabelPoints", "", {8, 150, 40, 16}, "Points"},
    {Kind::Edit, "EditPoints", "", {56, 148, 60, 21}, "50"},
    {Kind::ComboBox, "MOFlag", "", {124, 148, 70, 21}, "Mesh", kSurfaceStyles, ui::kDropDownList},
    {Kind::ComboBox, "transp1", "", {200, 148, 50, 21}, "0.4", kTransparencies},
    {Kind::CheckBox, "contour", "", {8, 176, 100, 17}, "Contour Map"},
    {Kind::CheckBox, "CheckBoxBoundary", "", {112, 176, 80, 17}, "Boundary"},
    {Kind::Edit, "EditCube1", "", {8, 202, 248, 21}},
    {Kind::Button, "BrowseCube1", "", {262, 200, 60, 23}, "Browse"},
    {Kind::Label, "LabelMap", "", {8, 232, 40, 16}, "Map"},
    {Kind::Edit, "EditCube2", "", {56, 230, 140, 21}},
    {Kind::ComboBox, "cubCombo", "", {200, 230, 56, 21}, "map", kCombinations},
    {Kind::Button, "BrowseCube2", "", {262, 228, 60, 23}, "Browse"},
    {Kind::CheckBox, "CheckABS", "", {8, 260, 50, 17}, "ABS"},
    {Kind::Label, "LabelMin", "", {64, 260, 26, 16}, "Min"},
    {Kind::Edit, "EditMin", "", {92, 258, 60, 21}, "-999"},
    {Kind::Label, "LabelMax", "", {160, 260, 26, 16}, "Max"},
    {Kind::Edit, "EditMax", "", {188, 258, 60, 21}, "999"},
    // The view angles in degrees MoPlot hands on; the main window writes them after a rotation.
    {Kind::Edit, "EditRotX", "", {0, 0, 10, 21}, "1", {}, ui::kHidden},
    {Kind::Edit, "EditRotY", "", {0, 0, 10, 21}, "1", {}, ui::kHidden},
    {Kind::Edit, "EditRotZ", "", {0, 0, 10, 21}, "1", {}, ui::kHidden},
    // Holds the output's file name while a combined surface is shown, for "back".
    {Kind::Label, "fnftlabel", "", {0, 0, 10, 16}, "", {}, ui::kHidden},
    {Kind::Label, "LabelESP2MO", "", {8, 286, 320, 16}},
    {Kind::Button, "Button2D", "", {8, 306, 60, 25}, "2D"},
    {Kind::Button, "Button3D", "", {72, 306, 60, 25}, "3D"},
    {Kind::Button, "vrml", "", {136, 306, 60, 25}, "VRML"},
    {Kind::Button, "Jmol", "", {200, 306, 60, 25}, "Jmol"},
    {Kind::Label, "LabelMsg", "", {8, 336, 320, 16}},
};

const ui::MenuRow kMenu[] = {
    {"", "File1", "File(&F)", "", 0},
    {"File1", "Open1", "Open", "", 0},
    {"File1", "Exit1", "Exit", "", 0},
};

std::string inWork(const char* name) {
  return (fs::path(TFormMOPlot::workingFolder()) / name).string();
}

void removeFile(const std::string& path) {
  std::error_code ignored;  // absent is as good as removed
  fs::remove(path, ignored);
}

// The old target goes even when `from` is missing, so a stale file never passes for a new one.
void replaceFile(const std::string& from, const std::string& to) {
  removeFile(to);
  std::error_code ec;
  fs::rename(from, to, ec);
}

// Throws model::FileError; an old `to` stays whole.
void copyOver(const std::string& from, const std::string& to) {
  model::CopyFileReplacing(from, to);
}

// The grid and plot tools lie in the program folder.
std::string program(const char* name) {
  return model::AppPath + name;
}

bool programExists(const char* name) {
  return platform::findProgram(program(name)).has_value();
}

// "not available", with the reason when it is the grid generator missing from the program
// folder: every engine's orbitals but NWChem's saved vectors are gridded by openCubegen.
std::string notAvailable() {
  if (programExists("openCubegen")) return "not available";
  return "not available: " + program("openCubegen") +
         " not found: an engine's orbitals are gridded by it, in the program folder";
}

std::string currentFile() {
  const MoPlotHost& host = moPlotHost();
  return host.currentFile ? host.currentFile() : std::string();
}

std::string currentFolder() {
  return model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(currentFile()));
}

std::string firstLineOf(const std::string& path) {
  model::TFileReader in(path);
  std::string line;
  (void)in.line_input(line);
  return model::Trim(line);
}

double hostValue(const std::function<double()>& f, double fallback) {
  return f ? f() : fallback;
}

}  // namespace

TFormMOPlot::TFormMOPlot() : ui::Form("FormMOPlot", "MO Plot") {
  ui::Build(*this, kRows);
  QV_BIND(LabelMOFile);
  QV_BIND(LabelESP2MO);
  QV_BIND(LabelMsg);
  QV_BIND(fnftlabel);
  QV_BIND(savecube);
  QV_BIND(cubegen);
  QV_BIND(contour);
  QV_BIND(CheckBoxBoundary);
  QV_BIND(CheckABS);
  QV_BIND(MOFlag);
  QV_BIND(transp1);
  QV_BIND(cubCombo);
  QV_BIND(kindCombo1);
  QV_BIND(typeCombo);
  QV_BIND(EditCube1);
  QV_BIND(EditCube2);
  QV_BIND(EditMin);
  QV_BIND(EditMax);
  QV_BIND(cubekind);
  QV_BIND(EditNumMO);
  QV_BIND(EditIso);
  QV_BIND(EditScale);
  QV_BIND(EditPoints);
  QV_BIND(EditRotX);
  QV_BIND(EditRotY);
  QV_BIND(EditRotZ);
  QV_BIND(alphabeta_1);
  QV_BIND(alphabeta_2);
  QV_BIND(VScrollNumMO);
  QV_BIND(goCubegen);
  QV_BIND(Button2D);
  QV_BIND(Button3D);
  QV_BIND(vrml);
  QV_BIND(eigenv);
  QV_BIND(Jmol);
  kindCombo1->SetText("MO");
  MOFlag->SetItemIndex(0);
  VScrollNumMO->SetOrientation(ui::TOrientation::Vertical);
  if (model::Language == "JP") {
    find<ui::Button>("BrowseCube1").SetCaption("参照");
    find<ui::Button>("BrowseCube2").SetCaption("参照");
  }
  auto& menu = add<ui::MainMenu>("MainMenu1");
  SetMenu(&menu);
  ui::BuildMenu(menu, kMenu,
                {{"Open1", [this] { reopenSourceClick(); }}, {"Exit1", [this] { Close(); }}});
  // 110 below the buttons' top, counted on the outer window, ends the client under the message.
  SetClientHeight(Button3D->Top() + 110 - ui::kFrameHeight - ui::kMenuBarHeight);
  SetWidth(find<ui::Button>("BrowseCube1").Left() + 70);

  // The cube kind and default cube name follow every change of kind, orbital, type and spin.
  ui::OnChange(*this, {"EditNumMO", "kindCombo1", "typeCombo"}, [this] { UpdateCubeKind(); });
  ui::OnClick(*this, {"alphabeta_1", "alphabeta_2"}, [this] { UpdateCubeKind(); });
  // The bar's top is the highest orbital, so its position counts down from the maximum.
  ui::OnChange(*this, {"VScrollNumMO"}, [this] {
    EditNumMO->SetText(
        std::to_string(orbitalOfPosition(VScrollNumMO->Max(), VScrollNumMO->Position())));
  });
  ui::OnClick(*this, "Button2D", [this] { button2DClick(); });
  ui::OnClick(*this, "Button3D", [this] { button3DClick(); });
  ui::OnClick(*this, "vrml", [this] { vrmlClick(); });
  ui::OnClick(*this, "eigenv", [this] { eigenvClick(); });
  ui::OnClick(*this, "Jmol", [this] { Jmolscript("Jmol Script"); });
  ui::OnClick(*this, "goCubegen", [this] { goCubegenClick(); });
  ui::OnClick(*this, "BrowseCube1", [this] { reopenSourceClick(); });
  ui::OnClick(*this, "BrowseCube2", [this] { browseCube2Click(); });
  // Opening brings up the energy levels (when the file gave any) and clears the last run's
  // message.
  ui::OnShow(*this, [this] {
    eigenvClick();
    LabelMsg->SetCaption("");
  });
  ui::OnClose(*this, [this] { closePlot(); });
  ui::OnClick(*this, [this] {
    if (Caption() == "Cube Plot") PlaceEnergyLevelWindow();
  });
}

// The tools read and write their fixed-name files in the process's current folder.
std::string TFormMOPlot::workingFolder() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? std::string(".") : here.string();
}

bool TFormMOPlot::checked(const char* item) const {
  const MoPlotHost& host = moPlotHost();
  return host.menuChecked && host.menuChecked(item);
}

void TFormMOPlot::setChecked(const char* item, bool on) const {
  const MoPlotHost& host = moPlotHost();
  if (host.setMenuChecked) host.setMenuChecked(item, on);
}

bool TFormMOPlot::engineMarkSet() const {
  return std::any_of(std::begin(kEngineMarks), std::end(kEngineMarks),
                     [this](const char* m) { return checked(m); });
}

// A missing tool is only logged here; the buttons report the output it did not write.
bool TFormMOPlot::runTool(const char* name) {
  if (!programExists(name)) {
    model::WriteDebugLog(program(name) + " not found");
    return false;
  }
  // Quoted, since the program folder may hold blanks.
  const std::string command = "\"" + program(name) + "\"";
  ui::ShowingFailure<platform::StartError>([&command] { model::ExecAndWait(command, 0, 0); });
  return true;
}

void TFormMOPlot::refuseAsMirtolkDid(const std::string& cube) {
  std::string reason = grid::mirtolkRefusal(workingFolder());
  // mirtolk speaks of its scratch copy; the user chose the cube under its own name.
  if (!cube.empty())
    for (std::size_t at = reason.find("quorva_temp.cube"); at != std::string::npos;
         at = reason.find("quorva_temp.cube", at + cube.size()))
      reason.replace(at, std::string("quorva_temp.cube").size(), cube);
  if (!reason.empty()) throw std::runtime_error(reason);
}

void TFormMOPlot::cubePlot() {
  // A grid left by an earlier plot must not pass for mirtolk's output.
  removeFile(inWork("for017"));
  // mirtolk turns quorva_temp.cube into the grid for017 and the plot inputs for009 and for010.
  (void)runTool("mirtolk");
  // Hidden, it tells only by what it leaves: without a grid the molecule below would be read
  // from no file, or from an earlier plot's.
  if (!model::FileExists(inWork("for017"))) refuseAsMirtolkDid(model::Store().MoPlotFile);
  LoadPlotMolecule();
  const MoPlotHost& host = moPlotHost();
  // The plotted file is the molecule's file from now on.
  if (host.setCurrentFile) host.setCurrentFile(model::Store().MoPlotFile);
  model::Store().MoleculeChanged = 0;
  model::ClearUndoRedo();
  if (host.showPlotMolecule) {
    host.showPlotMolecule();
  } else {
    model::MakeBonds(0, 1);
    model::CenterMolecule(0);
    model::SaveAtom1Anchor();
  }
  model::ResetPlotFrame();
  // A cube brings no orbital summary: an import's own one is kept, else the summary's readers get
  // this placeholder.
  if (!model::FileExists(inWork("mo_preplot1.txt")))
    fileio::writeFileAtomically(inWork("mo_preplot1.txt"), " 1, 2 \r\n");
}

void TFormMOPlot::LoadPlotMolecule() {
  const std::optional<std::vector<qm::PlotAtom>> atoms = qm::readPlotMolecule(workingFolder());
  if (atoms) storePlotMolecule(*atoms);
}

void TFormMOPlot::FormSet(const std::string& caption) {
  model::WriteDebugLog("FormMOPlot_set mofile " + model::Store().MoPlotFile + " " + caption);
  const bool gaussian = model::FileExists(model::GaussianProgramPath);
  // cubegen comes with Gaussian: without the Gaussian program the box cannot stay checked.
  cubegen->SetEnabled(gaussian);
  if (!gaussian) cubegen->SetChecked(false);
  // Each mode has its own list of kinds. Emptying the list empties the text too, which would
  // leave the next source of the same mode without a kind to plot: the kind chosen stays when
  // the new list has it, else the list's first kind is taken.
  const std::string kind = kindCombo1->Text();
  kindCombo1->Items().Clear();
  LabelESP2MO->SetCaption("");
  for (const char* name : shownControls(caption)) find<ui::Control>(name).Show();
  for (const char* name : hiddenControls(caption)) find<ui::Control>(name).Hide();
  for (const char* item : kindItems(caption)) kindCombo1->Items().Add(item);
  if (kindCombo1->Items().Count() > 0)
    kindCombo1->SetText(kindCombo1->Items().IndexOf(kind) >= 0 ? kind : kindCombo1->Items()[0]);
  const model::MoleculeStore& s = model::Store();
  if (caption == "Cube Plot" || caption == "Cube Plot2") {
    Button2D->SetCaption("2D");
    // "Cube Plot2" is the plot of a cube cubegen just made: file label and cube name stay as set.
    if (caption == "Cube Plot") {
      LabelMOFile->SetCaption(s.MoPlotFile);
      EditCube1->SetText(model::ExtractFileName(s.MoPlotFile));
    }
  } else if (caption == "MO Plot") {
    // Energies exist only when the import read them (MoFirstAlpha is then set).
    eigenv->SetVisible(s.MoFirstAlpha > 0);
    find<ui::Label>("Labellevel").SetVisible(s.MoFirstAlpha > 0);
    if (s.MoOpenShell == 1) {
      alphabeta_1->Show();
      alphabeta_2->Show();
    }
    EditCube2->SetText("");
    // Jmol reads orbitals from only some outputs, told by the extension and the run's keywords.
    Jmol->SetVisible(fileio::JmolReadsOrbitals(model::GetExtension(s.MoPlotFile), qm::KeywordText));
    Button2D->SetCaption("2D");
  } else if (caption == "Cubegen") {
    if (s.MoOpenShell == 1) {
      alphabeta_1->Show();
      alphabeta_2->Show();
    }
    // In cubegen mode this button makes the cube rather than a map.
    Button2D->SetCaption("Cube");
  }
}

bool TFormMOPlot::mapDrawn() {
  std::error_code ignored;
  return fs::is_regular_file(fs::path(workingFolder()) / "calcomp.txt", ignored);
}

void TFormMOPlot::showSource(const std::string& caption, const std::string& mode, bool orbitals) {
  // The map of the source before is no map of this one.
  std::error_code ignored;
  fs::remove(fs::path(workingFolder()) / "calcomp.txt", ignored);
  if (orbitals) {
    try {
      ShowSet();
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
    }
  }
  SetCaption(caption);
  FormSet(mode);
  Show();
}

void TFormMOPlot::ShowSet() {
  const model::MoleculeStore& s0 = model::Store();
  model::WriteDebugLog("FormMOPlotShowSet " + std::to_string(s0.MoOpenShell));
  LabelMsg->SetCaption("");
  alphabeta_1->SetChecked(true);
  // The import's mo_preplot1.txt gives the HOMO and the orbital bar's range.
  const OrbitalSummary summary = summarize(qm::readPreplot(workingFolder()));
  model::MoleculeStore& s = model::Store();
  s.MoHomo = summary.homo;
  VScrollNumMO->SetSmallChange(1);
  VScrollNumMO->SetRange(1, summary.scrollMax);
  VScrollNumMO->SetPosition(summary.scrollPosition);
  for (const char* name : {"LabelNumMO", "EditNumMO", "VScrollNumMO"})
    find<ui::Control>(name).Show();
  goCubegen->Hide();
  LabelMOFile->SetCaption(s.MoHomo != 0 ? s.MoPlotFile + "\r\nHOMO :" + std::to_string(s.MoHomo) +
                                              "   LUMO :" + std::to_string(summary.lumo)
                                        : s.MoPlotFile);
  alphabeta_1->SetVisible(s.MoOpenShell != 0);
  alphabeta_2->SetVisible(s.MoOpenShell != 0);
  if (s.MoOpenShell != 0) alphabeta_1->SetChecked(true);
  EditNumMO->SetText(std::to_string(s.MoHomo));
  // The scale last plotted with carries over to the next file.
  EditScale->SetText(model::FloatToStrDot(moScale));
  UpdateCubeKind();
}

void TFormMOPlot::UpdateCubeKind() {
  CubeKindInput in;
  in.kind = kindCombo1->Text();
  in.orbitalText = EditNumMO->Text();
  in.type = typeCombo->Text();
  in.beta = alphabeta_2->Checked();
  in.openShell = model::Store().MoOpenShell;
  in.betaOffset = model::Store().MoBetaOffset;
  in.baseName = model::GetBaseName(model::Store().MoPlotFile);
  const CubeKind k = orbitals::UpdateCubeKind(in);
  if (!k.button3DCaption.empty()) {
    Button3D->SetCaption(k.button3DCaption);
    Button2D->SetVisible(k.button2DVisible);
  }
  cubekind->SetText(k.cubekind);
  EditCube1->SetText(k.cubeName);
}

void TFormMOPlot::pun2cube(const std::string& fileN, const std::string& MOfile) {
  (void)orbitals::pun2cube(fileN, MOfile, workingFolder(), model::GamessProgramPath);
}

void TFormMOPlot::MakePlotData() {
  // Checked before any file is removed or tool run, so a typo costs no plot.
  if (const auto invalid = model::InvalidFloat(EditScale->Text(), "scale")) {
    ui::ShowMessage(*invalid);
    return;
  }
  moScale = model::StrToFloat(EditScale->Text());
  const std::string caption = Caption();
  const std::string mark = modeMarkOf(caption);
  // The mark makes the main view's redraw draw this mode's map.
  if (!mark.empty()) setChecked(mark.c_str(), true);
  // A cube plot writes no for008b; one left by an engine plot must not be read in its place.
  if (caption == "Cube Plot") removeFile(inWork("for008b"));
  if (caption == "Cubegen") {
    const std::string cube = EditCube1->Text();
    const std::string cubePath = (fs::path(workingFolder()) / cube).string();
    // What cubegen and mirtolk will write goes first, so a failed run cannot leave an old cube to
    // be plotted.
    removeFile(cubePath);
    removeFile(inWork("quorva_temp.cube"));
    removeFile(inWork("for010"));
    if (cubegen->Checked()) {
      const std::vector<std::string> args =
          cubegenArguments(cubekind->Text(), model::Store().MoPlotFile, cube, EditPoints->Text());
      model::WriteDebugLog(cubegenCommandLine(args));
      if (!model::FileExists(model::GaussianProgramPath)) return;
      const fs::path folder = fs::path(model::GaussianProgramPath).parent_path();
      try {
        platform::WaitOptions wait;
        // The windows keep painting while cubegen runs; its console shows its progress.
        wait.onTick = [] { model::ProcessMessages(); };
        wait.console = platform::Console::Shown;
        (void)platform::startAndWait(
            platform::ProcessSpec((folder / "cubegen").string(), args, workingFolder()), wait);
      } catch (const platform::StartError& e) {
        ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
        return;
      }
    } else {
      RunCubegenPlot();
      // The generator's cube goes under the name the window gives it.
      if (!model::FileExists(inWork("quorva_temp.cube"))) return;
      replaceFile(inWork("quorva_temp.cube"), cubePath);
    }
    if (!model::FileExists(cubePath)) {
      ui::ShowMessage(cubePath + " not found");
      return;
    }
    // mirtolk reads only quorva_temp.cube; the cube under its own name stays for the user.
    copyOver(cubePath, inWork("quorva_temp.cube"));
    setChecked("impCube", false);
    try {
      cubePlot();
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
      return;
    }
    // The new cube is shown as a cube plot, with goCubegen the way back to cubegen. The second
    // call, now under the cube plot's caption, draws its map; a cube holds one orbital, so the
    // orbital bar goes.
    SetCaption("Cube Plot");
    FormSet("Cube Plot2");
    goCubegen->Show();
    goCubegen->SetCaption("Cubegen");
    VScrollNumMO->Hide();
    MakePlotData();
    setChecked("impCube", false);
    alphabeta_1->Hide();
    alphabeta_2->Hide();
    return;
  }
  model::CalcPlotFrameAngles();
  model::MoleculeStore& s = model::Store();
  if (std::fabs(s.ViewAngleX) < 0.0001 && std::fabs(s.ViewAngleY) < 0.0001 &&
      std::fabs(s.ViewAngleZ) < 0.0001) {
    s.ViewAngleX = 1;
    s.ViewAngleY = 1;
  }
  // The hidden edits carry the view to MoPlot just as the main window's rotation does.
  EditRotX->SetText(model::FloatToStr(s.ViewAngleX));
  EditRotY->SetText(model::FloatToStr(s.ViewAngleY));
  EditRotZ->SetText(model::FloatToStr(s.ViewAngleZ));
  (void)MoPlot();
}

bool TFormMOPlot::MoPlot() {
  const MoPlotHost& host = moPlotHost();
  const auto cursor = [&](ui::TCursor c) {
    // The map is drawn on the main view, so both windows show the wait.
    if (host.setMainCursor) host.setMainCursor(c);
    SetCursor(c);
  };
  cursor(ui::crHourGlass);
  try {
    ContourJob job;
    job.caption = Caption();
    job.engineMode = engineMarkSet();
    job.orbitalText = EditNumMO->Text();
    job.scaleText = EditScale->Text();
    job.isoText = EditIso->Text();
    job.kind = kindCombo1->Text();
    job.rotX = model::StrToFloatDotDef(EditRotX->Text(), 0);
    job.rotY = model::StrToFloatDotDef(EditRotY->Text(), 0);
    job.rotZ = model::StrToFloatDotDef(EditRotZ->Text(), 0);
    writeContourJob(workingFolder(), job);
    model::Store().MoHomo = qm::readPreplot(workingFolder()).homo;
  } catch (const std::exception& e) {
    cursor(ui::crDefault);
    ui::ShowMessage(e.what());
    return false;
  }
  // phicon, then phi2: they read the b files with for017 and leave the map in calcomp.txt, which
  // the main view's redraw draws through psiPlot.
  (void)runTool("phicon");
  (void)runTool("phi2");
  cursor(ui::crDefault);
  return true;
}

void TFormMOPlot::psiPlot(PlotCanvas& canvas) {
  model::CalcGeometricCentre();
  const model::MoleculeStore& s = model::Store();
  // calcomp.txt holds pen-plotter commands; the map is placed around the molecule's centre.
  drawCalcomp(inWork("calcomp.txt"), plotFrameFor(s.CentreX, s.CentreY), fileio::TextColor, canvas);
}

void TFormMOPlot::button2DClick() {
  const std::string kind = kindCombo1->Text();
  // The surface kinds exist only in 3D.
  if (kind == "ESP2/Surface" || kind == "MO/Surface") return;
  if (model::StrToFloatDotDef(EditScale->Text(), 0) < 1.25) EditScale->SetText("1.25");
  const std::string caption = Caption();
  if (Button2D->Caption() == "2D") {
    // The map is drawn by the two contour programs; without them no map can come.
    for (const char* name : {"phicon", "phi2"}) {
      if (!programExists(name)) {
        ui::ShowMessage(program(name) +
                        " not found: the contour map needs phicon and phi2 in "
                        "the program folder");
        return;
      }
    }
  }
  const bool engine = caption == "Gaussian MO Plot" || caption == "GAMESS MO Plot" ||
                      caption == "CNDO/S MO Plot" || caption == "Mopac MO Plot";
  // Where openCubegen is installed it grids the engine's orbitals itself.
  if (programExists("openCubegen") && Button2D->Caption() == "2D" && engine) {
    setChecked(caption == "Mopac MO Plot" ? "impMopacMO" : "impGaussMO", true);
    RunCubegenPlot();
    if (!model::FileExists(inWork("for017"))) return;
    (void)MoPlot();
    if (moPlotHost().RedrawMainView) moPlotHost().RedrawMainView();
    return;
  }
  if (caption == "NWChem MO Plot") {
    // NWChem grids orbitals and the density itself from the saved .movecs; the surface and the
    // potential need the generator.
    if (!nwchemGridsKind(kind)) {
      setChecked("impMopacMO", true);
      RunCubegenPlot();
      if (!model::FileExists(inWork("for017"))) return;
      (void)MoPlot();
      if (moPlotHost().RedrawMainView) moPlotHost().RedrawMainView();
      return;
    }
    if (!nwchemVectors()) {
      // Without the saved vectors or NWChem itself, openCubegen grids the output's orbitals.
      if (!programExists("openCubegen")) {
        ui::ShowMessage(notAvailable());
        return;
      }
      setChecked("impGaussMO", true);
      RunCubegenPlot();
      if (!model::FileExists(inWork("for017"))) return;
      (void)MoPlot();
      if (moPlotHost().RedrawMainView) moPlotHost().RedrawMainView();
      return;
    }
    setChecked("impGaussMO", true);
    if (!nwchemGrid()) return;
    (void)MoPlot();
  } else {
    m_generatorReported = false;
    MakePlotData();
    // No for017 means no grid reached the plot programs; openCubegen has said why already.
    if (!model::FileExists(inWork("for017"))) {
      if (!m_generatorReported) ui::ShowMessage(notAvailable());
      return;
    }
  }
  // The map itself is drawn by the main view's redraw, not here.
  if (moPlotHost().RedrawMainView) moPlotHost().RedrawMainView();
}

void TFormMOPlot::RunCubegenPlot() {
  const model::MoleculeStore& s = model::Store();
  const std::string caption = Caption();
  const std::string cube = inWork("quorva_temp.cube");
  // A cube or grid an earlier plot left must never pass for this one's.
  removeFile(cube);
  removeFile(inWork("for017"));
  cubegen::PlotRequest r;
  r.caption = caption;
  r.kind = kindCombo1->Text();
  // The density type is offered in the Cubegen mode only.
  if (caption == "Cubegen") r.densityType = model::Trim(typeCombo->Text());
  r.orbitalText = model::Trim(EditNumMO->Text());
  r.beta = alphabeta_2->Checked();
  r.points = static_cast<int>(model::StrToFloatDotDef(EditPoints->Text(), 50));
  // The margin the NWChem grids use as well: the scale plus half an ångström.
  r.margin = model::StrToFloatDotDef(EditScale->Text(), 1.5) + 0.5;
  r.functions = s.nbasis;
  r.homo = s.MoHomo;
  r.homob = s.MoHomoBeta;
  r.openShell = s.MoOpenShell == 1;
  r.fchkFile = s.MoPlotFile;
  try {
    // The grid surrounds the atoms the coefficients belong to.
    if (cubegen::engineOfCaption(caption) == "fchk")
      r.atoms = readFchk(s.MoPlotFile).atoms;
    else
      r.atoms = cubegen::readCoefficientFile(inWork(r.openShell ? "for008alpha" : "for008")).atoms;
    const cubegen::CubegenInput in = cubegen::cubegenRequest(r);
    fileio::writeFileAtomically(inWork(cubegen::kCubegenInputName), cubegenInputText(in));
    LabelMsg->SetCaption("openCubegen: making the grid");
    platform::WaitOptions wait;
    // The windows keep painting while the grid is made.
    wait.onTick = [] { model::ProcessMessages(); };
    const platform::WaitResult done = platform::startAndWait(
        platform::ProcessSpec(program("openCubegen"), {}, workingFolder()), wait);
    LabelMsg->SetCaption("");
    if (done.exitCode != 0 || !model::FileExists(cube)) {
      const std::string reason = inWork(in.errors.c_str());
      m_generatorReported = true;
      ui::ShowMessage(model::FileExists(reason)
                          ? "openCubegen: " + firstLineOf(reason)
                          : "openCubegen ended with code " + std::to_string(done.exitCode) +
                                " and wrote no cube");
      return;
    }
  } catch (const std::exception& e) {
    LabelMsg->SetCaption("");
    m_generatorReported = true;
    ui::ShowMessage(e.what());
    return;
  }
  if (savecube->Checked()) {
    // Kept under the name the kind and orbital give it, beside the output.
    const std::string tag = r.kind == "MO"        ? r.orbitalText
                            : r.kind == "Density" ? "den"
                            : r.kind == "ESP"     ? "esp"
                                                  : r.kind;
    copyOver(cube, inWork((model::GetBaseName(s.MoPlotFile) + "_" + tag + ".cube").c_str()));
  }
  // mirtolk turns the cube into the grid for017 and the plot inputs for009 and for010.
  (void)runTool("mirtolk");
}

void TFormMOPlot::WriteIsosurfaceInput() {
  IsosurfaceParameters p;
  p.contour = contour->Checked();
  p.secondCube = EditCube2->Text();
  p.combine = cubCombo->Text();
  p.boundary = CheckBoxBoundary->Checked();
  const MoPlotHost& host = moPlotHost();
  // The main window's sizes, so the isosurface scene matches the molecule as it is drawn.
  p.zoom = hostValue(host.zoom, 1);
  p.atomRadius = hostValue(host.atomRadius, 1);
  p.stickWidth = hostValue(host.stickWidth, 5);
  p.iso = model::StrToFloatDotDef(EditIso->Text(), 0.03);
  p.transparency = model::StrToFloatDotDef(transp1->Text(), 0.4);
  p.absolute = CheckABS->Checked();
  p.minText = EditMin->Text();
  p.maxText = EditMax->Text();
  // ostrun takes the element radii and colours from atoms1.vrm, its settings from ostrun_prm.txt.
  fileio::writeFileAtomically(inWork("atoms1.vrm"),
                              ostrunElementText(fileio::TextColor, fileio::BondColor));
  fileio::writeFileAtomically(inWork("ostrun_prm.txt"), ostrunParameterText(p));
  LabelMsg->SetCaption("Calculating isosurface.");
  (void)runTool("ostrun");
  // ostrun's first log line says how it went (or why it stopped, such as grids that differ).
  if (model::FileExists(inWork("ostrun_templog.txt")))
    LabelMsg->SetCaption(firstLineOf(inWork("ostrun_templog.txt")));
}

namespace {

void showVrml(const std::string& file) {
  try {
    // The program folder's viewer when installed, else whatever the desktop opens .wrl files with.
    if (programExists("vrmlview"))
      platform::startDetached(platform::ProcessSpec(program("vrmlview"), {file}));
    else
      platform::shellOpen(file);
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  }
}

// The molecule of the store, drawn as the main view's ball-and-stick model would colour it.
VrmlScene moleculeScene(double zoom, double atomRadius, double stickWidth) {
  const model::MoleculeStore& s = model::Store();
  VrmlScene scene;
  scene.scale = 0.7 * zoom;
  scene.stickRadius = stickWidth / 70;
  // The store's atoms count from 1, the scene's from 0.
  for (int i = 1; i <= s.AtomCount; ++i) {
    VrmlAtom a;
    a.x = s.AtomX[i];
    a.y = s.AtomY[i];
    a.z = s.AtomZ[i];
    const int e = s.AtomElement[i];
    // An element outside the table keeps the scene's default radius and colour.
    if (e >= 0 && e <= model::kLastElementIndex) {
      a.radius = model::ElementRadius[e] * atomRadius;
      a.red = model::ElementRGB[1][e] / 255.0;
      a.green = model::ElementRGB[2][e] / 255.0;
      a.blue = model::ElementRGB[3][e] / 255.0;
    }
    scene.atoms.push_back(a);
  }
  for (int b = 1; b <= s.BondCount; ++b) {
    const int i = s.BondAtom1[b], j = s.BondAtom2[b];
    // A bond to an atom the store no longer has is left out.
    if (i >= 1 && j >= 1 && i <= s.AtomCount && j <= s.AtomCount)
      scene.bonds.push_back({i - 1, j - 1});
  }
  return scene;
}

}  // namespace

void TFormMOPlot::ExportVrml(int mode) {
  // With no plot shown, the VRML is the bare molecule, written beside the current file.
  const bool plot = std::any_of(std::begin(kSceneMarks), std::end(kSceneMarks),
                                [this](const char* m) { return checked(m); }) ||
                    Visible();
  std::string wrl;
  try {
    if (plot) {
      const std::string second = model::Trim(EditCube2->Text());
      if (!second.empty()) {
        // mirtolk reads only quorva_temp.cube: the second cube goes through it first into
        // for017.2, then the plot's own cube again into for017, for009 and for010.
        const std::string secondPath = (fs::path(workingFolder()) / second).string();
        if (!model::FileExists(secondPath)) {
          ui::ShowMessage(secondPath + " not found");
          return;
        }
        const std::string first = inWork("quorva_temp.cube");
        const std::string aside = inWork("quorva_first.cube");
        replaceFile(first, aside);
        copyOver(secondPath, first);
        removeFile(inWork("for017"));
        (void)runTool("mirtolk");
        if (!model::FileExists(inWork("for017"))) {
          // Asked while the scratch copy is still the second cube's; then the plot's own cube
          // goes back in its place.
          std::string reason = secondPath + ": mirtolk made no grid of it";
          try {
            refuseAsMirtolkDid(secondPath);
          } catch (const std::runtime_error& e) {
            reason = e.what();
          }
          replaceFile(aside, first);
          throw std::runtime_error(reason);
        }
        replaceFile(inWork("for017"), inWork("for017.2"));
        replaceFile(aside, first);
        (void)runTool("mirtolk");
      }
      removeFile(inWork("temp.wrl"));
      if (model::FileExists(inWork("for017"))) {
        WriteIsosurfaceInput();
      }
      wrl = inWork("temp.wrl");
    } else {
      const MoPlotHost& host = moPlotHost();
      wrl = (fs::path(currentFolder().empty() ? workingFolder() : currentFolder()) / "temp.wrl")
                .string();
      writeMoleculeVrml(wrl, moleculeScene(hostValue(host.zoom, 1), hostValue(host.atomRadius, 1),
                                           hostValue(host.stickWidth, 5)));
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  if (mode != 1) return;
  if (!model::FileExists(wrl)) {
    ui::ShowMessage("VRML File not found");
    return;
  }
  showVrml(wrl);
}

void TFormMOPlot::vrmlClick() {
  // Without the generator, or for a cube plot, the grid comes from the plot files: MakePlotData
  // renews them and the last scene goes, so ExportVrml builds a fresh one.
  if (!programExists("openCubegen") || Caption() == "Cube Plot") {
    MakePlotData();
    removeFile(inWork("quorva_temp.gld"));
    ExportVrml(1);
    return;
  }
  if (!gridFromGenerator()) return;
  WriteIsosurfaceInput();
  showVrml(inWork("temp.wrl"));
}

// NWChem grids its orbitals and density itself from the saved vectors; everything else comes
// from openCubegen. True when for017 holds the new grid.
bool TFormMOPlot::nwchemVectors() const {
  return model::FileExists(model::ChangeFileExt(model::Store().MoPlotFile, ".movecs")) &&
         model::FileExists(model::NWChemProgramPath) && moPlotHost().MakeNWChemCube;
}

bool TFormMOPlot::nwchemGrid() {
  if (!moPlotHost().MakeNWChemCube) return false;
  moPlotHost().MakeNWChemCube();
  if (model::FileExists(inWork("for017"))) return true;
  // The job told already when NWChem made no cube; mirtolk, run hidden, tells nobody.
  if (model::FileExists(inWork("quorva_temp.cube")))
    ui::ShowingFailure<std::runtime_error>(
        [this] { refuseAsMirtolkDid(model::Store().MoPlotFile); });
  return false;
}

bool TFormMOPlot::gridFromGenerator() {
  const std::string kind = kindCombo1->Text();
  if (Caption() == "NWChem MO Plot" && nwchemGridsKind(kind) && nwchemVectors()) {
    return nwchemGrid();
  }
  RunCubegenPlot();
  return model::FileExists(inWork("for017"));
}

std::string TFormMOPlot::title() const {
  std::string t = "MO #" + EditNumMO->Text();
  // Open-shell plots name the spin, since both spins share the orbital numbers.
  if (model::Store().MoOpenShell == 1) t += alphabeta_1->Checked() ? "(alpha)" : "(beta)";
  return t;
}

void TFormMOPlot::finishSceneAndShow(const std::string& fileName) {
  SceneHead head;
  head.fileName = fileName;
  head.title = LabelESP2MO->Caption();
  head.isoText = EditIso->Text();
  head.contour = contour->Checked();
  head.surfaceStyle = MOFlag->Text();
  head.boundary = CheckBoxBoundary->Checked();
  try {
    // The head goes in front of the scene ostrun wrote, for the viewer sentrel.
    finishScene(workingFolder(), head);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  startViewer(inWork("quorva_temp.gld"));
}

void TFormMOPlot::startViewer(const std::string& scene) {
  try {
    platform::startDetached(platform::ProcessSpec(program("sentrel"), {scene}));
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  }
}

// A surface coloured by an orbital or by the potential: the surface's own cube is made
// first, then the colouring cube, and the pair is shown as a cube plot. The generators read
// the kind from kindCombo1, so it is switched for each cube and then put back.
void TFormMOPlot::combinedSurface(const std::string& secondKind, const std::string& secondCube) {
  const std::string kind = kindCombo1->Text();
  const std::string output = model::Store().MoPlotFile;
  const std::string remembered = model::ExtractFileName(output);
  const std::string orbital = EditNumMO->Text();
  const std::string surface = inWork("quorva_surf.cube");
  // Each cube is the generator's new one, never one an earlier plot left.
  removeFile(inWork("quorva_temp.cube"));
  kindCombo1->SetText("Surface");
  RunCubegenPlot();
  if (!model::FileExists(inWork("quorva_temp.cube"))) {
    kindCombo1->SetText(kind);
    return;
  }
  replaceFile(inWork("quorva_temp.cube"), surface);
  kindCombo1->SetText(secondKind);
  removeFile(inWork("quorva_temp.cube"));
  if (secondKind == "MO" && Caption() == "NWChem MO Plot" && nwchemVectors())
    (void)nwchemGrid();
  else
    RunCubegenPlot();
  kindCombo1->SetText(kind);
  if (!model::FileExists(inWork("quorva_temp.cube"))) return;
  replaceFile(inWork("quorva_temp.cube"), inWork(secondCube.c_str()));
  // The surface becomes a cube plot coloured by the second cube; "back" returns to the output.
  Close();
  // The cube plot makes the surface the current file once it is loaded.
  // The surface is the window's scratch cube: what is said of it is said of the output.
  impCubeC(*this, surface, output);
  EditCube2->SetText(secondCube);
  goCubegen->Show();
  goCubegen->SetCaption("back");
  fnftlabel->SetCaption(remembered);
  LabelESP2MO->SetCaption(secondKind == "MO" ? "MO #" + orbital + "/Surface" : "ESP2/Surface");
  Button3D->SetCaption("3D");
}

void TFormMOPlot::button3DClick() {
  // MakePlotData sets the mode's mark for its own plot; the user's marks come back at the end.
  bool marks[std::size(kSceneMarks)];
  for (std::size_t i = 0; i < std::size(kSceneMarks); ++i) marks[i] = checked(kSceneMarks[i]);
  const std::string caption = Caption();
  const std::string kind = kindCombo1->Text();
  const std::string plotName = model::ExtractFileName(model::Store().MoPlotFile);
  const bool nwchem = caption == "NWChem MO Plot";
  const bool engine = caption == "Gaussian MO Plot" || caption == "GAMESS MO Plot" ||
                      caption == "CNDO/S MO Plot" || caption == "Mopac MO Plot";
  // NWChem's output is gridded by NWChem from its vectors, else by openCubegen like the others.
  if ((programExists("openCubegen") && (engine || nwchem)) || (nwchem && nwchemVectors())) {
    if (kind == "ESP2/Surface" || kind == "MO/Surface") {
      combinedSurface(kind == "MO/Surface" ? "MO" : "ESP2",
                      kind == "MO/Surface" ? "quorva_mo.cube" : "quorva_esp2.cube");
      return;
    }
    if (!gridFromGenerator()) return;
    WriteIsosurfaceInput();
    if (caption.find("MO Plot") != std::string::npos)
      LabelESP2MO->SetCaption(kind == "MO" ? title() : kind);
    finishSceneAndShow(plotName);
    return;
  }
  if (model::Store().MoOpenShell == 1) {
    // An open-shell import leaves each spin's orbitals aside; the chosen spin becomes for008.
    const std::string spin = inWork(alphabeta_1->Checked() ? "for008alpha" : "for008beta");
    removeFile(inWork("for008"));
    if (model::FileExists(spin)) copyOver(spin, inWork("for008"));
  }
  MakePlotData();
  removeFile(inWork("quorva_temp.gld"));
  // Only the scene file is wanted for the viewer; ostrun's VRML is not shown here.
  ExportVrml(0);
  removeFile(inWork("temp.wrl"));
  for (std::size_t i = 0; i < std::size(kSceneMarks); ++i) setChecked(kSceneMarks[i], marks[i]);
  if (!model::FileExists(inWork("for017")) || !model::FileExists(inWork("quorva_temp.gld"))) {
    ui::ShowMessage(notAvailable());
    return;
  }
  try {
    // sentrel reads the element and settings file, so this instance's settings go out first.
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  if (caption.find("MO Plot") != std::string::npos) LabelESP2MO->SetCaption(title());
  finishSceneAndShow(model::ExtractFileName(currentFile()));
}

void TFormMOPlot::eigenvClick() {
  const model::MoleculeStore& s = model::Store();
  if (s.MoFirstAlpha == 0 || !FormEnergyLevel) return;
  TFormEnergyLevel& e = *FormEnergyLevel;
  // Closed and shown again, so it comes up in front even when it was open; what it shows is
  // its own before it shows.
  if (e.Visible()) e.Close();
  e.FillEnergyLevelLists();
  if (s.MoFirstBeta > 0) {
    e.Label1->SetCaption("Alpha(" + std::to_string(s.MoHomo) + ")");
    e.Label2->SetCaption("Beta(" + std::to_string(s.MoHomoBeta) + ")");
    // Alpha and beta lists side by side need the wider window.
    e.SetWidth(380);
  } else {
    e.Label1->SetCaption("HOMO=" + std::to_string(s.MoHomo));
    e.Label2->SetCaption("");
    e.SetWidth(260);
  }
  e.FormResize();
  // The list runs from the highest orbital down, so a line is counted from MoLastAlpha.
  const int homoLine = s.MoLastAlpha - s.MoHomo;
  if (homoLine >= 0 && homoLine < e.Alpha->Items().Count()) e.Alpha->SetItemIndex(homoLine);
  // Each file starts at the bars' first zoom, unshifted.
  e.ScaleBar->SetPosition(20);
  e.ShiftBar->SetPosition(0);
  e.Show();
  e.drawLevel();
}

void TFormMOPlot::PlaceEnergyLevelWindow() {
  if (!FormEnergyLevel) return;
  // Left of this window and a little higher, so both stay in sight.
  FormEnergyLevel->SetBounds(Left() - FormEnergyLevel->Width(), Top() - 70,
                             FormEnergyLevel->Width(), FormEnergyLevel->Height());
  FormEnergyLevel->Show();
}

void TFormMOPlot::Jmolscript(const std::string& labelText) {
  if (!FormJmolScript) return;
  TFormJmolScript& j = *FormJmolScript;
  j.Label1->SetCaption(model::Language == "JP"
                           ? labelText
                           : "not available in this version\r\nYou can draw with Jmol.");
  j.Memo1->Lines().Assign(
      JmolScriptLines(model::Store().MoPlotFile, EditIso->Text(), EditNumMO->Text()));
  // Above this window, never off the top of the screen.
  j.SetTop(std::max(Top() - j.Height(), 0));
  j.Show();
}

void TFormMOPlot::goCubegenClick() {
  // Until a combined surface is shown the button switches to cubegen mode; after one it leads
  // back to the output the surface was made from.
  if (goCubegen->Caption() != "back") {
    SetCaption("Cubegen");
    Button2D->SetCaption("Cube");
    FormSet("Cubegen");
    return;
  }
  // Closing clears the surface plot's marks and scratch files before the output opens again, and
  // the reopen resets the orbital number, which is put back.
  const std::string orbital = EditNumMO->Text();
  Close();
  const std::string output =
      (fs::path(model::ExtractFilePath(LabelMOFile->Caption())) / fnftlabel->Caption()).string();
  fnftlabel->SetCaption("");
  if (moPlotHost().openAsCurrent) moPlotHost().openAsCurrent(output);
  EditNumMO->SetText(orbital);
}

void TFormMOPlot::browseCube2Click() {
  const model::Hooks& files = model::hooks();
  const std::string proposed = EditCube2->Text().empty() ? EditCube1->Text() : EditCube2->Text();
  const std::string file =
      files.chooseOpenFile
          ? files.chooseOpenFile(currentFolder(), proposed,
                                 "CubeFile(*.cub*)|*.cub*|GAMESS pun(*.pun*)|*.pun*|All(*.*)|*.*")
          : std::string();
  if (file.empty()) {
    EditCube2->SetText("");
    return;
  }
  if (cubCombo->Text().empty()) cubCombo->SetText("map");
  if (!model::FileExists(file)) {
    ui::ShowMessage(file + " not found");
    return;
  }
  model::MoleculeStore& s = model::Store();
  // A GAMESS punch file becomes a cube beside the current file first; only cubes can be combined.
  if (fileio::HasOrbitalExtension("gamess", file)) {
    s.MoPlotFile = (fs::path(currentFolder()) / (model::GetBaseName(file) + ".cube")).string();
    model::WriteDebugLog(s.MoPlotFile);
    try {
      pun2cube(file, s.MoPlotFile);
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
      return;
    }
  } else {
    s.MoPlotFile = file;
  }
  EditCube2->SetText(model::ExtractFileName(s.MoPlotFile));
}

// The window closes first, so its plot files are cleared before the importer asks for a file.
void TFormMOPlot::reopenSourceClick() {
  const std::string caption = Caption();
  Close();
  if (moPlotHost().reopenSource) moPlotHost().reopenSource(caption);
}

void TFormMOPlot::closePlot() {
  // The main view stops drawing the map; a cube cubegen made stays for the next plot.
  for (const char* mark : kClosedMarks) setChecked(mark, false);
  if (moPlotHost().RedrawMainView) moPlotHost().RedrawMainView();
  if (FormJmolScript && FormJmolScript->Visible()) FormJmolScript->Close();
  if (FormEnergyLevel && FormEnergyLevel->Visible()) FormEnergyLevel->Close();
  removePlotScratchFiles(workingFolder(), Caption() == "Cubegen");
}

}  // namespace orbitals
