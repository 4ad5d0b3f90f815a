#include "remote/forms/form_llsubmit_setup.h"

#include "model/text_tokens.h"
#include "ui/ui.h"

namespace remote {
namespace {

const char* const kCommands[] = {"gauss03", "gauss09", "ADF"};
const char* const kQueues[] = {"P8", "P12"};

const ui::Row kRows[] = {
    {ui::Kind::Label, "Label1", "", {8, 12, 60, 13}, "COMMAND"},
    {ui::Kind::ComboBox, "command", "", {80, 8, 121, 21}, "gauss09", kCommands},
    {ui::Kind::Label, "Label2", "", {8, 40, 60, 13}, "QUEUE"},
    {ui::Kind::ComboBox, "queue", "", {80, 36, 121, 21}, "P8", kQueues},
    {ui::Kind::Label, "Label3", "", {8, 68, 60, 13}, "Q_SCRIPT"},
    {ui::Kind::Edit, "qscript", "", {80, 64, 121, 21}, "Lustrejob1"},
    {ui::Kind::Button, "llset", "", {40, 100, 65, 25}, "set"},
    {ui::Kind::Button, "quit", "", {120, 100, 65, 25}, "quit"},
};

// The word after "KEY=" in the text (blanks separate), without double quotes.
bool valueOf(const std::string& text, const std::string& key, std::string& value) {
  const auto at = text.find(key);
  if (at == std::string::npos) return false;
  std::string rest = text.substr(at + key.size());
  model::CutTokenBlank(rest, value);
  std::erase(value, '"');
  return true;
}

}  // namespace

std::string LlsubmitMethodLine(const std::string& command, const std::string& queue,
                               const std::string& script) {
  // Each ';' piece becomes one line of the job script, the shell line first; "$0" is the input.
  return "#!/bin/ksh;COMMAND=" + command + ";QUEUE=" + queue + ";QUE_SCRIPT=\"" + script +
         "\";INP=\"$0\"";
}

TFormLlsubmitSetup::TFormLlsubmitSetup() : ui::Form("FormLlsubmitSetup", "llsubmit") {
  SetClientSize(220, 136);
  ui::Build(*this, kRows);
  QV_BIND(command);
  QV_BIND(queue);
  QV_BIND(qscript);
  ui::OnClick(*this, "llset", [this] { llsetClick(); });
  ui::OnClick(*this, "quit", [this] { quitClick(); });
}

void TFormLlsubmitSetup::FillFrom(const std::string& method) {
  std::string text = method;
  // The pieces then read as blank-separated words.
  std::replace(text.begin(), text.end(), ';', ' ');
  std::string value;
  if (valueOf(text, "COMMAND=", value)) command->SetText(value);
  if (valueOf(text, "QUEUE=", value)) queue->SetText(value);
  if (valueOf(text, "QUE_SCRIPT=", value)) qscript->SetText(value);
  // An empty result means "no change" until set is pressed.
  m_result.clear();
}

void TFormLlsubmitSetup::llsetClick() {
  m_result = LlsubmitMethodLine(command->Text(), queue->Text(), qscript->Text());
  SetModalResult(ui::mrOk);
}

void TFormLlsubmitSetup::quitClick() {
  m_result.clear();
  SetModalResult(ui::mrCancel);
}

}  // namespace remote
