// TFrameCrystalWizard: the builder's step panel: the step frames of the current mode under a
// step title, "<< Back" / "Next >>" and a read-only summary of the crystal.
#pragma once

#include <string>
#include <vector>

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::builder {

class TFrameAsym;
class TFrameCut;
class TFrameReform;
class TFrameInsertVacuum;
class TFrameLattice;
class TFrameOptions;
class TFrameSave;

// Model, controller and parameters belong to the builder window and must outlive the frame.
class TFrameCrystalWizard : public ui::Frame {
 public:
  TFrameCrystalWizard(std::string name, TCrystalModel& model,
                      views::TCrystalViewController& viewController,
                      views::TCrystalViewParam& viewParam);

  void Init();
  // Step 0, then step 1 of the model's mode with that mode's step count.
  void Reset();
  // The step frames show the crystal again (after a file was read); then the summary.
  void FillInForm();
  void UpdateMemo();
  void NextClick();
  void BackClick();
  void StepChange(int s);

  ui::Panel* Panel1 = nullptr;
  ui::Label* LabelStep = nullptr;
  ui::Panel* Panel = nullptr;
  ui::Button* Back = nullptr;
  ui::Button* Next = nullptr;
  ui::Memo* Memo = nullptr;

  TFrameSave* FrameSave = nullptr;
  TFrameLattice* FrameLattice = nullptr;
  TFrameAsym* FrameAsym = nullptr;
  TFrameOptions* FrameOptions = nullptr;
  TFrameCut* FrameCut = nullptr;
  TFrameReform* FrameReform = nullptr;
  TFrameInsertVacuum* FrameInsertVacuum = nullptr;
  // 0 until the first step shows, so that StepChange(1) always runs.
  int m_iStep = 0;
  int m_nMax = 4;
  // Step counts by mode, named after the modes' numbers: crystal 0, cleave 2, vacuum 3.
  int m_nMaxStep0 = 4;
  int m_nMaxStep2 = 2;
  int m_nMaxStep3 = 1;
  TCrystalModel* m_Model;
  views::TCrystalViewParam* m_ViewParam;
  views::TCrystalViewController* m_ViewController;

 private:
  // The step frames built so far, for hiding them all.
  std::vector<ui::Frame*> steps() const;
};

}  // namespace crystal::builder
