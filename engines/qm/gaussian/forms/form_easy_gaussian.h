// The Gaussian quick-choice dialog "Easy Setup": method, basis, processors, optimisation or
// energy, and a follow-up job, applied to the setup dialog.
#pragma once

#include <string>

#include "engines/qm/forms/form_easy_setup.h"
#include "engines/qm/gaussian/gaussian_setup.h"

namespace qm::gaussian {

class TFormGaussianSetup;

class TFormEasyGaussian : public qm::TFormEasySetup {
 public:
  explicit TFormEasyGaussian(TFormGaussianSetup& setup);

  void FormShow() override;
  void changed(const std::string& choice) override;

  ui::RadioButton *method_0, *method_1, *method_2, *method_3;

 private:
  EasyGaussian choices() const;
  TFormGaussianSetup& m_setup;
  bool m_showing = false;
};

}  // namespace qm::gaussian
