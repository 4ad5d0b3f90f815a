// The Others and View menu items that open the tool windows or write their reports.
#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tools/forms/form_dipole_moment.h"
#include "mainwindow/tools/forms/form_direct_editor.h"
#include "mainwindow/tools/forms/form_grep.h"
#include "mainwindow/tools/forms/form_molecular_library.h"
#include "mainwindow/tools/forms/form_pdb_editor.h"
#include "mainwindow/tools/forms/form_povray.h"
#include "mainwindow/tools/forms/form_sequential_job.h"
#include "mainwindow/tools/radius_of_gyration.h"
#include "mainwindow/view/main_view.h"
#include "mainwindow/view/md_cell_seam.h"
#include "model/molecule_store.h"
#include "model/process_routines.h"
#include "model/store_geometry.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

template <class Window>
Window* tool() {
  return ui::app().form<Window>();
}

}  // namespace

void ToolCommandGroup::addToolMenus(ui::MenuHandlers& handlers) {
  handlers["Grep1"] = [] {
    if (auto* window = tool<tools::TFormGrep>()) window->Show();
  };
  handlers["tdipole"] = [this] {
    auto* window = tool<tools::TFormDipoleMoment>();
    if (!window) return;
    // The tool windows know no main window: each gets its redraw as it opens.
    window->RedrawMainView = [this] { m_main.RedrawMainView(); };
    window->Show();
  };
  handlers["povPar"] = [this] {
    auto* window = tool<tools::TFormPOVRay>();
    if (!window) return;
    // Asked when the scene is written, so it takes the view's settings of that moment.
    window->viewInputs = [this] {
      tools::PovViewInputs inputs;
      inputs.zoom = m_main.viewGroup.zoom->Text();
      inputs.atomScale = m_main.viewGroup.AtomR->Text();
      inputs.stickWidth = m_main.viewGroup.stickW->Text();
      inputs.perspective = m_main.item("Perspect").Checked();
      inputs.packByMolecule = m_main.item("MenuPackPBC_Mol").Checked();
      inputs.packed = !m_main.item("MenuPackPBC_None").Checked();
      inputs.background = {fileio::BackColor.r, fileio::BackColor.g, fileio::BackColor.b};
      const view::ShownCell cell = view::CurrentShownCell();
      inputs.cellShown = cell.CellShown;
      inputs.cellCorners = cell.CellCorners;
      return inputs;
    };
    window->Setup();
  };
  handlers["PDBEdit"] = [this] {
    auto* window = tool<tools::TFormPDBEditor>();
    if (!window || m_main.IsSuperimposeLocked()) return;
    if (m_main.anyModeChecked()) return;
    // The editor works on the atoms from the earlier pick to the last one.
    window->host.rangeFirst = [this] { return m_main.editGroup.no_z->Text(); };
    window->host.rangeLast = [this] { return m_main.editGroup.no->Text(); };
    window->host.selectedResidue = [this] { return m_main.editGroup.lopt1->Text(); };
    window->host.setEditChecked = [this](bool on) { m_main.item("PDBEdit").SetChecked(on); };
    window->host.RedrawMainView = [this] { m_main.RedrawMainView(); };
    window->host.afterDelete = [this] {
      // The picked numbers may be gone with the residue: the history starts again from atom 1.
      m_main.SavedNoZ = 1;
      m_main.editGroup.no_z->SetText("1");
      m_main.RefreshAtomList();
      m_main.selectAtomInList(model::Store().AtomCount);
      m_main.SyncSelectedAtom();
    };
    // Residue editing takes over from the whole-molecule move.
    m_main.item("Move1").SetChecked(false);
    model::ClearCharges();
    model::RemoveDipoleArrow();
    // A range that is no number keeps the window shut; List has said why.
    if (!window->List()) return;
    window->Show();
    m_main.RedrawMainView();
  };
  handlers["directEdit"] = [this] {
    auto* window = tool<tools::TFormDirectEditor>();
    if (!window) return;
    if (model::Store().MoleculeChanged >= 1) {
      const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                        ui::mbYesNoCancel);
      if (answer == ui::mrCancel) return;
      // The editor shows the file: a save that failed would show the old one as if saved.
      if (answer == ui::mrYes && !fileio::saveFile(model::CurrentFile)) return;
    }
    // The edited file read back is an arrival as any opened file.
    window->afterRead = [this] { m_main.finishArrival({.internalCoordinatesBuilt = true}); };
    window->Show();
  };
  handlers["batchjob"] = [this] {
    auto* window = tool<tools::TFormSequentialJob>();
    if (!window) return;
    // The edited file read back is an arrival as any opened file.
    window->afterRead = [this] { m_main.finishArrival({.internalCoordinatesBuilt = true}); };
    window->Show();
  };
  handlers["MolecularLibrary"] = [this] {
    auto* window = tool<tools::TFormMolecularLibrary>();
    if (!window) return;
    window->formula = [] {
      model::CalcCentreOfMass();
      return view::MolecularFormulaOfCounts();
    };
    window->cellShown = [] { return view::CurrentShownCell().CellShown; };
    window->saveAs = [this] { return m_main.fileGroup.saveAsPrompt(); };
    // A molecule loaded from the library ends as every arrival does; nothing else of the
    // window's changes the molecule.
    window->RedrawMainView = [this] {
      m_main.finishPendingArrival();
      m_main.showKeywordTexts();
      m_main.RedrawMainView();
    };
    window->Setup();
  };
  addKeywordTextButtons();
  handlers["Radiusgyrat"] = [] {
    runGuarded([] {
      model::SplitCurrentFile();
      const std::string report =
          // Written beside the molecule, whole or not at all, and opened for the user to read.
          (std::filesystem::path(model::CurrentFolder) / "xj_radgyr.txt").string();
      fileio::writeFileAtomically(report, tools::RadiusOfGyrationReport());
      model::OpenInEditor(report, model::EditorPath);
    });
  };
}

void ToolCommandGroup::addKeywordTextButtons() {
  auto& undo = m_main.find<ui::Label>("undotext");
  undo.SetCaption("undo");
  ui::OnClick(undo, [this] {
    // Swapped, not restored: a second click brings the newer texts back.
    std::swap(qm::KeywordText, qm::KeywordUndo1);
    std::swap(qm::TailText, qm::KeywordUndo2);
    m_main.showKeywordTexts();
  });
  auto& text1Button = m_main.find<ui::Button>("text1Button");
  auto& text2Button = m_main.find<ui::Button>("text2Button");
  for (ui::Button* button : {&text1Button, &text2Button}) {
    button->SetCaption("o");
    button->SetHint("Spread,Reduce");
    button->SetShowHint(true);
  }
  // FormResize sizes the texts by the captions.
  ui::OnClick(text1Button, [this, &text1Button] {
    text1Button.SetCaption(text1Button.Caption() == "o" ? "*" : "o");
    m_main.FormResize();
  });
  ui::OnClick(text2Button, [this, &text2Button] {
    text2Button.SetCaption(text2Button.Caption() == "o" ? "*" : "o");
    m_main.FormResize();
  });
}

}  // namespace mainwindow
