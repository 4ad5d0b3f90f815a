// The Gaussian quick-choice dialog "Easy Setup": method, basis, processors, optimisation or
// energy, and a follow-up job, applied to the setup dialog.
#pragma once

#include <string>

#include "engines/qm/gaussian/gaussian_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::gaussian {

class TFormGaussianSetup;

class TFormEasyGaussian : public ui::Form {
 public:
  explicit TFormEasyGaussian(TFormGaussianSetup& setup);

  void FormShow();
  // A choice changed: the setup dialog follows the rules.
  void changed(const std::string& choice);

  ui::ComboBox *hamilt, *Basis, *nproc;
  ui::RadioButton *opten_1, *opten_2, *method_0, *method_1, *method_2, *method_3;

 private:
  EasyGaussian choices() const;
  TFormGaussianSetup& m_setup;
  bool m_showing = false;
};

}  // namespace qm::gaussian
