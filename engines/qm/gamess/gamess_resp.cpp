#include "engines/qm/gamess/gamess_resp.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engines/qm/gamess/listing_text.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/mol2_format.h"
#include "fileio/text_fields.h"
#include "model/exact_charges.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/read_input.h"
#include "model/replacing_file.h"
#include "molfile/mol2_format.h"
#include "platform/run_captured.h"

namespace qm::gamess {

namespace {

namespace fs = std::filesystem;

// An atom name such as "C12" stripped of its digits gives the element for the type column;
// antechamber's GAFF types there ("ca", "cl") would be read as other elements.
std::string withoutDigits(std::string name) {
  std::erase_if(name, [](char c) { return c >= '0' && c <= '9'; });
  return name;
}

}  // namespace

std::vector<std::string> convScriptLines() {
  return {
      "#!/bin/sh",
      "# Turns the electrostatic potential of a GAMESS punch file into the orientation and",
      "# potential sections of a Gaussian listing, which antechamber reads as \"gout\".",
      "if [ $# -ne 2 ]; then",
      "  echo \"usage:\"",
      "  echo \"  arg1: input gamess punch file\"",
      "  echo \"  arg2: output file\"",
      "  exit 1",
      "fi",
      // An optimisation punches a potential per geometry; the script could not tell which to take.
      "NGEO=`grep -c \"ELECTROSTATIC POTENTIAL COMPUTED FOR\" \"$1\"`",
      "if [ \"$NGEO\" != \"1\" ]; then",
      "  echo \"ERROR: punch file from optimization run is not supported.\"",
      "  exit 1",
      "fi",
      // The punch file gives Bohr, a Gaussian listing Å. LC_ALL=C keeps awk's decimal point a dot.
      // B is the script's own text (the value the RESP fit has always been handed), not
      // model::kBohrInAngstrom: the script written stays as it was.
      "LC_ALL=C awk -v B=0.5291772083 '",
      // A punch copied from Windows keeps its CRs; the file is held whole to find both sections.
      "{ sub(/\\r$/, \"\"); L[NR] = $0 }",
      "function rule(n, c,   s, i) { s = \" \"; for (i = 0; i < n; i++) s = s c; return s }",
      "END {",
      "  print \"                          Input orientation:\"",
      "  print rule(69, \"-\")",
      "  print \" Center     Atomic      Atomic             Coordinates (Angstroms)\"",
      "  print \" Number     Number       Type             X           Y           Z\"",
      "  print rule(69, \"-\")",
      "  for (i = 1; i <= NR; i++) if (index(L[i], \"ELECTROSTATIC POTENTIAL COMPUTED FOR\")) { a "
      "= i; "
      "break }",
      // The atom count is the last word before "ATOMS" on the heading line.
      "  head = L[a]; sub(/ ATOMS.*/, \"\", head); n = split(head, w, \" \"); natm = w[n] + 0",
      "  for (k = 1; k <= natm; k++) {",
      "    split(L[a + k], f, \" \"); X[k] = f[3] * B; Y[k] = f[4] * B; Z[k] = f[5] * B",
      "    printf \"%7d%11d           0    %12.6f%12.6f%12.6f\\n\", f[1], f[2], X[k], Y[k], Z[k]",
      "  }",
      "  print rule(69, \"-\")",
      "  print \"\"",
      "  print rule(70, \"*\")",
      "  print \"\"",
      "  print \"            Electrostatic Properties Using The SCF Density\"",
      "  print \"\"",
      "  print rule(70, \"*\")",
      "  print \"\"",
      "  for (i = 1; i <= NR; i++) if (index(L[i], \"ELECTROSTATIC POTENTIAL,\")) { e = i; break }",
      // The line after the heading holds the number of grid points.
      "  g = L[e + 1]; gsub(/[^0-9]/, \"\", g); ngrid = g + 0",
      "  for (k = 1; k <= natm; k++)",
      "    printf \"       Atomic Center%5d is at %10.6f%10.6f%10.6f\\n\", k, X[k], Y[k], Z[k]",
      "  for (k = 0; k < ngrid; k++) {",
      // Fit centres are numbered on after the atoms, as Gaussian numbers them.
      "    split(L[e + 2 + k], f, \" \"); P[k] = f[1] + natm; V[k] = f[5]",
      "    printf \"      ESP Fit Center%5d is at %10.6f%10.6f%10.6f\\n\", P[k], f[2] * B, f[3] * "
      "B, f[4] * B",
      "  }",
      "  print rule(65, \"-\")",
      "  print \"\"",
      "  print \"              Electrostatic Properties (Atomic Units)\"",
      "  print \"\"",
      "  print rule(65, \"-\")",
      "  print \"    Center     Electric         -------- Electric Field --------\"",
      "  print \"               Potential          X             Y             Z\"",
      "  print rule(65, \"-\")",
      // The punch holds no potential at the nuclei; antechamber fits to the "Fit" rows alone, so
      // the atom rows carry zeros to keep the table's shape.
      "  for (k = 1; k <= natm; k++) printf \"%5d Atom%14.6f\\n\", k, 0.0",
      "  for (k = 0; k < ngrid; k++) printf \"%5d Fit %14.6f\\n\", P[k], V[k]",
      "}' \"$1\" | tee \"$2\"",
  };
}

// The first "TOTAL CHARGE" line of the punch file; a neutral molecule when there is none.
int punchNetCharge(const model::ReadInput& input) {
  fileio::LineSource in(input);
  std::string line;
  while (in.next(line)) {
    if (!has(line, "TOTAL CHARGE")) continue;
    const std::size_t equals = line.find('=');
    const std::string value =
        equals == std::string::npos ? "" : model::Trim(line.substr(equals + 1));
    const std::vector<std::string> f = fileio::splitFields(value);
    return in.integer(f.empty() ? value : f[0], "a net charge");
  }
  return 0;
}

// Single quotes keep a file name from changing the command; a quote inside closes the
// quoting, adds an escaped quote and opens it again.
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::vector<std::string> respScriptLines(const std::string& punchName, const std::string& base,
                                         int netCharge) {
  const std::string M = base + ".mol2";
  const std::string folder = shellQuoted(base + "_resp");
  // "set -v" echoes each line into the log, so a failure shows which step it was. conv.sh is
  // written beside the punch file, one level up from the work folder.
  return {"set -v",
          "mkdir -p " + folder,
          "cd " + folder,
          "cp -f " + shellQuoted("../" + punchName) + " .",
          "sh ../conv.sh " + shellQuoted(punchName) + " temp.log || exit 1",
          "antechamber -fi gout -i temp.log -fo mol2 -o " + shellQuoted(M + ".tmp.mol2") +
              " -c resp -nc " + std::to_string(netCharge) + " || exit 1",
          "cp " + shellQuoted(M + ".tmp.mol2") + " ../"};
}

std::string RewriteRespMol2(const std::string& input, const std::string& target) {
  if (!fs::exists(input)) return "ERROR: " + input + " was not found.";
  // The one MOL2 reader gives the atoms and the lines they stand on; every other line is
  // copied as antechamber wrote it.
  molfile::Mol2AtomFields fields;
  fileio::MoleculeData m;
  try {
    m = molfile::readMol2File(input, fileio::storeElementNames(), &fields);
  } catch (const model::FileError&) {
    return "ERROR: failed to load " + input;
  } catch (const std::exception&) {
    return "ERROR: failed to parse " + input;
  }
  // Nothing is written; the caller then reports the missing MOL2 file.
  if (m.atoms.empty()) return {};
  std::vector<std::string> lines;
  try {
    model::TFileReader in(input);
    for (std::string line; in.line_input(line);) lines.push_back(line);
  } catch (const std::exception&) {
    return "ERROR: failed to load " + input;
  }
  std::vector<int> atomOfLine(lines.size() + 1, -1);
  for (std::size_t k = 0; k < fields.lines.size(); ++k)
    if (fields.lines[k] >= 1 && static_cast<std::size_t>(fields.lines[k]) <= lines.size())
      atomOfLine[static_cast<std::size_t>(fields.lines[k])] = static_cast<int>(k);
  // Six decimals, rounded so that the molecule's charges sum to its whole charge exactly.
  const std::vector<long long> charges = model::exactChargeUnits(m, 6);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int k = atomOfLine[i + 1];
    if (k < 0) {
      // The charge-type line: "resp" is antechamber's own name, not a MOL2 charge type.
      out += (lines[i] == "resp" ? std::string("USER_CHARGES") : lines[i]) + "\n";
      continue;
    }
    const auto atom = static_cast<std::size_t>(k);
    const fileio::MoleculeAtom& a = m.atoms[atom];
    const std::string& name = fields.names[atom];
    int substructure = 0;
    // Each atom line must carry its substructure and its charge, the fields written back.
    const std::vector<std::string> f = fileio::splitFields(lines[i]);
    if (f.size() < 9 || !model::TryStrToInt(fields.substructureIds[atom], substructure))
      return "ERROR: failed to parse " + input;
    out += fileio::intField(k + 1, 7) + " " + fileio::padRight(name, 8) +
           fileio::fixedField(a.x, 10, 4) + fileio::fixedField(a.y, 10, 4) +
           fileio::fixedField(a.z, 10, 4) + " " + fileio::padRight(withoutDigits(name), 4) +
           fileio::intField(substructure, 7) + " " +
           fileio::padRight(fields.substructureNames[atom], 7) +
           fileio::padLeft(model::chargeUnitsText(charges[atom], 6), 10) + "\n";
  }
  try {
    fileio::writeFileAtomically(target, out);
  } catch (const std::exception&) {
    return "ERROR: failed to save " + target;
  }
  return {};
}

namespace {

// A script of the route: the writer's failure, then `failure`, the step that could not go on.
void writeScript(const std::vector<std::string>& lines, const fs::path& script,
                 const std::string& failure) {
  try {
    model::WriteStringListLf(lines, script.string());
  } catch (const std::exception& e) {
    // The writer's own words only: the system's reason beneath them was never shown.
    try {
      throw std::runtime_error(e.what());
    } catch (const std::runtime_error&) {
      std::throw_with_nested(std::runtime_error(failure));
    }
  }
  if (!fs::exists(script)) throw std::runtime_error(failure);
}

}  // namespace

std::optional<std::string> makeRespMol2(const std::string& punchPath, const RespHost& host) {
  if (!fs::exists(punchPath))
    throw std::runtime_error("ERROR: file " + punchPath + " was not found.");
  const fs::path punch = fs::absolute(punchPath);
  const fs::path folder = punch.parent_path();
  const std::string base = punch.stem().string();
  const std::string M = base + ".mol2";
  const fs::path mol2 = folder / M;
  if (fs::exists(mol2) && host.confirmOverwrite && !host.confirmOverwrite(M)) return std::nullopt;
  // antechamber is not told the multiplicity, and assumes a singlet.
  if (host.tell) host.tell("NOTE: Spin multiplicity is assumed to be 1.");
  // The sign of an anion's charge must reach antechamber: read here, passed as a number. A punch
  // that does not give it throws the reader's error.
  const int charge = punchNetCharge(punch.string());
  writeScript(convScriptLines(), folder / "conv.sh", "ERROR: failed to generate conv.sh");
  const fs::path script = folder / (M + ".sh");
  writeScript(respScriptLines(punch.filename().string(), base, charge), script,
              "ERROR: failed to generate " + script.string());
  platform::CapturedRun run;
  try {
    run = platform::runCaptured("/bin/bash", {script.filename().string()}, {}, folder);
  } catch (const std::exception&) {
    throw std::runtime_error("Error: Failed to exec antechamber.");
  }
  // antechamber's log beside its files; a log that cannot be written is said as such (a
  // model::FileError naming it and the reason), not as a failed start.
  model::WriteFileReplacing((folder / (M + ".log")).string(), run.out + run.err);
  const fs::path temporary = folder / (M + ".tmp.mol2");
  if (!fs::exists(temporary))
    throw std::runtime_error("ERROR: failed to generate " + M + ".tmp.mol2");
  // antechamber's MOL2 carries GAFF atom types and "resp" charges; it is rewritten for our reader.
  const std::string rewritten = RewriteRespMol2(temporary.string(), mol2.string());
  if (!rewritten.empty()) throw std::runtime_error(rewritten);
  if (!fs::exists(mol2)) throw std::runtime_error("ERROR: failed to generate " + M);
  return mol2.string();
}

}  // namespace qm::gamess
