#include "viewer/trajectory_readers.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "model/record_file.h"
#include "model/run_time_text.h"
#include "viewer/scene_reader.h"
#include "viewer/viewer_text.h"

namespace viewer {
namespace {

void chooseWireForLargeFrames(ViewerModel& m) {
  // Past 10000 atoms, balls and sticks make rotating too slow; wires stay fluid.
  if (m.atomCount > 10000) {
    m.display.style = ModelStyle::Wire;
    m.display.styleChosen = true;
  }
}

void runFirstFrameSteps(ViewerModel& m) {
  NormaliseSymbols(m);
  NumberMolecules(m);
  CalcMoleculeMasses(m);
  ClassifyMoleculeMasses(m);
}

}  // namespace

void ReadGamessTrajectory(ViewerModel& m) {
  DebugLog(m, "readtrj");
  BeginRead(m, 30);
  SplitCurrentPath(m);
  m.display.caption = m.fileName;

  LineFile file;
  if (!ResetWithRetry(file, m.path, m.sink.log, m.retryWait))
    throw std::runtime_error("cannot open " + m.path);
  m.frameLabel.clear();
  m.display.title.clear();
  m.frameCount = 0;

  std::string line;
  auto readLine = [&](std::string& out) { return file.ReadBlockLine(out); };
  // A line the frame still needs; the file ending before it is a frame cut short.
  auto need = [&](const std::string& wanted) {
    if (!readLine(line) && line.empty())
      throw FileEndsInFrame::wanting(m.path, file.lineNumber(), wanted);
  };
  const auto finish = [&] {
    file.close();
    DebugLog(m, "nframe " + std::to_string(m.frameCount));
    FinishReading(m);
  };
  ReadWithLines(
      m, file,
      [&] {
        while (!file.exhausted()) {
          readLine(line);
          // Each frame of the GAMESS MD log opens with this banner; the atom count is on the
          // next line.
          if (line.compare(0, 20, "===== MD DATA PACKET") != 0) continue;
          need("the frame's atom count (NAT)");
          std::string t = line;
          NextToken(t);
          // The second token is the atom count.
          const int n = ParseInteger(NextToken(t));
          if (n < 0)
            throw model::ParseError::expected(m.path, file.lineNumber(), "an atom count",
                                              "\"" + line + "\"");
          need("the frame's label line");
          m.frameLabel = line;
          need("the line after the frame's label");
          bool found = false;
          while (!found) {
            need("a \"----- QM PARTICLE COORDINATES\" line");
            found = line.compare(0, 29, "----- QM PARTICLE COORDINATES") == 0;
          }
          for (int i = 1; i <= n; ++i) {
            need("atom line " + std::to_string(i) + " of " + std::to_string(n));
            GrowAtomArrays(m, i);
            std::string a = line;
            NextToken(a);
            // GAMESS writes the nuclear charge as a real ("8.0").
            m.element[i] = int(std::nearbyint(ParseDecimal(NextToken(a), m.decimalComma)));
            m.x[i] = ParseDecimal(NextToken(a), m.decimalComma);
            m.y[i] = ParseDecimal(NextToken(a), m.decimalComma);
            m.z[i] = ParseDecimal(NextToken(a), m.decimalComma);
            m.displayFlag[i] = 0;
            m.symbol[i] = SymbolOfElement(m, m.element[i], m.symbol[i]);
          }
          m.atomCount = n;
          m.surfaceCount = 0;
          m.colourCount = 0;
          m.colourIndexRows = 0;
          CentreOnMass(m);
          PerceiveBonds(m);
          if (!CheckFrameCapacity(m, m.frameCount)) break;
          ++m.frameCount;
          // Molecules and their mass classes come from the first frame only, so each molecule
          // keeps its display group through the run.
          if (m.frameCount == 1) {
            runFirstFrameSteps(m);
            MeasureModelExtent(m);
            DebugLog(m, "xyzave " + FormatDecimal(m.extent));
            ApplyExtentToLookdist(m);
            DebugLog(m, "natm " + std::to_string(m.atomCount));
          }
          StoreFrame(m, m.frameCount);
          if (m.sink.progress) m.sink.progress(m.frameCount);
        }
        m.linesRead = file.lineNumber();
        finish();
      },
      [&] {
        m.linesRead = file.lineNumber();
        finish();
      });
}

namespace {

constexpr int kMaxSpecies = 50;
constexpr int kMaxAtoms = 30000;
constexpr int kMaxPairs = 3000;
constexpr int kMaxFrames = 100000;
constexpr int kFrameHeaderBytes = 88;

using model::RecordFile;

}  // namespace

void ReadFerrunelTrajectory(ViewerModel& m, const std::string& path) {
  namespace fs = std::filesystem;
  // Without the Ferrunel element file the species cannot be named, so nothing is read.
  if (!fs::exists(fs::path(m.programFolder) / "ferrunel" / "atoms.nano")) {
    DebugLog(m, "unable to read output(Ferrunel).");
    if (m.sink.message) m.sink.message("unable to read output(Ferrunel).");
    return;
  }
  BeginRead(m, 100);
  m.path = path;
  SplitCurrentPath(m);

  int first = 1, last = 1000000, step = 1;
  const fs::path control = fs::path(path).parent_path() / "quorva_tmp.nano";
  // The control file written beside the trajectory for the Ferrunel converter: a mode, then the
  // first frame, the last and the step.
  if (fs::exists(control)) {
    std::ifstream c(control);
    std::string line;
    std::getline(c, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    NextToken(line);
    first = ParseInteger(NextToken(line));
    last = ParseInteger(NextToken(line));
    step = ParseInteger(NextToken(line));
    // A step of 0 (or less) has no meaning; every frame is taken then.
    if (step < 1) step = 1;
  }

  RecordFile file(path);
  if (!file.isOpen()) throw std::runtime_error("cannot open " + path);
  std::vector<unsigned char> rec;
  // Records are numbered from 1 in what the reader says, as lines are in a text file.
  auto header = [&](std::size_t most, const char* what) {
    if (!file.next(rec, most))
      throw model::ParseError::expected(
          path, file.index() + 1, std::string("the ") + what + " record", "the end of the file");
  };
  // Bytes of the whole records read so far: a read that stops short of the file's size has
  // met a frame cut short.
  std::error_code sizeError;
  const auto fileSize = fs::file_size(path, sizeError);
  std::uintmax_t consumed = 0;
  auto frameRecord = [&](std::size_t most) {
    if (!file.next(rec, most)) return false;
    consumed += rec.size() + 8;
    return true;
  };

  header(4096, "counts");
  consumed += rec.size() + 8;
  // Each record is bounded before it is read, so a corrupt length cannot make us allocate
  // gigabytes.
  model::requireRecordSize(file, rec, 12, "counts");
  const int species = model::recordInt(rec, 0);
  const int n = model::recordInt(rec, 1);
  const int bondsInHeader = model::recordInt(rec, 2);
  DebugLog(m,
           std::to_string(species) + " " + std::to_string(n) + " " + std::to_string(bondsInHeader));
  if (species < 0 || species > kMaxSpecies || n < 0 || n > kMaxAtoms || bondsInHeader < 0 ||
      bondsInHeader > 4 * kMaxAtoms)
    throw std::runtime_error("the trajectory has " + std::to_string(species) + " species, " +
                             std::to_string(n) + " atoms and " + std::to_string(bondsInHeader) +
                             " bonds; at most 50 species and 30000 atoms can be read");

  header(std::size_t(kMaxSpecies) * 5, "species names");
  consumed += rec.size() + 8;
  model::requireRecordSize(file, rec, std::size_t(species) * 5, "species names");
  std::vector<std::string> names;
  // Species names are five characters each, blank-padded.
  for (int s = 0; s < species; ++s)
    names.push_back(model::Trim(std::string(reinterpret_cast<const char*>(rec.data()) + 5 * s, 5)));

  header(std::size_t(kMaxAtoms) * 4, "atom species");
  consumed += rec.size() + 8;
  model::requireRecordSize(file, rec, std::size_t(n) * 4, "atom species");
  std::vector<int> atomSpecies(std::size_t(n) + 1);
  for (int i = 1; i <= n; ++i) {
    atomSpecies[std::size_t(i)] = model::recordInt(rec, std::size_t(i - 1));
    if (atomSpecies[std::size_t(i)] < 1 || atomSpecies[std::size_t(i)] > species)
      throw std::runtime_error("atom " + std::to_string(i) + " has species " +
                               std::to_string(atomSpecies[std::size_t(i)]) + " of " +
                               std::to_string(species));
  }
  std::vector<Bond> headerBonds;
  if (bondsInHeader > 0) {
    header(std::size_t(bondsInHeader) * 8, "bonds");
    consumed += rec.size() + 8;
    model::requireRecordSize(file, rec, std::size_t(bondsInHeader) * 8, "bonds");
    for (int k = 0; k < bondsInHeader; ++k) {
      const Bond b{model::recordInt(rec, std::size_t(2 * k)),
                   model::recordInt(rec, std::size_t(2 * k + 1)), 1};
      if (b.first < 1 || b.first > n || b.second < 1 || b.second > n)
        throw std::runtime_error("bond " + std::to_string(k + 1) + " joins atoms outside 1 to " +
                                 std::to_string(n));
      headerBonds.push_back(b);
    }
  }

  // Species are matched to the element table by type name; unknown species take spare
  // entries, which then carry the species name for the later atoms.
  int spareCounter = 0;
  std::vector<int> speciesElement(std::size_t(species) + 1, -1);
  for (int s = 1; s <= species; ++s) {
    const std::string& name = names[std::size_t(s - 1)];
    for (int e = 0; e < std::min(m.totalElementCount, kElementSlots); ++e)
      if (m.elements[std::size_t(e)].typeName == name) {
        speciesElement[std::size_t(s)] = e;
        break;
      }
  }
  std::vector<int> atomElement(std::size_t(n) + 1, 1);
  for (int i = 1; i <= n; ++i) {
    const int s = atomSpecies[std::size_t(i)];
    if (speciesElement[std::size_t(s)] < 0) {
      // A short element table has no spare slots, so unknown species become hydrogen.
      if (m.totalElementCount < 134) {
        atomElement[std::size_t(i)] = 1;
        continue;
      }
      // The last 20 slots of the table are the spares; past them species share the last one.
      spareCounter = std::min(spareCounter + 1, 20);
      const int spare = m.totalElementCount - 21 + spareCounter;
      m.elements[std::size_t(spare)].typeName = names[std::size_t(s - 1)];
      speciesElement[std::size_t(s)] = spare;
    }
    atomElement[std::size_t(i)] = speciesElement[std::size_t(s)];
  }

  int taken = 0;
  // Frame k cut short at the end of the file is dropped, not read as zeros; the user is told,
  // with the record where the file ends.
  int cutFrame = 0;
  for (int k = 1; k <= kMaxFrames; ++k) {
    if (!frameRecord(std::size_t(kMaxAtoms) * 12)) {
      if (!sizeError && consumed < fileSize) cutFrame = k;
      break;
    }
    if (rec.size() < std::size_t(n) * 12) {
      cutFrame = k;
      break;
    }
    // rec is reused for the records that follow, so the coordinates are copied out first.
    std::vector<unsigned char> coordinates = rec;
    if (!frameRecord(4096) || rec.size() < kFrameHeaderBytes) {
      cutFrame = k;
      break;
    }
    const int pairs = model::recordInt(rec, 0);
    if (pairs > kMaxPairs || pairs < 0)
      throw std::runtime_error("frame " + std::to_string(k) + " has " + std::to_string(pairs) +
                               " parameters; at most 3000 can be read");
    if (pairs > 0) {
      if (!frameRecord(std::size_t(kMaxPairs) * 8) || rec.size() < std::size_t(pairs) * 8) {
        cutFrame = k;
        break;
      }
      // A frame with parameters sets its cell afresh; one without keeps the cell of the frame
      // before.
      m.trajectoryCell = false;
      for (int p = 0; p < pairs; ++p) {
        const int code = model::recordInt(rec, std::size_t(2 * p));
        const double value = model::recordReal(rec, std::size_t(2 * p + 1));
        // Ferrunel's parameter codes: 2, 3 and 4 are the diagonal of the cell matrix, 1002–1008 its
        // off-diagonal terms.
        switch (code) {
          case 2:
            m.cellVectors[0].x = value;
            break;
          case 1002:
            m.cellVectors[0].y = value;
            break;
          case 1003:
            m.cellVectors[0].z = value;
            break;
          case 1004:
            m.cellVectors[1].x = value;
            break;
          case 3:
            m.cellVectors[1].y = value;
            break;
          case 1006:
            m.cellVectors[1].z = value;
            break;
          case 1007:
            m.cellVectors[2].x = value;
            break;
          case 1008:
            m.cellVectors[2].y = value;
            break;
          case 4:
            m.cellVectors[2].z = value;
            // The cell counts as given once its last diagonal term is there.
            m.trajectoryCell = true;
            break;
          default:
            break;
        }
      }
    }
    GrowAtomArrays(m, n + 8);
    m.atomCount = n;
    for (int i = 1; i <= n; ++i) {
      m.x[i] = model::recordReal(coordinates, std::size_t(3 * (i - 1)));
      m.y[i] = model::recordReal(coordinates, std::size_t(3 * (i - 1) + 1));
      m.z[i] = model::recordReal(coordinates, std::size_t(3 * (i - 1) + 2));
      m.element[i] = atomElement[std::size_t(i)];
      m.symbol[i] = SymbolOfElement(m, m.element[i], m.symbol[i]);
      m.displayFlag[i] = 0;
    }
    std::vector<Bond> bonds = headerBonds;
    if (m.trajectoryCell) {
      // The cell's 12 edges between its 8 corner atoms, numbered as AddCellCornerAtoms places them.
      static constexpr int kEdges[12][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 7}, {3, 5},
                                            {4, 7}, {3, 6}, {4, 6}, {5, 8}, {6, 8}, {7, 8}};
      for (const auto& e : kEdges) bonds.push_back(Bond{n + e[0], n + e[1], 1});
      AddCellCornerAtoms(m, m.cellVectors[0], m.cellVectors[1], m.cellVectors[2]);
    }
    if (m.bonds.size() < bonds.size() + 1) m.bonds.resize(bonds.size() + 11);
    for (std::size_t b = 0; b < bonds.size(); ++b) m.bonds[b + 1] = bonds[b];
    m.bondCount = int(bonds.size());

    // Every frame is read to keep the file position, but only those in the chosen range and step
    // are kept.
    if ((k - 1) % step != 0 || k < first || k > last) continue;
    const int s = taken + 1;
    CentreOnMass(m);
    if (s == 1) runFirstFrameSteps(m);
    m.frameLabel = "*FRAME* " + std::to_string(s);
    StoreFrame(m, s);
    if (!CheckFrameCapacity(m, s)) break;
    chooseWireForLargeFrames(m);
    MeasureModelExtent(m);
    ApplyExtentToLookdist(m);
    if (m.sink.progress) m.sink.progress(s);
    taken = s;
    m.frameCount = s;
  }
  m.frameCount = taken;
  if (cutFrame > 0) {
    const FileEndsInFrame cut = FileEndsInFrame::wanting(
        path, file.index() + 1, "the records of frame " + std::to_string(cutFrame));
    // Before a whole frame there is nothing to show: the file is refused.
    if (taken < 1) throw cut;
    TellNote(m, std::string(cut.what()) + "; " + FramesKeptText(taken));
  }
  FinishReading(m);
}

}  // namespace viewer
