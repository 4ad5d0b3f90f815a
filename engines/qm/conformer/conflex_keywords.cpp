#include "engines/qm/conformer/conflex_keywords.h"

#include <filesystem>

#include "model/line_ends.h"
#include "model/messages.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "platform/batch_name.h"

namespace qm::conformer {

namespace {

namespace fs = std::filesystem;

// The line as every editing step searches it: trimmed, upper case, a blank on each side.
std::string normalised(const std::string& line) {
  return " " + model::UpperCase(model::Trim(line)) + " ";
}

bool holds(const std::string& s, const std::string& word) {
  return s.find(word) != std::string::npos;
}

// Used on normalised lines, where the blanks around each word make a whole-word match.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, start)) {
    out += s.substr(start, at - start) + to;
    start = at + from.size();
  }
  return out + s.substr(start);
}

// The word that begins at the marker (" TIME=" gives "TIME=4H").
std::string wordAt(const std::string& s, const std::string& marker) {
  std::string rest = s.substr(s.find(marker) + 1), token;
  model::CutToken(rest, token);
  return token;
}

// The marker's word replaced by t, or t appended where there is none; an empty t drops it.
void replaceWord(ConflexKeywords& k, const std::string& marker, const std::string& t) {
  const std::string s = normalised(k.iniCB);
  if (!holds(s, marker)) {
    k.iniCB = model::Trim(s + t);
    return;
  }
  k.iniCB = model::Trim(replaceAll(s, " " + wordAt(s, marker) + " ", " " + t + " "));
}

}  // namespace

void ParseConflexKeywords(ConflexKeywords& k, const std::string& line) {
  const std::string s = normalised(line);
  k.calctype = holds(s, " CONFLEX ") ? "Conformation Search" : "Geometry Optimization";
  // The blanks around each word keep MMFF94 from matching MMFF94S.
  if (holds(s, " MMFF94S ")) k.forcefield = "MMFF94S";
  if (holds(s, " MMFF94 ")) k.forcefield = "MMFF94";
  if (holds(s, " EMM2 ")) k.forcefield = "EMM2";
  if (!holds(s, " TIME=")) {
    // No TIME= means CONFLEX's default of three days; that default is never written.
    k.timeConmo = "3";
    k.unitCombo = "Days";
  } else {
    std::string value = wordAt(s, " TIME="), name;
    model::CutTokenBy(value, name, "=");
    if (!value.empty()) {
      // The last letter is the unit (D, H or M), the rest the amount.
      const char unit = value.back();
      k.timeConmo = value.substr(0, value.size() - 1);
      if (unit == 'D') k.unitCombo = "Days";
      if (unit == 'H') k.unitCombo = "Hours";
      if (unit == 'M') k.unitCombo = "Minutes";
    } else {
      k.timeConmo.clear();
    }
  }
  // No ELECSTAT= is the engine's BCI, shown but never written (as elstatChange keeps it).
  if (!holds(s, " ELECSTAT=")) {
    k.elstat = "BCI";
  } else {
    std::string value = wordAt(s, " ELECSTAT="), name;
    model::CutTokenBy(value, name, "=");
    k.elstat = value;
  }
}

void timeConmoChange(ConflexKeywords& k) {
  const char* unit = k.unitCombo == "Hours" ? "H" : k.unitCombo == "Minutes" ? "M" : "D";
  std::string t = "TIME=" + k.timeConmo + unit;
  if (t == "TIME=3D") t.clear();
  replaceWord(k, " TIME=", t);
}

void elstatChange(ConflexKeywords& k) {
  std::string t = "ELECSTAT=" + k.elstat;
  if (t == "ELECSTAT=BCI") t.clear();
  replaceWord(k, " ELECSTAT=", t);
}

void forcefieldChange(ConflexKeywords& k) {
  const std::string s = normalised(k.iniCB);
  for (const char* field : {" MMFF94S ", " MMFF94 ", " EMM2 "}) {
    if (!holds(s, field)) continue;
    k.iniCB = model::Trim(replaceAll(s, field, " " + k.forcefield + " "));
    // A line names one force field, so the first found is the only one swapped.
    break;
  }
  // EMM2 takes bond dipoles, the MMFF force fields bond charge increments.
  k.elstat = k.forcefield == "EMM2" ? "BOND_DIPOLE" : "BCI";
  elstatChange(k);
}

void calctypeChange(ConflexKeywords& k) {
  // A new kind rebuilds the line from the force field alone; the time is put back, other words
  // (ELECSTAT= among them) go.
  k.iniCB = k.calctype == "Conformation Search" ? "CONFLEX " + k.forcefield : k.forcefield;
  timeConmoChange(k);
}

std::string conflexIniLine(std::string_view text, const std::string& path) {
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  const std::string line = lines.empty() ? std::string() : std::string(lines.front());
  // The line is written back into the .ini as it stands; a control character would break it.
  for (unsigned char c : line)
    if (c < 0x20 && c != '\t')
      throw model::ParseError::expected(path, 1, "a CONFLEX keyword line",
                                        "the control character " + std::to_string(c));
  return line;
}

std::string readConflexIni(const std::string& path) {
  // No .ini: a geometry optimisation with MMFF94S and the engine defaults for the rest.
  if (!model::FileExists(path)) return "MMFF94S";
  return conflexIniLine(model::ReadFileBytes(path), path);
}

bool isReservedConflexName(const std::string& path, const std::string& appPath,
                           const std::string& userFolder) {
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
  // The server presets live in the program folder and the user's profiles in the user's
  // folder; an input of such a name there would overwrite one with its keywords.
  for (const std::string& folder : {appPath, userFolder})
    for (const char* name : {"quorva_server.ini", "default_server.ini", "obr1_server.ini"}) {
      std::error_code ec2;
      const fs::path reserved = fs::weakly_canonical(fs::absolute(folder + name, ec2), ec2);
      if (!ec && !ec2 && resolved == reserved) return true;
      // A path that cannot be resolved is compared as written.
      if ((ec || ec2) &&
          fs::path(path).lexically_normal() == fs::path(folder + name).lexically_normal())
        return true;
    }
  return false;
}

std::string SaveConflexIni(const std::string& path, const std::string& line,
                           const std::string& appPath, const std::string& userFolder) {
  if (isReservedConflexName(path, appPath, userFolder))
    return path + "\r\nis reserved name. Please rename.";
  model::WriteFileReplacing(path, line + "\r\n\r\n");
  return {};
}

ConflexFolders conflexFolders(const std::string& conflexPath) {
  const std::string folder =
      model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(conflexPath));
  ConflexFolders f;
  // CONFLEX.exe is the installation's front end, the engine lies in its bin folder; any other
  // path is the engine itself, in bin under the root.
  if (model::LowerCase(model::ExtractFileName(conflexPath)) == "conflex.exe") {
    f.root = folder;
    f.engine = folder + "/bin/flex7b3_win_x64.exe";
  } else {
    f.root = model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(folder));
    f.engine = conflexPath;
  }
  return f;
}

std::string conflexBatchLine(const ConflexFolders& folders, const std::string& baseName) {
  using platform::BatchQuoting;
  // -par points the engine at the parameter folder under the installation root.
  return platform::batchName(folders.engine, BatchQuoting::Unquoted) + " -par " +
         platform::batchName(folders.root, BatchQuoting::Unquoted) + "\\par " +
         platform::batchName(baseName, BatchQuoting::Unquoted);
}

std::string conflexInterfacePath(const std::string& conflexPath) {
  const std::string folder =
      model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(conflexPath));
  // An engine in bin has the front end CONFLEX.exe one folder up; any other path is the front end.
  if (model::ExtractFileName(folder) != "bin") return conflexPath;
  return model::ExtractFilePath(folder) + "CONFLEX.exe";
}

}  // namespace qm::conformer
