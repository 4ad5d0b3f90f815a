// The quick-choice dialog "Easy Setup" beside an engine's setup dialog: a Hamiltonian, a basis
// (and where the engine takes one, the processor count), optimisation or energy, and a
// follow-up method. Each engine's dialog derives from it and applies the choices its own way.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm {

// What sets one engine's dialog apart.
struct EasySetupLayout {
  const char* formName;                       // "FormEasyGaussian", …
  std::span<const char* const> hamiltonians;  // the Hamiltonian list, top to bottom
  std::span<const char* const> basisItems;
  std::span<const char* const> nprocItems;  // the "%nproc" list; empty: no processor row
  const char* methodGroup;                  // the method group box's name
  std::span<const char* const> methods;     // the captions of method_0, method_1, …
};

class TFormEasySetup : public ui::Form {
 public:
  explicit TFormEasySetup(const EasySetupLayout& layout);

  // Shown: the choices follow the setup dialog's keywords.
  virtual void FormShow() = 0;
  // A choice changed ("hamilt", "Basis", "nproc", "opt" or "method"): the setup dialog
  // follows the engine's rules.
  virtual void changed(const std::string& choice) = 0;

  ui::ComboBox *hamilt, *Basis;
  ui::ComboBox* nproc = nullptr;  // none without a processor row
  ui::RadioButton *opten_1, *opten_2;
  std::vector<ui::RadioButton*> methods;  // method_0, method_1, …

 protected:
  // 1 optimise, 2 energy, 0 neither ticked.
  int optChoice() const;
  // The ticked method's index; otherwise when none is.
  int methodChoice(int otherwise) const;
  // Beside the setup dialog, to its left, never off the screen's left edge.
  void placeLeftOf(const ui::Form& setup);
};

}  // namespace qm
