#include "remote/job_scripts.h"

#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "remote/remote_job.h"
#include "remote/shell_text.h"

namespace remote {
namespace {

// The characters no shell, queue or file system treats specially.
bool isPlain(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '+' || c == '-';
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // Search on after the replacement, so a value holding the pattern is not replaced again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string withProcessCount(const JobSpec& job) {
  return replaceAll(job.method, "$np", std::to_string(job.np));
}

bool startsWith(const std::string& text, const char* start) {
  return text.rfind(start, 0) == 0;
}

// SGE: run under sh, in the submit folder, with the submitting shell's environment.
const std::vector<std::string> kSgeHead = {"#!/bin/sh", "#$ -S /bin/sh", "#$ -cwd", "#$ -V"};

std::vector<std::string> lines(std::vector<std::string> head, const std::string& last) {
  head.push_back(last);
  return head;
}

JobScript gaussianScript(const JobSpec& job, const SiteSettings& site) {
  JobScript s;
  const std::string prog = ProgramCommand(job.entry, job.kind);
  // Gaussian reads its input on stdin; .log is the name the fetch tries first.
  const std::string run = prog + " < " + ShellQuote(job.name, "file name") + " > " +
                          ShellQuote(job.base + ".log", "file name");
  const std::string& q = job.queue;
  if (q == "PBS") {
    s.remoteName = "script.pbs";
    s.lines = {"#!/bin/csh"};
    if (job.entry == "g09x") {
      s.lines.insert(s.lines.end(),
                     {"setenv g09root " + site.G09xRoot, "setenv GAUSS_SCRDIR " + site.G09xScratch,
                      "setenv OMP_NUM_THREADS 1", "source $g09root/g09/bsd/g09.login"});
    } else {
      // Linda takes its worker nodes from the queue's node file.
      s.lines.push_back("setenv GAUSS_LFLAGS '-nodelist \"'`cat $PBS_NODEFILE`'\"'");
    }
    // PBS starts a script in the home folder; $PBS_O_WORKDIR is the folder qsub ran in.
    s.lines.insert(s.lines.end(), {"cd $PBS_O_WORKDIR", run});
  } else if (q == "T2SUB") {
    s.remoteName = "script.pbs";
    s.chmod = true;
    s.lines = {"#!/bin/sh", "cd $PBS_O_WORKDIR", "export GAUSS_SCRDIR=$TMPDIR"};
    if (job.entry == "g09-Linda") {
      s.lines.insert(s.lines.end(),
                     {"export g09root=" + site.LindaRoot, "source $g09root/g09/bsd/g09.profile",
                      "export GAUSS_LFLAGS='" + site.LindaOptions + "'",
                      "export GAUSS_LFLAGS=\"$GAUSS_LFLAGS -nodelist '`cat $PBS_NODEFILE`' " +
                          site.LindaNodeOptions + "\""});
    } else {
      s.lines.insert(s.lines.end(), {"unset NCPUS", "unset OMP_NUM_THREADS"});
    }
    s.lines.push_back(prog + " " + ShellQuote(job.name, "file name"));
  } else if (q == "SGE") {
    s = {lines(kSgeHead, run), "quorva_script2.txt", "script.sge", false, {}};
  } else if (q == "NQS") {
    s = {{"#!/bin/sh", "cd $PBS_O_WORKDIR", run}, "quorva_script2.txt", "script.sh", false, {}};
  } else if (q == "LSF" || q == "SLURM") {
    s = {{"#!/bin/bash", run}, "quorva_script2.txt", "script.sh", false, {}};
  } else if (q == "llsubmit") {
    s = {LlsubmitScript(job), "quorva_script2.txt", "script.sh", false, {}};
  }
  return s;
}

// The heads of the generic, gmsrun and NWChem scripts by queue, with the script name.
struct PlainHead {
  std::vector<std::string> lines;
  std::string name;
};
std::optional<PlainHead> plainHead(const std::string& q, const char* lsfShell) {
  if (q == "LSF") return PlainHead{{lsfShell}, "script.sh"};
  if (q == "PBS" || q == "T2SUB")
    return PlainHead{{"#!/bin/sh", "cd $PBS_O_WORKDIR"}, "script.pbs"};
  if (q == "SGE") return PlainHead{kSgeHead, "script.sge"};
  if (q == "NQS") return PlainHead{{"#!/bin/sh", "cd $PBS_O_WORKDIR"}, "script.sh"};
  return std::nullopt;
}

JobScript headedScript(const std::optional<PlainHead>& head, const std::string& run) {
  JobScript s;
  if (!head) return s;
  s.lines = lines(head->lines, run);
  s.remoteName = head->name;
  s.chmod = true;
  return s;
}

// The engines whose built-in script is named by the queue, as their refusals name them.
const char* queueProgram(RemoteJob which) {
  switch (which) {
    case RemoteJob::Gromacs:
    case RemoteJob::GromacsBar:
      return "Gromacs";
    case RemoteJob::Ermod:
      return "ERmod";
    case RemoteJob::Lammps:
      return "LAMMPS";
    case RemoteJob::QuantumEspresso:
      return "Quantum ESPRESSO";
    default:
      return nullptr;
  }
}

std::string queueScriptName(const JobSpec& job, const char* program) {
  const QueueScriptName n = ScriptNameForQueue(job.queue);
  if (n.name.empty()) throw SendRefused(job.queue + "is not supported for " + program + ".");
  return n.name;
}

// The scripts of the MPI engines: the queue's script name and header for the process count.
JobScript queueHeadedScript(const JobSpec& job, const char* program, const std::string& procs,
                            int& n) {
  JobScript s;
  s.remoteName = queueScriptName(job, program);
  n = model::StrToIntDef(model::Trim(procs), 0);
  s.lines = QueueHeaderLines(job.queue, n);
  s.chmod = true;
  return s;
}

std::string quoted(const std::string& value, const std::string& what) {
  return ShellQuote(value, what);
}

}  // namespace

// The method field reads "script arguments;submit options": the part before ";" goes into the
// script, and without a ";" there is none.
std::string ScriptArgs(const std::string& method) {
  const auto cut = method.find(';');
  return cut == std::string::npos ? std::string() : method.substr(0, cut);
}

// The part after ";" goes to the submit command; without a ";" all of it does.
std::string SubmitOptions(const std::string& method) {
  const std::string text = model::Trim(method);
  const auto cut = text.find(';');
  return cut == std::string::npos ? text : text.substr(cut + 1);
}

std::vector<std::string> ShellWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  // POSIX word rules, so the options split as the remote shell will split them.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (quote == '"') {
      if (c == '"') {
        quote = 0;
      } else if (c == '\\' && i + 1 < text.size() &&
                 std::string("\"\\$`").find(text[i + 1]) != std::string::npos) {
        // Inside double quotes a backslash escapes only " \ $ and `; elsewhere it stays.
        word += text[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      inWord = true;
      if (c == '\'' || c == '"')
        quote = c;
      else if (c == '\\' && i + 1 < text.size())
        word += text[++i];
      else
        word += c;
    }
  }
  if (quote) throw RefusedValue("The options \"" + text + "\" leave a quote open");
  if (inWord) words.push_back(word);
  return words;
}

std::string QuotedWords(const std::string& text, const std::string& what) {
  std::string joined;
  for (const auto& w : ShellWords(text)) {
    if (!joined.empty()) joined += ' ';
    // An empty word survives as '' rather than vanishing.
    joined += w.empty() ? std::string("''") : ShellQuote(w, what);
  }
  return joined;
}

void RequirePlainValue(const std::string& value, const std::string& what) {
  for (char c : value)
    if (!isPlain(c)) {
      // Control characters are named, not shown: they would garble the message.
      const std::string shown =
          static_cast<unsigned char>(c) < 0x20 || c == 0x7f
              ? "a control character"
              : (c == ' ' ? std::string("a blank") : "\"" + std::string(1, c) + "\"");
      throw RefusedValue("The " + what + " \"" + value + "\" holds " + shown +
                         ": only letters, digits and . _ + - can be sent");
    }
}

void RequireSendableName(const std::string& entry, const std::string& value,
                         const std::string& what) {
  if (IsTemplateEntry(entry) || RemoteJobOf(entry) == RemoteJob::Turbomole) {
    RequirePlainValue(value, what);
    return;
  }
  (void)ShellQuote(value, what);
  (void)PsftpQuote(value, what);
}

void RequirePlainName(const std::string& value, const std::string& what) {
  if (value.empty() || value == "." || value == "..")
    throw RefusedValue("The " + what + " \"" + value + "\" is no name within the job folder");
  RequirePlainValue(value, what);
}

std::vector<std::string> QueueHeaderLines(const std::string& queue, int n) {
  if (n < 1) throw SendRefused(kProcessCountError);
  std::vector<std::string> head = {"#!/bin/sh"};
  if (queue == "PBS" || queue == "T2SUB") {
    head.insert(head.end(), {"#PBS -l ncpus=" + std::to_string(n), "cd $PBS_O_WORKDIR"});
  } else if (queue == "LSF" || queue == "NQS") {
    head.push_back("#BSUB -n " + std::to_string(n));
  } else if (queue == "SGE") {
    head = kSgeHead;
  }
  return head;
}

std::string MpiRunPrefix(const std::string& queue, int n) {
  if (n < 1) throw SendRefused(kProcessCountError);
  if (queue == "PBS" || queue == "T2SUB")
    return "mpirun -f $PBS_NODEFILE -n " + std::to_string(n) + " ";
  // LSF's wrapper takes the rank count from the job's allocation.
  if (queue == "LSF" || queue == "NQS") return "mpirun.lsf ";
  return "mpirun -n " + std::to_string(n) + " ";
}

bool IsGaussianKind(const std::string& kind) {
  return RemoteJobOf(kind) == RemoteJob::Gaussian;
}

bool IsTemplateEntry(const std::string& entry) {
  // A template is a text file of script lines: ".txt", or an extension that begins so (".txt2").
  return startsWith(model::GetExtension(entry), "txt");
}

std::string ProgramCommand(const std::string& entry, const std::string& kind) {
  // A path names the user's own program; a bare entry is the kind's program on the host's PATH.
  return !entry.empty() && (entry[0] == '~' || entry[0] == '/' || entry[0] == '.') ? entry : kind;
}

std::string ReplacePlaceholders(const std::string& line, const JobSpec& job) {
  // The values go into script lines verbatim, so they are held to plain characters first.
  RequirePlainValue(job.name, "file name");
  RequirePlainValue(job.userNameAscii, "user name");
  std::string text = replaceAll(line, "$0", job.name);
  text = replaceAll(text, "$1", job.base);
  text = replaceAll(text, "$2", job.ext);
  text = replaceAll(text, "$np", std::to_string(job.np));
  return replaceAll(text, "$id", job.userNameAscii);
}

std::vector<std::string> LlsubmitScript(const JobSpec& job) {
  std::string rest = ReplacePlaceholders(job.method, job);
  std::vector<std::string> script;
  // Each ";"-separated piece of the method is one line of the LoadLeveler script.
  for (;;) {
    rest = model::Trim(rest);
    const auto cut = rest.find(';');
    const std::string piece = rest.substr(0, cut);
    if (piece.empty()) break;
    script.push_back(piece);
    if (cut == std::string::npos) break;
    rest.erase(0, cut + 1);
  }
  return script;
}

QueueScriptName ScriptNameForQueue(const std::string& queue) {
  if (queue == "PBS" || queue == "T2SUB") return {"script.pbs", 1};
  if (queue == "LSF" || queue == "NQS") return {"script.sh", 2};
  if (queue == "SGE") return {"script.sge", 3};
  return {};
}

std::string NumberedScriptName(const std::string& name, int job) {
  // "script.pbs" becomes "script3.pbs": each BAR lambda point gets its own script.
  return replaceAll(name, ".", std::to_string(job) + ".");
}

JobScript TemplateScript(const JobSpec& job,
                         const std::optional<std::vector<std::string>>& templateLines) {
  JobScript s;
  if (templateLines) {
    for (const auto& l : *templateLines) s.lines.push_back(ReplacePlaceholders(l, job));
  } else {
    // A missing template still sends the plain one-line script; the notice tells the user why.
    s.notices.push_back("!!!!! " + job.entry + " not found !!!!!");
    s.lines = {"#!/bin/bash", ProgramCommand(job.entry, job.kind) + " < " +
                                  ShellQuote(job.name, "file name") + " > " +
                                  ShellQuote(job.base + ".log", "file name")};
  }
  s.remoteName = job.queue == "PBS" || job.queue == "T2SUB" ? "script.pbs"
                 : job.queue == "SGE"                       ? "script.sge"
                                                            : "script.sh";
  return s;
}

void RequireQueueScript(const JobSpec& job) {
  if (IsTemplateEntry(job.entry)) return;
  if (const char* program = queueProgram(RemoteJobOf(job.entry)))
    (void)queueScriptName(job, program);
}

JobScript BuiltInScript(const JobSpec& job, const SiteSettings& site) {
  const std::string prog = ProgramCommand(job.entry, job.kind);
  // The entry as typed names the script: "~/g09.sh" is a script of the user's own, run plainly.
  const RemoteJob which = RemoteJobOf(job.entry);
  if (which == RemoteJob::Gaussian) return gaussianScript(job, site);
  if (which == RemoteJob::Gmsrun) {
    std::string rest = withProcessCount(job), t1, t2;
    model::CutToken(rest, t1);
    model::CutToken(rest, t2);
    RequirePlainValue(t1, "gmsrun argument");
    RequirePlainValue(t2, "gmsrun argument");
    return headedScript(plainHead(job.queue, "#!/bin/bash"),
                        // The gmsrun wrapper lives in the login folder.
                        "~/" + prog + " " + quoted(job.in, "input name") + " " + t1 + " " + t2);
  }
  if (which == RemoteJob::Turbomole) {
    std::string rest = model::Trim(job.method), m;
    model::CutToken(rest, m);
    RequirePlainValue(m, "COSMO method");
    JobScript s;
    s.remoteName = "script.pbs";
    // A private scratch folder per job, removed only once the results are moved back: a move
    // that fails (a full job folder) leaves them there. Without the folder the job stops, or
    // the move would take from the root.
    s.lines = {"#!/bin/sh",
               "TMPDIR=`mktemp -d -p " + site.CosmoScratchBase + "/$USER -t scr.XXXXXXX` || exit 1",
               "cp $PBS_O_WORKDIR/list $TMPDIR",
               "cp $PBS_O_WORKDIR/*.xyz $TMPDIR",
               "cd $TMPDIR",
               site.CosmoCalculatePath + " -l list -m " + m,
               "mv $TMPDIR/* $PBS_O_WORKDIR && rm -fr $TMPDIR"};
    return s;
  }
  if (which == RemoteJob::Gromacs || which == RemoteJob::GromacsBar) {
    JobScript s;
    s.remoteName = queueScriptName(job, queueProgram(which));
    if (which == RemoteJob::GromacsBar)
      s.remoteName = NumberedScriptName(s.remoteName, job.jobIndex);
    s.chmod = true;
    return s;
  }
  if (which == RemoteJob::Ermod) {
    JobScript s;
    s.remoteName = queueScriptName(job, queueProgram(which));
    s.localFile = "quorva_script.unix";
    s.chmod = true;
    return s;
  }
  if (which == RemoteJob::Lammps) {
    int n = 0;
    JobScript s = queueHeadedScript(job, queueProgram(which), job.lammpsProcs, n);
    // Each MPI rank runs single-threaded, or ranks and threads would oversubscribe the cores.
    // Exported: a plain assignment reaches lmp only when the account already exports it.
    s.lines.push_back("export OMP_NUM_THREADS=1");
    const std::string program =
        job.lammpsMpi ? MpiRunPrefix(job.queue, n) + "lmp_mpi" : "lmp_serial";
    s.lines.push_back(program + " < " + quoted(job.in, "input name") + " > " +
                      quoted(job.base + ".log", "file name") + " 2>&1");
    return s;
  }
  if (which == RemoteJob::QuantumEspresso) {
    int n = 0;
    JobScript s = queueHeadedScript(job, queueProgram(which), job.qeProcs, n);
    RequirePlainName(job.qeOutdir, "output folder");
    const std::string od = quoted(job.qeOutdir, "output folder");
    // The archive holds the folder under its own name, as the returned one does, so it is
    // unpacked in the job folder.
    if (job.qeContinue)
      s.lines.insert(
          s.lines.end(),
          {"rm -fr -- " + od, "unzip -q " + quoted(job.qeOutdir + "_before.zip", "archive")});
    // An input made for the Windows build names pw.exe; the host runs pw.x. Only the trailing
    // extension is swapped, so "exe" elsewhere in a name ("myexe.exe") stays as it is.
    std::string exec = model::ExtractFileName(job.qeExec);
    if (exec.ends_with(".exe")) exec.replace(exec.size() - 4, 4, ".x");
    // Without a local installation the host's own pw.x runs.
    if (exec.empty()) exec = "pw.x";
    const std::string prefix = job.qeMpi ? MpiRunPrefix(job.queue, n) : std::string();
    // A failed run leaves no archive, so the fetch reports it rather than unpack a half-written
    // output folder.
    s.lines.push_back(prefix + " " + exec + " < " + quoted(job.in, "input name") + " > " +
                      quoted(job.base + ".pwout", "file name") + " 2>&1 || exit 1");
    s.lines.push_back("zip " + quoted(job.qeOutdir + "_after.zip", "archive") + " -r " + od);
    return s;
  }
  if (which == RemoteJob::NWChem) {
    std::vector<std::string> head = {"#!/bin/sh"};
    std::string name = "script.sh";
    if (job.queue == "PBS" || job.queue == "T2SUB") {
      head.push_back("cd $PBS_O_WORKDIR");
      name = "script.pbs";
    } else if (job.queue == "SGE") {
      head = kSgeHead;
      name = "script.sge";
    } else if (job.queue == "NQS") {
      head.push_back("cd $PBS_O_WORKDIR");
    }
    return headedScript(PlainHead{head, name}, prog + " " + quoted(job.in, "input name") + " > " +
                                                   quoted(job.base + ".out", "file name") +
                                                   " 2>&1");
  }
  const std::string args = ScriptArgs(withProcessCount(job));
  std::string run = prog + " " + quoted(job.in, "input name");
  if (!args.empty()) run += " " + args;
  return headedScript(plainHead(job.queue, "#!/bin/bash"), run);
}

}  // namespace remote
