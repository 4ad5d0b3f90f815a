#include "analysis/paired_orbitals/pio_summary.h"

#include "analysis/paired_orbitals/pio_writers.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace pio {

namespace {

// The pairing of fragment A's and B's orbitals, by the ispc digit 0-3.
const char* const kPairings[] = {"FULL FULL", "OCC OCC", "OCC UNOCC", "UNOCC OCC"};

int ispcIndex(const std::string& ispc) {
  if (ispc.size() != 1 || ispc[0] < '0' || ispc[0] > '3') return -1;
  return ispc[0] - '0';
}

std::string pairing(int index, const char* a, const char* b) {
  std::string words = kPairings[index], first, second = words;
  // The first word goes with fragment A, the second with B.
  model::CutToken(second, first);
  return std::string(a) + first + " " + b + second;
}

// The k-th token (1-based) of the line, split at blanks and commas.
std::string tokenOf(const std::string& line, int k) {
  std::string text = line, token;
  for (int i = 0; i < k; ++i) model::CutToken(text, token);
  return token;
}

std::string column(double value) {
  std::string text = model::FormatFloatDot("###0.0000", value);
  return text.size() >= 9 ? text : std::string(9 - text.size(), ' ') + text;
}

}  // namespace

std::string PairingText(const std::string& ispc) {
  const int index = ispcIndex(ispc);
  return index < 0 ? std::string() : pairing(index, "A=", "B=");
}

bool IspcLabelText(const std::string& ispc, std::string& label) {
  if (ispc.empty()) {
    label.clear();
    return true;
  }
  const int index = ispcIndex(ispc);
  if (index < 0) return false;
  label = pairing(index, "a=", "b=");
  return true;
}

PioSummary ReadPIOSummaryLines(const std::vector<std::string>& lines, const std::string& ispc,
                               const std::string& fileName) {
  PioSummary s;
  s.found = true;
  s.memo = PairingText(ispc) + "\r\n";
  const std::size_t n = lines.size();
  auto number = [&](const std::string& token, std::size_t line) {
    try {
      return model::StrToFloatDot(token);
    } catch (const model::ConvertError& e) {
      throw model::ConvertError(fileName + ", line " + std::to_string(line + 1) + ": " + e.what());
    }
  };
  auto has = [](const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
  };
  try {
    for (std::size_t i = 0; i < n; ++i) {
      if (has(lines[i], "NUMBER OF MO")) {
        // The count stands on the line after its heading.
        if (++i < n) s.memo += "MO  " + lines[i] + "\r\n";
        continue;
      }
      if (has(lines[i], "NUMBER OF OCCUPIED MO")) {
        if (++i < n) s.memo += "OCC " + lines[i] + "\r\n";
        continue;
      }
      if (has(lines[i], "EIGENVALUES OF ORBITAL TRANSFORMATION")) {
        // The heading, then rows up to the first one without a first token.
        for (i += 2; i < n; ++i) {
          if (model::Trim(tokenOf(lines[i], 1)).empty()) break;
          PioSummaryRow row;
          row.eigenvalue = number(tokenOf(lines[i], 2), i);
          s.rows.push_back(row);
        }
        // The table ran to the end of the file: nothing follows it.
        if (i >= n) break;
      }
      if (has(lines[i], "ELECTRON POPULATION AND OVERLAP POPULATION OF PIO")) {
        if (++i >= n) break;
        // Only the block of the interacting system holds the populations; another block is passed
        // over.
        if (!has(lines[i], "INTERACTING SYSTEM")) continue;
        ++i;  // the heading
        // One row per PIO, in the order of the eigenvalue table; tokens 4 and 5 are the electron
        // and the overlap population.
        for (std::size_t k = 0; k < s.rows.size() && i + 1 < n; ++k) {
          ++i;
          s.rows[k].population = number(tokenOf(lines[i], 4), i);
          s.rows[k].overlap = number(tokenOf(lines[i], 5), i);
        }
      }
    }
  } catch (const model::ConvertError& e) {
    s.error = e.what();
    return s;
  }
  s.memo += "    EIGENVALUE  E.POP    O.POP\r\n";
  for (std::size_t k = 0; k < s.rows.size(); ++k) {
    std::string index = std::to_string(k + 1);
    if (index.size() < 4) index.insert(0, 4 - index.size(), ' ');
    s.memo += index + column(s.rows[k].eigenvalue) + column(s.rows[k].population) +
              column(s.rows[k].overlap) + "\r\n";
  }
  return s;
}

PioSummary ReadPIOSummary(const std::string& folder, const std::string& ispc) {
  // Each pairing writes its own output, named after its ispc digit.
  const std::string path = folder + "/" + ispc + "pio.out";
  // No output yet: the summary shows the pairing alone.
  if (!model::FileExists(path)) {
    PioSummary s;
    s.memo = PairingText(ispc) + "\r\n";
    return s;
  }
  return ReadPIOSummaryLines(ReadLines(path), ispc, path);
}

}  // namespace pio
