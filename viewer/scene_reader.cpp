#include "viewer/scene_reader.h"

#include <cmath>
#include <stdexcept>

#include "model/paths.h"
#include "model/run_time_text.h"
#include "viewer/trajectory_readers.h"

namespace viewer {
namespace {

bool startsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}

// The n-th token of a line, counted from 1.
std::string nthToken(std::string line, int n) {
  std::string t;
  for (int k = 0; k < n; ++k) t = NextToken(line);
  return t;
}

float decimalToken(ViewerModel& m, std::string& text) {
  return ParseDecimal(NextToken(text), m.decimalComma);
}

void chooseStyle(ViewerModel& m, ModelStyle style) {
  m.display.style = style;
  m.display.styleChosen = true;
}

// Corner lines of "@mdcell". A corner list cut short by an "@" line ends at that line;
// only after eight corners is one more line read for the closing "@end", so an early
// "@end" never swallows the next frame's title line.
void readCellBlock(ViewerModel& m, LineFile& file) {
  CellCorners corners{};
  int read = 0;
  std::string line;
  bool closedEarly = false;
  while (read < 8) {
    if (!file.nextLine(line))
      throw FileEndsInFrame::wanting(m.path, file.lineNumber(),
                                     "cell corner " + std::to_string(read + 1) + " of 8");
    if (startsWith(line, "@")) {
      closedEarly = true;
      break;
    }
    std::string rest = line;
    double p[3];
    for (double& v : p) v = double(decimalToken(m, rest));
    // The three bits of the corner's 0-based number are its steps along c, b and a.
    corners[read / 4][(read / 2) % 2][read % 2] = {p[0], p[1], p[2]};
    ++read;
  }
  if (!closedEarly && !file.nextLine(line))
    throw FileEndsInFrame::wanting(m.path, file.lineNumber(), "the \"@end\" of the cell");
  if (startsWith(line, "@end") && read == 8) {
    m.cell = corners;
    m.hasCell = true;
  }
}

void applyDirectives(ViewerModel& m, LineFile& file, const std::string& line) {
  SceneDisplay& d = m.display;
  if (startsWith(line, "@com ")) {
    d.title = line.substr(5);
    d.applicationTitle = d.title;
    d.caption = d.title.size() > 60 ? "..." + d.title.substr(d.title.size() - 61) : d.title;
  }
  if (startsWith(line, "@frame"))
    m.frameLabel = model::Trim(line.size() > 6 ? line.substr(6, 80) : "");
  if (startsWith(line, "@bs")) {
    chooseStyle(m, ModelStyle::BallStick);
    d.ballScale = ParseDecimal(nthToken(line, 2), m.decimalComma);
    d.stickScale = ParseDecimal(nthToken(line, 3), m.decimalComma);
  }
  if (startsWith(line, "@wire")) chooseStyle(m, ModelStyle::Wire);
  if (startsWith(line, "@stick")) {
    chooseStyle(m, ModelStyle::Stick);
    d.stickScale = ParseDecimal(nthToken(line, 2), m.decimalComma);
  }
  if (startsWith(line, "@rainbow")) d.rainbow = true;
  if (startsWith(line, "@round")) d.roundTrip = true;
  if (startsWith(line, "@start")) d.startAnimation = true;
  if (startsWith(line, "@speed")) d.speed = ParseInteger(nthToken(line, 2));
  if (startsWith(line, "@nopanel")) d.noPanel = true;
  if (startsWith(line, "@size ")) {
    d.width = ParseInteger(nthToken(line, 2));
    d.height = ParseInteger(nthToken(line, 3));
  }
  if (startsWith(line, "@position ")) {
    // The file gives top before left.
    d.top = ParseInteger(nthToken(line, 2));
    d.left = ParseInteger(nthToken(line, 3));
  }
  if (startsWith(line, "@moflag")) d.moFormat = ParseInteger(nthToken(line, 2));
  if (startsWith(line, "@nodummy")) d.dummyShown = false;
  if (startsWith(line, "@dipole")) {
    m.hasDipole = true;
    std::string rest = line;
    NextToken(rest);
    m.dipoleStart = {decimalToken(m, rest), decimalToken(m, rest), decimalToken(m, rest)};
    m.dipoleEnd = {decimalToken(m, rest), decimalToken(m, rest), decimalToken(m, rest)};
  }
  if (startsWith(line, "@backbone")) d.backbone = true;
  if (startsWith(line, "@mdcell")) readCellBlock(m, file);
  if (startsWith(line, "@cubeedge")) d.cubeEdge = nthToken(line, 2) == "1";
}

void afterFrameStored(ViewerModel& m, int frame) {
  DebugLog(m, "natm " + std::to_string(m.atomCount));
  // Past 10,000 atoms the wire style keeps the drawing quick.
  if (m.atomCount > 10000) chooseStyle(m, ModelStyle::Wire);
  MeasureModelExtent(m);
  DebugLog(m, "xyzave " + FormatDecimal(m.extent));
  ApplyExtentToLookdist(m);
  if (m.sink.progress) m.sink.progress(frame);
}

}  // namespace

void SplitCurrentPath(ViewerModel& m) {
  model::SplitDirName(m.path, m.folder, m.fileName);
  model::SplitBaseExt(m.fileName, m.baseName, m.extension);
}

void Rotate2DSingle(float x, float y, float theta, float& xr, float& yr) {
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  xr = x * c - y * s;
  yr = x * s + y * c;
}

void ReadSceneFrame(ViewerModel& m, LineFile& file, const std::string& openingLine,
                    std::string& lastLine) {
  std::string rest = openingLine;
  std::string title = NextToken(rest);
  // A title may be written in quotes; they are not part of it.
  if (!title.empty() && title.front() == '"') title.erase(0, 1);
  if (!title.empty() && title.back() == '"') title.pop_back();
  // An "@com" title names the whole file; without one each frame names itself.
  if (m.display.title.empty())
    m.display.caption = m.display.applicationTitle + " " + m.fileName + " " + title;

  m.hasVibration = false;
  std::string line;
  // A count the file does not hold lines for is a file cut short: the frame is not read as a
  // smaller one.
  const auto need = [&](const std::string& wanted) {
    if (!file.nextLine(line)) throw FileEndsInFrame::wanting(m.path, file.lineNumber(), wanted);
    lastLine = line;
  };
  // The line after the title holds the atom count.
  need("the frame's atom count");
  std::string countText = line;
  const int wanted = ParseInteger(NextToken(countText));
  if (wanted < 0)
    throw model::ParseError::expected(m.path, file.lineNumber(), "an atom count",
                                      "\"" + line + "\"");
  // Atoms are 1-based, as the arrays are.
  for (int i = 1; i <= wanted; ++i) {
    need("atom line " + std::to_string(i) + " of " + std::to_string(wanted));
    GrowAtomArrays(m, i);
    std::string t = line;
    m.x[i] = decimalToken(m, t);
    m.y[i] = decimalToken(m, t);
    m.z[i] = decimalToken(m, t);
    m.element[i] = ParseInteger(NextToken(t));
    // The fifth column is optional; 0 when a line lacks it.
    const std::string flag = NextToken(t);
    m.displayFlag[i] = flag.empty() ? 0 : ParseInteger(flag);
    m.symbol[i] = SymbolOfElement(m, m.element[i], m.symbol[i]);
  }
  m.atomCount = wanted;

  // Every frame the suite writes gives its bond count, 0 included: a file that ends before it
  // has lost the bonds.
  need("the frame's bond count");
  std::string bondText = line;
  const int bondsWanted = ParseInteger(NextToken(bondText));
  // Sized as the bonds arrive: a count in the file is no promise of that many lines.
  m.bondCount = 0;
  for (int k = 1; k <= bondsWanted; ++k) {
    need("bond line " + std::to_string(k) + " of " + std::to_string(bondsWanted));
    std::string t = line;
    Bond b;
    b.first = ParseInteger(NextToken(t));
    b.second = ParseInteger(NextToken(t));
    const std::string type = NextToken(t);
    // A bond without a type is single.
    b.type = type.empty() ? 1 : ParseInteger(type);
    // Checked against the atoms read, not the count given, so that a short atom list cannot leave a
    // bond pointing past the arrays.
    if (b.first < 1 || b.first > m.atomCount || b.second < 1 || b.second > m.atomCount)
      throw ConversionError("bond " + std::to_string(k) + " joins atoms " +
                            std::to_string(b.first) + " and " + std::to_string(b.second) +
                            " of a frame with " + std::to_string(m.atomCount) + " atoms");
    // Grown ten at a time to spare a reallocation per bond.
    if (std::size_t(k) >= m.bonds.size()) m.bonds.resize(std::size_t(k) + 10);
    m.bonds[std::size_t(k)] = b;
    m.bondCount = k;
  }
  DebugLog(m, "nnc " + std::to_string(m.bondCount));

  // Surfaces and colours belong to one frame; a frame without blocks must not show the last one's.
  m.surfaceCount = 0;
  m.colourCount = 0;
  m.colourIndexRows = 0;

  if (!file.nextLine(line)) return;
  lastLine = line;
  if (line == "@end") return;
  if (line.compare(0, 10, "@vibration") == 0) {
    DebugLog(m, "@vibration");
    m.hasVibration = true;
    // One displacement line an atom, in atom order.
    for (int i = 1; i <= m.atomCount; ++i) {
      need("displacement line " + std::to_string(i) + " of " + std::to_string(m.atomCount));
      std::string t = line;
      m.vibration[i] = {decimalToken(m, t), decimalToken(m, t), decimalToken(m, t)};
    }
  }
  ReadFrameBlocks(m, file);
}

void ReadSceneFile(ViewerModel& m) {
  BeginRead(m, 10);
  m.hasCell = false;
  m.display.cubeEdge = false;
  SplitCurrentPath(m);
  LineFile file;
  if (!file.open(m.path)) throw std::runtime_error("cannot open " + m.path);
  m.frameLabel.clear();
  m.display.title.clear();

  // Frames of the file shown before are not this file's.
  m.frameCount = 0;
  int f = 0;
  const auto finish = [&] {
    m.frameCount = f;
    m.linesRead = file.lineNumber();
    FinishReading(m);
  };
  ReadWithLines(
      m, file,
      [&] {
        std::string line;
        while (file.nextLine(line)) {
          DebugLog(m, "start " + line);
          // A blank line ends the scene; anything after it is ignored.
          if (line.empty()) break;
          applyDirectives(m, file, line);
          // Any other line opens a frame and carries its title.
          if (startsWith(line, "@")) continue;
          if (!CheckFrameCapacity(m, f)) break;
          std::string last;
          ReadSceneFrame(m, file, line, last);
          DebugLog(m, "end " + std::to_string(f + 1) + " " + last);
          // Molecules and masses come from the first frame: later frames are the same atoms
          // moved.
          if (f == 0) {
            NormaliseSymbols(m);
            NumberMolecules(m);
            CalcMoleculeMasses(m);
            ClassifyMoleculeMasses(m);
          }
          StoreFrame(m, f + 1);
          ++f;
          m.frameCount = f;
          afterFrameStored(m, f);
        }
        finish();
      },
      finish);
}

std::string FramesKeptText(int frames) {
  return frames == 1 ? "the frame before it is read"
                     : "the " + std::to_string(frames) + " frames before it are read";
}

void TellNote(ViewerModel& m, const std::string& text) {
  DebugLog(m, text);
  if (m.sink.note)
    m.sink.note(text);
  else if (m.sink.message)
    m.sink.message(text);
}

void ReadWithLines(ViewerModel& m, LineFile& file, const std::function<void()>& body,
                   const std::function<void()>& finish) {
  try {
    try {
      body();
    } catch (const model::ParseError&) {
      throw;
    } catch (const NumberFieldError& e) {
      // The file ending inside its frame: at the field, or with the field cut.
      if (file.exhausted() && !file.lastLineEnded()) {
        if (e.found() == "''")
          throw FileEndsInFrame::wanting(m.path, file.lineNumber(), e.expected());
        throw FileEndsInFrame(
            m.path, file.lineNumber(),
            "expected " + e.expected() + ", found " + e.found() + " (the file ends on this line)");
      }
      throw model::ParseError::expected(m.path, file.lineNumber(), e.expected(), e.found());
    } catch (const ConversionError& e) {
      // A field cut in two where the file ends (its last line has no line end) is the file
      // ending inside its frame.
      if (file.exhausted() && !file.lastLineEnded())
        throw FileEndsInFrame(m.path, file.lineNumber(),
                              std::string(e.what()) + " (the file ends on this line)");
      throw model::ParseError(m.path, file.lineNumber(), e.what());
    } catch (const std::out_of_range& e) {
      throw model::ParseError(m.path, file.lineNumber(), e.what());
    }
  } catch (const FileEndsInFrame& e) {
    // Before a whole frame there is nothing to show: the file is refused.
    if (m.frameCount < 1) throw;
    // A run still writing its trajectory, or a copy cut short: the whole frames are shown,
    // and the user learns that the rest is missing.
    TellNote(m, std::string(e.what()) + "; " + FramesKeptText(m.frameCount));
    finish();
  }
}

SceneKind SceneKindOf(const std::string& extension) {
  const std::string ext = LowerAscii(extension);
  if (ext == "gld" || ext == "mld") return SceneKind::Scene;
  if (ext == "trj") return SceneKind::GamessTrajectory;
  if (ext.compare(0, 3, "out") == 0) return SceneKind::FerrunelTrajectory;
  return SceneKind::None;
}

bool OpenSceneFile(ViewerModel& m) {
  SplitCurrentPath(m);
  return OpenSceneFile(m, SceneKindOf(m.extension));
}

void ReadViewerFile(ViewerModel& m, SceneKind kind) {
  // Split again: callers with a kind of their own come here directly.
  SplitCurrentPath(m);
  m.hasCell = false;
  m.linesRead = 0;
  switch (kind) {
    case SceneKind::Scene:
      ReadSceneFile(m);
      break;
    case SceneKind::GamessTrajectory:
      ReadGamessTrajectory(m);
      break;
    case SceneKind::FerrunelTrajectory:
      ReadFerrunelTrajectory(m, m.path);
      break;
    case SceneKind::None:
      break;
  }
}

bool OpenSceneFile(ViewerModel& m, SceneKind kind) {
  try {
    ReadViewerFile(m, kind);
    return true;
    // A bad file is reported and leaves the viewer running; the caller sees false.
  } catch (const std::exception& e) {
    DebugLog(m, std::string("ERROR: ") + e.what());
    if (m.sink.message) m.sink.message(e.what());
    return false;
  }
}

}  // namespace viewer
