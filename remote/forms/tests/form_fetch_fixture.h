// The remote-job dialog headless on a profile of the sshd bed: the program folder trusts the
// bed's host key, the remote folder layout is work/<program>/<base>, and the molecule file
// lies in the fixture's work folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/forms/program_paths_in_use.h"
#include "model/process_globals.h"
#include "remote/forms/form_submit_job.h"
#include "remote/forms/tests/window_file_stub.h"
#include "remote/host_keys.h"
#include "remote/server_profiles.h"
#include "remote/tests/shared_bed.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace remote::testing {

class FormFetchFixture : public SharedBed<ui::testing::FormFixture> {
 protected:
  void SetUp() override {
    if (const std::string why = bedMissing(); !why.empty()) GTEST_SKIP() << why;
    m_saved = {model::AppPath, model::UserNameAscii, model::EditorPath};
    model::AppPath = program.path().string() + "/";
    model::UserNameAscii = "work";
    // The editor records what it was given to open.
    model::EditorPath = work.write("editor.sh", "#!/bin/sh\necho \"$1\" >> \"$0.opened\"\n");
    std::filesystem::permissions(model::EditorPath, std::filesystem::perms(0755));
    HostKeyList keys;
    keys.store("127.0.0.1", bed().port, bed().fingerprint);
    keys.write(program.file(kHostKeyFileName));
    std::filesystem::remove_all(bed().home / "work");
  }
  void TearDown() override {
    if (m_saved.empty()) return;
    model::AppPath = m_saved[0];
    model::UserNameAscii = m_saved[1];
    model::EditorPath = m_saved[2];
  }
  // The dialog on the bed's profile for `programEntry`, `file` of the work folder current;
  // SLURM unless `queueKind` names another queue.
  TFormSubmitJob& start(const std::string& programEntry, const std::string& file,
                        const std::string& remoteDir = "", const std::string& queueKind = "6") {
    current = work.file(file);
    ServerProfile p;
    p.Name = "bed";
    p.Hostname = "127.0.0.1";
    p.LoginID = bed().user;
    p.Program = programEntry;
    p.QueueKind = queueKind;
    p.Version = "2";
    p.Port = std::to_string(bed().port);
    p.Timeout = "30";
    p.Key = bed().ppk;
    p.RemoteDir = remoteDir;
    WriteServerProfiles(program.file(kServerFileName), {p});
    form = &app->CreateForm<TFormSubmitJob>();
    linkFile(*form, current);
    form->Show();
    return *form;
  }
  // A file of the account's folder `work`.
  void serve(const std::string& relative, const std::string& text) {
    bed().userFile("work/" + relative, text, std::filesystem::perms(0644));
  }
  // The files the editor was asked to open.
  std::vector<std::string> opened() {
    // The editor's ">>" makes the file before its echo writes the line: the handshake is a
    // whole line, not the file.
    waitFor(
        [this] {
          if (!work.exists("editor.sh.opened")) return false;
          const std::string text = work.read("editor.sh.opened");
          return !text.empty() && text.back() == '\n';
        },
        std::chrono::seconds(120));
    std::vector<std::string> files;
    std::string text = work.read("editor.sh.opened");
    for (std::size_t at; (at = text.find('\n')) != std::string::npos; text.erase(0, at + 1))
      files.push_back(text.substr(0, at));
    return files;
  }
  void click(const std::string& name) { form->find<ui::Control>(name).userClick(); }

  TFormSubmitJob* form = nullptr;
  std::string current;  // the main window's file
  std::vector<std::string> m_saved;
};

}  // namespace remote::testing
