// The job scripts of every entry and queue, the upload batches, and the refusals of values a
// script or the remote shell cannot take.
#include "remote/job_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"
#include "remote/job_send.h"
#include "remote/shell_text.h"

namespace remote {
namespace {

using Lines = std::vector<std::string>;

// Any entry that starts with "g09" gets the kind "g09": "g09x", "g09-Linda" and "g09.txtfoc2"
// alike. Every other entry is its own kind.
JobSpec gaussianJob(const std::string& entry, const std::string& queue) {
  JobSpec j;
  j.entry = entry;
  j.kind = entry.rfind("g09", 0) == 0 ? "g09" : entry;
  j.queue = queue;
  j.name = "benzene_opt.gjf";
  j.base = "benzene_opt";
  j.ext = "gjf";
  j.in = j.name;
  j.userNameAscii = "user01";
  return j;
}

// Starts from the Gaussian job and replaces what depends on the input's name. An entry that begins
// with "~", such as "~/g09.sh", counts as kind "g09". An empty name is allowed and leaves base and
// ext empty, which the ermod and BAR tests rely on; the entry itself must not be empty.
JobSpec kindJob(const std::string& entry, const std::string& queue, const std::string& in) {
  JobSpec j = gaussianJob(entry, queue);
  j.kind = entry[0] == '~' ? "g09" : entry;
  j.name = in;
  j.base = in.substr(0, in.find('.'));
  j.ext = in.substr(in.find('.') + 1);
  j.in = in;
  return j;
}

// One job and all that its script must come to. An empty remoteName together with empty lines
// means that no script is sent for this entry and queue.
struct ScriptRow {
  const char* label;
  JobSpec job;
  const char* remoteName;
  bool chmod;
  const char* localFile;
  Lines lines;
};

TEST(JobScriptsTest, BuiltInScriptOfEveryEntryAndQueue) {
  const std::string sge1 = "#!/bin/sh", sge2 = "#$ -S /bin/sh", sge3 = "#$ -cwd", sge4 = "#$ -V";
  const std::string run = "g09 < 'benzene_opt.gjf' > 'benzene_opt.log'";
  JobSpec gmsrun = kindJob("gmsrun", "PBS", "benzene.inp");
  // The text holds both script arguments and submit options. The script must show only "00 4": $np
  // becomes 4, and "-q big" belongs to the submit command.
  gmsrun.method = "00 $np -q big";
  gmsrun.np = 4;
  JobSpec cosmo = kindJob("turbomole", "LSF", "benzene.xyz");
  // The leading space is deliberate input: the expected command has a single space between -m and
  // the method's name.
  cosmo.method = " BP-TZVP-COSMO -q big";
  JobSpec generic = kindJob("~/g09.sh", "PBS", "benzene.gjf");
  // The semicolon ends the arguments for the script, so "-n $np" becomes "-n 2" and the rest is
  // kept out of it.
  generic.method = "-n $np; -q big";
  generic.np = 2;
  JobSpec genericNoArgs = generic;
  genericNoArgs.queue = "LSF";
  // Without an argument before the options, the command must end right after the quoted input
  // name.
  genericNoArgs.method = "-q big";
  JobSpec lammpsMpi = kindJob("lammps", "PBS", "box.in");
  lammpsMpi.lammpsProcs = "8";
  lammpsMpi.lammpsMpi = true;
  JobSpec lammpsSerial = kindJob("lammps", "SGE", "box.in");
  lammpsSerial.lammpsProcs = "1";
  // Copied after the process count and the MPI flag are set, so the row differs from the PBS one
  // in its queue alone.
  JobSpec lammpsLsf = lammpsMpi;
  lammpsLsf.queue = "LSF";
  JobSpec qe = kindJob("quantumespresso", "T2SUB", "si.pwin");
  qe.qeProcs = "4";
  qe.qeMpi = true;
  qe.qeOutdir = "si_out";
  qe.qeContinue = true;
  qe.qeExec = "C:\\qe\\pw.exe";
  // Without Continue the script has no rm and unzip lines, and without MPI no mpirun. The space
  // that would follow the prefix remains, so the expected line starts with one.
  JobSpec qeCreate = qe;
  qeCreate.queue = "SGE";
  qeCreate.qeMpi = false;
  qeCreate.qeContinue = false;
  JobSpec ll = gaussianJob("g09", "llsubmit");
  // For this queue the text itself supplies the script. A single semicolon separates lines and the
  // double one ends them, so two lines result and "g09 < $0" is not among them. The space before
  // the first semicolon stays, hence the trailing space in the expected line.
  ll.method = "#@ job_name = $1 ;#@ class = $id;; g09 < $0";
  JobSpec bar = kindJob("gromacs_bar", "PBS", "lig.gro");
  // The job's index goes into the name of its script, here script3.pbs, so that several jobs can
  // share a folder without overwriting each other's script.
  bar.jobIndex = 3;

  // The queue decides the head of the script and usually its remote name, but not always:
  // turbomole on LSF expects script.pbs where g09 on LSF expects script.sh. T2SUB hands g09 its
  // input as an argument, the other plain g09 rows redirect it. File names appear in single quotes
  // throughout, while shell variables stay unquoted so that the host expands them. The local file
  // name matters too, because the upload batch puts the copy derived from it.
  const ScriptRow rows[] = {
      {"g09 PBS",
       gaussianJob("g09", "PBS"),
       "script.pbs",
       false,
       "quorva_script.txt",
       {"#!/bin/csh", "setenv GAUSS_LFLAGS '-nodelist \"'`cat $PBS_NODEFILE`'\"'",
        "cd $PBS_O_WORKDIR", run}},
      {"g09x PBS",
       gaussianJob("g09x", "PBS"),
       "script.pbs",
       false,
       "quorva_script.txt",
       {"#!/bin/csh", "setenv g09root /usr/local/gaussian09b01", "setenv GAUSS_SCRDIR /scr",
        "setenv OMP_NUM_THREADS 1", "source $g09root/g09/bsd/g09.login", "cd $PBS_O_WORKDIR", run}},
      {"g09-Linda T2SUB",
       gaussianJob("g09-Linda", "T2SUB"),
       "script.pbs",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "cd $PBS_O_WORKDIR", "export GAUSS_SCRDIR=$TMPDIR",
        "export g09root=/usr/apps/isv/gaussian_linda/gaussian09.B01",
        "source $g09root/g09/bsd/g09.profile",
        "export GAUSS_LFLAGS='-opt \"Tsnet.Node.lindarsharg:ssh\"'",
        "export GAUSS_LFLAGS=\"$GAUSS_LFLAGS -nodelist '`cat $PBS_NODEFILE`' -mp 2\"",
        "g09 'benzene_opt.gjf'"}},
      {"g09 T2SUB",
       gaussianJob("g09", "T2SUB"),
       "script.pbs",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "cd $PBS_O_WORKDIR", "export GAUSS_SCRDIR=$TMPDIR", "unset NCPUS",
        "unset OMP_NUM_THREADS", "g09 'benzene_opt.gjf'"}},
      {"g09 SGE",
       gaussianJob("g09", "SGE"),
       "script.sge",
       false,
       "quorva_script2.txt",
       {sge1, sge2, sge3, sge4, run}},
      {"g09 NQS",
       gaussianJob("g09", "NQS"),
       "script.sh",
       false,
       "quorva_script2.txt",
       {"#!/bin/sh", "cd $PBS_O_WORKDIR", run}},
      {"g09 LSF",
       gaussianJob("g09", "LSF"),
       "script.sh",
       false,
       "quorva_script2.txt",
       {"#!/bin/bash", run}},
      {"g09 SLURM",
       gaussianJob("g09", "SLURM"),
       "script.sh",
       false,
       "quorva_script2.txt",
       {"#!/bin/bash", run}},
      {"g09 llsubmit",
       ll,
       "script.sh",
       false,
       "quorva_script2.txt",
       {"#@ job_name = benzene_opt ", "#@ class = user01"}},
      {"g09 ST", gaussianJob("g09", "ST"), "", false, "quorva_script.txt", {}},
      {"gmsrun PBS",
       gmsrun,
       "script.pbs",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "cd $PBS_O_WORKDIR", "~/gmsrun 'benzene.inp' 00 4"}},
      {"turbomole LSF",
       cosmo,
       "script.pbs",
       false,
       "quorva_script.txt",
       {"#!/bin/sh", "TMPDIR=`mktemp -d -p /scr/$USER -t scr.XXXXXXX` || exit 1",
        "cp $PBS_O_WORKDIR/list $TMPDIR", "cp $PBS_O_WORKDIR/*.xyz $TMPDIR", "cd $TMPDIR",
        "/usr/local/cosmotherm/bin/calculate -l list -m BP-TZVP-COSMO",
        "mv $TMPDIR/* $PBS_O_WORKDIR && rm -fr $TMPDIR"}},
      {"nwchem PBS",
       kindJob("nwchem", "PBS", "h2o.nw"),
       "script.pbs",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "cd $PBS_O_WORKDIR", "nwchem 'h2o.nw' > 'h2o.out' 2>&1"}},
      {"nwchem SGE",
       kindJob("nwchem", "SGE", "h2o.nw"),
       "script.sge",
       true,
       "quorva_script.txt",
       {sge1, sge2, sge3, sge4, "nwchem 'h2o.nw' > 'h2o.out' 2>&1"}},
      {"nwchem NQS",
       kindJob("nwchem", "NQS", "h2o.nw"),
       "script.sh",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "cd $PBS_O_WORKDIR", "nwchem 'h2o.nw' > 'h2o.out' 2>&1"}},
      {"nwchem SLURM",
       kindJob("nwchem", "SLURM", "h2o.nw"),
       "script.sh",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "nwchem 'h2o.nw' > 'h2o.out' 2>&1"}},
      {"~/g09.sh PBS with arguments",
       generic,
       "script.pbs",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "cd $PBS_O_WORKDIR", "~/g09.sh 'benzene.gjf' -n 2"}},
      {"~/g09.sh LSF without arguments",
       genericNoArgs,
       "script.sh",
       true,
       "quorva_script.txt",
       {"#!/bin/bash", "~/g09.sh 'benzene.gjf'"}},
      {"~/g09.sh SLURM",
       kindJob("~/g09.sh", "SLURM", "benzene.gjf"),
       "",
       false,
       "quorva_script.txt",
       {}},
      {"lammps PBS MPI",
       lammpsMpi,
       "script.pbs",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "#PBS -l ncpus=8", "cd $PBS_O_WORKDIR", "export OMP_NUM_THREADS=1",
        "mpirun -f $PBS_NODEFILE -n 8 lmp_mpi < 'box.in' > 'box.log' 2>&1"}},
      {"lammps LSF MPI",
       lammpsLsf,
       "script.sh",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "#BSUB -n 8", "export OMP_NUM_THREADS=1",
        "mpirun.lsf lmp_mpi < 'box.in' > 'box.log' 2>&1"}},
      {"lammps SGE serial",
       lammpsSerial,
       "script.sge",
       true,
       "quorva_script.txt",
       {sge1, sge2, sge3, sge4, "export OMP_NUM_THREADS=1",
        "lmp_serial < 'box.in' > 'box.log' 2>&1"}},
      {"QE T2SUB Continue MPI",
       qe,
       "script.pbs",
       true,
       "quorva_script.txt",
       {"#!/bin/sh", "#PBS -l ncpus=4", "cd $PBS_O_WORKDIR", "rm -fr -- 'si_out'",
        "unzip -q 'si_out_before.zip'",
        "mpirun -f $PBS_NODEFILE -n 4  pw.x < 'si.pwin' > 'si.pwout' 2>&1 || exit 1",
        "zip 'si_out_after.zip' -r 'si_out'"}},
      {"QE SGE Create",
       qeCreate,
       "script.sge",
       true,
       "quorva_script.txt",
       {sge1, sge2, sge3, sge4, " pw.x < 'si.pwin' > 'si.pwout' 2>&1 || exit 1",
        "zip 'si_out_after.zip' -r 'si_out'"}},
      {"gromacs_bar job 3", bar, "script3.pbs", true, "quorva_script.txt", {}},
  };
  // The trace adds the row's label to a failure, since all rows fail at the same source lines.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const JobScript s = BuiltInScript(row.job, SiteSettings{});
    EXPECT_EQ(s.remoteName, row.remoteName);
    EXPECT_EQ(s.chmod, row.chmod);
    EXPECT_EQ(s.localFile, row.localFile);
    // The lines are compared whole and in order, because a cd or an export placed after the run
    // would no longer serve it.
    EXPECT_EQ(s.lines, row.lines);
  }
}

// The folder is dropped at the last slash or backslash, and only a final ".exe" becomes ".x". So
// "C:\qe\myexe.exe" gives "myexe.x", while "pw.exe.old" stays as it is. An empty setting falls
// back to "pw.x".
TEST(JobScriptsTest, QuantumEspressoRunsTheHostsNameOfTheExecutable) {
  struct Row {
    const char* label;
    const char* exec;
    const char* runs;
  };
  const Row rows[] = {
      {"Windows pw.exe", "C:\\qe\\pw.exe", "pw.x"},
      {"cp.exe for Car-Parrinello", "C:\\qe\\cp.exe", "cp.x"},
      {"exe inside the base name", "C:\\qe\\myexe.exe", "myexe.x"},
      {"exe in the folder", "/opt/exec/pw.exe", "pw.x"},
      {"exe inside a host name", "/opt/qe/pw-exec.x", "pw-exec.x"},
      {".exe not at the end", "pw.exe.old", "pw.exe.old"},
      {"already the host's name", "/usr/bin/pw.x", "pw.x"},
      {"nothing configured", "", "pw.x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    JobSpec qe = kindJob("quantumespresso", "SGE", "si.pwin");
    qe.qeProcs = "1";
    qe.qeOutdir = "si_out";
    qe.qeExec = row.exec;
    const Lines lines = BuiltInScript(qe, SiteSettings{}).lines;
    // Four header lines for SGE, the run and the zip make six. The count is asserted first because
    // the next check reads the fifth line by its index.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], std::string(" ") + row.runs + " < 'si.pwin' > 'si.pwout' 2>&1 || exit 1");
  }
}

// The script as the host's sh runs it, in an account whose environment does not set the
// thread count: lmp must still see one thread.
TEST(JobScriptsTest, LammpsRunsSingleThreadedWhateverTheAccountExports) {
  model::testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "bin");
  const std::string lmp =
      dir.write("bin/lmp_serial", "#!/bin/sh\necho \"threads=${OMP_NUM_THREADS-unset}\"\n");
  // The shell runs the file by searching the path, so it needs the execute bits.
  std::filesystem::permissions(lmp, std::filesystem::perms(0755));
  // The script redirects its input from box.in, and sh would not start the command at all if the
  // file were missing. An empty one is enough.
  dir.write("box.in", "");
  JobSpec job = kindJob("lammps", "SGE", "box.in");
  job.lammpsProcs = "1";
  std::string script;
  for (const auto& line : BuiltInScript(job, SiteSettings{}).lines) script += line + "\n";
  dir.write("script.sge", script);
  // env -u removes the variable even if the environment of the test run sets it, so the value seen
  // can come only from the script. The temporary bin folder stands first in the path, ahead of an
  // installed lmp_serial.
  const auto run = platform::runCaptured(
      "/usr/bin/env",
      {"-u", "OMP_NUM_THREADS", "PATH=" + (dir.path() / "bin").string() + ":/usr/bin:/bin",
       "/bin/sh", "script.sge"},
      {}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The output is read from box.log because the script sends both stdout and stderr there.
  EXPECT_EQ(model::testing::TempDir::read(dir.file("box.log")), "threads=1\n");
}

// Both settings are checked at a fixed line: index 1 is the g09root line right after the shell
// line, and index 5 is the calculate command after the copies and the cd.
TEST(JobScriptsTest, SiteSettingsReachTheScripts) {
  SiteSettings site;
  site.G09xRoot = "/opt/g09";
  site.CosmoCalculatePath = "/opt/cosmo/calculate";
  EXPECT_EQ(BuiltInScript(gaussianJob("g09x", "PBS"), site).lines[1], "setenv g09root /opt/g09");
  JobSpec cosmo = kindJob("turbomole", "PBS", "b.xyz");
  cosmo.method = "AM1-COSMO";
  EXPECT_EQ(BuiltInScript(cosmo, site).lines[5], "/opt/cosmo/calculate -l list -m AM1-COSMO");
}

TEST(JobScriptsTest, RefusesQueuesProcessCountsAndOutputFolders) {
  struct Row {
    const char* label;
    JobSpec job;
    const char* message;
  };
  JobSpec lammps = kindJob("lammps", "SLURM", "box.in");
  lammps.lammpsProcs = "1";
  JobSpec noProcs = kindJob("lammps", "SGE", "box.in");
  // The count is text, so a word has to be refused as well as a zero; both give the same message.
  noProcs.lammpsProcs = "none";
  JobSpec qeZero = kindJob("quantumespresso", "PBS", "si.pwin");
  qeZero.qeProcs = "0";
  qeZero.qeOutdir = "out";
  JobSpec qeUp = kindJob("quantumespresso", "PBS", "si.pwin");
  qeUp.qeProcs = "1";
  qeUp.qeOutdir = "../x";
  // Copied from a job whose process count is valid, so the refusal can come only from the output
  // folder. The message names the first character that is not allowed, the "$".
  JobSpec qeShell = qeUp;
  qeShell.qeOutdir = "o$(id)";
  JobSpec qeDot = qeUp;
  // It holds no slash, yet it would lead out of the job folder, which the script empties with rm
  // -fr and zips. It therefore needs a check of its own.
  qeDot.qeOutdir = "..";
  const Row rows[] = {
      {"LAMMPS on SLURM", lammps, "SLURMis not supported for LAMMPS."},
      {"GROMACS on llsubmit", kindJob("gromacs", "llsubmit", "a.pdb"),
       "llsubmitis not supported for Gromacs."},
      {"QE on ST", kindJob("quantumespresso", "ST", "si.pwin"),
       "STis not supported for Quantum ESPRESSO."},
      {"LAMMPS without a count", noProcs, kProcessCountError},
      {"QE with 0 processes", qeZero, kProcessCountError},
      {"QE outdir ../x", qeUp, "The output folder \"../x\" holds \"/\""},
      {"QE outdir with $(…)", qeShell, "The output folder \"o$(id)\" holds \"$\""},
      {"QE outdir ..", qeDot, "The output folder \"..\" is no name within the job folder"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // EXPECT_THROW would show only the type of the exception; the catch is needed to look at its
    // text.
    try {
      (void)BuiltInScript(row.job, SiteSettings{});
      ADD_FAILURE() << "not refused";
    } catch (const std::exception& e) {
      // rfind with position 0 asks whether the text starts with the message, so more explanation
      // may follow it.
      EXPECT_EQ(std::string(e.what()).rfind(row.message, 0), 0u) << e.what();
    }
  }
}

// A built-in script quotes the job's names, so any name but one with a control character is
// sent; a template and the COSMO list take the name as it stands, so only a plain one.
TEST(JobScriptsTest, SendableNamesByEntry) {
  // The name gathers what a shell treats specially: spaces, both kinds of quotes, a variable,
  // backquotes, a backslash and an exclamation mark.
  const std::string odd = "my h2o's \"$x\" `id`\\!.gjf";
  for (const char* entry : {"g09", "nwchem", "lammps", "gmsrun"}) {
    SCOPED_TRACE(entry);
    EXPECT_NO_THROW(RequireSendableName(entry, odd, "file name"));
    // Quoting does not help with a control character, so even these entries refuse a tab.
    EXPECT_THROW(RequireSendableName(entry, "a\tb.gjf", "file name"), RefusedValue);
  }
  for (const char* entry : {"mine.txt", "turbomole"}) {
    SCOPED_TRACE(entry);
    EXPECT_NO_THROW(RequireSendableName(entry, "h2o-1.gjf", "file name"));
    // A single space is enough to refuse the name here, as unquoted it would split into two words.
    EXPECT_THROW(RequireSendableName(entry, "my h2o.gjf", "file name"), RefusedValue);
  }
}

TEST(JobScriptsTest, TemplatesReplacePlaceholdersAndRefuseUnsafeNames) {
  JobSpec job = gaussianJob("g09.txtfoc2", "SGE");
  job.np = 8;
  // $0 stands for the file name, $1 for its base, $2 for its extension, $np for the process count
  // and $id for the user name. They are replaced everywhere, even after a "#", and without quotes,
  // which is why the names below must be refused.
  const JobScript s =
      TemplateScript(job, Lines{"#!/bin/sh", "#$ -pe smp $np", "g09 < $0 > $1.log # $2 by $id"});
  EXPECT_EQ(s.lines, (Lines{"#!/bin/sh", "#$ -pe smp 8",
                            "g09 < benzene_opt.gjf > benzene_opt.log # gjf by user01"}));
  EXPECT_EQ(s.remoteName, "script.sge");
  EXPECT_FALSE(s.chmod);

  job.queue = "T2SUB";
  // Without the template's lines the job still gets a script: a plain g09 run with quoted names,
  // and a notice that tells which template was not found.
  const JobScript missing = TemplateScript(job, std::nullopt);
  EXPECT_EQ(missing.notices, Lines{"!!!!! g09.txtfoc2 not found !!!!!"});
  EXPECT_EQ(missing.lines, (Lines{"#!/bin/bash", "g09 < 'benzene_opt.gjf' > 'benzene_opt.log'"}));
  EXPECT_EQ(missing.remoteName, "script.pbs");

  // Each name would do more than name a file once it stands unquoted in a script: end the command,
  // run another one, or split into two words.
  for (const char* name : {"a;rm -rf ~.gjf", "b$(touch x).gjf", "c`id`.gjf", "d e.gjf"}) {
    SCOPED_TRACE(name);
    job.name = name;
    EXPECT_THROW((void)TemplateScript(job, Lines{"run $0"}), RefusedValue);
  }
  // The name is made valid again so that only the user name can cause the refusal. The template
  // does not use $id, so the user name is checked whether or not it is needed.
  job.name = "ok.gjf";
  job.userNameAscii = "us'er";
  EXPECT_THROW((void)TemplateScript(job, Lines{"run $0"}), RefusedValue);
}

TEST(JobScriptsTest, MethodHalvesAndShellWords) {
  // With no semicolon, a text that starts with the queue option belongs to the submit command as a
  // whole. With one, the first semicolon divides the text and later ones stay in the second half,
  // along with the space that follows the first.
  EXPECT_EQ(ScriptArgs("-q big"), "");
  EXPECT_EQ(SubmitOptions("  -q big "), "-q big");
  EXPECT_EQ(ScriptArgs("a b; -q big; x"), "a b");
  EXPECT_EQ(SubmitOptions("a b; -q big; x"), " -q big; x");
  struct Row {
    const char* text;
    Lines words;
  };
  // Words are split as a shell would split them, but nothing is expanded: quotes and backslashes
  // are resolved, '' still yields an empty word, and $(id), $HOME, ";" and "|" remain plain text.
  const Row rows[] = {
      {"", {}},
      {"  -q  big ", {"-q", "big"}},
      {"-l 'walltime=1:00 x' \"a b\"", {"-l", "walltime=1:00 x", "a b"}},
      {"-N a\\ b ''", {"-N", "a b", ""}},
      {"x;touch y $(id) `id` a|b", {"x;touch", "y", "$(id)", "`id`", "a|b"}},
      {"\"say \\\"hi\\\" $HOME\"", {"say \"hi\" $HOME"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ShellWords(row.text), row.words);
  }
  // An open quote leaves it unclear where the word ends, so it is refused and not closed silently.
  EXPECT_THROW((void)ShellWords("-q 'open"), RefusedValue);
  // Every word is quoted again on its own, so the semicolon and $(id) reach the command as text
  // and are not run.
  EXPECT_EQ(QuotedWords("-q big; $(id)", "option"), "'-q' 'big;' '$(id)'");
  // The exclamation mark is set outside the quotes behind a backslash, because csh expands it even
  // inside single quotes. A single quote closes the quoted part, follows behind a backslash and
  // opens a new one.
  EXPECT_EQ(QuotedWords("a!b \"it's\"", "option"), "'a'\\!'b' 'it'\\''s'");
  EXPECT_THROW((void)QuotedWords("a\x01b", "option"), RefusedValue);
}

TEST(JobScriptsTest, QueueHeaderLinesAndMpiRunPrefix) {
  // The process count appears in the form the queue reads: ncpus for PBS, #BSUB -n for NQS. SLURM
  // gets no such line, so its count of 2 leaves no trace in the header.
  EXPECT_EQ(QueueHeaderLines("PBS", 4),
            (Lines{"#!/bin/sh", "#PBS -l ncpus=4", "cd $PBS_O_WORKDIR"}));
  EXPECT_EQ(QueueHeaderLines("NQS", 2), (Lines{"#!/bin/sh", "#BSUB -n 2"}));
  EXPECT_EQ(QueueHeaderLines("SLURM", 2), Lines{"#!/bin/sh"});
  // The prefix ends in a space because the program's name is appended directly. The LSF form
  // carries no count, so there it has to come from the header line.
  EXPECT_EQ(MpiRunPrefix("T2SUB", 3), "mpirun -f $PBS_NODEFILE -n 3 ");
  EXPECT_EQ(MpiRunPrefix("LSF", 3), "mpirun.lsf ");
  EXPECT_EQ(MpiRunPrefix("SGE", 3), "mpirun -n 3 ");
  // A count below one is refused by both functions, 0 in the header and -1 in the prefix, before
  // any text is made from it.
  EXPECT_THROW((void)QueueHeaderLines("SGE", 0), SendRefused);
  EXPECT_THROW((void)MpiRunPrefix("SGE", -1), SendRefused);
  // The number goes in front of the extension, so the name still shows the queue's script type.
  EXPECT_EQ(NumberedScriptName("script.pbs", 10), "script10.pbs");
}

// expected is the entire batch text, so the order of the lines, the quotes and the line ends are
// all part of the check.
struct BatchRow {
  const char* label;
  JobSpec job;
  UploadFiles files;
  std::vector<std::string> parts;
  std::string expected;
};

TEST(JobSendTest, QuorvaFtpOfEachKind) {
  JobSpec lammps = kindJob("lammps", "SGE", "box.in");
  lammps.lammpsProcs = "1";
  UploadFiles lammpsFiles;
  lammpsFiles.dataFile = "/w/box.data";
  // The space in the file name shows that both sides of the put are quoted and that the remote
  // name is only the last part of the path.
  lammpsFiles.potentialFile = "/usr/share/lammps/potentials/Cu u3.eam";
  JobSpec qe = kindJob("quantumespresso", "SGE", "si.pwin");
  qe.qeProcs = "1";
  qe.qeOutdir = "si_out";
  qe.qeContinue = true;
  qe.qeExec = "pw.x";
  UploadFiles qeFiles;
  qeFiles.pseudoFiles = {"/pp/Si.pz-vbc.UPF"};
  qeFiles.inputPath = "/w/si.pwin";
  qeFiles.archivePath = "/w/si_out_before.zip";
  JobSpec cosmoTemplate = kindJob("turbomole.txt1", "PBS", "b.xyz");
  // kindJob would take the template's name as the kind, but the extra put of the COSMO list
  // depends on the kind being "turbomole".
  cosmoTemplate.kind = "turbomole";
  cosmoTemplate.in = "b.xyz";
  UploadFiles fch;
  fch.fchFiles = {"benzene_opt.fchk"};
  const std::vector<std::string> three = {"calc", "g09", "benzene_opt"};
  JobSpec gamess = kindJob("gamess.txtt2s", "T2SUB", "benzene.gms");
  gamess.kind = "gamess";
  // name and in differ on purpose: the local copy is named after benzene.gms, while the file
  // arrives on the host as benzene.inp.
  gamess.in = "benzene.inp";
  JobSpec conflex = kindJob("conflex.txt", "SGE", "mol1.mol");
  conflex.kind = "conflex";
  UploadFiles ini;
  // The flag carries no path; the names mol1.ini_unix and mol1.ini follow from the job's base.
  ini.conflexIni = true;
  // Every batch enters the job folder one part at a time, making each part before the cd into it,
  // and ends with quit. Input and script are put from their _unix copies, extra files such as data
  // or potentials from where they are. In the Continue row si.pwin is put twice, first the copy
  // and then the file itself, so the later one remains. A chmod line appears only if the script
  // asks for it, and after the puts, since the file must exist by then.
  const BatchRow rows[] = {
      {"Gaussian on PBS with fchk", gaussianJob("g09", "PBS"), fch, three,
       "mkdir \"calc\"\r\ncd \"calc\"\r\nmkdir \"g09\"\r\ncd \"g09\"\r\nmkdir \"benzene_opt\"\r\n"
       "cd \"benzene_opt\"\r\nput \"benzene_opt.gjf_unix\" \"benzene_opt.gjf\"\r\n"
       "put \"benzene_opt.fchk\" \"benzene_opt.fchk\"\r\n"
       "put \"quorva_script.unix\" \"script.pbs\"\r\nquit\r\n"},
      {"Gaussian on SGE in the login folder",
       gaussianJob("g09", "SGE"),
       {},
       {".", "job"},
       "mkdir \".\"\r\ncd \".\"\r\nmkdir \"job\"\r\ncd \"job\"\r\n"
       "put \"benzene_opt.gjf_unix\" \"benzene_opt.gjf\"\r\n"
       "put \"quorva_script2.unix\" \"script.sge\"\r\nquit\r\n"},
      {"Gaussian on ST: no script",
       gaussianJob("g09", "ST"),
       {},
       {"u"},
       "mkdir \"u\"\r\ncd \"u\"\r\nput \"benzene_opt.gjf_unix\" \"benzene_opt.gjf\"\r\nquit\r\n"},
      {"LAMMPS metal on SGE",
       lammps,
       lammpsFiles,
       {"u"},
       "mkdir \"u\"\r\ncd \"u\"\r\nput \"box.in_unix\" \"box.in\"\r\n"
       "put \"quorva_script.unix\" \"script.sge\"\r\nput \"/w/box.data\" \"box.data\"\r\n"
       "put \"/usr/share/lammps/potentials/Cu u3.eam\" \"Cu u3.eam\"\r\n"
       "chmod a+x \"script.sge\"\r\nquit\r\n"},
      {"QE Continue on SGE",
       qe,
       qeFiles,
       {"u"},
       "mkdir \"u\"\r\ncd \"u\"\r\nput \"si.pwin_unix\" \"si.pwin\"\r\n"
       "put \"/pp/Si.pz-vbc.UPF\" \"Si.pz-vbc.UPF\"\r\nput \"quorva_script.unix\" "
       "\"script.sge\"\r\n"
       "put \"/w/si.pwin\" \"si.pwin\"\r\nput \"/w/si_out_before.zip\" \"si_out_before.zip\"\r\n"
       "chmod a+x \"script.sge\"\r\nquit\r\n"},
      {"GAMESS .gms template on T2SUB",
       gamess,
       {},
       {"u"},
       "mkdir \"u\"\r\ncd \"u\"\r\nput \"benzene.gms_unix\" \"benzene.inp\"\r\n"
       "put \"quorva_script.unix\" \"script.pbs\"\r\nquit\r\n"},
      {"CONFLEX with its .ini",
       conflex,
       ini,
       {"u"},
       "mkdir \"u\"\r\ncd \"u\"\r\nput \"mol1.mol_unix\" \"mol1.mol\"\r\n"
       "put \"mol1.ini_unix\" \"mol1.ini\"\r\nput \"quorva_script.unix\" \"script.sge\"\r\n"
       "quit\r\n"},
      {"NWChem on PBS",
       kindJob("nwchem", "PBS", "h2o.nw"),
       {},
       {"u"},
       "mkdir \"u\"\r\ncd \"u\"\r\nput \"h2o.nw_unix\" \"h2o.nw\"\r\n"
       "put \"quorva_script.unix\" \"script.pbs\"\r\nchmod a+x \"script.pbs\"\r\nquit\r\n"},
      {"generic on SLURM: no script",
       kindJob("~/g09.sh", "SLURM", "b.gjf"),
       {},
       {"u"},
       "mkdir \"u\"\r\ncd \"u\"\r\nput \"b.gjf_unix\" \"b.gjf\"\r\nquit\r\n"},
      {"COSMO template on PBS",
       cosmoTemplate,
       {},
       {"u"},
       "mkdir \"u\"\r\ncd \"u\"\r\nput \"b.xyz_unix\" \"b.xyz\"\r\n"
       "put \"quorva_script.unix\" \"script.pbs\"\r\nput \"quorva_list.unix\" "
       "\"list\"\r\nquit\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // A template entry gets a one-line template, as only the batch is checked here; its script
    // sets no chmod, so those rows expect no such line.
    const JobScript script = IsTemplateEntry(row.job.entry)
                                 ? TemplateScript(row.job, Lines{"#!/bin/sh"})
                                 : BuiltInScript(row.job, SiteSettings{});
    EXPECT_EQ(JobUploadBatch(row.job, script, row.parts, row.files).text(), row.expected);
  }
}

TEST(JobSendTest, MissingUploadsNamesWhatTheListingLacks) {
  EXPECT_EQ(MissingUploads({".", "..", "h2o.nw", "script.sge"}, {"h2o.nw", "script.sge"}), Lines{});
  // The result keeps the order of the expected names and lists each once: script.sge is asked for
  // twice but reported a single time.
  EXPECT_EQ(MissingUploads({"h2o.nw"}, {"h2o.nw", "script.sge", "extra", "script.sge"}),
            (Lines{"script.sge", "extra"}));
  // Staged files below the job folder, as find lists them.
  EXPECT_EQ(MissingUploads({"./soln", "./soln/MDinfo", "./refs"}, {"soln/MDinfo", "refs/MDinfo"}),
            Lines{"refs/MDinfo"});
}

// ERmod and BAR batches: the free-energy dialog's lines as they stand, and the paths their
// puts reach (followed through cd), which the listing after the upload must show.
TEST(JobSendTest, StagedLinesOfErmodAndBar) {
  const Lines parts = {"calc", "bar1"};
  // A BAR job has no input file of its own, so the batch holds no put for one and only the staged
  // lines, the script and the note are uploaded.
  JobSpec bar = kindJob("gromacs_bar", "SGE", "");
  bar.jobIndex = 0;
  UploadFiles barFiles;
  // The lines cover what the path tracking must cope with: a put without a remote name, a local
  // path with backslashes, a cd into a folder and back, and doubled quotes that stand for one
  // quote within a name.
  barFiles.stagingLines = {"put \"/app/FreeEnergy/rsutil.py\"",
                           "mkdir \"x_gmx_tmp\"",
                           "cd \"x_gmx_tmp\"",
                           "put \"C:\\runs\\x_gmx_tmp\\gmx_tmp.top\"",
                           "cd ..",
                           "put \"/app/a \"\"b\"\".py\""};
  barFiles.stagingNote = "/app/calc/bar1/quorvalen_dirname.txt";
  const JobScript barScript = BuiltInScript(bar, SiteSettings{});
  EXPECT_EQ(barScript.remoteName, "script0.sge");
  const UploadBatch b = JobUploadBatch(bar, barScript, parts, barFiles);
  // For BAR the staged lines come before the script. They must leave the batch in the job folder
  // again, or the script would be put into the subfolder.
  EXPECT_EQ(b.text(),
            "mkdir \"calc\"\r\ncd \"calc\"\r\nmkdir \"bar1\"\r\ncd \"bar1\"\r\n"
            "put \"/app/FreeEnergy/rsutil.py\"\r\nmkdir \"x_gmx_tmp\"\r\ncd \"x_gmx_tmp\"\r\n"
            "put \"C:\\runs\\x_gmx_tmp\\gmx_tmp.top\"\r\ncd ..\r\nput \"/app/a \"\"b\"\".py\"\r\n"
            "put \"quorva_script.unix\" \"script0.sge\"\r\nchmod a+x \"script0.sge\"\r\n"
            "put \"/app/calc/bar1/quorvalen_dirname.txt\" \"quorvalen_dirname.txt\"\r\nquit\r\n");
  // The paths are relative to the job folder, so the cds into calc and bar1 do not appear.
  // gmx_tmp.top is listed below x_gmx_tmp because the batch stood there, and a "b".py at the top
  // again after "cd ..".
  EXPECT_EQ(b.uploaded, (Lines{"rsutil.py", "x_gmx_tmp/gmx_tmp.top", "a \"b\".py", "script0.sge",
                               "quorvalen_dirname.txt"}));

  JobSpec ermod = kindJob("ermod", "PBS", "");
  UploadFiles ermodFiles;
  // Here the put names its remote path itself, so the folder comes from that and not from a cd.
  ermodFiles.stagingLines = {"mkdir soln", "put \"/s/soln/MDinfo\" \"soln/MDinfo\""};
  ermodFiles.stagingNote = "/app/er/quorvalen_dirname.txt";
  const JobScript ermodScript = BuiltInScript(ermod, SiteSettings{});
  const UploadBatch e = JobUploadBatch(ermod, ermodScript, {"er"}, ermodFiles);
  // For ermod the script and its chmod come first and the staged lines after them, the reverse of
  // BAR; the note is last in both.
  EXPECT_EQ(e.text(),
            "mkdir \"er\"\r\ncd \"er\"\r\nput \"quorva_script.unix\" \"script.pbs\"\r\n"
            "chmod a+x \"script.pbs\"\r\nmkdir soln\r\nput \"/s/soln/MDinfo\" \"soln/MDinfo\"\r\n"
            "put \"/app/er/quorvalen_dirname.txt\" \"quorvalen_dirname.txt\"\r\nquit\r\n");
  EXPECT_EQ(e.uploaded, (Lines{"script.pbs", "soln/MDinfo", "quorvalen_dirname.txt"}));
}

// A staged file put under a part name and renamed when whole is looked for under its own name,
// in the folder the batch stands in; one removed is looked for no more.
TEST(JobSendTest, StagedFilesAreLookedForUnderTheirLastName) {
  // Each case is a set of staged lines with the paths that must remain. mv and ren count alike, a
  // name is resolved against the folder the batch stands in, and an rm affects only an earlier
  // put. Renaming a file that was never put adds nothing, since the batch did not upload it.
  const struct {
    const char* label;
    Lines staging;
    Lines uploaded;  // after the script's
  } cases[] = {
      {"renamed",
       {"put \"/s/MolPrm1\" \"soln/MolPrm1.part\"", "mv \"soln/MolPrm1.part\" \"soln/MolPrm1\""},
       {"soln/MolPrm1"}},
      {"renamed in a folder",
       {"cd refs", "put \"/s/SltInfo\" \"SltInfo.part\"", "ren \"SltInfo.part\" \"SltInfo\"",
        "cd .."},
       {"refs/SltInfo"}},
      {"removed before its put",
       {"rm \"soln/MolPrm1\"", "put \"/s/MolPrm1\" \"soln/MolPrm1\""},
       {"soln/MolPrm1"}},
      {"removed after its put", {"put \"/s/a\" \"a\"", "put \"/s/b\" \"b\"", "rm \"a\""}, {"b"}},
      {"a rename of a file not put", {"mv \"x\" \"y\""}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    UploadFiles files;
    files.stagingLines = c.staging;
    const JobSpec ermod = kindJob("ermod", "PBS", "");
    const UploadBatch batch =
        JobUploadBatch(ermod, BuiltInScript(ermod, SiteSettings{}), {"er"}, files);
    // The script's put precedes the staged lines for ermod, so its name heads the list in every
    // case.
    Lines want = {"script.pbs"};
    want.insert(want.end(), c.uploaded.begin(), c.uploaded.end());
    EXPECT_EQ(batch.uploaded, want);
  }
}
}  // namespace
}  // namespace remote
