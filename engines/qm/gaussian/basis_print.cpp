#include "engines/qm/gaussian/basis_print.h"

#include <vector>

#include "fileio/atomic_file.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_routines.h"
#include "model/text_tokens.h"

namespace qm::gaussian {

namespace {

constexpr int kMaxRanges = 1000;

bool blankColumns(const std::string& line, int first, int last) {
  return model::Trim(model::Copy(line, first, last - first + 1)).empty();
}

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> t;
  int count = 0;
  model::SplitTokens(3, line, t, count, 20);
  // Entry 0 stays unused, so t.size() is one more than the words on the line.
  t.resize(static_cast<std::size_t>(count) + 1);
  return t;
}

bool isInteger(const std::string& text) {
  int value = 0;
  return !text.empty() && model::TryStrToInt(text, value);
}

// Copies a Gaussian 98 listing and adds the "AO basis set:" block that Gaussian 03 prints and
// the orbital readers look for: the shells of the "general basis input:" echo, with the
// basis-function ranges of the older table.
class Converter {
 public:
  Converter(const std::string& input, const std::vector<std::string>& atomSymbols)
      : m_in(input), m_atomSymbols(atomSymbols) {}

  std::string run() {
    std::string line;
    while (read(line)) {
      if (line.find("NUMBER     TYPE     FACTOR") != std::string::npos) oldTable();
      if (m_state == 1 && line.find("general basis input:") != std::string::npos) generalInput();
      // The listing has the block already (Gaussian 03 and later); it is copied as it is.
      if (line.find("AO basis set:") != std::string::npos) m_state = 2;
      if (m_state == 3 && isTrigger(line)) {
        model::WriteDebugLog("gfprint g98->g03");
        // The block goes in after the first of the lines that follow the basis in Gaussian 03.
        m_out += m_section;
        m_state = 4;
      }
    }
    return m_out;
  }

 private:
  fileio::LineSource m_in;
  const std::vector<std::string>& m_atomSymbols;
  std::string m_out, m_section = " AO basis set:\n";
  // 0 nothing seen, 1 the old table read, 2 the block already present, 3 the basis echo
  // read, 4 the block written.
  int m_state = 0;
  std::vector<std::string> m_ranges;

  bool read(std::string& line) {
    if (!m_in.next(line)) return false;
    m_out += line + "\n";
    return true;
  }
  std::string require(std::string& line, const char* what) {
    if (!read(line)) m_in.fail(what, "the end of the file");
    return line;
  }

  static bool isTrigger(const std::string& line) {
    return line.find("Integral buffers will be") != std::string::npos ||
           line.find("integral format.") != std::string::npos ||
           line.find("Two-electron integral symmetry") != std::string::npos ||
           line.find(std::string(25, '*')) != std::string::npos;
  }

  void oldTable() {
    m_state = 1;
    std::string line;
    require(line, "the line after the basis table head");
    while (model::Copy(require(line, "the closing row of asterisks"), 2, 10) != "**********") {
      // Shell rows leave these columns (from 1) blank and hold their basis-function range from
      // column 40; the other rows name atoms or primitives.
      if (blankColumns(line, 3, 32) && blankColumns(line, 70, 79)) {
        if (static_cast<int>(m_ranges.size()) >= kMaxRanges)
          m_in.fail("at most " + std::to_string(kMaxRanges) + " shell ranges", "more");
        m_ranges.push_back(model::Trim(model::Copy(line, 40, 35)));
      }
    }
  }

  int number(const std::string& text) { return m_in.integer(text, "a basis function number"); }

  void generalInput() {
    m_state = 3;
    int shell = 0;
    std::string prefix, line;
    while (read(line) && !model::Trim(line).empty()) {
      if (model::Trim(line) == "****") continue;
      const std::vector<std::string> t = tokens(line);
      const std::string t1 = t.size() > 1 ? t[1] : "", t2 = t.size() > 2 ? t[2] : "";
      // "1 0": the atom a run of shells belongs to.
      if (t.size() == 3 && isInteger(t1) && isInteger(t2)) {
        const int atom = m_in.atomNumber(t1, static_cast<int>(m_atomSymbols.size()));
        prefix =
            model::AlignLeft("Atom " + m_atomSymbols[static_cast<std::size_t>(atom - 1)] + t1, 14) +
            "Shell";
      } else if (!isInteger(t1) && isInteger(t2)) {
        // "S 3 1.00": a shell, its type and number of primitives.
        ++shell;
        if (shell > static_cast<int>(m_ranges.size()))
          m_in.fail("a shell range of the basis table for shell " + std::to_string(shell),
                    std::to_string(m_ranges.size()) + " ranges");
        const std::vector<std::string> r = tokens(m_ranges[static_cast<std::size_t>(shell - 1)]);
        int first = 0, last = 0;
        // The range prints as one word, "1-5", or as two, "10-" and "14".
        if (r.size() == 4) {
          const std::size_t dash = r[1].find('-');
          first = number(r[1].substr(0, dash));
          last = dash == std::string::npos ? first : number(r[1].substr(dash + 1));
        } else {
          if (r.size() < 3)
            m_in.fail("a shell range",
                      fileio::quotedText(m_ranges[static_cast<std::size_t>(shell - 1)]));
          first = number(r[1].substr(0, r[1].size() - 1));
          last = number(r[2]);
        }
        m_section += " " +
                     model::AlignLeft(prefix + model::AlignRight(std::to_string(shell), 6) + " " +
                                          t1 + model::AlignRight(t2, 4),
                                      36) +
                     "bf" + model::AlignRight(std::to_string(first), 5) + " - " +
                     model::AlignRight(std::to_string(last), 5) + "          0.0\n";
      } else {
        m_section += line + "\n";
      }
    }
  }
};

}  // namespace

void ConvertGaussianBasisPrint(const std::string& input, const std::string& output,
                               const std::vector<std::string>& atomSymbols) {
  fileio::writeFileAtomically(output, Converter(input, atomSymbols).run());
}

}  // namespace qm::gaussian
