#include "engines/md/lammps/lammps_run.h"

#include <algorithm>

#include "model/field_views.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "platform/batch_name.h"

namespace lammps {

StyleTable ParseHelpStyles(const std::string& help) {
  StyleTable table;
  std::set<std::string>* current = nullptr;
  for (std::string_view line : model::SplitLineViews(help)) {
    // Headings read "* Pair styles:" (some without the colon); the names follow in columns.
    if (line.rfind("* ", 0) == 0) {
      const auto words = model::splitFieldViews(line.substr(2));
      current = words.size() >= 2 && words[1].rfind("styles", 0) == 0
                    ? &table[std::string(words[0])]
                    : nullptr;
      continue;
    }
    if (!current) continue;
    for (std::string_view word : model::splitFieldViews(line)) current->insert(std::string(word));
  }
  return table;
}

std::vector<std::string> MissingStyles(const StyleTable& styles,
                                       const std::vector<std::string>& lines) {
  struct Command {
    const char* word;
    const char* list;
    std::size_t field;  // the place of the style among the line's words
  };
  static const Command kCommands[] = {
      {"atom_style", "Atom", 1},
      {"pair_style", "Pair", 1},
      {"bond_style", "Bond", 1},
      {"angle_style", "Angle", 1},
      {"dihedral_style", "Dihedral", 1},
      {"improper_style", "Improper", 1},
      {"kspace_style", "KSpace", 1},
      {"fix", "Fix", 3},
      {"dump", "Dump", 3},
      {"minimize", "Command", 0},
      {"write_restart", "Command", 0},
  };
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // "#" starts a comment in a LAMMPS input.
    const auto words = model::splitFieldViews(std::string_view(line).substr(0, line.find('#')));
    if (words.empty()) continue;
    for (const Command& c : kCommands) {
      if (words[0] != c.word || words.size() <= c.field) continue;
      const auto list = styles.find(c.list);
      // A kind of style the help does not list cannot be checked, so it passes.
      if (list == styles.end()) continue;
      const std::string style(words[c.field]);
      // "none" and "hybrid" are keywords, not styles; hybrid's own styles are not checked.
      if (list->second.count(style) || style == "none" || style == "hybrid") continue;
      const std::string message = "The input uses " + std::string(c.word) + " " + style +
                                  ", which this LAMMPS program does not have.";
      if (std::find(out.begin(), out.end(), message) == out.end()) out.push_back(message);
    }
  }
  return out;
}

std::string RestartConversionOption(const std::string& help) {
  for (std::string_view line : model::SplitLineViews(help)) {
    const auto words = model::splitFieldViews(line);
    // Newer LAMMPS builds name the conversion -restart2data; older ones take -restart.
    if (!words.empty() && words[0] == "-restart2data") return "-restart2data";
  }
  return "-restart";
}

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on after the replacement, so a replacement that holds the key cannot loop.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string checked(const std::string& name) {
  try {
    return platform::batchName(name, platform::BatchQuoting::Quoted);
  } catch (const platform::UnsafeBatchNameError& e) {
    throw UnsafeRunSettingError(e.what());
  }
}

std::string quoted(const std::string& name) {
  return "\"" + checked(name) + "\"";
}

// The paths are the user's; in single quotes the shell takes them as they are.
std::string shellQuoted(const std::string& path) {
  std::string out = "'";
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string NdxScriptLine(const std::string& suffix, const std::string& gro,
                          const std::string& ndx) {
  // make_ndx waits for commands; "q" has it write the default groups and leave.
  return "echo q | gmx" + suffix + " make_ndx -f " + shellQuoted(gro) + " -o " + shellQuoted(ndx);
}

std::string InFileText(const std::string& inString, const std::string& base,
                       const std::string& units, const std::vector<std::string>& atomTypes) {
  std::string text = inString;
  replaceAll(text, "%DATAFILE%", base + ".data");
  replaceAll(text, "%DUMPFILE%", base + ".dump");
  replaceAll(text, "%XTCFILE%", base + ".xtc");
  replaceAll(text, "%RESTFILE%", base + ".restart");
  // A many-body potential's pair_coeff maps LAMMPS's atom types to element names.
  if (units == "metal") {
    std::string types;
    for (const std::string& type : atomTypes) types += (types.empty() ? "" : " ") + type;
    replaceAll(text, "%ATOMTYPES%", types);
  }
  return text + "\r\n";
}

std::vector<std::string> ModifyDataScriptLines(const std::string& dataFile,
                                               const std::string& backupFile) {
  const auto q = shellQuoted;
  const std::string F = q(dataFile), K = q(backupFile);
  // LAMMPS stops on a Coeffs section for a kind the data file declares no types of, so such
  // sections are taken out.
  const auto count = [&K](const char* name, const char* kind) {
    // 1 when the header has an "N <kind> types" line, 0 when it has none.
    return std::string(name) + "=`grep \" " + kind + " types$\" " + K +
           " | wc -l | awk \"{print $1}\"`";
  };
  const auto drop = [](const char* header) {
    return std::string(" | grep -v \"^") + header + " Coeffs\"";
  };
  return {"#!/bin/sh",
          "cp " + F + " " + K,
          count("NTORSION", "dihedral"),
          count("NANGLE", "angle"),
          count("NBOND", "bond"),
          "if [ $NTORSION -eq 0 ]; then",
          "  if [ $NANGLE -eq 0 ]; then",
          "    if [ $NBOND -eq 0 ]; then",
          "      cat " + K + drop("Dihedral") + drop("Angle") + drop("Bond") + " > " + F,
          "    else",
          "      cat " + K + drop("Dihedral") + drop("Angle") + " > " + F,
          "    fi",
          "  else",
          "    cat " + K + drop("Dihedral") + " > " + F,
          "  fi",
          "else",
          "  cp " + K + " " + F,
          "fi",
          "rm " + K};
}

std::optional<std::string> ProcessCountProblem(bool mpi, const std::string& procs) {
  if (!mpi) return std::nullopt;
  const std::string count = model::Trim(procs);
  int n = 0;
  // The count goes into a command line, so it must be digits alone.
  if (!model::IsInteger(count) || !model::TryStrToInt(count, n) || n < 1)
    return "Invalid number of processes: " + procs;
  return std::nullopt;
}

std::string ProgramPart(bool mpi, const std::string& procs, const std::string& program,
                        const std::string& mpiexec) {
  if (!mpi) return quoted(program);
  if (const std::optional<std::string> problem = ProcessCountProblem(mpi, procs))
    throw UnsafeRunSettingError(*problem);
  int n = 0;
  (void)model::TryStrToInt(model::Trim(procs), n);
  return quoted(mpiexec) + " -n " + std::to_string(n) + " " + quoted(program);
}

std::vector<std::string> RunBatchLines(const RunBatchInput& in) {
  const std::string B = in.base;
  std::vector<std::string> out = {
      "@echo off",
      "echo ********************",
      "echo **  LAMMPS Start  **",
      "echo ********************",
      "@echo on",
      "cd " + quoted(in.folder),
      // One thread per process; the process count is the user's choice.
      "set OMP_NUM_THREADS=1",
      // set takes the rest of the line as it stands, so the folder is checked, not quoted.
      "set LAMMPS_POTENTIALS=" + checked(in.potentials),
      in.exe + " < " + quoted(B + ".in") + " | " + quoted(in.appPath + "lommerin") + " " +
          quoted(B + ".log"),
      // The final restart becomes a data file of the last structure, atoms put back in the box.
      in.exe + " " + in.restartOption + " " + quoted(B + ".restart") + " remap " +
          quoted(B + "_final.data"),
      in.restartScriptCommand,
  };
  // The compressed trajectory is written as binary here, so it needs no line-end repair.
  if (in.xtc) out.push_back(in.ndxScriptCommand);
  out.insert(out.end(), {"@echo off", "echo ********************", "echo **  LAMMPS END    **",
                         "echo ********************", "echo Exit in 10 seconds.",
                         // The window stays ten seconds (cmd has no plain sleep), so the
                         // last lines can be read.
                         "ping -n 10 localhost > nul"});
  return out;
}

}  // namespace lammps
