#include "fileio/format_registry.h"

#include <cctype>

#include "fileio/central_io.h"
#include "fileio/engine_inputs.h"
#include "fileio/mol2_format.h"
#include "fileio/parts_file.h"
#include "fileio/pdb_format.h"
#include "fileio/scene_file.h"
#include "fileio/sdf_format.h"
#include "fileio/xyz_format.h"
#include "model/current_file.h"
#include "model/store_bonds.h"

#include "model/run_time_text.h"

namespace fileio {

namespace {

// Engine outputs carry run-specific suffixes ("log-ab", "out-a", "cube"): their first three
// characters decide.
std::string comparedExtension(const std::string& extension) {
  const std::string e = model::LowerCase(extension);
  for (const char* prefix : {"out", "log", "pun", "fch", "cub"})
    if (e.rfind(prefix, 0) == 0) return prefix;
  return e;
}

void fill(FormatRegistry& r) {
  const auto file = [] { return model::CurrentFile; };
  r.add({"MOL2",
         {"mol2", "xjo", "zpq"},
         [file] { readMOL2(file()); },
         [file] { SaveMol2(file()); },
         false});
  r.add({"MDL mol",
         {"mol", "sdf", "mdl"},
         [file] { readMDLMol(file()); },
         [file] {
           if (SaveMolWithKekuleBonds) model::bond44to21();
           SaveMDLMol(file());
         },
         false});
  r.add({"PDB", {"pdb", "ent"}, [] { readpdb(); }, [file] { savepdb(file()); }, false});
  r.add({"XYZ",
         {"xyz"},
         [file] { storeMolecule(readXyzFile(file())); },
         [file] { SaveXYZ(file()); },
         true});
  r.add({"Gaussian input",
         {"gjf", "com"},
         [file] { ReadGaussianInput(file()); },
         [file] { SaveGJF(file(), SaveAsXyz ? 1 : 0); },
         true});
  r.add({"MOPAC input",
         {"dat", "mop", "arc"},
         [file] { readMopacInput(file()); },
         [file] { SaveMOP(file(), "mop", SaveAsXyz ? 1 : 0); },
         true});
  r.add({"GAMESS input",
         {"inp", "gms"},
         [file] { ReadGamessInput(file()); },
         [file] { SaveMOP(file(), "inp", 1); },
         true});
  r.add({"NWChem input", {"nw"}, {}, [file] { SaveGJF(file(), 1); }, false});
  r.add({"Q-Chem input", {"in"}, {}, [file] { SaveGJF(file(), 1); }, false});
  r.add({"scene", {"gld", "mld"}, {}, [file] { SaveMLD(file()); }, false});
  // Parts files are written by SavePartsFile only, never by Save As.
  r.add({"parts", {"xjy"}, [file] { readMOP("xjy", file()); }, {}, true});
  // Formats that other parts of the suite read and write; they fill these rows.
  const struct {
    const char* name;
    std::vector<std::string> extensions;
  } others[] = {
      {"CNDO/S input", {"cnd"}},
      {"CNDO/S listing", {"lst"}},
      {"MOPAC graphics", {"mgf"}},
      {"engine output", {"out", "log", "pun", "fch"}},
      {"cube", {"cub"}},
      {"GROMACS", {"gro"}},
      {"LAMMPS data", {"data"}},
      {"Ferrunel", {"cfg", "frg"}},
      {"MOSF output", {"oms", "mut"}},
      {"MOSF input", {"mos"}},
      {"CIF", {"cif"}},
      {"Quantum ESPRESSO input", {"pwin"}},
      {"Quantum ESPRESSO output", {"pwout"}},
      {"Biograph", {"bgf"}},
      {"car", {"car"}},
      {"Turbomole", {"txy"}},
      {"GAMESS MD", {"trj"}},
      {"PDB (p2n)", {"p2n"}},
  };
  for (const auto& o : others) r.add({o.name, o.extensions, {}, {}, false});
}

}  // namespace

const FormatRow* FormatRegistry::find(const std::string& extension) const {
  const std::string e = comparedExtension(extension);
  for (const FormatRow& row : m_rows)
    for (const std::string& x : row.extensions)
      if (x == e) return &row;
  return nullptr;
}

FormatRow* FormatRegistry::findRow(const std::string& name) {
  for (FormatRow& row : m_rows)
    if (row.name == name) return &row;
  return nullptr;
}

void FormatRegistry::setReader(const std::string& name, std::function<void()> read) {
  if (FormatRow* row = findRow(name)) row->read = std::move(read);
}

void FormatRegistry::setWriter(const std::string& name, std::function<void()> write) {
  if (FormatRow* row = findRow(name)) row->write = std::move(write);
}

FormatRegistry& Formats() {
  static FormatRegistry registry = [] {
    FormatRegistry r;
    fill(r);
    return r;
  }();
  return registry;
}

}  // namespace fileio
