#include "engines/qm/default_program_paths.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "model/paths.h"
#include "model/program_paths.h"

namespace qm {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string findProgram(std::initializer_list<const char*> names) {
  const std::string path = environment("PATH");
  for (const char* name : names) {
    std::string found = model::FindFileInPathList(path, name);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

void SetDefaultProgramPaths() {
  // An editor chosen by the user comes first; VISUAL and EDITOR may carry arguments, and
  // the editor start splits them.
  model::EditorPath = environment("VISUAL");
  if (model::EditorPath.empty()) model::EditorPath = environment("EDITOR");
  if (model::EditorPath.empty())
    model::EditorPath = findProgram(
        {"gedit", "gnome-text-editor", "kate", "mousepad", "xed", "pluma", "nano", "vim", "vi"});
  if (model::EditorPath.empty()) model::EditorPath = findProgram({"xdg-open"});
  const std::string mopac = findProgram({"mopac"});
  model::MopacPath1 = mopac;
  model::MopacPath2 = mopac;
  model::MopacPath3 = mopac;
  model::MosfPath.clear();
  model::GamessPath1 = findProgram({"rungms", "gamess"});
  model::GamessPath2.clear();
  model::GaussianPath = findProgram({"g16", "g09"});
  model::NWChemPath = findProgram({"nwchem"});
  model::QEPath = findProgram({"pw.x"});
  model::FDMNESPath = findProgram({"fdmnes"});
  model::ConflexPath.clear();
  model::MpiexecPath = findProgram({"mpiexec"});
  model::JmolPath = findProgram({"jmol"});
  model::PovRayPath = findProgram({"povray"});
  model::MercuryPath = findProgram({"mercury"});
  model::AmberPath = environment("AMBERHOME");
  // The system's own bash is used: an empty Cygwin folder stands for the root.
  model::CygwinPath.clear();
  model::LammpsPath = findProgram({"lmp", "lmp_serial"});
  model::OpenSCADPath = findProgram({"openscad"});
}

}  // namespace qm
