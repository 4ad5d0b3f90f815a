// Real batch systems on this one host for the channel tests: Slurm from a private
// slurm.conf, and Grid Engine in a private cell whose spool lies in the scratch folder. Both
// listen on free ports and are stopped by their process ids. A job's end is read from the
// batch system's own record of it (waitForEnd), never from its absence in a listing.
#pragma once

#include <unistd.h>

#include <charconv>
#include <optional>
#include <sstream>
#include <string>

#include "remote/host_keys.h"
#include "test_bed.h"

namespace remote::testing {

inline std::string hostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// What a batch system recorded when a job ended. It writes the record once the job has wholly
// ended (its script, the epilogue and the system's own clean-up); a listing only says the job
// is gone, which a job killed half-way is too, and a listing that failed looks empty.
struct JobEnd {
  bool ended = false;   // the record is there
  bool failed = false;  // the batch system ended the job itself: killed, cancelled, not started
  int exitStatus = -1;  // the job script's exit status
  std::string record;   // as the batch system gave it, for messages
  bool ranToItsEnd() const { return ended && !failed && exitStatus == 0; }
};

// The value of the first "name=value" (`separator` '=') or "name value" word pair of the text.
inline std::string recordValue(const std::string& text, const std::string& name, char separator) {
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (separator != ' ' && word.rfind(name + separator, 0) == 0)
      return word.substr(name.size() + 1);
    if (separator == ' ' && word == name && in >> word) return word;
  }
  return {};
}

// The number the text starts with; -1 for none.
inline int leadingNumber(const std::string& text) {
  int value = -1;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

class SlurmBed {
 public:
  static constexpr const char* kKind = "SLURM";
  static constexpr const char* kSubmit = "sbatch -o /dev/null -e /dev/null --wrap 'sleep 300'";
  // "Submitted batch job 7"
  static std::string jobIdIn(const std::string& line) { return line.substr(line.rfind(' ') + 1); }
  // Nothing when squeue could not list the jobs.
  static std::optional<bool> listedHere(const std::string& id) {
    const platform::CapturedRun listed = run("/usr/bin/squeue", {"-h", "-o", "%i"});
    if (listed.exitCode != 0) return std::nullopt;
    return ("\n" + listed.out).find("\n" + id + "\n") != std::string::npos;
  }
  // The controller keeps an ended job's state and exit code (for MinJobAge, 300 s); a job
  // still completing (its epilogue) is not ended.
  static JobEnd endOf(const std::string& id) {
    JobEnd end;
    const platform::CapturedRun shown = run("/usr/bin/scontrol", {"-o", "show", "job", id});
    const std::string state = recordValue(shown.out, "JobState", '=');
    end.record = shown.out + shown.err;
    for (const char* final : {"COMPLETED", "FAILED", "CANCELLED", "TIMEOUT", "NODE_FAIL",
                              "PREEMPTED", "BOOT_FAIL", "DEADLINE", "OUT_OF_MEMORY"})
      end.ended = end.ended || (shown.exitCode == 0 && state == final);
    // ExitCode=status:signal; FAILED is a script's own non-zero status.
    const std::string code = recordValue(shown.out, "ExitCode", '=');
    const auto colon = code.find(':');
    if (colon != std::string::npos) {
      end.exitStatus = leadingNumber(code);
      end.failed =
          (state != "COMPLETED" && state != "FAILED") || leadingNumber(code.substr(colon + 1)) != 0;
    }
    return end;
  }

  static std::string missing() {
    for (const char* p : {"/usr/sbin/slurmctld", "/usr/sbin/slurmd", "/usr/bin/sbatch"})
      if (!fs::exists(p)) return std::string(p) + " is not installed";
    return {};
  }
  // The remote shell's variables; call before the sshd starts.
  std::vector<std::pair<std::string, std::string>> environment(const fs::path& scratch) {
    dir = scratch / "slurm";
    conf = dir / "slurm.conf";
    return {{"SLURM_CONF", conf.string()}};
  }
  void start() {
    fs::create_directories(dir / "state");
    fs::create_directories(dir / "spool");
    const std::string host = hostName();
    const std::string d = dir.string();
    writeText(conf,
              "ClusterName=qvtest\nSlurmctldHost=" + host + "(127.0.0.1)\nSlurmctldPort=" +
                  std::to_string(freePort()) + "\nSlurmdPort=" + std::to_string(freePort()) +
                  "\nAuthType=auth/none\nCredType=cred/none\n"
                  "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
                  "SlurmUser=root\nSlurmdUser=root\nStateSaveLocation=" +
                  d + "/state\nSlurmdSpoolDir=" + d + "/spool\nSlurmctldPidFile=" + d +
                  "/slurmctld.pid\nSlurmdPidFile=" + d + "/slurmd.pid\nSlurmctldLogFile=" + d +
                  "/slurmctld.log\nSlurmdLogFile=" + d +
                  "/slurmd.log\nReturnToService=2\nSchedulerType=sched/builtin\n"
                  "SelectType=select/linear\nMpiDefault=none\nJobCompType=jobcomp/none\n"
                  "AccountingStorageType=accounting_storage/none\nNodeName=" +
                  host + " NodeAddr=127.0.0.1 CPUs=1 State=UNKNOWN\nPartitionName=debug Nodes=" +
                  host + " Default=YES MaxTime=INFINITE State=UP\n");
    ::setenv("SLURM_CONF", conf.c_str(), 1);
    ASSERT_EQ(run("/usr/sbin/slurmctld", {}).exitCode, 0) << readText(dir / "slurmctld.log");
    ASSERT_EQ(run("/usr/sbin/slurmd", {"-N", host}).exitCode, 0) << readText(dir / "slurmd.log");
    ASSERT_TRUE(waitFor(
        [] {
          return run("/usr/bin/sinfo", {"-h", "-o", "%t"}).out.find("idle") != std::string::npos;
        },
        15s))
        << readText(dir / "slurmctld.log");
  }
  void stop() {
    if (conf.empty()) return;
    run("/usr/bin/scancel", {"--full", "--partition=debug"});
    for (const char* pidFile : {"slurmd.pid", "slurmctld.pid"}) stopPid(pidFromFile(dir / pidFile));
    // Job steps outlive a stopped slurmd; they carry our configuration.
    for (pid_t pid : processesWithEnvironment("SLURM_CONF=" + conf.string()))
      if (pid != ::getpid()) stopPid(pid);
    ::unsetenv("SLURM_CONF");
  }

  fs::path dir, conf;
};

class GridEngineBed {
 public:
  static constexpr const char* kKind = "SGE";
  static constexpr const char* kSubmit = "qsub -b y -o /dev/null -e /dev/null -N qvjob sleep 300";
  // "Your job 7 ("qvjob") has been submitted"
  static std::string jobIdIn(const std::string& line) {
    const auto at = line.find("job ") + 4;
    return line.substr(at, line.find(' ', at) - at);
  }
  // Nothing when qstat could not list the jobs: a busy master makes it fail with nothing
  // printed.
  static std::optional<bool> listedHere(const std::string& id) {
    const platform::CapturedRun listed = run("/usr/bin/qstat", {"-u", "*"});
    if (listed.exitCode != 0) return std::nullopt;
    return listed.out.find(" " + id + " ") != std::string::npos;
  }
  // The master writes a job's accounting record when the execution daemon reports the job's
  // end, after the job, its epilogue and the clean-up of its processes; qacct reads it from
  // the cell's accounting file. "failed" is not 0 when Grid Engine ended the job itself.
  static JobEnd endOf(const std::string& id) {
    JobEnd end;
    const platform::CapturedRun shown = run("/usr/bin/qacct", {"-j", id});
    end.record = shown.out + shown.err;
    if (shown.exitCode != 0) return end;
    // A job run again (rescheduled) has a record for each run: its last one counts.
    const auto at = shown.out.rfind("\njobnumber ");
    const std::string last = at == std::string::npos ? shown.out : shown.out.substr(at);
    const std::string failed = recordValue(last, "failed", ' ');
    const std::string status = recordValue(last, "exit_status", ' ');
    end.ended = !failed.empty() && !status.empty();
    end.failed = failed != "0";
    end.exitStatus = leadingNumber(status);
    return end;
  }

  static constexpr const char* kRoot = "/var/lib/gridengine";

  static std::string missing() {
    for (const char* p :
         {"/usr/sbin/sge_qmaster", "/usr/sbin/sge_execd", "/usr/bin/qsub",
          "/var/lib/gridengine/default/common/bootstrap", "/var/spool/gridengine/spooldb"})
      if (!fs::exists(p)) return std::string(p) + " is not installed";
    return {};
  }
  std::vector<std::pair<std::string, std::string>> environment(const fs::path& scratch) {
    dir = scratch / "sge";
    cell = "qvtest" + std::to_string(::getpid());
    qmasterPort = freePort();
    execdPort = freePort();
    return {{"SGE_ROOT", kRoot},
            {"SGE_CELL", cell},
            {"SGE_QMASTER_PORT", std::to_string(qmasterPort)},
            {"SGE_EXECD_PORT", std::to_string(execdPort)}};
  }
  // A cell of our own beside the package's, its spool a copy of the package's fresh one.
  void start() {
    const fs::path common = fs::path(kRoot) / cell / "common";
    fs::create_directories(common);
    cellMade = true;
    for (const auto& entry : fs::directory_iterator(fs::path(kRoot) / "default" / "common"))
      fs::copy_file(entry.path(), common / entry.path().filename());
    fs::create_directories(dir / "qmaster" / "job_scripts");
    fs::create_directories(dir / "execd");
    fs::create_directories(dir / "tmp");
    fs::copy("/var/spool/gridengine/spooldb", dir / "spooldb");
    std::string bootstrap = readText(common / "bootstrap");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{
                                       "/var/spool/gridengine/spooldb", (dir / "spooldb").string()},
                                   {"/var/spool/gridengine/qmaster", (dir / "qmaster").string()}})
      bootstrap.replace(bootstrap.find(from), from.size(), to);
    writeText(common / "bootstrap", bootstrap);
    const std::string host = hostName();
    writeText(common / "act_qmaster", host + "\n");
    // The client's address resolves to "localhost", which must be the same host.
    writeText(common / "host_aliases", host + " localhost\n");
    for (const fs::path& p :
         {fs::path(kRoot) / cell, dir / "spooldb", dir / "qmaster", dir / "execd"})
      run("/bin/chown", {"-R", "sgeadmin:sgeadmin", p.string()});
    ::setenv("SGE_ROOT", kRoot, 1);
    ::setenv("SGE_CELL", cell.c_str(), 1);
    ::setenv("SGE_QMASTER_PORT", std::to_string(qmasterPort).c_str(), 1);
    ::setenv("SGE_EXECD_PORT", std::to_string(execdPort).c_str(), 1);
    ASSERT_EQ(run("/usr/sbin/sge_qmaster", {}).exitCode, 0);
    ASSERT_TRUE(waitFor([] { return run("/usr/bin/qconf", {"-sh"}).exitCode == 0; }, 10s));
    qmasterPid = pidFromFile(dir / "qmaster" / "qmaster.pid");

    const fs::path f = dir / "files";
    fs::create_directories(f);
    std::string global = run("/usr/bin/qconf", {"-sconf"}).out;
    const auto spool = global.find("execd_spool_dir");
    global.replace(spool, global.find('\n', spool) - spool,
                   "execd_spool_dir " + (dir / "execd").string());
    // The shepherd ends every process that carries its job's additional group id when the job
    // ends, so the cells of test programs running at the same time, each counting its jobs
    // from 1, would kill each other's jobs from the package's one range: each cell takes its
    // own, by its process id as its name does.
    const auto groups = global.find("gid_range");
    global.replace(groups, global.find('\n', groups) - groups,
                   "gid_range " + std::to_string(firstGroup()) + "-" +
                       std::to_string(firstGroup() + kGroups - 1));
    // The end of a job is read from its accounting record: written at once, not every 15 s.
    const auto reporting = global.find("flush_time=");
    global.insert(reporting, "accounting_flush_time=00:00:00 ");
    writeText(f / "global", global);
    qconf({"-Mconf", (f / "global").string()});
    qconf({"-as", host});
    writeText(f / "exechost", "hostname " + host +
                                  "\nload_scaling NONE\ncomplex_values NONE\nuser_lists NONE\n"
                                  "xuser_lists NONE\nprojects NONE\nxprojects NONE\n"
                                  "usage_scaling NONE\nreport_variables NONE\n");
    qconf({"-Ae", (f / "exechost").string()});
    writeText(f / "allhosts", "group_name @allhosts\nhostlist " + host + "\n");
    qconf({"-Ahgrp", (f / "allhosts").string()});
    std::string queue = run("/usr/bin/qconf", {"-sq"}).out;
    // No load thresholds: on a busy test machine the queue would go into alarm and take no jobs.
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"qname", "all.q"},
                                     {"hostlist", "@allhosts"},
                                     {"pe_list", "NONE"},
                                     {"load_thresholds", "NONE"},
                                     // A job's scratch folder is named by its job number:
                                     // under the shared /tmp another cell's job of the same
                                     // number would own it and remove it at its end.
                                     {"tmpdir", (dir / "tmp").string()},
                                     {"slots", "2"}}) {
      const auto at = queue.find("\n" + key + " ") + 1;
      queue.replace(at, queue.find('\n', at) - at, key + " " + value);
    }
    writeText(f / "all.q", queue);
    qconf({"-Aq", (f / "all.q").string()});
    std::string scheduler = run("/usr/bin/qconf", {"-ssconf"}).out;
    const auto interval = scheduler.find("schedule_interval");
    scheduler.replace(interval, scheduler.find('\n', interval) - interval,
                      "schedule_interval 0:0:1");
    writeText(f / "sconf", scheduler);
    qconf({"-Msconf", (f / "sconf").string()});
    ASSERT_EQ(run("/usr/sbin/sge_execd", {}).exitCode, 0);
    ASSERT_TRUE(waitFor(
        [&] {
          execdPid = 0;
          for (pid_t pid : processesWithEnvironment("SGE_CELL=" + cell))
            if (commandOf(pid) == "sge_execd\n") execdPid = pid;
          run("/usr/bin/qmod", {"-c", "all.q"});
          return execdPid > 0 && queueReady();
        },
        20s))
        << run("/usr/bin/qstat", {"-f"}).out;
  }
  void stop() {
    if (cell.empty()) return;
    for (pid_t pid : processesWithEnvironment("SGE_CELL=" + cell))
      if (pid != ::getpid() && pid != qmasterPid) stopPid(pid);
    stopPid(qmasterPid);
    if (cellMade) {
      std::error_code ec;
      fs::remove_all(fs::path(kRoot) / cell, ec);
      cellMade = false;
    }
    for (const char* v : {"SGE_ROOT", "SGE_CELL", "SGE_QMASTER_PORT", "SGE_EXECD_PORT"})
      ::unsetenv(v);
  }

  fs::path dir;
  std::string cell;
  int qmasterPort = 0, execdPort = 0;
  pid_t qmasterPid = 0, execdPid = 0;
  bool cellMade = false;

  // The cell's additional group ids: two slots' jobs and the ids still held while a job is
  // cleaned up, above every account's group on the host.
  static constexpr int kGroups = 8;
  static long firstGroupOf(pid_t cellProcess) {
    return 100000 + static_cast<long>(cellProcess) * kGroups;
  }
  static long firstGroup() { return firstGroupOf(::getpid()); }

 private:
  // The queue instance's line ends with its architecture when it has no state (such as "au").
  static bool queueReady() {
    const std::string listing = run("/usr/bin/qstat", {"-f"}).out;
    const auto at = listing.find("all.q@");
    if (at == std::string::npos) return false;
    std::string line = listing.substr(at, listing.find('\n', at) - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line.size() > 8 && line.compare(line.size() - 8, 8, "lx-amd64") == 0;
  }
  void qconf(const std::vector<std::string>& args) {
    const auto r = run("/usr/bin/qconf", args);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
};

// Waits for the record of the job's end (System::endOf); what was found when `limit` ran out
// otherwise.
template <class System>
JobEnd waitForEnd(const std::string& id, std::chrono::milliseconds limit) {
  JobEnd end;
  waitFor(
      [&] {
        end = System::endOf(id);
        return end.ended;
      },
      limit);
  return end;
}

// A test suite on one bed with one batch system, started once for the suite; each test gets
// the bed's host key in its own key file. With `siteTools` the account's PATH also holds the
// engines a site would (TestBed::makeSiteTools). `Base` is the fixture the tests also need
// (a form fixture, say); its SetUp runs first.
template <class System, bool siteTools = false, class Base = ::testing::Test>
class BatchBedTest : public Base {
 protected:
  static void SetUpTestSuite() {
    if (!missing().empty()) return;
    bed().start([](const fs::path& scratch) {
      auto environment = system().environment(scratch);
      if (siteTools) {
        environment.emplace_back("PATH", TestBed::sitePath(scratch));
        environment.emplace_back("OMP_NUM_THREADS", "1");
      }
      return environment;
    });
    if (siteTools) bed().makeSiteTools();
    system().start();
  }
  static void TearDownTestSuite() {
    system().stop();
    bed().stop();
  }
  static std::string missing() {
    std::string why = TestBed::missing();
    if (why.empty() && siteTools) why = TestBed::missingSiteTools();
    return why.empty() ? System::missing() : why;
  }
  static TestBed& bed() {
    static TestBed instance;
    return instance;
  }
  static System& system() {
    static System instance;
    return instance;
  }
  void SetUp() override {
    Base::SetUp();
    if (const std::string why = missing(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_GT(bed().sshdPid, 0);
    keyFile = (bed().work / "hostkeys.keys").string();
    HostKeyList list;
    list.store("127.0.0.1", bed().port, bed().fingerprint);
    list.write(keyFile);
  }

  std::string keyFile;
};

}  // namespace remote::testing
