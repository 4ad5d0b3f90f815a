// The remote-job dialog's own buttons against the private sshd with real Slurm and Grid
// Engine: "sendsub" uploads and submits the job, the job number field takes the batch
// system's id, the job runs to its end, and "get" fetches its output and imports its frames.
#include <gtest/gtest.h>

#include "fileio/animation_source.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "platform/run_captured.h"
#include "remote/forms/form_submit_job.h"
#include "remote/forms/tests/window_file_stub.h"
#include "remote/host_keys.h"
#include "remote/queue_kind.h"
#include "remote/shell_text.h"
#include "remote/tests/batch_beds.h"
#include "remote/tests/engine_inputs.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace remote {
namespace {

using namespace std::chrono_literals;
using testing::kWater;

template <class System>
class DialogRun : public testing::BatchBedTest<System, true> {};

using Systems = ::testing::Types<testing::SlurmBed, testing::GridEngineBed>;
TYPED_TEST_SUITE(DialogRun, Systems);

// The last line holding `key`, from `key` on.
std::string lastLine(const std::string& text, const std::string& key) {
  const auto at = text.rfind(key);
  if (at == std::string::npos) return {};
  return text.substr(at, text.find_first_of("\r\n", at) - at);
}

// NWChem's water optimisation from send to import: it ran under the batch system, its
// output arrives with CR LF, ends with a local run's energy, and the Animation import reads
// its frames.
TYPED_TEST(DialogRun, SendsubWaitGetAndImportTheWaterOptimisation) {
  const auto folder = this->bed().work / "dialog";
  const auto program = this->bed().work / "program";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(program);
  testing::writeText(folder / "h2o.nw", kWater);
  const int kind = QueueKindNumber(TypeParam::kKind);
  testing::writeText(program / "quorva_server.ini",
                     std::to_string(kind) + " 2 " + std::to_string(this->bed().port) + " 60 \"" +
                         this->bed().ppk + "\" bed 127.0.0.1 " + this->bed().user +
                         " A1C9BDE52741F497 nwchem \"jobs/dialog\" \"\" \r\n");
  HostKeyList keys;
  keys.store("127.0.0.1", this->bed().port, this->bed().fingerprint);
  keys.write((program / kHostKeyFileName).string());
  const std::vector<std::string> saved = {model::AppPath, model::UserNameAscii};
  model::AppPath = program.string() + "/";
  model::UserNameAscii = "qvtest";
  std::string current = (folder / "h2o.nw").string();  // the main window's file
  model::Store().MoleculeChanged = 0;
  std::string id;
  ui::Application app;
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  auto& form = app.CreateForm<TFormSubmitJob>();
  testing::linkFile(form, current);
  form.Show();
  form.find<ui::Button>("sendsub").userClick();
  EXPECT_TRUE(form.bSucceedSend) << form.MemoTerminal->Text();
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  id = form.jobno->Text();
  EXPECT_TRUE(IsJobId(id)) << form.MemoTerminal->Text();
  // The uploaded LF copies are gone; the terminal showed the batch.
  EXPECT_FALSE(std::filesystem::exists(folder / "h2o.nw_unix"));
  EXPECT_NE(form.MemoTerminal->Text().find("put \"h2o.nw_unix\" \"h2o.nw\""), std::string::npos);
  if (!id.empty()) {
    EXPECT_TRUE(testing::waitFor([&] { return !TypeParam::listedHere(id); }, 180s));
    const std::string out = testing::readText(this->bed().home / "jobs" / "dialog" / "h2o.out");
    EXPECT_NE(out.find("Optimization converged"), std::string::npos) << out.substr(0, 2000);

    form.impBox->userSelect(2);  // "Animation"
    form.find<ui::Button>("get").userClick();
    const std::string fetched = testing::readText(folder / "h2o.out");
    EXPECT_NE(fetched.find("\r\n"), std::string::npos) << form.MemoTerminal->Text();
    EXPECT_EQ(fetched.find('\n'), fetched.find("\r\n") + 1);
    // The same input run here.
    const auto local = this->bed().work / "local";
    std::filesystem::create_directories(local);
    testing::writeText(local / "h2o.nw", kWater);
    const auto ran = platform::runCaptured("/usr/bin/nwchem", {"h2o.nw"}, {}, local);
    const std::string energy = lastLine(fetched, "Total SCF energy");
    EXPECT_FALSE(energy.empty());
    EXPECT_EQ(energy, lastLine(ran.out, "Total SCF energy"));
    EXPECT_GE(fileio::animationSource().List1.size(), 2u);
    EXPECT_EQ(fileio::animationSource().LabelFile, (folder / "h2o.out").string());
  }
  form.Close();
  app.setDialogs(nullptr);
  model::AppPath = saved[0];
  model::UserNameAscii = saved[1];
}

}  // namespace
}  // namespace remote
