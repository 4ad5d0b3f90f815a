// The dialog "rDock": a receptor parameter file and a reference ligand, and the run that
// docks the ligand, either at once in a console or queued to the job manager.
#pragma once

#include <functional>
#include <string>

#include "model/job_queue.h"

#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

struct RDockHost {
  std::function<bool()> runWithJM;  // the main window's "Run with JM"
  // Queues a job (model::SubmitJobToQueue in the window's queue folder); its refusal comes back.
  std::function<model::JobSubmission(int priority, int cores, const std::string& user,
                                     const std::string& job)>
      submitJob;
  // Whether the queue has a place now (model::QueuePlaceFor in the window's queue folder),
  // asked before the job's files are written.
  std::function<model::JobSubmission()> queuePlace;
  std::function<void(const std::string& title, const std::string& command, int mode)> start;
};

class TFormRDock : public ui::Form {
 public:
  TFormRDock();

  // The main window's file: dialogs start beside it, and a file shown becomes it.
  WindowFile windowFile;

  void ButtonRefPrmClick();
  void ButtonRefLigandClick();
  void ButtonRunClick();

  RDockHost host;

  ui::Edit* EditFilePrm = nullptr;
  ui::Edit* EditFileLigand = nullptr;
  ui::Button* ButtonRun = nullptr;
};

}  // namespace mdtools
