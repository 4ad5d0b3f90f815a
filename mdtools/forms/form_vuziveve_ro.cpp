#include "mdtools/forms/form_vuziveve_ro.h"

#include <array>

#include "crystal/views/forms/frame_three_view.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/store_residues.h"
#include "model/store_symbols.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/strings.h"

namespace mdtools {

namespace {

using ui::Kind;

const char* const kFragments[] = {"-CH3"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelSolution", "", {8, 10, 60, 16}, "Solution :"},
    {Kind::Edit, "EditSolution", "", {70, 8, 150, 21}, "", {}, ui::kReadOnly},
    {Kind::Button, "ButtonSolutionRef", "", {224, 6, 26, 25}, "..."},
    {Kind::Label, "LabelCore", "", {8, 40, 60, 16}, "Core :"},
    {Kind::ListBox, "ListBoxCore", "", {8, 58, 242, 24}},
    {Kind::Button, "ButtonSetCore", "", {8, 86, 75, 25}, "Set Core", {}, ui::kDisabled},
    {Kind::Label, "LabelInitialLigand", "", {8, 118, 100, 16}, "Initial Ligand:"},
    {Kind::ListBox, "ListBoxInitialLigand", "", {8, 136, 242, 24}},
    {Kind::Label, "LabelFinalLigand", "", {8, 168, 120, 16}, "Final Ligand List :"},
    {Kind::ListBox, "ListBoxFinalLigand", "", {8, 186, 242, 120}},
    {Kind::Edit, "EditLigandName", "", {8, 312, 120, 21}},
    {Kind::ComboBox, "ComboBoxNewFragment", "", {134, 312, 116, 21}, "-CH3", kFragments, ui::kDropDownList},
    {Kind::Button, "ButtonCheck", "", {8, 340, 56, 25}, "Check", {}, ui::kDisabled},
    {Kind::Button, "ButtonDelete", "", {70, 340, 56, 25}, "Delete", {}, ui::kDisabled},
    {Kind::Button, "ButtonAdd", "", {132, 340, 56, 25}, "Add", {}, ui::kDisabled},
    {Kind::Button, "ButtonSave", "", {8, 372, 56, 25}, "Save", {}, ui::kDisabled},
    {Kind::Button, "ButtonLoad", "", {70, 372, 56, 25}, "Load", {}, ui::kDisabled},
    {Kind::Button, "ButtonClose", "", {194, 372, 56, 25}, "Close"},
    {Kind::Panel, "PanelLigandView", "", {258, 6, 420, 392}},
    {Kind::OpenDialog, "OpenDialogSolution"},
};
// clang-format on

// Protein residues, histidine's protonation variants and water are the surroundings, not the
// ligand.
bool isSolvent(const std::string& residue) {
  return model::AminoAcidIndex(residue) >= 1 || residue == "HSD" || residue == "HSE" ||
         residue == "TIP" || residue == "HOH";
}

// The store's bond types as the view draws them: 2 double, 3 triple, 4 aromatic as a
// conjugated double bond, 5 the red kind; anything else single.
model::BOND_TYPE bondType(int storeType) {
  switch (storeType) {
    case 2:
      return model::BOND_DOUBLE;
    case 3:
      return model::BOND_TRIPLE;
    case 4:
      return model::BOND_CONJUGATE_DOUBLE;
    case 5:
      return model::BOND_RED;
    default:
      return model::BOND_SINGLE;
  }
}

}  // namespace

TFERModel LigandFromStore() {
  const model::MoleculeStore& s = model::Store();
  TFERModel m;
  // The ligand's atom index of each store atom, from 0; -1 for the atoms left out.
  std::vector<int> index(static_cast<std::size_t>(s.AtomCount) + 1, -1);
  for (int i = 1; i <= s.AtomCount; ++i) {
    // The residue name is the first three characters of the residue field.
    const std::string residue = s.AtomFlagText[2][i].substr(0, 3);
    if (isSolvent(residue)) continue;
    model::TAtom a = model::TAtom::Create(s.AtomElement[i], s.AtomX[i], s.AtomY[i], s.AtomZ[i]);
    a.m_name = s.AtomFlagText[3][i];
    a.m_residue = residue;
    a.m_residueSeq = model::StrToIntDef(model::Trim(s.AtomFlagText[1][i]), 0);
    index[static_cast<std::size_t>(i)] = m.m_Atoms.GetCount();
    m.m_Atoms.Add(a);
  }
  std::vector<int> bonds(static_cast<std::size_t>(m.m_Atoms.GetCount()), 0);
  for (int j = 1; j <= s.BondCount; ++j) {
    const int a = index[static_cast<std::size_t>(s.BondAtom1[j])];
    const int b = index[static_cast<std::size_t>(s.BondAtom2[j])];
    if (a < 0 || b < 0) continue;
    m.m_Bonds.Add(model::TBond::Create(a, b, bondType(s.BondType[j])));
    ++bonds[static_cast<std::size_t>(a)];
    ++bonds[static_cast<std::size_t>(b)];
  }
  // Atoms without a bond go, from the last to the first.
  // Backwards, so the indices still to be checked keep their place; the bonds above shift down.
  for (int i = m.m_Atoms.GetCount() - 1; i >= 0; --i) {
    if (bonds[static_cast<std::size_t>(i)] > 0) continue;
    m.m_Atoms.Delete(i);
    for (model::TBond& b : m.m_Bonds) {
      if (b.m_iAtom1 > i) --b.m_iAtom1;
      if (b.m_iAtom2 > i) --b.m_iAtom2;
    }
  }
  // The ligand is named after its first residue.
  if (m.m_Atoms.GetCount() > 0) m.m_name = m.m_Atoms.Item(0).m_residue;
  return m;
}

TFormVuziveveRO::TFormVuziveveRO()
    : ui::Form("FormVuziveveRO", "VuziveveRO"), m_ViewController(m_Model, m_ViewParam) {
  SetClientSize(686, 406);
  ui::Build(*this, kRows);
  QV_BIND(EditSolution);
  QV_BIND(ListBoxCore);
  QV_BIND(ListBoxInitialLigand);
  QV_BIND(ListBoxFinalLigand);
  QV_BIND(PanelLigandView);
  QV_BIND(ButtonSetCore);
  try {
    // The element radii and colours of the view.
    m_AtomParam.ReadParam(model::AppPath + "atoms.xjx", 0);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  m_FrameThreeView = &add<crystal::views::TFrameThreeView>(
      "FrameThreeView", PanelLigandView, m_ViewParam, m_ViewController, m_Model, m_AtomParam,
      crystal::views::ViewClassOf<TFERView>());
  m_FrameThreeView->SetBounds(0, 0, PanelLigandView->Width(), PanelLigandView->Height());
  m_FrameThreeView->Resize({PanelLigandView->Width(), PanelLigandView->Height()});
  // The view shows a molecule, not a crystal: the axis buttons are X, Y and Z and the reciprocal
  // ones are hidden.
  m_FrameThreeView->ButtonA->SetCaption("X");
  m_FrameThreeView->ButtonB->SetCaption("Y");
  m_FrameThreeView->ButtonC->SetCaption("Z");
  for (ui::Button* b :
       {m_FrameThreeView->ButtonAR, m_FrameThreeView->ButtonBR, m_FrameThreeView->ButtonCR})
    b->SetVisible(false);
  find<ui::ComboBox>("ComboBoxNewFragment").SetItemIndex(0);
  m_ViewController.m_frame = m_FrameThreeView;
  m_ViewController.clearActiveControl = [this] { SetActiveControl(nullptr); };
  ui::OnClick(*this, "ButtonSolutionRef", [this] { ButtonSolutionRefClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
  ui::OnShow(*this, [this] { FormShow(); });
}

TFormVuziveveRO::~TFormVuziveveRO() = default;

void TFormVuziveveRO::FormShow() {
  m_FrameThreeView->UpdateView();
}

void TFormVuziveveRO::ButtonSolutionRefClick() {
  auto& dialog = find<ui::FileDialog>("OpenDialogSolution");
  dialog.SetFilter("PDB(*.pdb,*.ent,*.p2n)|*.pdb;*.ent;*.p2n|All(*.*)|*.*");
  dialog.SetFilterIndex(1);
  if (!dialog.Execute()) return;
  // A changed molecule is not replaced without the question.
  if (model::Store().MoleculeChanged > 0) {
    const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                      ui::mbYesNoCancel);
    if (answer == ui::mrCancel) return;
    if (answer == ui::mrYes && !fileio::saveFile(windowFile.path)) return;
  }
  const std::string solution = dialog.FileName();
  // The reader reports its own failure; the ligand is never taken from the molecule before.
  if (!fileio::readFile(solution)) return;
  windowFile.adopt(solution);
  (void)TakeLigand(solution);
}

bool TFormVuziveveRO::TakeLigand(const std::string& file) {
  TFERModel ligand = LigandFromStore();
  if (ligand.m_Atoms.GetCount() == 0) {
    ui::ShowMessage("Ligand Not Found.");
    return false;
  }
  m_ModelLigandInitial.CopyFrom(ligand);
  m_ModelCore.Clear();
  m_ModelLigandFinal.clear();
  // The initial ligand (0) is the one shown; -1 is the core and 1 on the final ligands.
  m_iSelectedModel = 0;
  m_solutionFile = file;
  m_ViewParam.m_message = "Select fragment atoms and press \"Set Core\".";
  RefreshForm();
  return true;
}

void TFormVuziveveRO::RefreshForm() {
  EditSolution->SetText(m_solutionFile);
  ListBoxCore->Items().Clear();
  ListBoxCore->Items().Add(m_ModelCore.m_name);
  ListBoxInitialLigand->Items().Clear();
  ListBoxInitialLigand->Items().Add(m_ModelLigandInitial.m_name);
  ListBoxFinalLigand->Items().Clear();
  for (const auto& m : m_ModelLigandFinal) ListBoxFinalLigand->Items().Add(m->m_name);
  ListBoxCore->SetEnabled(!m_ModelCore.m_name.empty());
  ListBoxInitialLigand->SetEnabled(!m_ModelLigandInitial.m_name.empty());
  ListBoxFinalLigand->SetEnabled(!m_ModelLigandFinal.empty());
  // "Set Core" has no action yet, so it stays disabled whatever is shown.
  ButtonSetCore->SetEnabled(false);
  if (m_iSelectedModel == -1) {
    m_Model.CopyFrom(m_ModelCore);
    ListBoxCore->SetItemIndex(0);
    ListBoxInitialLigand->SetItemIndex(-1);
    ListBoxFinalLigand->SetItemIndex(-1);
  } else if (m_iSelectedModel == 0) {
    m_Model.CopyFrom(m_ModelLigandInitial);
    ListBoxInitialLigand->SetItemIndex(0);
    ListBoxCore->SetItemIndex(-1);
    ListBoxFinalLigand->SetItemIndex(-1);
  } else if (m_iSelectedModel >= 1 &&
             m_iSelectedModel <= static_cast<int>(m_ModelLigandFinal.size())) {
    m_Model.CopyFrom(*m_ModelLigandFinal[static_cast<std::size_t>(m_iSelectedModel - 1)]);
    ListBoxFinalLigand->SetItemIndex(m_iSelectedModel - 1);
    ListBoxCore->SetItemIndex(-1);
    ListBoxInitialLigand->SetItemIndex(-1);
  }
  m_FrameThreeView->UpdateView();
}

}  // namespace mdtools
