#include "engines/qm/nwchem/nwchem_animation.h"

#include "engines/qm/nwchem/nwchem_output.h"
#include "fileio/animation_source.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace qm::nwchem {

namespace {

constexpr const char* kDeckHeader =
    "============================== echo of input deck ==============================";

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

}  // namespace

NWChemAnimationScan scanNWChemAnimation(const std::string& path) {
  fileio::LineSource in(path);
  NWChemAnimationScan scan;
  std::string line;
  bool stepSeen = false;
  int lastStep = -1;
  SpinStateLines spin;
  // A QMD run prints each step's geometry beside its gradient, after the step's energy.
  bool dynamics = false;
  std::string energy;
  std::vector<std::string> stepLabels;
  std::vector<int> stepLines;
  while (in.next(line)) {
    spin.take(line);
    if (has(line, "NWChem QMD Module")) {
      dynamics = true;
    } else if (has(line, "Total DFT energy =") || has(line, "Total SCF energy =")) {
      energy = model::Trim(line.substr(line.find('=') + 1));
    } else if (dynamics && has(line, "ENERGY GRADIENTS")) {
      if (static_cast<int>(stepLines.size()) >= fileio::kMaxAnimationFrames)
        in.fail("at most " + std::to_string(fileio::kMaxAnimationFrames) + " frames",
                "frame " + std::to_string(stepLines.size() + 1));
      stepLabels.push_back("Step= " + std::to_string(stepLines.size()) + " Energy= " + energy);
      stepLines.push_back(in.line() - 1);
    }
    if (line == kDeckHeader) {
      scan.keywordText = readDeckEcho(in);
      scan.deckRead = true;
    } else if (has(line, "Optimization converged") || has(line, "optimize failed")) {
      scan.result = model::Trim(line);
      model::WriteDebugLog(scan.result);
    } else if (line.rfind("          Step", 0) == 0) {
      if (static_cast<int>(scan.frameLines.size()) >= fileio::kMaxAnimationFrames)
        in.fail("at most " + std::to_string(fileio::kMaxAnimationFrames) + " frames",
                "frame " + std::to_string(scan.frameLines.size() + 1));
      // The line before the header: the seek stops there and the frame is read from the header on.
      scan.frameLines.push_back(in.line() - 1);
    } else if (!line.empty() && line[0] == '@') {
      const std::vector<std::string> f = fileio::splitFields(line);
      // The summary's heading and rule lines hold no step number.
      if (f.size() < 2 || !model::IsInteger(f[1])) continue;
      const int step = model::StrToInt(f[1]);
      // On convergence NWChem prints the last step's summary again.
      if (stepSeen && step == lastStep) continue;
      const auto at = [&f](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
      scan.labels.push_back("Step= " + f[1] + " Energy= " + at(2) + " Grad= " + at(4));
      stepSeen = true;
      lastStep = step;
    }
  }
  // A "Step" header without its summary (a run cut short) is no frame; nor is a label
  // without a frame to show.
  // Steps are numbered from 0.
  const std::size_t frames = static_cast<std::size_t>(lastStep + 1);
  if (scan.frameLines.size() > frames) scan.frameLines.resize(frames);
  if (scan.labels.size() > scan.frameLines.size()) scan.labels.resize(scan.frameLines.size());
  if (!stepLines.empty()) {
    scan.labels = std::move(stepLabels);
    scan.frameLines = std::move(stepLines);
  }
  scan.spin = spin.result(scan.keywordText);
  return scan;
}

NWChemFrameBlock seekNWChemFrame(fileio::LineSource& reader) {
  std::string line;
  while (reader.next(line)) {
    if (geometryBlockScale(line)) {
      // The heading names the block's unit: the frame is read from it.
      reader.unread(line);
      return NWChemFrameBlock::Geometry;
    }
    if (has(line, "ENERGY GRADIENTS")) return NWChemFrameBlock::Gradients;
  }
  return NWChemFrameBlock::None;
}

fileio::MoleculeData readNWChemFrame(fileio::LineSource& reader, NWChemFrameBlock block,
                                     const std::string& title, int charge) {
  fileio::MoleculeData m;
  m.title = title;
  m.charge = charge;
  if (block == NWChemFrameBlock::Gradients) {
    m.atoms = readGradientBlock(reader);
    return m;
  }
  const std::string heading = reader.require("a coordinate block");
  m.atoms = readGeometryBlock(reader, geometryBlockScale(heading).value_or(1.0));
  return m;
}

}  // namespace qm::nwchem
