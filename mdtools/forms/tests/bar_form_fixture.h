// The fixture of the BAR window tests: the form fixture with the core's messages shown as
// message boxes, the program folder as AppPath, a recorder in place of bash that draws a small
// picture where gracebat would, and GROMACS run folders made on request.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio/forms/program_paths_in_use.h"
#include "model/messages.h"
#include "model/process_globals.h"
#include "ui/bitmap.h"
#include "ui/dialogs.h"
#include "ui/tests/form_fixture.h"

namespace mdtools::testing {

class BarFormFixture : public ui::testing::FormFixture {
 protected:
  BarFormFixture() {
    m_messages =
        model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
    model::AppPath = program.path().string() + "/";
    model::CygwinPath.clear();
  }
  // The main window's file, beside which the dialogs look for the runs.
  std::string current = work.file("x.mol2");
  ~BarFormFixture() override { model::messageHandlers().remove(m_messages); }

  // Records the command and leaves the picture that `rm -f a.png; gracebat ... -printfile
  // a.png` would leave; `fails` leaves none.
  auto gracebat() {
    return [this](const std::string& folder, const std::string& command) {
      commands.push_back(command);
      const auto at = command.find("-printfile ");
      if (!fails && at != std::string::npos) {
        const std::string png = command.substr(at + 11, command.find(' ', at + 11) - at - 11);
        std::filesystem::create_directories((std::filesystem::path(folder) / png).parent_path());
        ui::Bitmap(40, 30, ui::clBlue).SaveToPng(std::filesystem::path(folder) / png);
      } else if (at != std::string::npos) {
        std::filesystem::remove(std::filesystem::path(folder) /
                                command.substr(at + 11, command.find(' ', at + 11) - at - 11));
      }
      return true;
    };
  }
  // A folder the GROMACS front end left: grompp's mdout.mdp, the topology and its parts.
  std::string runFolder(const std::string& name) {
    work.write(name + "/gmx_tmp.top",
               "#include \"oplsaa.ff/forcefield.itp\"\n#include \"gmx_tmp.itp\"\n"
               "[ system ]\nx\n[ molecules ]\ngmx_tmp 1\nSOL 10\n");
    work.write(name + "/mdout.mdp",
               "integrator = md\nnsteps = 5000\ndt = 0.002\ntcoupl = V-rescale\nref-t = 300\n"
               "pcoupl = C-rescale\nref-p = 1.0\nnstxout-compressed = 0\n");
    work.write(name + "/gmx_tmp.itp", "[ moleculetype ]\n");
    work.write(name + "/gmx_tmp.mdp", "integrator = md\n");
    work.write(name + "/gmx_tmp_grompp.gro", "x\n0\n 1 1 1\n");
    return work.file(name);
  }
  void ok(int times = 1) {
    for (int i = 0; i < times; ++i) dialogs.answerMessage(ui::mrOk);
  }

  std::vector<std::string> commands;
  bool fails = false;

 private:
  int m_messages = 0;
};

}  // namespace mdtools::testing
