#include "remote/job_submit.h"

#include <cctype>

#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "remote/job_scripts.h"
#include "remote/job_send.h"
#include "remote/remote_commands.h"
#include "remote/remote_job.h"
#include "remote/shell_text.h"

namespace remote {
namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that holds `from` is not replaced
  // again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A batch-system command with the typed folder in front of it.
std::string tool(const std::string& subPath, const std::string& program) {
  return subPath.empty() ? program : ShellQuote(subPath + program, "subPath");
}

bool isDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The word after `after` in the line, up to a blank or one of `stops`.
std::string wordAfter(const std::string& line, const std::string& after, const char* stops) {
  const auto at = line.find(after);
  if (at == std::string::npos) return {};
  const auto start = at + after.size();
  return line.substr(start, line.find_first_of(std::string(" ") + stops, start) - start);
}

}  // namespace

std::string BatchJobWord(const std::string& text) {
  // PBS wants a name without blanks that starts with a letter, Grid Engine refuses / : @ \ * ?
  // and LSF takes [ ] for an array: the set every batch system takes is letters, digits and
  // . _ -, and any other byte becomes "_".
  std::string word = text;
  for (char& c : word) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    if (!kept) c = '_';
  }
  return word;
}

std::string JobName(const std::string& letter, const std::string& user, const std::string& base) {
  // Older PBS servers refuse a job name longer than 15 characters; the queues given this name all
  // take the cut one.
  return BatchJobWord(letter + user + base).substr(0, 15);
}

std::string LongJobName(const std::string& user, const std::string& base) {
  return BatchJobWord(user + "." + base);
}

std::string SubmitOutputFile(const std::string& tag) {
  return "quorva" + tag + ".x";
}

std::string QueueSubmitCommand(const SubmitSpec& s) {
  const std::string method = replaceAll(s.method, "$np", std::to_string(s.np));
  std::string opt = QuotedWords(SubmitOptions(method), "submit option");
  const std::string out = "quorva" + s.tag + ".o";
  const RemoteJob entry = RemoteJobOf(s.entry);
  // gmx prints its progress and errors on stderr, so a GROMACS job keeps them with its output in
  // one file: the queues below join the two or drop the -e file.
  const bool gromacs = entry == RemoteJob::Gromacs || entry == RemoteJob::GromacsBar;
  std::string part = " -o " + out + " -e quorva" + s.tag + ".e ";
  const std::string jn = ShellQuote(JobName("g", s.userNameAscii, s.base), "job name");
  const std::string dotted = ShellQuote(LongJobName(s.userNameAscii, s.base), "job name");
  const std::string& q = s.queue;
  if (q == "LSF") {
    if (gromacs) part = " -o " + out + " ";
    // bsub reads the script from stdin: only then are its #BSUB lines read as options.
    return tool(s.subPath, "bsub") + part + "-J " + dotted + " " + opt + " < script" + s.tag +
           ".sh";
  }
  // Slurm and LSF take a long job name, so it is "user.base" uncut.
  if (q == "SLURM") {
    if (gromacs) part = " -o " + out + " ";
    return tool(s.subPath, "sbatch") + part + "-J " + dotted + " " + opt + " script" + s.tag +
           ".sh";
  }
  if (q == "PBS") {
    if (gromacs) part = " -o " + out + " -j oe ";
    return tool(s.subPath, "qsub") + " " + part + "-N " + jn + " " + opt + " script" + s.tag +
           ".pbs";
  }
  if (q == "T2SUB") {
    if (gromacs) part = " -o " + out + " -j oe ";
    std::string rest = method, first;
    std::string program = "t2sub";
    model::CutToken(rest, first);
    // A method opening with "_a" picks the site's other t2sub tool, and the rest of the method is
    // its options.
    if (first == "_a") {
      program = ShellQuote(s.t2subAltTool, "T2SUB tool");
      opt = QuotedWords(SubmitOptions(rest), "submit option");
    }
    return "chmod +x script" + s.tag + ".pbs; " + program + part + "-N " + jn + " " + opt +
           " script" + s.tag + ".pbs";
  }
  if (q == "SGE") {
    if (gromacs) part = " -o " + out + " -j y ";
    return tool(s.subPath, "qsub") + part + "-N " + jn + " " + opt + " script" + s.tag + ".sge";
  }
  if (q == "NQS") {
    if (gromacs) part = " -o " + out + " -eo ";
    return tool(s.subPath, "qsub") + part + "-r " + jn + " " + opt + " script" + s.tag + ".sh";
  }
  // The llsubmit script is made of the method's lines, so the command takes nothing more.
  if (q == "llsubmit") return "llsubmit script" + s.tag + ".sh";
  return {};
}

std::string GmsrunSubmitCommand(const SubmitSpec& s) {
  std::string rest = replaceAll(s.method, "$np", std::to_string(s.np)), token;
  // The first two tokens are the gmsrun script's own arguments (RunGmsrunCommand), not submit
  // options.
  model::CutToken(rest, token);
  model::CutToken(rest, token);
  const std::string opts = QuotedWords(rest, "submit option");
  const std::string jm = ShellQuote(JobName("m", s.userNameAscii, s.base), "job name");
  const std::string head = "-o quorva.o -e quorva.e ";
  if (s.queue == "T2SUB")
    return "chmod +x script.pbs; t2sub " + head + "-N " + jm + " " + opts + " script.pbs";
  if (s.queue == "PBS") return "qsub " + head + "-N " + jm + " " + opts + " script.pbs";
  if (s.queue == "SGE") return "qsub " + head + "-N " + jm + " " + opts + " script.sge";
  if (s.queue == "NQS") return "qsub " + head + "-r " + jm + " " + opts + " script.sh";
  if (s.queue == "LSF")
    return "bsub -o quorva.lsf -J " + ShellQuote(LongJobName(s.userNameAscii, s.base), "job name") +
           " " + QuotedWords(model::Trim(s.method), "submit option") + " " +
           // bsub hands the command to a shell of its own, so the name is quoted for that one too.
           ShellQuote(s.entry + " " + ShellQuote(s.name, "file name"), "job command");
  return {};
}

std::string CosmoSubmitCommand(const SubmitSpec& s) {
  std::string q = model::Trim(s.method), m;
  // The method names the COSMO method first unless it opens with an option.
  if (q.rfind('-', 0) != 0) model::CutToken(q, m);
  RequirePlainValue(m, "COSMO method");
  const std::string opts = QuotedWords(q, "submit option");
  if (s.queue == "LSF")
    return "bsub -o quorva.lsf -J " + ShellQuote(LongJobName(s.userNameAscii, s.base), "job name") +
           " " + opts + " " + ShellQuote("calculate -l list -f xyz -m " + m, "job command");
  return "qsub -o quorva.pbs -e quorva.pbe -N " +
         ShellQuote(JobName("t", s.userNameAscii, s.base), "job name") + " " + opts + " script.pbs";
}

std::string SubmitCommandFor(const SubmitSpec& spec) {
  const RemoteJob kind = RemoteJobOf(spec.kind);
  // The kind is asked first: a Gaussian job goes through the queue script even under the gmsrun
  // entry.
  if (kind == RemoteJob::Gaussian) return QueueSubmitCommand(spec);
  if (RemoteJobOf(spec.entry) == RemoteJob::Gmsrun) return GmsrunSubmitCommand(spec);
  if (kind == RemoteJob::Turbomole) return CosmoSubmitCommand(spec);
  return QueueSubmitCommand(spec);
}

std::string CapturedSubmit(const std::string& quotedJobFolder, const std::string& command,
                           const std::string& outputFile) {
  const std::string enter = quotedJobFolder.empty() ? "" : "cd -- " + quotedJobFolder + " && ";
  // A line end, not ";", closes the group, so a command ending in a comment still leaves the brace
  // its own word. The output stays in the file for a later look and is shown now for the job id.
  return enter + "{ " + command + "\n} > " + outputFile + " 2>&1; cat " + outputFile;
}

std::string JobIdInSubmitOutput(const std::vector<std::string>& lines) {
  for (const auto& raw : lines) {
    const std::string line = model::Trim(raw);
    std::string id;
    if (line.rfind("Submitted batch job ", 0) == 0) {
      id = wordAfter(line, "Submitted batch job ", "");
    } else if (line.rfind("Your job ", 0) == 0 &&
               line.find("has been submitted") != std::string::npos) {
      id = wordAfter(line, "Your job ", "");
    } else if (line.rfind("Job <", 0) == 0 && line.find("is submitted") != std::string::npos) {
      id = wordAfter(line, "Job <", ">");
    } else if (line.rfind("Request ", 0) == 0 && line.find("submitted") != std::string::npos) {
      id = wordAfter(line, "Request ", "");
    } else if (line.find("The job \"") != std::string::npos &&
               line.find("has been submitted") != std::string::npos) {
      id = wordAfter(line, "The job \"", "\"");
    } else if (line.find(' ') == std::string::npos && IsJobId(line) &&
               isDigits(line.substr(0, line.find('.')))) {
      id = line;  // PBS prints the id alone, as 1234.server
    }
    // The first line giving a well-formed id wins; text around a refusal yields none.
    if (IsJobId(id)) return id;
  }
  return {};
}

std::string RunGaussCommand(const std::string& kind, const std::string& name,
                            const std::string& base) {
  // Gaussian reads the input on stdin and writes the listing on stdout; tee keeps the log file and
  // shows the run in the console.
  return ShellQuote(kind, "program") + " < " + ShellQuote(name, "file name") + " | tee " +
         ShellQuote(base + ".log", "file name");
}

std::string RunGamessCommand(const std::string& name, const std::string& base) {
  // rungms takes the job, the version number ("00") and the process count.
  return "rungms " + ShellQuote(name, "file name") + " 00 1 | tee " +
         ShellQuote(base + ".out", "file name");
}

std::string RunGmsrunCommand(const std::string& entry, const std::string& base,
                             const std::string& method) {
  std::string rest = model::Trim(method), t1, t2;
  model::CutToken(rest, t1);
  model::CutToken(rest, t2);
  RequirePlainValue(entry, "program entry");
  RequirePlainValue(t1, "gmsrun argument");
  RequirePlainValue(t2, "gmsrun argument");
  // The two arguments go in unquoted (hence the plain set), and "~/" stays outside quotes so the
  // remote shell expands it.
  return "~/" + entry + " " + ShellQuote(base, "base name") + " " + t1 + " " + t2;
}

std::string RunCosmoCommand(const std::string& method) {
  std::string rest = model::Trim(method), m;
  model::CutToken(rest, m);
  RequirePlainValue(m, "COSMO method");
  return std::string("if [ -f ") + kJobFolderMarker +
         " ]; then rm -fr -- Cos* Sol* Gas* Ene* Arc*; fi; calculate -l list -f xyz -m " + m;
}

std::vector<std::string> ConsoleRunArguments(const std::vector<std::string>& plinkArguments,
                                             const std::string& baseFolder,
                                             const std::string& scriptFile,
                                             const std::string& passwordFile) {
  // The password file is opened before it is removed: descriptor 3 keeps it readable for plink
  // while no name of it is left on disk. The read at the end keeps the console open on plink's last
  // lines.
  std::vector<std::string> args = {
      "-c",
      "script=$1; pw=$2; shift 2; if [ -n \"$pw\" ]; then exec 3< \"$pw\" || exit 1; "
      "rm -f -- \"$pw\"; rmdir -- \"${pw%/*}\"; fi; plink \"$@\" < \"$script\"; echo; "
      "echo 'Press Enter to close'; read x",
      "sh", scriptFile, passwordFile};
  args.insert(args.end(), plinkArguments.begin(), plinkArguments.end());
  args.push_back(RemoteCommandLine(baseFolder));
  return args;
}

std::string StSubmitCommand(const std::string& entry, const std::string& method,
                            const std::string& name) {
  RequirePlainValue(name, "file name");
  std::string words;
  for (const auto& w : ShellWords(method)) {
    RequirePlainValue(w, "method word");
    words += (words.empty() ? "" : " ") + w;
  }
  // The site client's line is built unquoted, so every value above is held to the plain set.
  if (entry == "dispat")
    return "stsubmit -p " + entry + " " + words + " " + name + " -f " + name + " -t \"" + name +
           " Quorvalen\"";
  return "stsubmit " + words + " -f " + name + " -a " + name + " -t \"" + name + " Quorvalen\"";
}

std::string StJobId(const std::string& firstLine) {
  std::string rest = firstLine, key;
  model::CutTokenBy(rest, key, "=");
  if (model::Trim(key) != "JobID") return {};
  const std::string id = model::Trim(rest);
  return IsJobId(id) ? id : std::string();
}

}  // namespace remote
