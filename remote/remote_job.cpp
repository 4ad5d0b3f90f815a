#include "remote/remote_job.h"

#include <stdexcept>

#include "fileio/engine_table.h"

namespace remote {
namespace {

// The engine table's job names of the jobs built here.
struct JobName {
  const char* name;
  RemoteJob job;
};
constexpr JobName kJobs[] = {
    {"gaussian", RemoteJob::Gaussian},
    {"gamess", RemoteJob::Gamess},
    {"gmsrun", RemoteJob::Gmsrun},
    {"conflex", RemoteJob::Conflex},
    {"turbomole", RemoteJob::Turbomole},
    {"nwchem", RemoteJob::NWChem},
    {"gromacs", RemoteJob::Gromacs},
    {"gromacs_bar", RemoteJob::GromacsBar},
    {"ermod", RemoteJob::Ermod},
    {"lammps", RemoteJob::Lammps},
    {"quantumespresso", RemoteJob::QuantumEspresso},
};

}  // namespace

RemoteJob RemoteJobOf(const std::string& entryOrKind) {
  // A text no row of the engine table takes is sent as a plain "program input" job.
  const std::string name = fileio::Engines().remoteJob(entryOrKind);
  if (name.empty()) return RemoteJob::Other;
  for (const JobName& j : kJobs)
    if (name == j.name) return j.job;
  // A row whose job is built nowhere would be sent as a plain program without a word.
  throw std::logic_error("the remote side builds no job \"" + name + "\"");
}

}  // namespace remote
