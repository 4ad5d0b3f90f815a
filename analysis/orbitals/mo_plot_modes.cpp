#include "analysis/orbitals/mo_plot_modes.h"

#include <algorithm>

#include "engines/qm/plot_files.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace orbitals {

namespace {

constexpr const char* kCubeShown[] = {"LabelIso", "LabelMap",  "LabelMin",    "LabelMax",
                                      "EditIso",  "EditCube1", "BrowseCube1", "EditCube2",
                                      "cubCombo", "EditMin",   "EditMax",     "BrowseCube2",
                                      "CheckABS", "vrml",      "Button3D"};
constexpr const char* kCubeHidden[] = {
    "eigenv",    "Labellevel",  "LabelNumMO",  "LabelScale",   "LabelPoints", "EditNumMO",
    "EditScale", "EditPoints",  "goCubegen",   "VScrollNumMO", "kindCombo1",  "typeCombo",
    "cubekind",  "alphabeta_1", "alphabeta_2", "Jmol",         "savecube",    "cubegen"};
// "Cube Plot2" is "Cube Plot" after a cube was generated: the range boxes, the way back and
// the orbital bar keep what the generation left.
constexpr const char* kCube2Shown[] = {"LabelIso",    "LabelMap",  "EditIso",  "EditCube1",
                                       "BrowseCube1", "EditCube2", "cubCombo", "BrowseCube2",
                                       "CheckABS",    "vrml",      "Button3D"};
constexpr const char* kCube2Hidden[] = {
    "eigenv",     "Labellevel", "LabelNumMO", "LabelScale", "LabelPoints", "EditNumMO", "EditScale",
    "EditPoints", "kindCombo1", "typeCombo",  "cubekind",   "Jmol",        "savecube",  "cubegen"};
constexpr const char* kMoShown[] = {"LabelIso",   "LabelScale", "LabelPoints", "EditIso",
                                    "EditScale",  "EditPoints", "vrml",        "Button3D",
                                    "kindCombo1", "savecube"};
constexpr const char* kMoHidden[] = {
    "LabelMap", "LabelMin", "LabelMax",    "EditCube1", "BrowseCube1", "EditCube2", "cubCombo",
    "EditMin",  "EditMax",  "BrowseCube2", "CheckABS",  "typeCombo",   "cubekind",  "cubegen"};
constexpr const char* kCubegenShown[] = {"eigenv",       "Labellevel",  "LabelNumMO", "EditNumMO",
                                         "VScrollNumMO", "LabelPoints", "EditPoints", "EditCube1",
                                         "kindCombo1",   "typeCombo",   "cubekind",   "cubegen"};
constexpr const char* kCubegenHidden[] = {
    "LabelIso",  "LabelScale",  "BrowseCube2", "LabelMap", "LabelMin", "LabelMax", "EditIso",
    "EditScale", "BrowseCube1", "EditCube2",   "cubCombo", "EditMin",  "EditMax",  "goCubegen",
    "CheckABS",  "vrml",        "Button3D",    "savecube", "Jmol"};

constexpr const char* kMoKinds[] = {"MO",         "Surface", "ESP2", "ESP2/Surface",
                                    "MO/Surface", "Density", "ESP"};
constexpr const char* kCubegenKinds[] = {
    "MO", "Density", "ESP", "Spin", "Alpha", "Beta", "CurrentDensity", "ShieldingDensity"};

}  // namespace

OrbitalSummary summarize(const qm::Preplot& preplot) {
  OrbitalSummary s;
  s.homo = preplot.homo;
  s.lumo = preplot.lumo;
  if (preplot.headCount >= 4)
    // With no beta count the alpha sum holds all the electrons, two to an orbital.
    s.homo = preplot.betaSum == 0 ? preplot.alphaSum / 2 : preplot.alphaSum;
  // A header without the orbital count: three times the occupied ones stands in for it.
  s.orbitalCount = preplot.orbitalCount != 0 ? preplot.orbitalCount : 3 * s.homo;
  s.scrollMax = std::max(s.orbitalCount, 8);
  // A vertical bar's position grows downward while orbitals rise: position p shows orbital
  // scrollMax - p + 1.
  s.scrollPosition = s.scrollMax - s.homo + 1;
  return s;
}

CubeKind UpdateCubeKind(const CubeKindInput& in) {
  CubeKind out;
  std::string kind = in.kind;
  std::string tag = kind;
  if (kind == "Density") {
    tag = "den";
  } else if (kind == "ESP") {
    // cubegen asks for the potential by its long name; the file keeps the short tag.
    kind = "Potential";
    tag = "esp";
  } else if (kind == "ESP2/Surface" || kind == "MO/Surface") {
    out.button3DCaption = "Cube";
    out.button2DVisible = false;
  } else {
    out.button3DCaption = "3D";
  }
  if (kind == "MO") {
    int n = model::StrToIntDef(model::Trim(in.orbitalText), 0);
    // cubegen numbers an open-shell run's beta orbitals after all the alpha ones.
    if (in.openShell == 1 && in.beta) n += in.betaOffset;
    out.cubekind = "MO=" + std::to_string(n);
    // The file is named after the orbital as typed, without the beta offset.
    tag = in.orbitalText;
  } else {
    out.cubekind = kind;
    // These kinds take the density to use after "=", as cubegen reads "Density=SCF".
    const bool typed = kind == "Density" || kind == "Spin" || kind == "Alpha" || kind == "Beta" ||
                       kind == "Potential";
    if (!in.type.empty() && typed) out.cubekind = kind + "=" + in.type;
  }
  out.cubeName = in.baseName + "_" + tag + ".cube";
  return out;
}

std::span<const char* const> shownControls(std::string_view mode) {
  if (mode == "Cube Plot") return kCubeShown;
  if (mode == "Cube Plot2") return kCube2Shown;
  if (mode == "MO Plot") return kMoShown;
  if (mode == "Cubegen") return kCubegenShown;
  return {};
}

std::span<const char* const> hiddenControls(std::string_view mode) {
  if (mode == "Cube Plot") return kCubeHidden;
  if (mode == "Cube Plot2") return kCube2Hidden;
  if (mode == "MO Plot") return kMoHidden;
  if (mode == "Cubegen") return kCubegenHidden;
  return {};
}

std::span<const char* const> kindItems(std::string_view mode) {
  if (mode == "MO Plot") return kMoKinds;
  if (mode == "Cubegen") return kCubegenKinds;
  return {};
}

std::string modeMarkOf(std::string_view caption) {
  if (caption == "Gaussian MO Plot") return "impGaussMO";
  if (caption == "CNDO/S MO Plot") return "cndosSpec";
  if (caption == "GAMESS MO Plot") return "impGamessMO";
  if (caption == "Mopac MO Plot") return "impMopacMO";
  if (caption == "Cube Plot") return "impCube";
  return {};
}

}  // namespace orbitals
