#include "crystal/builder/forms/frame_crystal_wizard.h"

#include <algorithm>
#include <array>

#include "crystal/builder/forms/frame_asym.h"
#include "crystal/builder/forms/frame_cut.h"
#include "crystal/builder/forms/frame_insert_vacuum.h"
#include "crystal/builder/forms/frame_lattice.h"
#include "crystal/builder/forms/frame_options.h"
#include "crystal/builder/forms/frame_reform.h"
#include "crystal/builder/forms/frame_save.h"
#include "crystal/builder/summary.h"
#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "crystal/views/view_param.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

const ui::Row kRows[] = {
    {ui::Kind::Panel, "Panel1", "", {0, 0, 372, 28}},
    {ui::Kind::Label, "LabelStep", "Panel1", {8, 5, 300, 19}, "Step"},
    // Every step's frame sits in this panel; only the current one shows.
    {ui::Kind::Panel, "Panel", "", {0, 30, 372, 262}},
    {ui::Kind::Button, "Back", "", {196, 296, 80, 25}, "<< Back"},
    {ui::Kind::Button, "Next", "", {284, 296, 80, 25}, "Next >>"},
    // The summary of the crystal as built so far, renewed on every click and exit.
    {ui::Kind::Memo, "Memo", "", {0, 328, 372, 170}, "", {}, ui::kReadOnly},
};

struct StepTitle {
  bool crystal;
  int step;
  const char* caption;
};

}  // namespace

TFrameCrystalWizard::TFrameCrystalWizard(std::string name, TCrystalModel& model,
                                         views::TCrystalViewController& viewController,
                                         views::TCrystalViewParam& viewParam)
    : ui::Frame(std::move(name)),
      m_Model(&model),
      m_ViewParam(&viewParam),
      m_ViewController(&viewController) {
  // Just the rows: the summary memo ends at 498 down.
  SetBounds(0, 0, 372, 500);
  ui::Build(*this, kRows);
  QV_BIND(Panel1);
  QV_BIND(LabelStep);
  QV_BIND(Panel);
  QV_BIND(Back);
  QV_BIND(Next);
  QV_BIND(Memo);
  // The workspace grey of the desktop the window was designed on.
  Panel1->SetColor(ui::RGB(171, 171, 171));
  ui::TFont font = LabelStep->Font();
  font.Size = 12;  // 16 pixels
  LabelStep->SetFont(font);
  FrameLattice = &add<TFrameLattice>("FrameLattice", Panel, model, viewController);
  FrameSave = &add<TFrameSave>("FrameSave", Panel, viewController, model);
  FrameAsym = &add<TFrameAsym>("FrameAsym", Panel, viewController, model);
  FrameOptions = &add<TFrameOptions>("FrameOptions", Panel, viewController, model);
  FrameCut = &add<TFrameCut>("FrameCut", Panel, viewController, viewParam, model);
  FrameInsertVacuum = &add<TFrameInsertVacuum>("FrameInsertVacuum", Panel, viewController, model);
  FrameReform = &add<TFrameReform>("FrameReform", Panel, model, viewParam, viewController);
  // All steps start hidden; StepChange shows the current one.
  for (ui::Frame* step : steps()) step->SetVisible(false);
  ui::OnClick(*this, "Next", [this] { NextClick(); });
  ui::OnClick(*this, "Back", [this] { BackClick(); });
  ui::OnExit(*this, [this] { UpdateMemo(); });
  ui::OnClick(*this, [this] { UpdateMemo(); });
}

void TFrameCrystalWizard::Init() {
  FrameLattice->Init();
  FrameReform->Init();
  Reset();
  FrameLattice->Init();
}

void TFrameCrystalWizard::Reset() {
  // Step 0 is no step, so StepChange(1) below always shows the first frame.
  m_iStep = 0;
  Back->SetEnabled(true);
  Next->SetEnabled(true);
  FrameLattice->FillInForm();
  FrameAsym->UpdateView();
  FrameOptions->FillInForm();
  FrameCut->FillInForm();
  // Each mode has its own number of steps: four to build, two to cleave, one for vacuum.
  switch (m_Model->GetMode()) {
    case SOLID_MODE_CLEAVE:
      m_nMax = m_nMaxStep2;
      break;
    case SOLID_MODE_VACUUM:
      m_nMax = m_nMaxStep3;
      break;
    default:
      m_nMax = m_nMaxStep0;
      break;
  }
  StepChange(1);
}

void TFrameCrystalWizard::FillInForm() {
  FrameLattice->FillInForm();
  FrameAsym->UpdateView();
  FrameOptions->FillInForm();
  FrameCut->FillInForm();
  UpdateMemo();
}

void TFrameCrystalWizard::UpdateMemo() {
  Memo->Clear();
  for (const std::string& line : MakeSummaryLines(*m_Model)) Memo->Lines().Add(line);
}

void TFrameCrystalWizard::NextClick() {
  StepChange(std::min(m_iStep + 1, m_nMax));
}

void TFrameCrystalWizard::BackClick() {
  StepChange(std::max(m_iStep - 1, 1));
}

void TFrameCrystalWizard::StepChange(int s) {
  // The same step again would hide and show its frame for nothing.
  if (s == m_iStep) return;
  m_iStep = s;
  Back->SetEnabled(s != 1);
  Next->SetEnabled(s != m_nMax);
  for (ui::Frame* step : steps()) step->SetVisible(false);
  // No step's drawings stay: the plane and the reform origin come back only with their frames.
  m_ViewParam->m_bDrawMiller = false;
  // The selected atom's mark shows in every step.
  m_ViewParam->m_bDrawMark = true;
  m_ViewParam->m_bDrawReformOrigin = false;
  static const StepTitle kTitles[] = {
      {true, 1, "Step 1/4 : Lattice"},  {true, 2, "Step 2/4 : Asymmetric Unit"},
      {true, 3, "Step 3/4 : Options"},  {true, 4, "Step 4/4 : Save"},
      {false, 1, "Step 1/2 : Cutting"}, {false, 2, "Step 2/2 : Transform Unit Cell"},
  };
  const TSolidMode mode = m_Model->GetMode();
  if (mode == SOLID_MODE_VACUUM) {
    LabelStep->SetCaption("Insert vacuum");
    // Vacuum has a single step, titled here rather than from the table.
    FrameInsertVacuum->Show();
    return;
  }
  const bool crystal = mode != SOLID_MODE_CLEAVE;
  for (const StepTitle& title : kTitles)
    if (title.crystal == crystal && title.step == s) LabelStep->SetCaption(title.caption);
  if (!crystal) {
    if (s == 1) FrameCut->Show();
    // Showing the reform frame proposes a cell from the cut just made.
    if (s == 2) FrameReform->Show();
    return;
  }
  // The asymmetric unit's frame needs its own Show, which hides its in-place editors.
  if (s == 2) {
    FrameAsym->Show();
    return;
  }
  // Step 2 was handled above, hence its empty slot.
  const std::array<ui::Frame*, 4> crystalSteps{FrameLattice, nullptr, FrameOptions, FrameSave};
  if (ui::Frame* shown = crystalSteps.at(static_cast<std::size_t>(s - 1))) shown->SetVisible(true);
}

std::vector<ui::Frame*> TFrameCrystalWizard::steps() const {
  return {FrameLattice, FrameAsym,         FrameOptions, FrameSave,
          FrameCut,     FrameInsertVacuum, FrameReform};
}

}  // namespace crystal::builder
