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

// NWChem's water optimisation from send to import, the file `base`.nw in the local folder
// `folderName`, sent into the remote folder `remoteDir`: it ran under the batch system, its
// output arrives with CR LF, ends with a local run's energy, and the Animation import reads
// its frames.
template <class System>
void runWater(testing::TestBed& bed, const std::string& folderName, const std::string& remoteDir,
              const std::string& base) {
  const auto folder = bed.work / folderName;
  const auto program = bed.work / "program";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(program);
  testing::writeText(folder / (base + ".nw"), kWater);
  const int kind = QueueKindNumber(System::kKind);
  testing::writeText(program / "quorva_server.ini",
                     std::to_string(kind) + " 2 " + std::to_string(bed.port) + " 60 \"" + bed.ppk +
                         "\" bed 127.0.0.1 " + bed.user + " A1C9BDE52741F497 nwchem \"" +
                         remoteDir + "\" \"\" \r\n");
  HostKeyList keys;
  keys.store("127.0.0.1", bed.port, bed.fingerprint);
  keys.write((program / kHostKeyFileName).string());
  const std::vector<std::string> saved = {model::AppPath, model::UserNameAscii};
  model::AppPath = program.string() + "/";
  model::UserNameAscii = "qvtest";
  std::string current = (folder / (base + ".nw")).string();  // the main window's file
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
  EXPECT_FALSE(std::filesystem::exists(folder / (base + ".nw_unix")));
  EXPECT_NE(form.MemoTerminal->Text().find("put " + PsftpQuote(base + ".nw_unix", "name") + " " +
                                           PsftpQuote(base + ".nw", "name")),
            std::string::npos);
  if (!id.empty()) {
    const testing::JobEnd end = testing::waitForEnd<System>(id, 180s);
    EXPECT_TRUE(end.ranToItsEnd()) << "job " << id << ":\n" << end.record;
    const std::string out = testing::readText(bed.home / remoteDir / (base + ".out"));
    EXPECT_NE(out.find("Optimization converged"), std::string::npos) << out.substr(0, 2000);

    form.impBox->userSelect(2);  // "Animation"
    form.find<ui::Button>("get").userClick();
    const std::string fetched = testing::readText(folder / (base + ".out"));
    EXPECT_NE(fetched.find("\r\n"), std::string::npos) << form.MemoTerminal->Text();
    EXPECT_EQ(fetched.find('\n'), fetched.find("\r\n") + 1);
    // The same input run here, in a folder of its own: an earlier run's database would start
    // NWChem from its geometry.
    const auto local = bed.work / "local";
    std::filesystem::remove_all(local);
    std::filesystem::create_directories(local);
    testing::writeText(local / "h2o.nw", kWater);
    const auto ran = platform::runCaptured("/usr/bin/nwchem", {"h2o.nw"}, {}, local);
    const std::string energy = lastLine(fetched, "Total SCF energy");
    EXPECT_FALSE(energy.empty());
    EXPECT_EQ(energy, lastLine(ran.out, "Total SCF energy"));
    EXPECT_GE(fileio::animationSource().List1.size(), 2u);
    EXPECT_EQ(fileio::animationSource().LabelFile, (folder / (base + ".out")).string());
  }
  form.Close();
  app.setDialogs(nullptr);
  model::AppPath = saved[0];
  model::UserNameAscii = saved[1];
}

TYPED_TEST(DialogRun, SendsubWaitGetAndImportTheWaterOptimisation) {
  runWater<TypeParam>(this->bed(), "dialog", "jobs/dialog", "h2o");
}

// The same with blanks, quotes, $, a backtick, a backslash and "!" in the local folder, the
// remote folder and the file: every remote line quotes them, and the batch system's job name
// is made of what it takes.
TYPED_TEST(DialogRun, SendsubWaitAndGetAJobWhoseNamesHoldAnyByte) {
  runWater<TypeParam>(this->bed(), "my dialog's $HOME", "jobs/odd dir's $x `id`",
                      "h2o \"wet\" it's $1 \\!");
}

}  // namespace
}  // namespace remote
