// The commands that hand an uploaded job script to the batch system, the direct runs without
// one, the site client's submit line, and reading the job id from their answers.
#pragma once

#include <string>
#include <vector>

namespace remote {

struct SubmitSpec {
  std::string queue, entry, kind;
  std::string method;  // as typed; "$np" is replaced by np
  int np = 1;
  std::string subPath;  // trimmed; put in front of qsub, bsub and sbatch
  std::string userNameAscii, base, name;
  std::string tag;  // the job number of a BAR job, else empty
  std::string t2subAltTool;
};

// The first 15 characters of letter + user + base, through BatchJobWord.
std::string JobName(const std::string& letter, const std::string& user, const std::string& base);
// `text` as a job name every batch system takes: each byte other than a letter, a digit or
// . _ - becomes "_" ("my job$1" gives "my_job_1"), so a file's name never refuses a job.
std::string BatchJobWord(const std::string& text);
// "user.base" as Slurm's and LSF's uncut job name, through BatchJobWord.
std::string LongJobName(const std::string& user, const std::string& base);
// The submit output file "quorva" + tag + ".x".
std::string SubmitOutputFile(const std::string& tag);

// The queue's submit command for the uploaded script; empty for ST (the site client submits).
// The method's options are split into shell words and each is quoted, so they reach the
// submit command as text; names are quoted too. Throws RefusedValue for a value sh cannot
// take.
std::string QueueSubmitCommand(const SubmitSpec& spec);
// The entry "gmsrun": the first two tokens of the method are the script's arguments, the rest
// submit options. Empty for a queue without one.
std::string GmsrunSubmitCommand(const SubmitSpec& spec);
// The kind "turbomole".
std::string CosmoSubmitCommand(const SubmitSpec& spec);

// The one of the three a job's entry and kind use.
std::string SubmitCommandFor(const SubmitSpec& spec);

// The remote script of a submission: enters the job folder, runs the command with its output
// and errors into the output file, and shows that file.
std::string CapturedSubmit(const std::string& quotedJobFolder, const std::string& command,
                           const std::string& outputFile);

// The job id a batch system printed when it took the job: Slurm's "Submitted batch job N",
// Grid Engine's "Your job N (…) has been submitted", LSF's "Job <N> is submitted", a PBS id
// line "N.server", NQS's "Request N… submitted", LoadLeveler's "The job "…" has been
// submitted". Empty when none is there (a refusal).
std::string JobIdInSubmitOutput(const std::vector<std::string>& lines);

// The direct runs' remote scripts (in the job folder). `method` as typed.
std::string RunGaussCommand(const std::string& kind, const std::string& name,
                            const std::string& base);
std::string RunGamessCommand(const std::string& name, const std::string& base);
std::string RunGmsrunCommand(const std::string& entry, const std::string& base,
                             const std::string& method);
// Removes the COSMO program's earlier output only in a folder holding the job marker.
std::string RunCosmoCommand(const std::string& method);

// sh's arguments for a direct run in a console: it feeds the script file (in the work folder)
// to plink, which names the one host key to accept (-batch -hostkey); the remote end enters
// the base folder and runs the script there. A terminal window hands its program none of our
// descriptors, so the password comes as `passwordFile` (WritePrivatePasswordFile; empty: none):
// sh opens it as descriptor 3, where plink's "-pwfile /dev/fd/3" reads it, and removes it
// with its folder before plink starts. Names pass as arguments, never through sh's text.
std::vector<std::string> ConsoleRunArguments(const std::vector<std::string>& plinkArguments,
                                             const std::string& baseFolder,
                                             const std::string& scriptFile,
                                             const std::string& passwordFile);

// The site client's submit command (queue ST). Refuses entry, method words and name outside
// the plain set.
std::string StSubmitCommand(const std::string& entry, const std::string& method,
                            const std::string& name);
// The job id of the site client's status file's first line "JobID=N"; empty for any other
// line or an id that is no job id.
std::string StJobId(const std::string& firstLine);

}  // namespace remote
