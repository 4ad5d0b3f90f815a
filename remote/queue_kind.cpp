#include "remote/queue_kind.h"

#include <iterator>

#include "model/run_time_text.h"
#include "remote/remote_job.h"
#include "remote/shell_text.h"

namespace remote {
namespace {

// Shown with "Advance", hidden without it (grep_g and tail_g follow the preset instead).
constexpr const char* kAdvanced[] = {
    "bjobsl",   "lsload", "bhosts",  "psall",   "ps",         "top",         "nodes", "bsub",
    "sendfchk", "delchk", "catfn",   "cat",     "getfn",      "fchk",        "kill",  "grep_g",
    "tail_g",   "bhist",  "bmgroup", "bqueues", "submitpath", "LabelSubPath"};

struct KindRow {
  const char* kind;
  // bjobs, bjobsl, lsload, bhosts, nodes, sendsub, bsub, bkill, kill: a caption, with "!"
  // in front it is hidden, with "+" shown; "" leaves the caption; "-" hides.
  const char* cells[9];
};

constexpr const char* kCaptioned[9] = {"bjobs",   "bjobsl", "lsload", "bhosts", "nodes",
                                       "sendsub", "bsub",   "bkill",  "kill"};

constexpr KindRow kKindRows[] = {
    {"PBS", {"stat-a", "stat-s", "stat", "stat-Q", "nodes", "sendsub", "qsub", "qdel", "kill"}},
    {"NQS", {"stat", "stat-a", "-", "-", "-", "sendsub", "qsub", "qdel", "kill"}},
    {"T2SUB", {"stat-a", "stat-s", "stat", "stat-Q", "group", "sendsub", "+qsub", "qdel", "kill"}},
    {"SGE", {"stat-a", "stat-f", "stat", "host-q", "qhost", "sendsub", "qsub", "qdel", "kill"}},
    {"LSF", {"Jobs", "bjobsl", "lsload", "bhosts", "", "submit", "bsub", "cancl", "kill"}},
    {"SLURM", {"Jobs", "-", "sinfo", "sque", "", "submit", "sbat", "cancl", "kill"}},
    {"ST", {"systat", "+stjobs", "+-n100", "+-ll", "", "stsub", "-", "stkill", "strm"}},
    {"llsubmit", {"llq", "+-h100", "+llstat", "-", "", "llsubmit", "+", "llcancel", "llrm"}},
};

void show(std::vector<ControlChange>& changes, const char* name, bool visible) {
  changes.push_back({name, visible, std::nullopt});
}

void showAll(std::vector<ControlChange>& changes, std::initializer_list<const char*> names,
             bool visible) {
  for (const char* name : names) show(changes, name, visible);
}

std::string quoted(const std::string& value, const char* what) {
  return ShellQuote(value, what);
}

std::string jobId(const MonitorInputs& in) {
  // The job number goes into shell text, so only a job id's characters may pass.
  if (!IsJobId(in.jobNo)) throw RefusedValue("The job number \"" + in.jobNo + "\" is not a job id");
  return in.jobNo;
}

bool is(const MonitorInputs& in, std::initializer_list<const char*> kinds) {
  for (const char* k : kinds)
    if (in.kind == k) return true;
  return false;
}

MonitorCommand remoteCmd(std::string text) {
  return {CommandRoute::Remote, std::move(text)};
}

// "P + base" for admin, the same and " | grep U" for the user.
MonitorCommand listing(const MonitorInputs& in, const std::string& base, const std::string& user) {
  return remoteCmd(in.submitPath + base + (in.admin ? "" : user));
}

// The listings cut user names short (8 characters, NQS's qstat 6), and a longer filter would match
// nothing.
std::string grepUser(const MonitorInputs& in, std::size_t length = 8) {
  return " | grep " + quoted(in.userFilter.substr(0, length), "user filter");
}

MonitorCommand status(const std::string& button, const MonitorInputs& in) {
  const std::string& p = in.submitPath;
  const bool withJob = !in.jobNo.empty();
  if (button == "bjobs") {
    if (is(in, {"PBS", "T2SUB"})) return listing(in, "qstat -a", grepUser(in));
    if (is(in, {"SGE"})) return listing(in, "qstat -s a", grepUser(in));
    if (is(in, {"NQS"}))
      return in.admin ? remoteCmd(p + "qstat ") : remoteCmd(p + "qstat" + grepUser(in, 6));
    if (is(in, {"LSF"})) return remoteCmd(p + "bjobs");
    if (is(in, {"SLURM"}))
      return listing(in, "squeue -h -o \"%.7i %.9P %.15j %.8u %.2t %.10M %.6D %R\"", grepUser(in));
    if (is(in, {"ST"})) return {CommandRoute::Site, "stsystat"};
    if (is(in, {"llsubmit"}))
      return remoteCmd(withJob ? "llq " + quoted(jobId(in), "job number") : "llq -h 10");
  } else if (button == "bjobsl") {
    if (is(in, {"PBS", "T2SUB"}))
      return listing(in, "qstat -s",
                     " | grep -e " + quoted(in.userFilter, "user filter") + " -e 'Job run'");
    if (is(in, {"SGE"}))
      return listing(in, "qstat -f", " | grep -e " + quoted(in.userFilter, "user filter"));
    if (is(in, {"NQS"})) return remoteCmd(p + "qstat");
    if (is(in, {"LSF"})) return remoteCmd(p + (in.admin ? "bjobs -l -u all" : "bjobs -l"));
    if (is(in, {"ST"})) return {CommandRoute::Site, "stjobs -h 10"};
    if (is(in, {"llsubmit"}))
      return remoteCmd(withJob ? "llq " + quoted(jobId(in), "job number") : "llq -h 100");
  } else if (button == "lsload") {
    if (is(in, {"PBS", "T2SUB", "SGE", "NQS"})) return listing(in, "qstat", grepUser(in));
    if (is(in, {"LSF"})) return remoteCmd(p + "lsload");
    if (is(in, {"SLURM"})) return remoteCmd(p + "sinfo -s");
    if (is(in, {"ST"})) return {CommandRoute::Site, "stjobs -h 100"};
    if (is(in, {"llsubmit"})) return remoteCmd("llstat");
  } else if (button == "bhosts") {
    if (is(in, {"PBS", "T2SUB"})) return remoteCmd(p + "qstat -Q");
    if (is(in, {"SGE"})) return remoteCmd(p + "qhost -q");
    if (is(in, {"NQS"})) return remoteCmd(p + "qstat -b");
    if (is(in, {"LSF"})) return remoteCmd(p + "bhosts");
    if (is(in, {"SLURM"})) return remoteCmd(p + "squeue");
    if (is(in, {"ST"})) return {CommandRoute::Site, "stjobs -ll"};
  } else if (button == "nodes") {
    if (is(in, {"PBS"})) return remoteCmd(p + "pbsnodes -a");
    if (is(in, {"T2SUB"})) return remoteCmd("t2group");
    if (is(in, {"SGE"})) return remoteCmd(p + "qhost");
    if (is(in, {"SLURM"})) return remoteCmd(p + "sinfo -N -l");
  }
  return {};
}

MonitorCommand cancelling(const std::string& button, const MonitorInputs& in) {
  // With Advance on, an administrator's "kill" sends the JobNo field as a command of its own;
  // RemoteRaw has it confirmed first.
  if (button == "kill" && in.advance && in.admin) return {CommandRoute::RemoteRaw, in.jobNo};
  if (in.jobNo.empty()) return {CommandRoute::Message, "Enter JobNo"};
  const std::string j = jobId(in);
  const std::string qj = quoted(j, "job number");
  const std::string& p = in.submitPath;
  if (button == "bkill") {
    if (is(in, {"PBS", "SGE", "NQS"})) return remoteCmd(p + "qdel " + qj);
    if (is(in, {"T2SUB"})) return remoteCmd(p + "qdel -W force " + qj);
    if (is(in, {"LSF"})) return remoteCmd(p + "bkill " + qj);
    if (is(in, {"SLURM"})) return remoteCmd(p + "scancel " + qj);
    if (is(in, {"ST"})) return {CommandRoute::Site, "stkill -V " + j};
    if (is(in, {"llsubmit"})) return remoteCmd("llcancel -V " + qj);
    return {};
  }
  if (is(in, {"ST"})) return {CommandRoute::Site, "strm -V " + j};
  if (is(in, {"llsubmit"})) return remoteCmd("llrm " + qj);
  // A queue text none of the eight kinds sends nothing.
  if (QueueKindNumber(in.kind) < 0) return {};
  return remoteCmd("kill " + qj);
}

// The COSMO program writes its results into these subfolders of the job folder; each entry ends in
// a blank to part the words of the ls line.
constexpr const char* kTurbomoleFolders[] = {"GasBP-TZVP/* ",
                                             "GasBP-TZVPD-FINE-COSMO-SP/* ",
                                             "GasBP-SVP/* ",
                                             "GasBP-SVP-SP/* ",
                                             "GasAM1/* ",
                                             "SolutionBP-TZVP/* ",
                                             "SolutionBP-TZVPD-FINE-COSMO-SP/* ",
                                             "SolutionBP-ISOCAV-SP/* ",
                                             "SolutionBP-SVP/* ",
                                             "SolutionBP-SVP-SP/* ",
                                             "SolutionAM1/* "};

// The job folder for the shell: each part quoted, then "/".
std::string quotedJobFolder(const MonitorInputs& in) {
  std::string path;
  // Index 0 is the base folder, where remote commands already run.
  for (std::size_t i = 1; i < in.remoteDirParts.size(); ++i)
    path += quoted(in.remoteDirParts[i], "remote folder part") + "/";
  return path;
}

MonitorCommand listingFiles(const MonitorInputs& in) {
  if (in.kind == "ST") {
    if (in.jobNo.empty()) return {CommandRoute::Message, "Enter JobNo"};
    return {CommandRoute::Site, "stjobs " + jobId(in) + " -ll"};
  }
  const std::string f = quotedJobFolder(in);
  if (RemoteJobOf(in.programBase) != RemoteJob::Turbomole) return remoteCmd("ls -lt " + f + "*");
  std::string text = "ls -lt " + f + "* ";
  for (const char* folder : kTurbomoleFolders) text += f + folder;
  return remoteCmd(text);
}

}  // namespace

int QueueKindNumber(const std::string& kind) {
  for (int i = 0; i < int(std::size(kQueueKinds)); ++i)
    if (kind == kQueueKinds[i]) return i;
  return -1;
}

int QueueKindChanges(const std::string& kind, const QueueKindInputs& in,
                     std::vector<ControlChange>& changes) {
  // A job number of the previous kind means nothing to this one.
  changes.push_back({"jobno", std::nullopt, std::string()});
  const std::string host = model::LowerCase(in.hostName);
  const bool accounting =
      host == "localhost" ||
      (!in.accountingMarker.empty() && host.find(in.accountingMarker) != std::string::npos);
  for (const char* name : kAdvanced) show(changes, name, in.advance);
  show(changes, "uacct", in.advance && accounting);
  show(changes, "thismonth", in.advance && accounting);
  if (!in.advance) showAll(changes, {"grep_g", "tail_g"}, !in.setButtonVisible);

  const int number = QueueKindNumber(kind);
  for (const auto& row : kKindRows) {
    if (kind != row.kind) continue;
    for (int i = 0; i < 9; ++i) {
      const std::string cell = row.cells[i];
      if (cell == "-") {
        show(changes, kCaptioned[i], false);
      } else if (!cell.empty() && cell.front() == '+') {
        if (cell.size() > 1) changes.push_back({kCaptioned[i], std::nullopt, cell.substr(1)});
        show(changes, kCaptioned[i], true);
      } else if (!cell.empty()) {
        changes.push_back({kCaptioned[i], std::nullopt, cell});
      }
    }
  }
  const bool st = kind == "ST";
  // ST works through its site client, so the transfer test means nothing there.
  if (number >= 0) showAll(changes, {"LabelTest", "sftptest"}, !st);
  if (kind == "LSF") {
    changes.push_back({"bmgroup", std::nullopt, std::string("bmgrp")});
    changes.push_back({"bqueues", std::nullopt, std::string("bque")});
    changes.push_back({"bhist", std::nullopt, std::string("bhist")});
    show(changes, "mset", false);
  } else if (number >= 0) {
    showAll(changes, {"bhist", "bmgroup", "bqueues"}, false);
    if (kind != "SLURM") showAll(changes, {"uacct", "thismonth"}, false);
    show(changes, "mset", kind == "llsubmit");
  }
  if (st) showAll(changes, {"send", "sendrun", "run", "delchk", "fchk"}, false);
  showAll(changes, {"port", "Labelport", "key", "Labelkey", "Browse"}, true);
  return number;
}

MonitorCommand MonitorCommandFor(const std::string& button, const MonitorInputs& in) {
  if (button == "bkill" || button == "kill") return cancelling(button, in);
  if (button == "psall") return remoteCmd("ps -eaf");
  if (button == "ps") return remoteCmd("ps -f -u " + quoted(in.login, "login"));
  // Batch mode, one screen: top's interactive screen would fill the capture with escape codes.
  if (button == "top") return remoteCmd("top -b -n 1 | head -n 15");
  const bool gamess = RemoteJobOf(in.programBase) == RemoteJob::Gamess;
  // "termination" finds Gaussian's "Normal termination" and "Error termination" lines alike; GAMESS
  // prints "EQUILIBRIUM GEOMETRY LOCATED" when an optimisation has converged.
  if (button == "grep_g")
    return remoteCmd(std::string("grep -H ") + (gamess ? "\"EQUILIBRIUM\" " : "\"termination\" ") +
                     quoted(in.programBase, "program base") + (gamess ? "/*/*.out" : "/*/*.log"));
  if (button == "tail_g") {
    const std::string job = quoted(in.jobName, "job name");
    return remoteCmd("tail -n 3 " + quoted(in.programBase, "program base") + "/" + job + "/" + job +
                     (gamess ? ".out" : ".log"));
  }
  // Standard output only, so the shell's complaints do not mix into the file's text.
  if (button == "cat")
    return {CommandRoute::RemotePlain,
            "cat " + quotedJobFolder(in) + quoted(in.catFile, "file name")};
  if (button == "ls") return listingFiles(in);
  if (button == "bhist" && in.kind == "LSF")
    return remoteCmd(in.jobNo.empty() ? "bhist -l" : "bhist -l " + quoted(jobId(in), "job number"));
  if (button == "bmgroup" && in.kind == "LSF") return remoteCmd("bmgroup");
  if (button == "bqueues" && in.kind == "LSF") return remoteCmd("bqueues");
  if ((button == "uacct" || button == "thismonth") && (in.kind == "LSF" || in.kind == "SLURM"))
    return remoteCmd(button == "uacct" ? in.accountingCommand : in.monthlyAccountingCommand);
  return status(button, in);
}

std::string UserFilter(const std::string& login, const std::string& userNameAscii) {
  const std::string name = login.empty() || login == "*" ? userNameAscii : login;
  // As the listings show user names (see grepUser).
  return name.substr(0, 8);
}

}  // namespace remote
