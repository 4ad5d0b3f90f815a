#include "engines/qm/default_program_paths.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "model/paths.h"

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

model::ProgramPaths DefaultProgramPaths() {
  model::ProgramPaths p;
  // An editor chosen by the user comes first; VISUAL and EDITOR may carry arguments, and
  // the editor start splits them.
  p.EditorPath = environment("VISUAL");
  if (p.EditorPath.empty()) p.EditorPath = environment("EDITOR");
  if (p.EditorPath.empty())
    p.EditorPath = findProgram(
        {"gedit", "gnome-text-editor", "kate", "mousepad", "xed", "pluma", "nano", "vim", "vi"});
  if (p.EditorPath.empty()) p.EditorPath = findProgram({"xdg-open"});
  const std::string mopac = findProgram({"mopac"});
  p.MopacPath1 = mopac;
  p.MopacPath2 = mopac;
  p.MopacPath3 = mopac;
  p.MosfPath.clear();
  p.GamessPath1 = findProgram({"rungms", "gamess"});
  p.GamessPath2.clear();
  p.GaussianPath = findProgram({"g16", "g09"});
  p.NWChemPath = findProgram({"nwchem"});
  p.QEPath = findProgram({"pw.x"});
  p.FDMNESPath = findProgram({"fdmnes"});
  p.ConflexPath.clear();
  p.MpiexecPath = findProgram({"mpiexec"});
  p.JmolPath = findProgram({"jmol"});
  p.PovRayPath = findProgram({"povray"});
  p.MercuryPath = findProgram({"mercury"});
  p.AmberPath = environment("AMBERHOME");
  // The system's own bash is used: an empty Cygwin folder stands for the root.
  p.CygwinPath.clear();
  p.LammpsPath = findProgram({"lmp", "lmp_serial"});
  p.OpenSCADPath = findProgram({"openscad"});
  return p;
}

}  // namespace qm
