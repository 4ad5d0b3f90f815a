// TFrameReform: step 2 of the cleave mode: a new unit cell from an origin atom O and three
// lattice points A, B, C, proposed from the cutting plane or set by hand from the selected
// atom; Execute re-expresses the crystal in that cell as P 1.
#pragma once

#include <string>

#include "crystal/builder/forms/builder_fwd.h"
#include "model/atom.h"
#include "model/group.h"
#include "model/vector3.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::builder {

// Model, parameters and controller belong to the builder window and must outlive the frame.
class TFrameReform : public ui::Frame {
 public:
  TFrameReform(std::string name, TCrystalModel& model, views::TCrystalViewParam& viewParam,
               views::TCrystalViewController& viewController);

  void Init();
  void Show();
  void Close() { SetVisible(false); }
  void SelectDefault();
  void SetClick(ui::Component& Sender);
  // Refused with a message unless O, A, B and C are set and span a cell with volume.
  void ExecuteClick();
  void ResetClick();

  // The ten nearest atoms to aT on the side vN points to, as offsets from aT.
  static model::TGroup<model::TAtom> ChooseNearest(int nCnt, const model::TAtom& aT,
                                                   const model::TVector3& vN,
                                                   const model::TGroup<model::TAtom>& Atoms);
  static bool IsThereNext(const model::TAtom& aT, const model::TVector3& vDir,
                          const model::TGroup<model::TAtom>& Atoms);
  static bool IsThereSame(const model::TAtom& a, const model::TGroup<model::TAtom>& Test,
                          const model::TGroup<model::TAtom>& Atoms);
  static void CheckAxis(model::TVector3& v1, model::TVector3& v2, const model::TVector3& v3);
  static std::string MakeText(const model::TVector3& v);

  ui::Edit* VectorO = nullptr;
  ui::Edit* VectorA = nullptr;
  ui::Edit* VectorB = nullptr;
  ui::Edit* VectorC = nullptr;
  ui::Button* SetO = nullptr;
  ui::Button* SetA = nullptr;
  ui::Button* SetB = nullptr;
  ui::Button* SetC = nullptr;
  ui::Button* Execute = nullptr;
  ui::Button* Reset = nullptr;

  TCrystalModel* m_Model;
  views::TCrystalViewParam* m_ViewParam;
  views::TCrystalViewController* m_ViewController;
  // O has no flag in the model; a cell needs it as much as A, B and C.
  bool m_bSetO = false;

 private:
  bool cellSpansVolume() const;
  void updateExecute();
};

}  // namespace crystal::builder
