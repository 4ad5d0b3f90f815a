// The orbital plot in the main window: the cube and checkpoint imports, View > VRML and the
// orbital branch of View > 3D, and the seams the plot window and the view share.
#include <exception>
#include <filesystem>

#include "analysis/orbitals/calcomp_plot.h"
#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_jmol_script.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "analysis/orbitals/forms/mo_plot_host.h"
#include "analysis/orbitals/forms/orbital_imports.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "engines/qm/nwchem/forms/nwchem_output_import.h"
#include "engines/qm/nwchem/nwchem_cube.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/hooks.h"
#include "mainwindow/current_file.h"
#include "mainwindow/edit/edit_window_hooks.h"
#include "mainwindow/form_main.h"
#include "mainwindow/install.h"
#include "mainwindow/spectrum_menu.h"
#include "mainwindow/view/main_view.h"
#include "mainwindow/view/view_hooks.h"
#include "mainwindow/window_file.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {
namespace {

namespace o = orbitals;

o::TFormMOPlot* plotWindow() {
  return ui::app().form<o::TFormMOPlot>();
}
TFormMain* mainForm() {
  return dynamic_cast<TFormMain*>(ui::app().MainForm());
}

// The plot commands onto the main view's bitmap.
class ViewPlotCanvas : public o::PlotCanvas {
 public:
  explicit ViewPlotCanvas(view::MainView& view) : m_view(view) {}
  void setPenWidth(int width) override { m_view.Canvas().Pen.Width = width; }
  void line(model::TRGB c, double x1, double y1, double x2, double y2) override {
    m_view.DrawColorLine(c.r, c.g, c.b, x1, y1, x2, y2);
  }
  void symbol(double x, double y, double k, const std::string& text) override {
    ui::Canvas& canvas = m_view.Canvas();
    const model::TRGB& c = view::ViewTextColor;
    canvas.Font.Color = ui::RGB(c.r, c.g, c.b);
    canvas.Font.Size = 10;
    canvas.Brush.Style = ui::TBrushStyle::Clear;
    const view::ViewState& s = m_view.state;
    const o::PixelPoint p =
        o::symbolPixel(x, y, k, canvas.Font.Size, s.ViewScale, s.ViewOriginX, s.ViewOriginY);
    canvas.TextOut(p.x, p.y, text);
  }

 private:
  view::MainView& m_view;
};

double editValue(ui::Edit* edit, double fallback) {
  return edit ? model::StrToFloatDotDef(edit->Text(), fallback) : fallback;
}

// The engine importers' hand-over: the window shown on the listing's orbital summary.
void showMOPlot(const std::string& caption, int) {
  o::TFormMOPlot* plot = plotWindow();
  if (!plot) return;
  model::MoleculeStore& s = model::Store();
  // The listing was read and its plot files written already: closing would remove them, so
  // the window only steps aside for the new source.
  if (plot->Visible()) {
    plot->Hide();
    for (ui::Form* other : {static_cast<ui::Form*>(plot->FormEnergyLevel),
                            static_cast<ui::Form*>(plot->FormJmolScript)})
      if (other && other->Visible()) other->Close();
  }
  s.MoPlotFile =
      // MOPAC's plot works from the current file; the other engines' from the listing their
      // importer noted, when there is one.
      caption == "Mopac MO Plot" || s.MoLogFile.empty() ? model::CurrentFile : s.MoLogFile;
  try {
    // The listing readers write the plot files beside the output: that is the plot's folder.
    std::filesystem::current_path(std::filesystem::absolute(s.MoPlotFile).parent_path());
    plot->showSource(caption, "MO Plot", true);
    if (TFormMain* main = mainForm(); main && caption == "Mopac MO Plot")
      // The checked item tells the plot window's commands that a MOPAC plot is open.
      main->item("impMopacMO").SetChecked(true);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace

void installOrbitalPlots() {
  qm::hooks().showMOPlot = showMOPlot;
  // A cube opened as a file (File > Open, the completed density) replaces a cube plot on
  // show rather than closing it, as the import item would.
  fileio::hooks().openCube = [](const std::string& path) {
    o::TFormMOPlot* plot = plotWindow();
    TFormMain* main = mainForm();
    if (!plot || !main) return;
    main->item("impCube").SetChecked(false);
    o::impCubeC(*plot, path);
  };
  // A drag in an orbital mode turns the plot plane with the molecule.
  edit::editWindowHooks().setPlotAngles = [](const std::string& x, const std::string& y,
                                             const std::string& z) {
    o::TFormMOPlot* plot = plotWindow();
    if (!plot) return;
    plot->EditRotX->SetText(x);
    plot->EditRotY->SetText(y);
    plot->EditRotZ->SetText(z);
    (void)plot->MoPlot();
  };
  installSpectrumWindows();
  view::viewHooks().psiPlot = [] {
    view::MainView* v = view::theMainView();
    o::TFormMOPlot* plot = plotWindow();
    // An import shows its source's molecule until a map of it is drawn.
    if (!v || !plot || !plot->mapDrawn()) return false;
    v->ClearMainView();
    ViewPlotCanvas canvas(*v);
    try {
      plot->psiPlot(canvas);
    } catch (const std::exception& e) {
      // A redraw cannot stop for a box each time; the view says what is missing.
      v->ShowViewMessage(e.what());
    }
    return true;
  };
  view::viewHooks().setPlotCursor = [](int cursor) {
    if (o::TFormMOPlot* plot = plotWindow()) plot->SetCursor(cursor);
  };
  o::MoPlotHost& host = o::moPlotHost();
  host.menuChecked = [](const std::string& item) {
    TFormMain* main = mainForm();
    return main && main->item(item).Checked();
  };
  host.setMenuChecked = [](const std::string& item, bool on) {
    if (TFormMain* main = mainForm()) main->item(item).SetChecked(on);
  };
  host.zoom = [] { return mainForm() ? editValue(mainForm()->viewGroup.zoom, 1) : 1.0; };
  host.atomRadius = [] { return mainForm() ? editValue(mainForm()->viewGroup.AtomR, 1) : 1.0; };
  host.stickWidth = [] { return mainForm() ? editValue(mainForm()->viewGroup.stickW, 5) : 5.0; };
  host.RedrawMainView = [] {
    if (TFormMain* main = mainForm()) main->RedrawMainView();
  };
  host.showPlotMolecule = [] {
    model::MakeBonds(0, 1);
    model::CenterMolecule(0);
    model::SaveAtom1Anchor();
    model::RegenerateZmatrix();
    // The atom list shows the plot's molecule, so that the mouse can turn it.
    if (TFormMain* main = mainForm()) {
      main->RefreshAtomList();
      main->RedrawMainView();
    }
  };
  host.currentFile = currentFilePath;
  host.setCurrentFile = setCurrentFile;
  host.openAsCurrent = [](const std::string& path) { (void)openAsCurrentFile(path); };
  host.reopenSource = [](const std::string& caption) {
    TFormMain* main = mainForm();
    if (!main) return;
    const char* item = caption == "Mopac MO Plot"      ? "impMopacMO"
                       : caption == "Gaussian MO Plot" ? "impGaussMO"
                       : caption == "Cubegen"          ? "impFchk"
                       : caption == "Cube Plot"        ? "impCube"
                                                       : nullptr;
    // Reading a source again is its import item clicked again; other sources have no item.
    if (item) main->item(item).Click();
  };
  // The NWChem cube job on the window's grid settings.
  host.MakeNWChemCube = [] {
    o::TFormMOPlot* plot = plotWindow();
    if (!plot) return;
    qm::nwchem::CubeSettings settings;
    settings.kind = plot->kindCombo1->Text() == "Density" ? "Density" : "MO";
    settings.alpha = plot->alphabeta_1->Checked();
    settings.orbital = model::StrToIntDef(plot->EditNumMO->Text(), 1);
    settings.margin = editValue(plot->EditScale, 0);
    // Grid points along the longest box edge; the margin is in Å around the atoms.
    settings.points = model::StrToIntDef(plot->EditPoints->Text(), 40);
    settings.keep = plot->savecube->Checked();
    qm::nwchem::CubeHost cubeHost;
    cubeHost.status = [plot](const std::string& text) { plot->LabelMsg->SetCaption(text); };
    TFormMain* main = mainForm();
    cubeHost.debugShown = main && main->toolGroup.debug->Visible();
    cubeHost.appPath = model::AppPath;
    cubeHost.basisLabel = qm::nwchem::NWChemBasisLabel;
    cubeHost.nwchemPath = model::NWChemPath;
    const std::string output = model::CurrentFile;
    // The window's commands follow the job into the output's folder, whatever became of it.
    const std::string folder = std::filesystem::path(output).parent_path().string();
    try {
      const qm::nwchem::CubeJob job = qm::nwchem::MakeNWChemCube(output, settings, cubeHost);
      if (!job.message.empty()) ui::ShowMessage(job.message);
    } catch (const std::exception& e) {
      ui::EnterWorkingFolder(folder);
      ui::ShowMessage(e.what());
      return;
    }
    ui::EnterWorkingFolder(folder);
  };
  host.setMainCursor = [](int cursor) {
    if (TFormMain* main = mainForm()) main->SetCursor(cursor);
  };
}

void QmCommandGroup::addOrbitalPlotMenus(ui::MenuHandlers& handlers) {
  const auto cube = [] {
    if (o::TFormMOPlot* plot = plotWindow()) o::impCubeC(*plot, "");
  };
  const auto fchk = [this] {
    o::TFormMOPlot* plot = plotWindow();
    if (!plot) return;
    // The checkpoint brings a molecule of its own: no cell, and a fresh view frame.
    model::Store().TranslationVectorCount = 0;
    model::ResetViewFrame();
    qm::undotextStack();
    o::impFchkC(*plot, "");
    m_main.RedrawMainView();
  };
  for (const char* name : {"impCube", "importGaussCube"}) handlers[name] = cube;
  for (const char* name : {"impFchk", "importGaussFchk"}) handlers[name] = fchk;
  handlers["vrml"] = [] {
    if (o::TFormMOPlot* plot = plotWindow()) plot->ExportVrml(1);
  };
}

std::string QmCommandGroup::exportOrbitalScene() {
  bool orbitalMode = false;
  for (const std::string_view name : view::kOrbitalModeItems)
    orbitalMode = orbitalMode || m_main.item(std::string(name)).Checked();
  o::TFormMOPlot* plot = plotWindow();
  if (!orbitalMode || !plot) return {};
  plot->ExportVrml(0);
  // ostrun writes both scenes into the plot's working folder, as for the plot's own "3D"
  // button; the viewer is given that scene, and the VRML copy is not wanted here.
  const std::filesystem::path folder = o::TFormMOPlot::workingFolder();
  std::error_code ignored;
  std::filesystem::remove(folder / "temp.wrl", ignored);
  return (folder / "quorva_temp.gld").string();
}

}  // namespace mainwindow
