#include "engines/qm/gamess_animation.h"

#include <algorithm>

#include "fileio/animation_source.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace qm {

namespace {

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// The first blank-separated token after the n-th "=" (1-based) of the line.
std::string afterEquals(const std::string& line, int n) {
  std::size_t at = std::string::npos;
  for (int k = 0; k < n; ++k) {
    at = line.find('=', at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return {};
  }
  const std::vector<std::string> t = fileio::splitFields(line.substr(at + 1));
  return t.empty() ? std::string() : t.front();
}

std::string fieldOf(const std::string& line, std::size_t n) {
  const std::vector<std::string> t = fileio::splitFields(line);
  return n < t.size() ? t[n] : std::string();
}

// The input echo: the card texts of every echo block, in order.
std::vector<std::string> echoCards(fileio::LineSource& in) {
  std::vector<std::string> cards;
  std::string line;
  while (in.next(line)) {
    if (!has(line, "ECHO OF THE FIRST FEW INPUT CARDS")) continue;
    bool more = false;
    // GAMESS echoes the cards in blocks, each under its heading; a blank line after a block ends
    // the echo. 11 is the length of "INPUT CARD>".
    while ((more = in.next(line)) && !model::Trim(line).empty() && has(line, "INPUT CARD>"))
      cards.push_back(model::TrimRight(line.substr(line.find("INPUT CARD>") + 11)));
    if (!more || model::Trim(line).empty()) break;
  }
  return cards;
}

void keywordsFromEcho(const std::vector<std::string>& cards, GamessAnimationScan& scan) {
  if (cards.empty()) return;
  bool fmo = false;
  for (const std::string& c : cards)
    if (model::LowerCase(model::Trim(c)) == "$fmoxyz") fmo = true;
  std::size_t i = 0;
  scan.keywordText = cards[i++];
  // A fragment input's head runs through $FMOXYZ, any other's through the title and symmetry
  // lines of $DATA; the tail is what follows the molecule's $END, up to a blank card.
  bool ended = model::LowerCase(model::Trim(scan.keywordText)) == "$fmoxyz";
  for (; i < cards.size() && !ended; ++i) {
    const std::string lower = model::LowerCase(model::Trim(cards[i]));
    scan.keywordText += "\r\n" + cards[i];
    if (fmo && lower == "$fmoxyz") ended = true;
    if (!fmo && lower == "$data") {
      // The title and the symmetry line belong to the head.
      for (int k = 0; k < 2 && i + 1 < cards.size(); ++k) {
        scan.keywordText += "\r\n" + cards[++i];
        if (k == 0) scan.title = model::Trim(cards[i]);
      }
      ended = true;
    }
  }
  if (ended) ++i;
  while (i < cards.size() && model::LowerCase(model::Trim(cards[i])) != "$end") ++i;
  for (++i; i < cards.size() && !model::Trim(cards[i]).empty(); ++i) scan.tail += cards[i] + "\r\n";
}

}  // namespace

bool readGamessSpinStateLine(const std::string& line, fileio::SpinState& spin) {
  // The summary pads its labels to a column; an excited state's "STATE MULTIPLICITY = 3" is
  // that state's, not the molecule's.
  const auto value = [&line](const char* label, int& to) {
    const std::string text = model::Trim(line);
    const std::size_t length = std::char_traits<char>::length(label);
    const std::size_t at = text.find('=');
    return text.rfind(label, 0) == 0 && at != std::string::npos && at >= length + 2 &&
           model::Trim(text.substr(length, at - length)).empty() &&
           model::TryStrToInt(model::Trim(text.substr(at + 1)), to);
  };
  return value("CHARGE OF MOLECULE", spin.charge) ||
         value("SPIN MULTIPLICITY", spin.multiplicity) ||
         value("STATE MULTIPLICITY", spin.multiplicity);
}

namespace {

class FrameScanner {
 public:
  // `solvated`: the input asks for a continuum solvent ($PCM).
  FrameScanner(fileio::LineSource& in, GamessAnimationScan& scan, bool solvated)
      : m_in(in), m_scan(scan), m_solvated(solvated) {}

  void run() {
    std::string raw;
    while (next(raw)) handle(raw);
    // A run stopped before its first energy (at its iteration limit) shows the geometry it
    // printed.
    if (m_scan.frameLines.empty() && m_geometryLine >= 0) {
      m_scan.labels.push_back("no final energy");
      m_scan.frameLines.push_back(m_geometryLine);
    }
  }

 private:
  fileio::LineSource& m_in;
  GamessAnimationScan& m_scan;
  bool m_solvated = false;
  int m_p = -1;  // 0-based index of the last line read
  // m_s: a step, IRC point or scan point has been seen. m_f: the frames so far are a lone
  // final energy, which gives way to the steps once one comes.
  bool m_s = false, m_f = false;
  std::string m_label;
  // m_geometry: a geometry was printed since the last lone energy; m_geometryLine: the line
  // of the first one.
  bool m_geometry = false;
  int m_geometryLine = -1;

  bool next(std::string& line) {
    if (!m_in.next(line)) return false;
    ++m_p;
    return true;
  }

  void startFrame() {
    if (m_f) {
      m_scan.labels.clear();
      m_scan.frameLines.clear();
      m_f = false;
    }
    addIndex();
  }

  void addIndex() {
    if (static_cast<int>(m_scan.frameLines.size()) >= fileio::kMaxAnimationFrames)
      m_in.fail("at most " + std::to_string(fileio::kMaxAnimationFrames) + " frames",
                "frame " + std::to_string(m_scan.frameLines.size() + 1));
    m_scan.frameLines.push_back(m_p);
  }

  void handle(const std::string& raw) {
    if (has(raw, "IS NOT CONVERGED") || has(raw, "EQUILIBRIUM GEOMETRY LOCATED")) {
      // The outcome line the animation window shows with the frames.
      model::WriteDebugLog(model::Trim(raw));
      m_scan.result = model::Trim(raw.substr(1));
    }
    const std::string line = model::Trim(raw);
    if (readGamessSpinStateLine(line, m_scan.spin)) return;
    std::string more;
    if (has(line, "KINETIC") && has(line, "POTENTIAL")) {
      for (int k = 0; k < 2 && next(more);) ++k;
      return;
    }
    // An optimisation step (NSERCH) or a restart block opens a frame, labelled by its step, its
    // energy and its gradient.
    if ((has(line, "NSERCH=") && has(line, "ENERGY=")) || has(line, "----- RESTART INFORMATION")) {
      m_s = true;
      if (has(line, "NSERCH=")) {
        const std::size_t eq = line.find('=');
        m_label =
            line.substr(0, eq) + "= " + afterEquals(line, 1) + " Eel= " + afterEquals(line, 2);
      }
      startFrame();
      // The gradient is printed below the heading, before the step's coordinates.
      while (next(more) && !has(more, "COORDINATES OF") && !has(more, "$END"))
        if (has(more, "MAXIMUM GRADIENT")) {
          m_label += " Grad= " + afterEquals(more, 1);
          break;
        }
      m_scan.labels.push_back(m_label);
      return;
    }
    if (has(line, "STEP DISTANCE IS")) {
      m_s = true;
      startFrame();
      // An IRC point, labelled by its number, its distance along the path and its energy.
      m_label = std::to_string(m_scan.frameLines.size());
      m_scan.nplot = "5";
      while (next(more) && !has(more, "COORDINATES OF") && !has(more, "$END")) {
        if (has(more, "AT PATH DISTANCE STOTAL")) m_label += " DISTANCE= " + afterEquals(more, 1);
        if (has(more, "TOTAL ENERGY")) {
          m_label += " ENERGY= " + afterEquals(more, 1);
          break;
        }
      }
      m_scan.labels.push_back(m_label);
      return;
    }
    // A geometry printed: the input's (in bohr) or a displaced or stepped one.
    if (has(line, "COORDINATES (BOHR)") || has(line, "COORDINATES OF ALL ATOMS ARE")) {
      m_geometry = true;
      if (m_geometryLine < 0) m_geometryLine = m_p;
    }
    // GAMESS names the method between the words: "FINAL RHF ENERGY IS". A lone energy is a
    // frame of the geometry printed before it; the energies of a numerical Hessian or Raman
    // run at displaced geometries it never prints are none.
    const bool finalEnergy = has(line, "FINAL ") && has(line, " ENERGY IS") && has(line, "AFTER");
    if (!m_s && (m_geometry || m_scan.frameLines.empty()) && finalEnergy) {
      m_scan.labels.push_back(line);
      m_f = true;
      m_geometry = false;
      addIndex();
    } else if (!m_s && m_f && m_solvated && finalEnergy) {
      // A solvation run solves the molecule in the gas phase first and then in the solvent at
      // the same geometry: the frame is that geometry, its energy the last.
      m_scan.labels.back() = line;
    }
    if (has(line, "SURFACE MAPPING")) {
      // A surface scan: each point labelled by its two coordinates and its energy.
      m_scan.kind = "GAMSURF";
      m_scan.nplot = "3";
      m_s = true;
      startFrame();
      model::WriteDebugLog(std::to_string(m_scan.frameLines.size()) + " " + std::to_string(m_p));
      while (next(more) && !has(more, "------------------") && !has(more, "$END")) {
        // The two coordinates' values follow their "=" signs; the energy is the fourth field.
        if (has(more, "COORD")) m_label = afterEquals(more, 1) + "  " + afterEquals(more, 2);
        if (has(more, "HAS ENERGY VALUE")) m_label += "  " + fieldOf(more, 3);
      }
      m_scan.labels.push_back(m_label);
    }
  }
};

}  // namespace

GamessAnimationScan scanGamessAnimation(const std::string& path) {
  fileio::LineSource in(path);
  GamessAnimationScan scan;
  const std::vector<std::string> cards = echoCards(in);
  keywordsFromEcho(cards, scan);
  // A run that displaces the atoms for its derivatives (a numerical Hessian or gradient)
  // prints the displaced geometries' energies without them: those are no frame's.
  const auto asks = [&cards](const char* text) {
    return std::any_of(cards.begin(), cards.end(), [text](const std::string& card) {
      std::string upper = model::UpperCase(card);
      upper.erase(std::remove(upper.begin(), upper.end(), ' '), upper.end());
      return has(upper, text);
    });
  };
  const bool solvated = asks("$PCM") && !asks("RUNTYP=HESSIAN") && !asks("RUNTYP=RAMAN") &&
                        !asks("NUMGRD=.T") && !asks("HSSEND=.T") && !asks("RUNTYP=FFIELD");
  // Two passes: the echo first, then the frames from the top.
  in.rewind();
  FrameScanner(in, scan, solvated).run();
  return scan;
}

}  // namespace qm
