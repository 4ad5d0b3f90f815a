// The remote-job dialog: server profiles, the sftp test, the tunnel, and the buttons that ask
// the server about jobs, queues, hosts and processes and cancel jobs.
#pragma once

#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

#include "remote/remote_channel.h"
#include "remote/remote_commands.h"
#include "remote/server_profiles.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace remote {

class FolderSnapshot;
class TFormLlsubmitSetup;
struct JobScript;
struct JobSpec;
struct SiteSettings;
struct SubmitSpec;
struct UploadFiles;

// The free-energy dialogs' part of an ERmod or BAR send, set by the program (the remote-job
// dialog does not know those dialogs). Empty functions: the dialogs are not in the program.
struct FreeEnergySend {
  // ERmod (the set-up dialog): whether its systems are chosen; the staging of the job in
  // AppPath + dirname with the LF run script written to `script`; its upload lines.
  std::function<bool()> ermodReady;
  std::function<bool(const std::string& script, const std::string& dirname)> ermodSetupRemote;
  std::function<std::vector<std::string>()> ermodPutLines;
  // BAR (the set-up dialog): the number of lambda states, the staging, the shared upload
  // lines, and the script of one state (mode 1 PBS/T2SUB, 2 LSF/NQS, 3 SGE).
  std::function<int()> barJobCount;
  std::function<bool(const std::string& dirname)> barSetupRemote;
  std::function<std::vector<std::string>()> barPutLines;
  std::function<bool(int job, const std::string& script, int mode)> barScript;
  // The staging folder the dialog of the kind ("ermod", "gromacs_bar") holds now.
  std::function<std::string(const std::string& kind)> stagingFolder;
};

class TFormSubmitJob : public ui::Form {
 public:
  TFormSubmitJob();
  ~TFormSubmitJob() override;

  ui::ComboBox* ComboBoxProfile;
  ui::Edit* EditHostname;
  ui::Edit* EditLoginID;
  ui::Edit* EditPasswd;
  ui::ComboBox* ComboBoxProgram;
  ui::Edit* ComboBoxProgramB;
  ui::ComboBox* ComboBoxMethod;
  ui::ComboBox* Queue;
  ui::Edit* port;
  ui::Edit* timeout;
  ui::Edit* key;
  ui::Edit* exedir;
  ui::Edit* submitpath;
  ui::Edit* servers;
  ui::Edit* renEdit;
  ui::Edit* getfn;
  ui::Edit* jobno;
  ui::ComboBox* catfn;
  ui::CheckBox* advCheck;
  ui::Button* setserver;
  ui::Button* getput;
  ui::Memo* MemoTerminal;
  ui::Label* Label7;
  ui::Label* Label19;
  ui::OpenDialog* OpenDialog1;

  // The set-up form of the llsubmit method line (made by the form list).
  TFormLlsubmitSetup* FormLlsubmitSetup = nullptr;

  void FormCreate();
  void FormShow();
  void LoadProfiles();
  void SaveProfiles();
  void FillProfileList();
  void MoveProfileToTop();
  void ComboBoxProfileChange();
  void ApplyQueueKind(const std::string& kind);
  void UpdateProgramBase();
  void SetProfileEditing(int on);
  void NewClick();
  void CopyprofClick();
  void RenameClick();
  void renokClick();
  void DeleteClick();
  void defaultClick();
  void setserverClick();
  void getputClick();
  void ComboBoxProgramChange();
  void msetClick();
  void sftptestClick();
  void tunnelClick();
  void forgetKeyClick();
  void clearButClick();
  // A monitoring button by its control name (bjobs, bkill, ls, …).
  void MonitorClick(const std::string& button);
  // Runs one command in the remote base folder and shows its output in the memo.
  void RunRemoteCommand(const std::string& command, int capture);
  void RunSiteCommand(const std::string& command, int lineLimit, int timeoutFactor);
  void FormClose();

  // The main window's file, asked for each time (the dialog stays open while the window opens
  // others), and the window's taking of a file the dialog renamed, saved or read; set by the
  // program. Empty: no file, and no one is told.
  std::function<std::string()> windowFile;
  std::function<void(const std::string& path)> fileChanged;

  // Upload, submission and direct runs (form_submit_job_send.cpp, form_submit_job_submit.cpp).
  // The main window's Save As dialog (true when it saved) and whether its debug memo shows,
  // set by the program.
  std::function<bool()> ShowSaveFile_C;
  std::function<bool()> DebugMemoVisible;
  bool SendJob(int jobIndex);
  void SendClick();
  void bsubClick();
  void sendsubClick();
  void RunClick();
  void sendrunClick();
  void sceditClick();
  void SubmitOneJob(int jobIndex);
  void SubmitQueueScript(int count, int jobIndex);
  void SubmitGmsrun();
  void SubmitCosmo();
  void RunGauss();
  void RunGamess();
  void RunGmsrunDirect();
  void RunCosmoDirect();
  bool HasSingleInput() const;
  int GetJobCount() const;
  // The site settings file of the program folder over the defaults; throws model::ParseError.
  SiteSettings site() const;
  // Result retrieval (form_submit_job_fetch.cpp).
  ui::ComboBox* impBox;
  ui::CheckBox* fchk;
  void getClick();
  void GetResults();
  void FetchResultsSftp();
  void ImportResult();
  void impButClick();
  void ComboBoxProgramBChange();
  // One file of the job folder, its lines; empty (after a message) when it did not come.
  std::vector<std::string> GetRemoteFile(const std::string& name);
  std::string ReadStCopiedFile();
  // The free-energy dialogs' part of an ERmod or BAR fetch: given the kind ("ermod",
  // "gromacs_bar") and the checked staging folder, they take the folder as strDirnameDest and
  // return their fetch lines (GetSftpGetCommand). Empty: those dialogs are not in the program.
  std::function<std::vector<std::string>(const std::string& kind, const std::string& folder)>
      stagingFetchLines;
  FreeEnergySend freeEnergySend;

  std::vector<ServerProfile> ServerProfileTable;
  int ProfileCount() const { return static_cast<int>(ServerProfileTable.size()); }
  int CurrentQueueKind = 0;
  int CurrentPort = 22;
  int CurrentTimeout = 15;
  std::string userid8;
  bool bSucceedSend = false;
  // The folder of the scratch files (the current molecule's folder).
  const std::string& workFolder() const { return m_workDir; }
  int tunnelPort() const { return m_tunnelPort; }

 private:
  // The window's file and its parts, split as model::SplitDirName and SplitBaseExt do.
  struct FileParts {
    std::string path, folder, name, base, ext;
  };
  FileParts file() const;
  void adoptFile(const std::string& path);
  // Reads `path` into the molecule; after a success it is the window's file.
  void readAsCurrent(const std::string& path);
  ServerProfile* selected();
  bool editMode() const;
  bool adminMode() const;
  void storeField(const std::string& control);
  RemoteCall remoteCall();
  RemoteChannel channel();
  std::vector<std::string> remoteDirParts();
  void echo(const std::string& text);
  void line(const std::string& text);
  void prompt();
  void show(const CommandOutput& output);
  void stopTunnel();
  void addProfile(ServerProfile profile);
  void writeDefaultSiteSettings();
  bool saveQuestion();
  bool saveQuietly();
  bool prepareInput(JobSpec& job, UploadFiles& files);
  bool prepareGromacs();
  bool prepareLammps(UploadFiles& files);
  bool prepareQuantumEspresso(JobSpec& job, UploadFiles& files);
  bool prepareFreeEnergy(const JobSpec& job, UploadFiles& files);
  JobScript makeScript(const JobSpec& job, UploadFiles& files);
  // SendJob once the refusals that need no preparation have passed.
  bool uploadJob(JobSpec& job, UploadFiles& files);
  // The work folder and the window's file as they were before a send that did not go through,
  // among the files `ours` says the send wrote.
  void putBack(const FolderSnapshot& before,
               const std::function<bool(const std::string& name)>& ours, const std::string& path,
               int changed);
  void zipOutputFolder(const std::string& folder, const std::string& archive);
  SubmitSpec submitSpec(int jobIndex, int count) const;
  void submitCommand(const std::string& command, const std::string& tag, const std::string& shown);
  void directRun(const std::string& label, const std::string& body);

  std::string m_workDir;
  // The password files of direct runs whose console may not have taken them yet.
  std::vector<std::string> m_passwordFiles;
  std::string m_terminal;
  bool m_showing = false;
  bool m_loadFailed = false;
  int m_tunnelPort = 0;
  pid_t m_tunnelPid = 0;
  int m_readHandler = 0;
};

}  // namespace remote
