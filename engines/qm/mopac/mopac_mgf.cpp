#include "engines/qm/mopac/mopac_mgf.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "fileio/atomic_file.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/process_routines.h"
#include "model/read_input.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"

namespace qm::mopac {

namespace fs = std::filesystem;

namespace {

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

void removeQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

void copyOver(const fs::path& from, const fs::path& to) {
  try {
    model::CopyFileReplacing(from.string(), to.string());
  } catch (const model::FileError& e) {
    throw model::FileError(from.string(), "copy to " + to.string(), e.reason());
  }
}

// The converters read and write their files by bare names in the folder they start in.
void runTool(const std::string& programFolder, const std::string& name, const fs::path& folder) {
  model::WriteDebugLog(name);
  model::execAndWaitIn(folder.string(), "\"" + programFolder + name + "\"", 0, 0);
}

}  // namespace

bool ClearMgfDExponents(const std::string& source, const std::string& target) {
  fileio::LineSource in(source);
  std::string first;
  if (!in.next(first)) return false;
  // Only the older layouts (MOPAC 93, 6 and 7) are changed; a newer file is left as it is.
  if (!has(first, "Version93") && !has(first, "Version 6.") && !has(first, "Version 7."))
    return false;
  const std::vector<std::string> head = fileio::splitFields(first);
  if (head.empty()) in.fail("the atom count", "an empty line");
  const int n = in.integer(head[0], "the atom count");
  if (n < 0) in.fail("the atom count", head[0]);
  std::string out = first + "\r\n", line;
  for (int i = 0; i < n; ++i) out += in.require("an atom line") + "\r\n";
  bool changed = false;
  for (int i = 0; i < n; ++i) {
    line = in.require("an exponent line");
    const std::vector<std::string> t = fileio::splitFields(line);
    if (t.size() < 3) in.fail("three exponents", "\"" + line + "\"");
    if (in.real(t[2], "a d exponent") == 0) {
      out += line + "\r\n";
    } else {
      // The s and p exponents fill the first 22 columns; the d one is cleared where it stands.
      out += model::Copy(line, 1, 22) + "   .0000000\r\n";
      changed = true;
    }
  }
  // Nothing to clear: the file stays as it is and no copy is written.
  if (!changed) return false;
  // The orbitals between the atoms and the closing keyword line are welvish's to read, not ours.
  while (in.next(line)) out += line + "\r\n";
  fileio::writeFileAtomically(target, out);
  return true;
}

MgfStructure readMgfStructure(const model::ReadInput& input) {
  fileio::LineSource in(input);
  MgfStructure s;
  const std::vector<std::string> head = fileio::splitFields(in.require("the atom count"));
  if (head.empty()) in.fail("the atom count", "an empty line");
  const int n = in.integer(head[0], "the atom count");
  if (n < 0) in.fail("the atom count", head[0]);
  for (int i = 0; i < n; ++i) {
    const std::string line = in.require("an atom line");
    MgfAtom a;
    a.atom.element = in.integer(fileio::column(line, 1, 4), "an atomic number");
    if (a.atom.element < 0 || a.atom.element >= model::nel)
      in.fail("an atomic number of the element table", fileio::column(line, 1, 4));
    a.atom.x = in.real(fileio::column(line, 6, 17), "a coordinate");
    a.atom.y = in.real(fileio::column(line, 18, 29), "a coordinate");
    a.atom.z = in.real(fileio::column(line, 30, 41), "a coordinate");
    a.charge = in.real(fileio::column(line, 42, 50), "a charge");
    s.atoms.push_back(a);
  }
  std::string line;
  while (in.next(line))
    if (has(line, "Keywords:")) {
      s.keywordsFound = true;
      s.keywords = model::Trim(line.substr(line.find(':') + 1));
      break;
    }
  return s;
}

std::string mopacOrbitalLabel(const Preplot& preplot) {
  return "Alpha=" + std::to_string(preplot.alphaSum) + " Beta=" + std::to_string(preplot.betaSum) +
         " NORBS=" + std::to_string(preplot.orbitalCount);
}

MopacGraphics prepareMopacGraphics(const std::string& file, const std::string& programFolder) {
  if (!fs::exists(file)) throw std::runtime_error(file + " not found");
  if (model::LowerCase(fs::path(file).extension().string()) == ".gpt")
    throw std::runtime_error("gpt file is no longer supported.\r\nUse mgf file.");
  const fs::path path = fs::absolute(file);
  const fs::path folder = path.parent_path();
  // A for008beta left by an earlier unrestricted import would make a closed-shell result
  // look unrestricted.
  for (const char* stale : {"mo_preplot1.txt", "for008beta", "for017"})
    removeQuietly(folder / stale);

  // The d exponents are cleared into a scratch copy, which then takes the file's place.
  const fs::path scratch = folder / "quorva_tmp.mgf";
  if (ClearMgfDExponents(path.string(), scratch.string())) {
    // One rename: the file is the old one or the cleared one, never missing.
    fs::rename(scratch, path);
  } else {
    removeQuietly(scratch);
  }
  model::WriteDebugLog("convert mgf");
  // jorumbek reads its input by this bare name.
  copyOver(path, folder / "quorva_new.mgf");
  // jorumbek writes the file in its old layout as quorva_old.mgf, which welvish then takes as
  // input_tmp.mgf and for013; one of an earlier run would pass for this run's.
  removeQuietly(folder / "quorva_old.mgf");
  runTool(programFolder, "jorumbek.exe", folder);
  copyOver(folder / "quorva_old.mgf", folder / "input_tmp.mgf");
  copyOver(folder / "quorva_old.mgf", folder / "for013");
  removeQuietly(folder / "quorva_new.mgf");
  removeQuietly(folder / "quorva_old.mgf");
  MopacGraphics g;
  g.path = path.string();
  // What the converters made of the file is read from their scratch files in the folder; a
  // fault found there is the file's, and the message names the file the user chose.
  const auto asTheUsersFile = [&](const std::string& message, const fs::path& scratchFile) {
    std::string text = message;
    for (const std::string& name : {scratchFile.string(), scratchFile.filename().string()})
      for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
        text.replace(at, name.size(), "its converted orbitals");
    return model::FileError(file, "cannot read its orbitals", text);
  };
  const fs::path structure = folder / "input_tmp.mgf", preplot = folder / "mo_preplot1.txt";
  try {
    g.structure = readMgfStructure(structure.string());
  } catch (const std::runtime_error& e) {
    throw asTheUsersFile(e.what(), structure);
  }
  runTool(programFolder, "welvish.exe", folder);
  // Without the orbital list welvish failed, and nothing of the molecule has been touched yet.
  if (!fs::exists(preplot))
    throw model::FileError(file, "cannot read its orbitals", "welvish wrote no orbital list");
  try {
    g.preplot = readPreplot(folder.string());
  } catch (const std::runtime_error& e) {
    throw asTheUsersFile(e.what(), preplot);
  }
  if (g.preplot.firstOrbital == 0 || (g.preplot.betaSum > 0 && g.preplot.firstBetaOrbital == 0))
    throw model::FileError(file, "cannot read its orbitals", "welvish found no orbital energies");
  // welvish writes for008beta for an unrestricted result only; the alpha orbitals are then
  // kept as for008alpha beside it.
  if (fs::exists(folder / "for008beta")) {
    g.unrestricted = true;
    copyOver(folder / "for008", folder / "for008alpha");
  }
  return g;
}

fileio::SpinState mgfSpinState(const MgfStructure& structure) {
  fileio::SpinState spin;
  if (structure.keywordsFound && fileio::mopacHasCharge(structure.keywords)) {
    spin.charge = fileio::mopacChargeOf(structure.keywords);
  } else {
    // MOPAC's atom charges add up to the molecule's.
    double sum = 0;
    for (const MgfAtom& a : structure.atoms) sum += a.charge;
    spin.charge = std::isfinite(sum) ? static_cast<int>(std::lround(sum)) : 0;
  }
  if (structure.keywordsFound) spin.multiplicity = fileio::multiplicityNamedIn(structure.keywords);
  return spin;
}

}  // namespace qm::mopac
