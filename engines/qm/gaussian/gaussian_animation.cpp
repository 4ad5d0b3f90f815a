#include "engines/qm/gaussian/gaussian_animation.h"

#include "engines/qm/gaussian/gaussian_import.h"
#include "fileio/animation_source.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace qm::gaussian {

namespace {

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// Token n (1-based) of a blank-separated text, empty when there are fewer.
std::string token(const std::string& text, int n) {
  std::vector<std::string> t;
  int count = 0;
  model::SplitTokens(1, text, t, count, 20);
  return n <= count ? t[static_cast<std::size_t>(n)] : std::string();
}

std::string joined(const std::string& a, const std::string& b) {
  return model::Trim(a + " " + b);
}

}  // namespace

AnimationScan scanGaussianAnimation(const std::string& path, int mode) {
  fileio::LineSource in(path);
  AnimationScan scan;
  // L the frame's label, H the ONIOM high layer's energy, T the extrapolated total; o an
  // orientation seen since the last frame, f that frame finished; c the orientation
  // heading's 0-based line, i the lines read, n the frames.
  std::string L, H, T, raw;
  bool o = false, f = false;
  int i = 0, n = 0, c = 0;
  const auto addFrame = [&] {
    if (n >= fileio::kMaxAnimationFrames)
      in.fail("at most " + std::to_string(fileio::kMaxAnimationFrames) + " frames",
              "frame " + std::to_string(n + 1));
    scan.labels.push_back(std::to_string(n + 1) + " " + L + " " + H + " " + T);
    L.clear();
    ++n;
    model::WriteDebugLog("ii nSerch " + std::to_string(i) + " " + std::to_string(n) + " " +
                         std::to_string(c));
    // The seek reads up to the line before the heading, where the frame's own read begins.
    scan.frameLines.push_back(c);
    o = f = false;
  };
  while (in.next(raw)) {
    const std::string line = model::Trim(raw);
    const std::string lower = model::LowerCase(line);
    if (has(line, " E(") && has(line, " Done:")) {
      const std::string rest = line.substr(line.find(" Done:") + 6);
      // "E(RB3LYP) = -76.4 A.U. after 10 cycles": the energy and the cycles it took.
      L = token(rest, 1) + " " + token(rest, 2) + " " + token(rest, 3) + " " + token(rest, 6);
    }
    if (has(line, "ONIOM:") && has(line, "high  system:") && has(line, "energy:"))
      H = "Hi " + token(line.substr(line.find("energy:")), 2);
    if (has(line, "extrapolated")) {
      std::string blanks = line;
      for (char& ch : blanks)
        if (ch == '=') ch = ' ';
      T = "Tot " + token(blanks, 4);
    }
    // Semi-empirical and force-field steps print "Energy= ... NIter= ..." instead (Gaussian 03
    // prints no "SCF Done:" for them); it is their geometry's energy as well.
    const bool stepEnergy = has(lower, "energy=") && has(lower, "niter=");
    if (stepEnergy) L = joined(L, token(line, 2));
    if (has(line, "NET REACTION COORDINATE UP TO THIS POINT ="))
      L = joined(L, model::Trim(model::Copy(line, 43, 20)));
    // Every energy after an orientation ends a frame; in mode 1 only a point the run reports
    // done (optimised, on the path, or out of steps) does, below.
    if (mode == 0 && ((has(lower, "energy=") && has(lower, "predicted change")) ||
                      has(line, "SCF Done:") || stepEnergy))
      f = f || o;
    // The input orientation keeps one frame through the steps; the standard one, which may
    // turn between them, counts only where no other came first.
    const bool heading = has(line, "Z-Matrix orientation:") || has(line, "Input orientation:") ||
                         has(line, "Standard orientation:");
    if (heading && o && f && mode == 0) addFrame();
    if (has(line, "Z-Matrix orientation:") || has(line, "Input orientation:") ||
        (has(line, "Standard orientation:") && !o)) {
      o = true;
      c = i;
    }
    if (mode == 1) {
      const bool completed = has(line, "Optimization completed");
      const bool alongPath = has(line, "OF POINTS ALONG THE PATH");
      const bool exceeded = has(line, "Number of steps exceeded");
      if (completed)
        L = "comp " + L;
      else if (alongPath)
        L = "PT " + L;
      else if (exceeded)
        L = "exceeded " + L;
      if (completed || alongPath || exceeded) f = f || o;
    }
    if (has(line, "Optimization completed") || has(line, "Number of steps exceeded"))
      scan.result = line;
    ++i;
    // Every step: a frame waits for the next geometry, so the last energy of its geometry
    // labels it (IPCM and other runs print several SCF energies for one geometry).
    if (o && f && mode == 1) addFrame();
  }
  if (o && f) addFrame();
  // A run that printed its geometry and no energy it knows (stopped before its first SCF, a
  // CASSCF) shows that geometry.
  if (n == 0 && o) addFrame();
  return scan;
}

bool seekGaussianOrientation(fileio::LineSource& reader) {
  std::string line;
  while (reader.next(line))
    if (has(line, "Input orientation:") || has(line, "Standard orientation:") ||
        has(model::LowerCase(line), "z-matrix orientation:"))
      return true;
  return false;
}

fileio::MoleculeData readGaussianOrientation(fileio::LineSource& reader, int charge) {
  // A rule, two lines of column heads and a rule stand before the atoms.
  std::string line;
  for (int k = 0; k < 4; ++k) line = reader.require("the head of the orientation block");
  std::vector<PlotAtom> atoms;
  while ((line = reader.require("an atom line or the closing rule")).rfind(" -", 0) != 0)
    atoms.push_back(readOrientationAtom(reader, line));
  return moleculeOfPlotAtoms(atoms, charge);
}

}  // namespace qm::gaussian
