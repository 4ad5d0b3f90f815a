#include "mainwindow/spectrum_menu.h"

#include <filesystem>

#include "analysis/fmo/forms/form_fmo.h"
#include "analysis/fmo/forms/form_fmo2d.h"
#include "analysis/orbitals/forms/form_ir.h"
#include "analysis/spectra/forms/form_uvvis.h"
#include "analysis/spectra/forms/mosf_run.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_listing_import.h"
#include "engines/qm/hooks.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/view/main_view.h"
#include "mainwindow/view/view_hooks.h"
#include "mainwindow/window_file.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace mainwindow {

namespace {

void redrawMainView() {
  if (view::MainView* v = view::theMainView()) v->RedrawMainView();
}

// A program that made no such window (a test of the main window alone) says so, as the
// readers do without the hook.
void notAvailable(const char* window) {
  model::ShowMessage(std::string("The ") + window + " window is not available in this version");
}

spectra::TFormUVVIS* uvWindow() {
  auto* uv = ui::app().form<spectra::TFormUVVIS>();
  if (!uv) notAvailable("UV-Vis");
  return uv;
}

// The window's size follows the main window's growth, known once that was shown.
void followMainWindow(spectra::TFormUVVIS& uv) {
  if (auto* main = ui::app().form<TFormMain>()) {
    uv.wdiff = main->wdiff;
    uv.fhdiff = main->fhdiff;
  }
}

}  // namespace

void createSpectrumWindows(ui::Application& app) {
  auto& ir = app.CreateForm<orbitals::TFormIR>();
  ir.redrawMainView = redrawMainView;
  ir.currentFile = currentFilePath;
  app.CreateForm<spectra::TFormUVVIS>().currentFile = currentFilePath;
  auto& chart = app.CreateForm<fmo::TFormFMO>();
  chart.redrawMainView = redrawMainView;
  app.CreateForm<fmo::TFormFMO2D>(chart);
}

void installSpectrumWindows() {
  qm::Hooks& h = qm::hooks();
  h.ShowFormIR = [] {
    auto* ir = ui::app().form<orbitals::TFormIR>();
    if (!ir) {
      notAvailable("vibration");
      return;
    }
    if (auto* main = ui::app().form<TFormMain>()) ir->fhdiff = main->fhdiff;
    ir->ShowFormIR();
  };
  h.closeFormIR = [] {
    if (auto* ir = ui::app().form<orbitals::TFormIR>(); ir && ir->Visible()) ir->Close();
  };
  // The engine readers filled the transition store; the table shows it.
  h.ShowFormUVVIS = [](const std::string& caption) {
    spectra::TFormUVVIS* uv = uvWindow();
    if (!uv) return;
    followMainWindow(*uv);
    const std::string& log = model::Store().MoLogFile;
    // The window names the log last read, or the current file when none was read.
    uv->showSpectrum(caption, log.empty() ? model::CurrentFile : log,
                     spectra::TFormUVVIS::storeTable());
  };
  qm::gamess::gamessImportHooks().showFMO = [] {
    auto* chart = ui::app().form<fmo::TFormFMO>();
    if (!chart) return;
    if (auto* main = ui::app().form<TFormMain>()) {
      chart->wdiff = main->wdiff;
      chart->fhdiff = main->fhdiff;
    }
    chart->showResult();
  };
  view::viewHooks().IsFormFMOShowing = [] {
    auto* chart = ui::app().form<fmo::TFormFMO>();
    return chart && chart->Visible();
  };
  h.showMosfOutput = [](const std::string& path) {
    spectra::TFormUVVIS* uv = uvWindow();
    if (!uv) return;
    followMainWindow(*uv);
    if (spectra::ReadMosfOutput(*uv, path)) uv->reshow("MOSF");
  };
}

void QmCommandGroup::addSpectrumMenus(ui::MenuHandlers& handlers) {
  handlers["mosfParam"] = [this] {
    // A starting MOSF head (CNDO/S with CI, 50 states); the current file takes the .mos
    // extension of MOSF's input.
    Text1->SetText("CNDO/S CI(10 10) NSTATES=50\r\n\r\nQuorvalen\r\n");
    qm::KeywordText = Text1->Text();
    model::CurrentFile =
        (std::filesystem::path(model::CurrentFolder) / (model::CurrentBaseName + ".mos")).string();
    model::SplitCurrentFile();
    m_main.RedrawMainView();
  };
  handlers["mosF"] = [this] {
    // A superimposed view holds several molecules, and MOSF runs on one.
    if (m_main.item("superview").Checked()) {
      ui::ShowMessage(ui::LangText("Cannot calculate", "重ね合わせ中は計算できません"));
      return;
    }
    spectra::TFormUVVIS* uv = uvWindow();
    if (!uv) return;
    followMainWindow(*uv);
    spectra::MosfRunHost host;
    host.saveAs = [this](const std::string& proposed) -> std::optional<std::string> {
      if (!m_main.fileGroup.saveAsPrompt(proposed)) return std::nullopt;
      return model::CurrentFile;
    };
    spectra::StartMosf(*uv, host);
  };
  handlers["uvvisSpec"] = [] {
    spectra::TFormUVVIS* uv = uvWindow();
    if (!uv) return;
    followMainWindow(*uv);
    // The reader counts the transitions it finds: an output with none shows no window.
    model::Store().ExcCount = 0;
    if (spectra::ReadMosfOutput(*uv, "") && model::Store().ExcCount > 0) uv->reshow("MOSF");
  };
}

}  // namespace mainwindow
