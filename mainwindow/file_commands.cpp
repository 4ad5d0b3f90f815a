#include "mainwindow/file_commands.h"

#include <string_view>

#include "fileio/format_registry.h"
#include "model/run_time_text.h"

namespace mainwindow {
namespace {

struct OpenEntry {
  const char* shown;
  const char* masks;
  // The extensions that preselect it, '|'-separated; a leading '~' compares only the first
  // three letters of the extension (sdf2, out1).
  const char* extensions;
};

constexpr OpenEntry kOpenEntries[] = {
    {"*.*", "*.*", ""},
    {"MOPAC(*.dat,*.mop)", "*.dat;*.mop", "mop|dat"},
    {"GAMESS(*.inp,*.gms)", "*.inp;*.gms", "gms|inp"},
    {"CNDO/S(*.cnd)", "*.cnd", "cnd"},
    {"Gaussian(*.gjf,*.com)", "*.gjf;*.com", "gjf|com"},
    {"NWChem(*.nw)", "*.nw", "nw"},
    {"Q-Chem(*.in)", "*.in", "in"},
    {"PDB(*.pdb,*.ent,*.p2n)", "*.pdb;*.ent;*.p2n", "pdb|ent|p2n"},
    {"mol(*.mol,*.sdf,*.mdl)", "*.sdf*;*.mdl;*.mol", "mol|mdl|~sdf"},
    {"mol2(*.mol2,*.xjo,*.zpq)", "*.mol2;*.xjo;*.zpq", "mol2"},
    {"MOLDA(*.mld,*.gld)", "*.mld;*.gld", "mld|gld"},
    {"CIF(*.cif)", "*.cif", "cif"},
    {"gro(*.gro)", "*.gro", "gro"},
    {"XYZ(*.xyz)", "*.xyz", "xyz"},
    {"MOSF(*.mos)", "*.mos", "mos"},
    {"arc(*.arc)", "*.arc", "arc"},
    {"Ferrunel cfg(*.cfg*,*.frg*)", "*.cfg*;*.frg*", "~cfg|~frg"},
    {"out(*.out*)", "*.out*", "~out"},
    {"Cube(*.cub*)", "*.cub*", "~cub"},
    {"GAMESS MD(*.trj)", "*.trj", "trj"},
    {"Parts(*.xjy)", "*.xjy", "xjy"},
    {"LAMMPS data(*.data)", "*.data", "data"},
    {"QE input(*.pwin)", "*.pwin", "pwin"},
    {"QE output(*.pwout)", "*.pwout", "pwout"},
    {"All(*.*)", "*.*", ""},
};

bool entryTakes(std::string_view extensions, const std::string& ext) {
  while (!extensions.empty()) {
    const std::size_t bar = extensions.find('|');
    std::string_view word = extensions.substr(0, bar);
    extensions = bar == std::string_view::npos ? std::string_view{} : extensions.substr(bar + 1);
    if (!word.empty() && word.front() == '~') {
      word.remove_prefix(1);
      if (std::string_view(ext).substr(0, 3) == word) return true;
    } else if (ext == word) {
      return true;
    }
  }
  return false;
}

// Replaces every occurrence of `from` (upper-case) in the upper-cased text.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// "COORD=ZMT" at a line end, whichever line end the text has.
std::string replaceAtLineEnds(std::string text, const std::string& from, const std::string& to) {
  for (const char* end : {"\r\n", "\n"}) text = replaceAll(text, from + end, to + end);
  return text;
}

}  // namespace

const std::string& OpenFilter() {
  static const std::string filter = [] {
    std::string text;
    for (const OpenEntry& entry : kOpenEntries) {
      if (!text.empty()) text += '|';
      text += std::string(entry.shown) + '|' + entry.masks;
    }
    return text;
  }();
  return filter;
}

int OpenFilterIndex(const std::string& extension) {
  const std::string ext = model::LowerCase(extension);
  // The first and last entries show everything and are never preselected.
  for (int i = 1; i + 1 < static_cast<int>(std::size(kOpenEntries)); ++i)
    // The dialog counts filters from 1; an extension no entry takes gets MOPAC's, the second.
    if (entryTakes(kOpenEntries[i].extensions, ext)) return i + 1;
  return 2;
}

int SaveFilterIndex(const std::string& extension) {
  const std::string ext = model::LowerCase(extension);
  int index = 0;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.write) continue;
    ++index;
    for (const std::string& x : row.extensions)
      if (model::LowerCase(x) == ext) return index;
  }
  return 1;
}

std::string SwitchGamessCoordinates(const std::string& keywordText, bool turnedOn) {
  std::string text = model::UpperCase(keywordText);
  if (text.find("$CONTRL") == std::string::npos) return keywordText;
  // On: Cartesians of the symmetry-unique atoms; off: the MOPAC-style Z-matrix.
  const std::string target = turnedOn ? "COORD=UNIQUE" : "COORD=ZMTMPC";
  text = replaceAll(text, turnedOn ? "COORD=ZMTMPC" : "COORD=UNIQUE", target);
  // A bare ZMT only where a blank or a line end follows, so that ZMTMPC is not taken for it.
  text = replaceAll(text, "COORD=ZMT ", target + " ");
  text = replaceAtLineEnds(text, "COORD=ZMT", target);
  if (!turnedOn) text = replaceAll(text, "COORD=CART", target);
  return text;
}

}  // namespace mainwindow
