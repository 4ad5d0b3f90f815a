#include "mdtools/polymer_jobs.h"

#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#include "model/element_table.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/text_tokens.h"
#include "molfile/mol2_format.h"
#include "molfile/sybyl_types.h"
#include "platform/batch_name.h"

namespace mdtools {

namespace {

// Every line ends in CRLF: the batch is a cmd script ("copy", "if exist"), and the tool inputs
// share its line ends.
constexpr const char* kEnd = "\r\n";

std::string line(const std::string& key, const std::string& value) {
  return key + value + kEnd;
}

std::string q(const std::string& name) {
  // Quoted for cmd inside the double quotes, so a name cannot change what the batch line does.
  return "\"" + platform::batchName(name, platform::BatchQuoting::Quoted) + "\"";
}

std::string toolLine(const std::string& appPath, const std::string& tool, const std::string& inp,
                     const std::string& log, bool append) {
  // lommerin copies the tool's output into the log as tee would; -a appends to it.
  return q(appPath + "polymer/" + tool) + " " + q(inp) + " 2>&1 | " + q(appPath + "lommerin") +
         (append ? " -a " : " ") + q(log);
}

std::string templateCopy(const std::string& appPath, const std::string& folder) {
  // Travenick looks for the reposition template in its work folder.
  return "copy " + q(appPath + "polymer/reposition_template.in") + " " +
         q(folder + "/reposition_template.in");
}

std::string ends(const std::string& terminus1, const std::string& terminus2) {
  return line("terminus1       = ", terminus1) + line("terminus2       = ", terminus2);
}

}  // namespace

std::string homoPolymerInput(const HomoPolymerInput& in) {
  return line("nmonomer       = ", "1") + line("monomer1       = ", in.monomer) +
         line("monomer1ratio  = ", "1.0") + line("degree         = ", std::to_string(in.degree)) +
         line("racemo_ratio   = ", in.racemoRatio) +
         line("head_tail      = ", in.headToTail ? "1" : "0") +
         line("polymerfile    = ", in.polymerFile);
}

std::string blockPolymerInput(const BlockPolymerInput& in) {
  std::string text = line("nmonomer        = ", std::to_string(in.blocks.size()));
  for (std::size_t i = 0; i < in.blocks.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    text += line("monomer" + n + "        = ", in.blocks[i].path);
    text += line("monomer" + n + "degree  = ", in.blocks[i].value);
  }
  return text + line("polymerize_mode = ", "block") + ends(in.terminus1, in.terminus2) +
         line("polymerfile     = ", in.polymerFile);
}

std::string randomPolymerInput(const RandomPolymerInput& in) {
  std::string text = line("nmonomer        = ", std::to_string(in.monomers.size()));
  for (std::size_t i = 0; i < in.monomers.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    text += line("monomer" + n + "        = ", in.monomers[i].path);
    text += line("monomer" + n + "ratio   = ", in.monomers[i].value);
  }
  return text +
         line("polymerize_mode = ", in.probability ? "random_probability" : "random_proportion") +
         ends(in.terminus1, in.terminus2) + line("degree          = ", in.degree) +
         line("polymerfile     = ", in.polymerFile);
}

std::string polymerCellInput(const PolymerCellInput& in) {
  const auto word = [&](int axis) { return in.periodic[axis] ? "periodic" : "fixed"; };
  std::string text =
      line("boundary_x = ", word(0)) + line("boundary_y = ", word(1)) +
      line("boundary_z = ", word(2)) + line("box_x      = ", "0.0 " + in.x + " 0.0 0.0") +
      line("box_y      = ", "0.0 0.0 " + in.y + " 0.0") +
      line("box_z      = ", "0.0 0.0 0.0 " + in.z) + line("mixfile    = ", in.mixFile) +
      line("npallomirfile = ", std::to_string(in.polymers.size()));
  for (std::size_t i = 0; i < in.polymers.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    text += line("pallomirfile" + n + " = ", in.polymers[i].path);
    text += line("npallomir" + n + "    = ", in.polymers[i].value);
  }
  return text + line("repositionfile  = ", in.repositionFile) +
         line("lammpscmd       = ", in.lammpsCommand);
}

std::string monomerMappingInput(const MonomerMappingInput& in) {
  std::string text = line("density          = ", in.density) +
                     line("particlefile     = ", in.particleFile) +
                     line("nmonomer         = ", std::to_string(in.monomers.size()));
  for (std::size_t i = 0; i < in.monomers.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    text += line("monomer" + n + "         = ", in.monomers[i].path);
    text += line("monomer" + n + "particle = ", in.monomers[i].value);
  }
  // Travenick reads the mixture from "mixfile": here that is Kestrovan's map file.
  return text + line("mapfile          = ", in.mapFile) + line("mixfile          = ", in.mapFile) +
         line("repositionfile   = ", in.repositionFile) +
         line("lammpscmd        = ", in.lammpsCommand);
}

std::string tandrelBatch(const std::string& appPath, const std::string& inp,
                         const std::string& log) {
  return toolLine(appPath, "Tandrel", inp, log, false) + kEnd;
}

std::string polymerCellBatch(const std::string& appPath, const std::string& folder,
                             const std::string& inp, const std::string& log,
                             const std::string& mixFile) {
  // Travenick appends, and runs only on Pallomir's output, so the log ends with the reason
  // of a packing failure instead of Travenick's complaint about the missing file.
  return "cd " + q(folder) + kEnd + templateCopy(appPath, folder) + kEnd +
         toolLine(appPath, "Pallomir", inp, log, false) + kEnd + "if exist " + q(mixFile) + " " +
         toolLine(appPath, "Travenick", inp, log, true) + kEnd;
}

std::string monomerMappingBatch(const std::string& appPath, const std::string& folder,
                                const std::string& inp, const std::string& log) {
  return toolLine(appPath, "Kestrovan", inp, log, false) + kEnd + "cd " + q(folder) + kEnd +
         templateCopy(appPath, folder) + kEnd + toolLine(appPath, "Travenick", inp, log, true) +
         kEnd;
}

std::string lammpsCommandLine(const std::string& program, bool mpi, const std::string& mpiexec,
                              const std::string& procs) {
  // Single quotes keep the path whole on the LAMMPS command line; a quote or control character
  // cannot be carried inside them, so it is refused.
  const auto sq = [](const std::string& path) {
    for (char c : path)
      if (c == '\'' || static_cast<unsigned char>(c) < 0x20)
        throw std::invalid_argument("The program path " + path +
                                    " holds a character the LAMMPS command line cannot carry.");
    return "'" + path + "'";
  };
  if (!mpi) return sq(program);
  int n = 0;
  if (!model::TryStrToInt(procs, n) || n < 1)
    throw std::invalid_argument("Invalid number of processes");
  return sq(mpiexec) + " -np " + std::to_string(n) + " " + sq(program);
}

namespace {

// The mass of each atom's element as its SYBYL type names it, summed as the atoms are read: the
// file's atoms are not kept. A dummy or query type (Du, Any, Hal) weighs as the table's dummy,
// and a type the SYBYL table lacks is taken as an element symbol.
class MassSink final : public molfile::Mol2Sink {
 public:
  double mass = 0;
  // The first type without an element and its line (0: none), told once the file has read.
  std::string badType;
  int badLine = 0;

  void start() override {
    mass = 0;
    badLine = 0;
  }
  void atom(const molfile::Mol2AtomLine& line) override {
    m_type = line.type;
    const molfile::SybylType* row = molfile::findSybylType(m_type);
    const int element = !row                ? model::ElementIndexOf(m_type)
                        : row->element == 0 ? model::ElementIndexOf("X")
                                            : row->element;
    if (element >= 0) {
      mass += model::ElementMass[element];
    } else if (badLine == 0) {
      badType = m_type;
      badLine = line.line;
    }
  }

 private:
  std::string m_type;
};

}  // namespace

double GetMol2MolarMass(const std::string& path) {
  // The lenient reading: monomer and polymer files written by hand may lack the MOLECULE record.
  molfile::Mol2ReadOptions options;
  options.lenient = true;
  MassSink sink;
  (void)molfile::readMol2File(path, sink, options);
  // A type without an element would silently add the first entry's mass and give a box of the
  // wrong size.
  if (sink.badLine > 0)
    throw model::ParseError(path, sink.badLine,
                            "the atom type \"" + sink.badType + "\" names no element");
  return sink.mass;
}

BoxTexts UpdateBox(const BoxTexts& in, BoxDerived derived, bool cubic, double mass) {
  const auto value = [](const std::string& text) {
    double v = 0;
    return model::TryStrToFloat(text, v) ? v : 0.0;
  };
  const auto shown = [](double v) { return model::FormatFloat("0.0000", v); };
  // N_A times 1e-24 cm^3/Å^3: a mass in g/mol over a volume in Å^3 and this gives g/cm^3.
  constexpr double kAvogadro = 0.60221413;
  const double d = value(in.density), x = value(in.x), y = value(in.y), z = value(in.z);
  BoxTexts out = in;
  if (cubic) {
    if (derived == BoxDerived::Density) {
      out.y = out.z = in.x;
      out.density = x <= 0 || mass <= 0 ? "-" : shown(mass / (x * x * x * kAvogadro));
    } else {
      const std::string length =
          d <= 0 || mass <= 0 ? "-" : shown(std::cbrt(mass / (d * kAvogadro)));
      out.x = out.y = out.z = length;
    }
    return out;
  }
  const auto derive = [&](double a, double b, double c, std::string& target) {
    target =
        a <= 0 || b <= 0 || c <= 0 || mass <= 0 ? "-" : shown(mass / (a * kAvogadro) / (b * c));
  };
  switch (derived) {
    case BoxDerived::Density:
      derive(x, y, z, out.density);
      break;
    case BoxDerived::X:
      derive(d, y, z, out.x);
      break;
    case BoxDerived::Y:
      derive(d, x, z, out.y);
      break;
    case BoxDerived::Z:
      derive(d, x, y, out.z);
      break;
  }
  return out;
}

std::array<bool, 4> boxEditsEnabled(BoxDerived derived, bool cubic) {
  if (cubic) {
    // A cubic cell has a single length, typed in x: y and z only copy it.
    const bool densityDerived = derived == BoxDerived::Density;
    return {!densityDerived, densityDerived, false, false};
  }
  std::array<bool, 4> enabled = {true, true, true, true};
  enabled[static_cast<std::size_t>(derived)] = false;
  return enabled;
}

}  // namespace mdtools
