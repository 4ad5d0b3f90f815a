// The main window's file as the remote-job dialog's tests keep it: a string the dialog asks
// for and renames.
#pragma once

#include <string>

#include "remote/forms/form_submit_job.h"

namespace remote::testing {

inline void linkFile(TFormSubmitJob& form, std::string& current) {
  form.windowFile = [&current] { return current; };
  form.fileChanged = [&current](const std::string& path) { current = path; };
}

}  // namespace remote::testing
