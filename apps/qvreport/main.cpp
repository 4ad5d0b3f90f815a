// qvreport: what the main job prints, read back with the suite's own readers: a structure
// file drawn by the main view into a PNG picture, a MOPAC archive's heat of formation, and
// the conformers of an SD file with their lowest "energy".
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/sdf_format.h"
#include "fileio/settings_file.h"
#include "mainwindow/view/main_view.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/bitmap.h"

namespace {

namespace fs = std::filesystem;

int usage() {
  std::fputs(
      "usage: qvreport mopac-input PROGRAM_FOLDER STRUCTURE OUT.mop KEYWORDS\n"
      "       qvreport picture PROGRAM_FOLDER STRUCTURE OUT.png\n"
      "       qvreport heat ARCHIVE.arc\n"
      "       qvreport conformers FILE.sdf\n",
      stderr);
  return 2;
}

// The main molecule from the file, read as the main window reads it; a bad file ends the
// program with the reader's words, the file and line.
void openStructure(const fs::path& programFolder, const fs::path& file) {
  fileio::loadParam((programFolder / "atoms.xjx").string(), fileio::LoadAll);
  // The readers look for what is installed with the program (Ferrunel's converter) in the
  // folder given, not in this process's own.
  const std::string folder = (fs::absolute(programFolder) / "").string();
  if (!fileio::readMolecule(model::ReadInput(fs::absolute(file).string()).inProgramFolder(folder)))
    throw std::runtime_error("cannot read " + file.string());
}

int picture(const fs::path& programFolder, const fs::path& file, const fs::path& out) {
  openStructure(programFolder, file);
  const model::MoleculeStore& s = model::Store();
  if (s.AtomCount == 0) throw std::runtime_error(file.string() + " holds no atoms");
  double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  double hi[2] = {-lo[0], -lo[1]};
  for (int i = 1; i <= s.AtomCount; ++i) {
    lo[0] = std::min(lo[0], s.AtomX[i]), hi[0] = std::max(hi[0], s.AtomX[i]);
    lo[1] = std::min(lo[1], s.AtomY[i]), hi[1] = std::max(hi[1], s.AtomY[i]);
  }
  ui::Bitmap bitmap{640, 480};
  view::MainView view(bitmap);
  // The molecule fills about two thirds of the picture, centred.
  // Heights count 4/3, the picture's aspect, so a tall molecule fits as well as a wide one.
  const double span = std::max({hi[0] - lo[0], (hi[1] - lo[1]) * 4 / 3, 1.0});
  view.state.ViewZoom = 0.65 * bitmap.Width() / span;
  view.state.ViewOffsetX =
      static_cast<int>(bitmap.Width() / 2 - view.state.ViewZoom * (lo[0] + hi[0]) / 2);
  view.state.ViewOffsetY =
      static_cast<int>(bitmap.Height() / 2 + view.state.ViewZoom * (lo[1] + hi[1]) / 2);
  view.state.PerspectiveStrength = 0.3;
  view.flags.BS2 = true;
  view.RedrawMainView();
  bitmap.SaveToPng(out);
  std::printf("%s\n", fs::absolute(out).string().c_str());
  return 0;
}

// The structure as a MOPAC input in Cartesian coordinates, written by the main program's writer.
int mopacInput(const fs::path& programFolder, const fs::path& file, const fs::path& out,
               const std::string& keywords) {
  openStructure(programFolder, file);
  qm::KeywordText = keywords;
  qm::SaveMOP(out.string(), "mop", 1);
  return 0;
}

int heat(const fs::path& archive) {
  const qm::mopac::MopacScan scan = qm::mopac::scanMopacArchive(archive.string());
  if (scan.labels.empty()) throw std::runtime_error(archive.string() + " holds no geometry");
  // The last frame is the final geometry; its label is ": " and the heat as MOPAC wrote it.
  std::string label = model::Trim(scan.labels.back());
  if (!label.empty() && label[0] == ':') label = model::Trim(label.substr(1));
  std::printf("%s\n", label.c_str());
  return 0;
}

// The records of a conformer file and the lowest of their "energy" items.
int conformers(const fs::path& file) {
  const std::size_t records = fileio::readSdfFile(file.string()).size();
  std::ifstream in(file);
  std::string line;
  double lowest = std::numeric_limits<double>::infinity();
  while (std::getline(in, line)) {
    // An SD data item: its header line "> <energy>", its value on the next line.
    if (line.rfind(">", 0) != 0 || line.find("<energy>") == std::string::npos) continue;
    if (!std::getline(in, line)) break;
    lowest = std::min(lowest, model::StrToFloatDot(model::Trim(line)));
  }
  if (records == 0) throw std::runtime_error(file.string() + " holds no conformers");
  std::printf("%zu conformers, lowest MMFF94 energy %s kcal/mol\n", records,
              model::FormatFloatDot("0.000", lowest).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    model::messageHandlers().add(
        [](const std::string& text) { std::fprintf(stderr, "qvreport: %s\n", text.c_str()); });
    registry::installRegistry();
    // The files it reports on reach the store as the window's File > Open puts them there.
    registry::installOutputCommits();
    model::ResetStore();
    if (args.size() == 5 && args[0] == "mopac-input")
      return mopacInput(args[1], args[2], args[3], args[4]);
    if (args.size() == 4 && args[0] == "picture") return picture(args[1], args[2], args[3]);
    if (args.size() == 2 && args[0] == "heat") return heat(args[1]);
    if (args.size() == 2 && args[0] == "conformers") return conformers(args[1]);
    return usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qvreport: %s\n", e.what());
    return 1;
  }
}
