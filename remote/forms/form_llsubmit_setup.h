// The small form that composes the llsubmit batch system's method line.
#pragma once

#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace remote {

// The method line "#!/bin/ksh;COMMAND=…;QUEUE=…;QUE_SCRIPT=\"…\";INP=\"$0\"".
std::string LlsubmitMethodLine(const std::string& command, const std::string& queue,
                               const std::string& script);

class TFormLlsubmitSetup : public ui::Form {
 public:
  TFormLlsubmitSetup();

  ui::ComboBox* command;
  ui::ComboBox* queue;
  ui::Edit* qscript;

  // Fills the boxes from a method line; a key that is absent leaves its box.
  void FillFrom(const std::string& method);
  // The method line of the boxes once "set" closed the form; empty after "quit".
  const std::string& Result() const { return m_result; }

  void llsetClick();
  void quitClick();

 private:
  std::string m_result;
};

}  // namespace remote
