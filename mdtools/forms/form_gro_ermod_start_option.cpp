#include "mdtools/forms/form_gro_ermod_start_option.h"

#include "mdtools/forms/form_gro_ermod_start.h"
#include "model/number_text.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/grid_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

using ui::Kind;

// ERmod's own description of its parameters.
const char* const kHelpUrl = "https://sourceforge.net/p/ermod/wiki/parameters/";

const char* const kKeys[] = {"engdiv", "maxins", "skpcnf"};
const char* const kDescriptions[] = {"number of divisions of the total simulation length",
                                     "maximum number of insertions for test solute particle",
                                     "interval to skip the configuration examined"};

// The parameter rows of the two systems' value lists.
using F = TFormGroERmodStartOption;
using O = TERmodOption;
const struct {
  ui::ValueListEditor* F::*editor;
  const char* key;
  int O::*member;
} kParameters[] = {
    {&F::ValueListEditorSln, "engdiv", &O::engdiv_sln},
    {&F::ValueListEditorSln, "maxins", &O::maxins_sln},
    {&F::ValueListEditorSln, "skpcnf", &O::skpcnf_sln},
    {&F::ValueListEditorSlv, "engdiv", &O::engdiv_slv},
    {&F::ValueListEditorSlv, "maxins", &O::maxins_slv},
    {&F::ValueListEditorSlv, "skpcnf", &O::skpcnf_slv},
};

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelNMPI", "", {8, 12, 200, 13}, "# of MPI Procs (for Remote Job)"},
    {Kind::Edit, "EditNMPI", "", {216, 8, 60, 21}, "1"},
    {Kind::Label, "LabelNOMP", "", {8, 40, 200, 13}, "# of Threads (for Local Job)"},
    {Kind::Edit, "EditNOMP", "", {216, 36, 60, 21}, "1"},
    {Kind::Label, "LabelSoluteName", "", {8, 68, 200, 13}, "Solute Name (for LAMMPS)"},
    {Kind::Edit, "EditSoluteName", "", {216, 64, 120, 21}, "ETHANOL"},
    {Kind::CheckBox, "CheckBoxDebugMode", "", {360, 10, 120, 17}, "Debug Mode"},
    {Kind::Label, "LabelSln", "", {8, 100, 200, 13}, "For Solution System"},
    {Kind::Label, "LabelHelpSln", "", {420, 100, 40, 13}, "(help)"},
    {Kind::ValueListEditor, "ValueListEditorSln", "", {8, 116, 460, 120}},
    {Kind::Label, "LabelSlv", "", {8, 248, 200, 13}, "For Solvent System"},
    {Kind::Label, "LabelHelpSlv", "", {420, 248, 40, 13}, "(help)"},
    {Kind::ValueListEditor, "ValueListEditorSlv", "", {8, 264, 460, 120}},
    {Kind::Button, "ButtonReset", "", {8, 396, 75, 25}, "Reset", {}, ui::kShowHint, -1, "Set all variables to default."},
    {Kind::Button, "ButtonOK", "", {312, 396, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {393, 396, 75, 25}, "Cancel"},
};
// clang-format on

int integerOr1(const std::string& text) {
  return model::StrToIntDef(text, 1);
}

}  // namespace

TFormGroERmodStartOption::TFormGroERmodStartOption()
    : ui::Form("FormGroERmodStartOption", "Options") {
  ui::Build(*this, kRows);
  QV_BIND(EditNMPI);
  QV_BIND(EditNOMP);
  QV_BIND(EditSoluteName);
  QV_BIND(CheckBoxDebugMode);
  QV_BIND(ValueListEditorSln);
  QV_BIND(ValueListEditorSlv);
  // The value lists end at 468 across, the bottom buttons at 421 down.
  SetClientSize(476, 430);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  openUrl = [](const std::string& url) {
    try {
      platform::shellOpen(url);
    } catch (const platform::StartError& e) {
      ui::ShowMessage(std::string("ERROR: failed to open ") + url + "\n" + e.what());
    }
  };
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnClick(*this, "ButtonOK", [this] { ButtonOKClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnClick(*this, "ButtonReset", [this] { ButtonResetClick(); });
  ui::OnClick(*this, {"LabelHelpSln", "LabelHelpSlv"}, [this] { OpenErmodParameterHelp(); });
}

void TFormGroERmodStartOption::FormCreate() {
  DictKey.clear();
  for (std::size_t i = 0; i < std::size(kKeys); ++i)
    DictKey[kKeys[i]] = std::string(kDescriptions[i]) + " (" + kKeys[i] + ")";
  for (ui::ValueListEditor* editor : {ValueListEditorSln, ValueListEditorSlv}) {
    editor->Strings().Clear();
    // A row per key under its description, with a placeholder value until options are loaded.
    for (const char* key : kKeys) editor->Strings().Add(DictKey[key] + "=dummy");
  }
}

void TFormGroERmodStartOption::Setup(const TERmodOption& options) {
  LoadErmodOptions(options);
  ShowModal();
}

void TFormGroERmodStartOption::LoadErmodOptions(const TERmodOption& o) {
  CheckBoxDebugMode->SetChecked(o.DebugMode);
  EditNMPI->SetText(std::to_string(o.NMPI));
  EditNOMP->SetText(std::to_string(o.NOMP));
  EditSoluteName->SetText(o.soluteName);
  for (const auto& p : kParameters)
    // The rows are found by their shown label, the key's description.
    (this->*p.editor)->SetValues(DictKey[p.key], std::to_string(o.*p.member));
}

TERmodOption TFormGroERmodStartOption::StoredOptions() const {
  TERmodOption o;
  o.DebugMode = CheckBoxDebugMode->Checked();
  // An empty or unreadable count runs as one, here and in the value lists below.
  o.NMPI = integerOr1(EditNMPI->Text());
  o.NOMP = integerOr1(EditNOMP->Text());
  for (const auto& p : kParameters) {
    const auto label = DictKey.find(p.key);
    o.*p.member =
        integerOr1(label == DictKey.end() ? "" : (this->*p.editor)->Values(label->second));
  }
  // The name goes to gen_structure as one word; an empty one keeps the default.
  std::string name = EditSoluteName->Text();
  name.erase(0, name.find_first_not_of(" \t"));
  name.erase(name.find_last_not_of(" \t") + 1);
  if (!name.empty()) o.soluteName = name;
  return o;
}

void TFormGroERmodStartOption::ButtonOKClick() {
  const TERmodOption options = StoredOptions();
  // The set-up dialog takes the options at once; its debug-only button follows them.
  if (auto* start = ui::app().form<TFormGroERmodStart>()) {
    start->Options = options;
    start->UpdateView();
  }
  Close();
}

// Back to the defaults in the window only; the set-up dialog's options change at OK.
void TFormGroERmodStartOption::ButtonResetClick() {
  LoadErmodOptions(TERmodOption{});
}

void TFormGroERmodStartOption::OpenErmodParameterHelp() {
  if (openUrl) openUrl(kHelpUrl);
}

}  // namespace mdtools
