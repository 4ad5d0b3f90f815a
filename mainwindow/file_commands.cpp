#include "mainwindow/file_commands.h"

#include <string_view>
#include <vector>

#include "fileio/format_registry.h"
#include "model/run_time_text.h"
#include "molfile/format_list.h"

namespace mainwindow {
namespace {

// The Open dialog's lines between its first and last, which show every file: the suite's
// formats with a line of their own, in the list's order.
std::vector<const molfile::FormatFacts*> openLines() {
  std::vector<const molfile::FormatFacts*> lines;
  for (const molfile::FormatFacts& facts : molfile::formatList())
    if (facts.window.any() && !facts.openShown.empty()) lines.push_back(&facts);
  return lines;
}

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
    std::string text = "*.*|*.*";
    for (const molfile::FormatFacts* line : openLines())
      text += '|' + std::string(line->openShown) + '|' + std::string(line->openMasks);
    return text + "|All(*.*)|*.*";
  }();
  return filter;
}

int OpenFilterIndex(const std::string& extension) {
  const std::string ext = model::LowerCase(extension);
  // The first and last lines show everything and are never preselected. The dialog counts
  // filters from 1; an extension no line takes gets MOPAC's, the second.
  static const std::vector<const molfile::FormatFacts*> lines = openLines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (entryTakes(lines[i]->openPreselect, ext)) return static_cast<int>(i) + 2;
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
