// The dialog's Send for every program entry it offers, refused or failing in each way a user
// meets on the way to the sshd bed: the molecule's folder keeps its files to the byte and gains
// none, and the user is told what went wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "model/molecule_store.h"
#include "remote/forms/tests/form_fetch_fixture.h"
#include "remote/remote_job.h"
#include "remote/tool_run.h"

namespace fs = std::filesystem;

namespace remote {
namespace {

using FormSendRefusalSshd = testing::FormFetchFixture;

// Every file directly in `folder` with its bytes.
std::map<std::string, std::string> folderBytes(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    std::ifstream in(item.path(), std::ios::binary);
    files[item.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

enum class Failure {
  NoRemoteFolder,
  UnsafeName,
  UnsupportedQueue,
  NoLogin,
  NoRemoteBase,
  UnreachableHost,
  HostKeyDeclined,
  HostKeyChanged,
  LoginRefused,
  RemoteFolderNotWritable,
};

struct FailureCase {
  Failure failure;
  const char* name;
  const char* told;  // in a message or the terminal
};

constexpr FailureCase kFailures[] = {
    {Failure::NoRemoteFolder, "no remote folder", "ERROR: You must enter RemoteDir."},
    {Failure::UnsafeName, "unsafe name", "holds a control character"},
    {Failure::UnsupportedQueue, "queue without its script", "is not supported for"},
    {Failure::NoLogin, "no login", "Enter the LoginID"},
    {Failure::NoRemoteBase, "no remote base folder", "The remote base folder is empty"},
    {Failure::UnreachableHost, "unreachable host", "Cannot learn the host key of 127.0.0.1"},
    {Failure::HostKeyDeclined, "host key declined",
     "The host key was not accepted; nothing was sent."},
    {Failure::HostKeyChanged, "host key changed", "ERROR: the host key of 127.0.0.1"},
    {Failure::LoginRefused, "password refused", "FATAL ERROR:"},
    {Failure::RemoteFolderNotWritable, "remote folder not writable",
     "ERROR: the upload is incomplete"},
};

// A free-energy dialog stand-in that stages as the real ones do: its script in the work folder.
FreeEnergySend stagingDialogs(const std::string& staging) {
  FreeEnergySend send;
  send.ermodReady = [] { return true; };
  send.ermodSetupRemote = [](const std::string& script, const std::string&) {
    std::ofstream(script) << "#!/bin/bash\n";
    return true;
  };
  send.ermodPutLines = [] { return std::vector<std::string>{"mkdir soln"}; };
  send.barJobCount = [] { return 1; };
  send.barSetupRemote = [](const std::string&) { return true; };
  send.barPutLines = [] { return std::vector<std::string>{"mkdir state0"}; };
  send.barScript = [](int, const std::string& script, int) {
    std::ofstream(script) << "#!/bin/bash\n";
    return true;
  };
  send.stagingFolder = [staging](const std::string&) { return staging; };
  return send;
}

TEST_F(FormSendRefusalSshd, EveryEntryRefusedOrFailingLeavesTheFolderAsItWas) {
  // The preset profiles bring the COSMO entry into the list too.
  program.write("obr1_server.ini", "");
  auto& gromacs = gromacs::gromacsKeywords();
  auto& lammps = lammps::lammpsKeywords();
  auto& qe = solid::qeKeywords();
  const auto savedGromacs = gromacs.settings;
  const auto savedLammps = lammps.settings;
  const auto savedQe = qe.SavedCtrl;
  gromacs.settings.bExtend = true;  // the structure goes as it is
  lammps.settings.bSpecifyData = true;
  lammps.settings.strProcs = "1";
  qe.SavedCtrl.TypeOutDir = "Create";
  const fs::path staging = program.path() / "staging";
  fs::create_directories(staging);
  model::ResetStore();

  // The entries as the dialog lists them.
  std::vector<std::string> entries;
  {
    TFormSubmitJob& listed = start("g09", "x.gjf");
    for (int i = 0; i < listed.ComboBoxProgram->Items().Count(); ++i)
      entries.push_back(listed.ComboBoxProgram->Items()[i]);
    listed.Close();
  }
  ASSERT_FALSE(entries.empty());
  EXPECT_NE(std::find(entries.begin(), entries.end(), "turbomole"), entries.end());

  for (const std::string& entry : entries) {
    // The entry names the script; its program kind the input.
    const RemoteJob script = RemoteJobOf(entry);
    const bool manyFiles = script == RemoteJob::Ermod || script == RemoteJob::GromacsBar;
    const bool queueNamed = script == RemoteJob::Gromacs || script == RemoteJob::Lammps ||
                            script == RemoteJob::QuantumEspresso || manyFiles;
    for (const FailureCase& c : kFailures) {
      if (c.failure == Failure::NoRemoteFolder && !manyFiles) continue;
      // A many-file job's RemoteDir names its folders itself.
      if (c.failure == Failure::NoRemoteBase && manyFiles) continue;
      if (c.failure == Failure::UnsafeName && manyFiles) continue;
      if (c.failure == Failure::UnsupportedQueue &&
          (!queueNamed || entry.find(".txt") != std::string::npos))
        continue;
      SCOPED_TRACE(entry + ": " + c.name);
      const std::string base = c.failure == Failure::UnsafeName ? "a\tb" : "mol";
      const std::string queue = c.failure == Failure::UnsupportedQueue ? "6" : "3";  // SGE
      const std::string remoteDir =
          manyFiles && c.failure != Failure::NoRemoteFolder ? "work/fe" : "";
      start(entry, base + ".dat", remoteDir, queue);
      const RemoteJob kind = RemoteJobOf(form->ComboBoxProgramB->Text());
      // The molecule's file in a name the entry takes as it is, so no save is asked.
      std::string name = base + ".dat";
      if (kind == RemoteJob::Gaussian) {
        name = base + "." + fileio::Formats().row("gaussian-input").extensions.front();
      } else if (kind == RemoteJob::Gamess || kind == RemoteJob::Gmsrun) {
        name = base + "." + fileio::Formats().row("gamess-input").extensions.front();
      } else if (kind == RemoteJob::NWChem) {
        name = base + "." + fileio::Formats().row("nwchem-input").extensions.front();
      } else if (kind == RemoteJob::Conflex) {
        name = base + "." + fileio::Engines().row("conflex").runExtension;
      } else if (kind == RemoteJob::Turbomole) {
        name = base + ".txy";
      } else if (kind == RemoteJob::Gromacs) {
        name = base + ".gro";
      } else if (kind == RemoteJob::Lammps) {
        name = base + ".pdb";
        lammps.settings.strDataFile = work.write(base + ".data", "LAMMPS data\n\n0 atoms\n");
      } else if (kind == RemoteJob::QuantumEspresso) {
        name = base + ".pwin";
      }
      work.write(name, "first line\r\nsecond $1 line\r\n");
      if (kind == RemoteJob::QuantumEspresso) work.write(name, "&control\n  outdir = 'out'\n/\n");
      // Left by an earlier send: kept to the byte.
      work.write("quorva_script.txt", "#!/bin/sh\r\nearlier\r\n");
      work.write("quorva_ftp.txt", "earlier batch\r\n");
      fs::remove_all(bed().home / "work");
      current = work.file(name);
      model::Store().MoleculeChanged = 0;
      form->freeEnergySend = stagingDialogs(staging.string());
      form->ShowSaveFile_C = [] { return true; };  // the QE input is already written
      form->DebugMemoVisible = [] { return false; };
      bool dialogTold = false;
      switch (c.failure) {
        case Failure::UnsafeName:
        case Failure::UnsupportedQueue:
        case Failure::NoLogin:
        case Failure::NoRemoteBase:
          dialogTold = true;
          break;
        default:
          break;
      }
      if (c.failure == Failure::NoLogin) form->EditLoginID->SetText("");
      // No user name for the default layout's first folder.
      if (c.failure == Failure::NoRemoteBase) model::UserNameAscii = "";
      if (c.failure == Failure::UnreachableHost)
        form->port->SetText(std::to_string(FreeLocalPort()));
      if (c.failure == Failure::HostKeyDeclined) fs::remove(program.file(kHostKeyFileName));
      if (c.failure == Failure::HostKeyChanged) {
        std::string other = bed().fingerprint;
        other.back() = other.back() == 'A' ? 'B' : 'A';
        HostKeyList keys;
        keys.store("127.0.0.1", bed().port, other);
        keys.write(program.file(kHostKeyFileName));
      }
      if (c.failure == Failure::LoginRefused) {
        form->key->SetText("");
        form->EditPasswd->SetText("not-" + bed().password);
      }
      if (c.failure == Failure::RemoteFolderNotWritable) {
        // Root's folder, which the account may enter but not write in.
        fs::create_directories(bed().home / "work");
        fs::permissions(bed().home / "work", fs::perms(0555));
      }
      if (dialogTold) dialogs.answerMessage(ui::mrOk);
      if (c.failure == Failure::HostKeyDeclined) dialogs.answerMessage(ui::mrNo);
      const auto before = folderBytes(work.path());
      const std::size_t messagesBefore = dialogs.messages().size();
      form->MemoTerminal->Clear();
      try {
        form->SendClick();
      } catch (const std::logic_error& e) {
        ADD_FAILURE() << e.what();  // a question the case did not expect
      }
      EXPECT_FALSE(form->bSucceedSend);
      EXPECT_EQ(dialogs.pending(), 0u);
      EXPECT_EQ(folderBytes(work.path()), before);
      EXPECT_EQ(current, work.file(name));
      std::string told = form->MemoTerminal->Text();
      const auto messages = dialogs.messages();
      for (std::size_t i = messagesBefore; i < messages.size(); ++i) told += messages[i] + "\n";
      EXPECT_NE(told.find(c.told), std::string::npos) << told;
      model::UserNameAscii = "work";
      std::error_code ec;
      fs::permissions(bed().home / "work", fs::perms(0755), ec);
      form->Close();
      fs::remove(work.path() / name);
      if (kind == RemoteJob::Lammps) fs::remove(lammps.settings.strDataFile);
      // The host key file goes back for the next case.
      HostKeyList keys;
      keys.store("127.0.0.1", bed().port, bed().fingerprint);
      keys.write(program.file(kHostKeyFileName));
    }
  }
  gromacs.settings = savedGromacs;
  lammps.settings = savedLammps;
  qe.SavedCtrl = savedQe;
}

}  // namespace
}  // namespace remote
