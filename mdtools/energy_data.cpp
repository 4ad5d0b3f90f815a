#include "mdtools/energy_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "engines/md/lammps/lammps_summary.h"
#include "fileio/text_fields.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A thermo row starts with the step: digits, or a sign or point before them.
bool isNumber(const std::string& text) {
  const char c = text.empty() ? ' ' : text[0];
  return std::isdigit(static_cast<unsigned char>(c)) ||
         ((c == '-' || c == '+' || c == '.') && text.size() > 1 &&
          (std::isdigit(static_cast<unsigned char>(text[1])) || text[1] == '.'));
}

}  // namespace

std::vector<std::string> readGmxTermListing(const std::string& path) {
  model::TFileReader reader(path);
  std::vector<std::string> terms;
  std::string line;
  while (reader.line_input(line)) {
    if (line != "End your selection with an empty line or a zero.") continue;
    reader.line_input(line);  // the rule under the marker
    while (reader.line_input(line) && !trimmed(line).empty()) {
      // Pairs of a number and a name, separated by blanks (and commas, as older tools wrote).
      std::string text = line;
      std::replace(text.begin(), text.end(), ',', ' ');
      const std::vector<std::string> tokens = fileio::splitFields(text);
      for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) {
        int number = 0;
        if (!model::TryStrToInt(tokens[i], number))
          throw model::ParseError::expected(path, reader.lineNumber(), "a term number",
                                            "\"" + tokens[i] + "\"");
        terms.push_back(tokens[i + 1]);
      }
      if (tokens.size() % 2 != 0)
        throw model::ParseError::expected(
            path, reader.lineNumber(), "a term name after " + tokens.back(), "the end of the line");
    }
  }
  return terms;
}

LammpsThermo readLammpsThermo(const std::string& path) {
  model::TFileReader reader(path);
  LammpsThermo thermo;
  std::string line;
  bool hasStep = false, hasTime = false, header = false;
  int headerLine = 0;
  while (reader.line_input(line)) {
    const std::string t = trimmed(line);
    // Older LAMMPS prints "Unit style : real" in its run header; the first one holds.
    if (t.rfind("Unit style", 0) == 0) {
      if (thermo.unit.empty()) thermo.unit = trimmed(t.substr(t.rfind(':') + 1));
      continue;
    }
    // Newer LAMMPS writes no "Unit style" line but echoes the input's commands.
    if (line.rfind("units ", 0) == 0 && thermo.unit.empty()) {
      const std::vector<std::string> w = fileio::splitFields(line);
      if (w.size() >= 2) thermo.unit = w[1];
      continue;
    }
    if (line.rfind("Step ", 0) == 0) {
      header = true;
      headerLine = reader.lineNumber();
      for (const std::string& token : fileio::splitFields(line)) {
        if (token == "Step") {
          hasStep = true;
        } else if (token == "Time") {
          hasTime = true;
        } else {
          thermo.table.terms.push_back(token);
        }
      }
      // Only the first thermo block is read: a later run in the same log may print other columns.
      break;
    }
  }
  if (!header || (!hasStep && !hasTime))
    throw model::ParseError(path, header ? headerLine : reader.lineNumber(),
                            "ERROR: .log file must contain the \"Step\" or \"Time\" record.");
  // Step and Time each take a column of their own ahead of the terms.
  const std::size_t need = thermo.table.terms.size() + (hasStep ? 1 : 0) + (hasTime ? 1 : 0);
  while (reader.line_input(line)) {
    const std::vector<std::string> tokens = fileio::splitFields(line);
    if (tokens.empty()) break;
    // LAMMPS prints its warnings between thermo rows, inside the block.
    if (tokens[0].rfind("WARNING", 0) == 0) continue;
    if (!isNumber(tokens[0])) break;  // "Loop time of ...": the block is over
    if (tokens.size() < need)
      throw model::ParseError::expected(path, reader.lineNumber(), std::to_string(need) + " values",
                                        std::to_string(tokens.size()));
    std::vector<std::string> row(thermo.table.terms.size() + 1);
    std::size_t k = 0;
    // With both columns present Time wins cell 0, as the x axis is then Time.
    if (hasStep) row[0] = tokens[k++];
    if (hasTime) row[0] = tokens[k++];
    for (std::size_t j = 1; j < row.size(); ++j) row[j] = tokens[k++];
    thermo.table.rows.push_back(std::move(row));
  }
  thermo.xaxis = hasTime ? "Time" : "Step";
  return thermo;
}

EnergyTable readQeEvp(const std::string& path) {
  model::TFileReader reader(path);
  EnergyTable table;
  std::string line;
  if (!reader.line_input(line)) return table;
  std::vector<std::string> fields = fileio::splitFields(line);
  if (!fields.empty()) fields.erase(fields.begin());
  if (!fields.empty() && !fields[0].empty() && fields[0][0] == '#') fields[0].erase(0, 1);
  if (!fields.empty() && fields[0].empty()) fields.erase(fields.begin());
  if (fields.empty()) return table;
  // The first header field names the x column; the rest are the terms.
  table.terms.assign(fields.begin() + 1, fields.end());
  long previousRaw = 0;
  while (reader.line_input(line)) {
    // A line of form feeds or other white space holds no words: it ends the table as a
    // blank line does.
    std::vector<std::string> cells = fileio::splitFields(line);
    if (cells.empty()) break;
    if (line[0] == '#') {
      previousRaw = 0;
      continue;
    }
    // A row is cut or padded to the header's width, so each term has its cell.
    if (cells.size() > fields.size()) cells.resize(fields.size());
    int raw = 0;
    if (!model::TryStrToInt(cells[0], raw)) raw = 0;
    // An appended run counts nfi from its own start: x goes on from the last row by the step since
    // the previous raw value, so the axis never jumps back.
    if (!table.rows.empty()) {
      int last = 0;
      (void)model::TryStrToInt(table.rows.back()[0], last);
      cells[0] = std::to_string(static_cast<long>(last) + raw - previousRaw);
    }
    previousRaw = raw;
    cells.resize(fields.size());
    table.rows.push_back(std::move(cells));
  }
  return table;
}

EnergyTable readAmberSummaries(const std::string& folder) {
  EnergyTable table;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind("summary.", 0) == 0) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::vector<std::string> lines = model::TFileReader(file.string()).GetStringList();
    if (lines.empty() || fileio::splitFields(lines[0]).size() < 2) continue;
    const bool first = table.terms.empty();
    // The term is named after what follows "summary." (8 characters).
    table.terms.push_back(file.filename().string().substr(8));
    const std::size_t column = table.terms.size();
    // File line k lands in row k + 1, as row 0 stays empty; files of different lengths leave the
    // shorter columns blank.
    if (table.rows.size() < lines.size() + 1) table.rows.resize(lines.size() + 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::vector<std::string> w = fileio::splitFields(lines[k]);
      if (w.size() < 2)
        throw model::ParseError::expected(file.string(), static_cast<int>(k + 1),
                                          "a time and a value", "\"" + trimmed(lines[k]) + "\"");
      std::vector<std::string>& row = table.rows[k + 1];
      if (row.size() <= column) row.resize(column + 1);
      row[column] = w[1];
      // The time column comes from the first file alone; the others are taken to share it.
      if (first) row[0] = w[0];
    }
  }
  for (auto& row : table.rows) row.resize(table.terms.size() + 1);
  return table;
}

std::string energyXvgText(const std::string& mdtype, const EnergyTable& table,
                          const std::vector<bool>& checked, const std::string& xlabel,
                          const std::string& ylabel) {
  std::string out = "#generated from Quorvalen\n";
  out += "@ title \"" + mdtype + " Energies\"\n";
  out += "@ xaxis label \"" + xlabel + "\"\n";
  out += "@ yaxis label \"" + ylabel + "\"\n";
  out +=
      "@TYPE xy\n@ view 0.15 0.15 0.75 0.85\n@ legend on\n@ legend box on\n"
      "@ legend loctype view\n@ legend 0.78, 0.8\n@ legend length 2\n";
  // Grace numbers the sets s0, s1, ... in column order, so only the checked terms count.
  int k = 0;
  for (std::size_t j = 0; j < table.terms.size(); ++j)
    if (j < checked.size() && checked[j])
      out += "@ s" + std::to_string(k++) + " legend \"" + table.terms[j] + "\"\n";
  for (const auto& row : table.rows) {
    out += " " + (row.empty() ? std::string() : row[0]);
    for (std::size_t j = 0; j < table.terms.size(); ++j)
      if (j < checked.size() && checked[j]) out += " " + (j + 1 < row.size() ? row[j + 1] : "");
    out += "\n";
  }
  return out;
}

std::string lammpsXLabel(const LammpsThermo& thermo) {
  if (thermo.xaxis == "Step") return "Time Steps";
  return "Time " + lammps::GetUnit({thermo.xaxis}, thermo.unit);
}

std::string lammpsYLabel(const LammpsThermo& thermo, const std::vector<bool>& checked) {
  std::vector<std::string> terms;
  for (std::size_t j = 0; j < thermo.table.terms.size(); ++j)
    if (j < checked.size() && checked[j]) terms.push_back(thermo.table.terms[j]);
  return lammps::GetUnit(terms, thermo.unit);
}

int nmolFromGro(const std::string& gro, std::string& warning) {
  warning.clear();
  if (!fs::exists(gro)) {
    warning = "WARNING: Specified gro file was not found. Data would not be normalized.";
    return 0;
  }
  std::vector<std::string> lines;
  try {
    lines = model::TFileReader(gro).GetStringList();
  } catch (const std::exception&) {
    warning = "WARNING: Failed to load gro file. Data would not be normalized.";
    return 0;
  }
  int n = -1;
  // Line 2 of a .gro file holds the atom count, so the last atom is 0-based line n + 1; columns 1-5
  // of an atom line are its residue number.
  if (lines.size() < 2 || !model::TryStrToInt(trimmed(lines[1]), n)) n = -1;
  int nmol = 0;
  if (n >= 1 && lines.size() >= static_cast<std::size_t>(n) + 2 &&
      model::TryStrToInt(trimmed(lines[static_cast<std::size_t>(n) + 1].substr(0, 5)), nmol) &&
      nmol > 0)
    return nmol;
  warning = "WARNING: Specified gro file has wrong format. Data would not be normalized.";
  return 0;
}

std::string csvCommand(const std::string& base) {
  // Drops Grace's "@" and "#" header lines, then turns the blank-separated columns into commas.
  return "grep -v -e @ -e '#' " + base + ".xvg | sed -e 's/^ *//g' | tr -s ' ' ',' > " + base +
         ".csv";
}

}  // namespace mdtools
