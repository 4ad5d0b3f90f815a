/*
 * One table of key names and member pointers serves both directions: reading looks up each line's
 * key in it and assigns through the pointer, writing walks it in order. Reading starts from the
 * defaults, so a key absent from the file keeps its own. The first bad line throws, so no
 * half-read settings reach the caller.
 */
#include "remote/site_settings.h"

#include <filesystem>
#include <fstream>

#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"

namespace remote {
namespace {

struct Key {
  const char* name;
  std::string SiteSettings::*member;
};
// A member without an entry here is not written, and a line naming it is refused on reading.
constexpr Key kKeys[] = {
    {"G09xRoot", &SiteSettings::G09xRoot},
    {"G09xScratch", &SiteSettings::G09xScratch},
    {"LindaRoot", &SiteSettings::LindaRoot},
    {"LindaOptions", &SiteSettings::LindaOptions},
    {"LindaNodeOptions", &SiteSettings::LindaNodeOptions},
    {"CosmoCalculatePath", &SiteSettings::CosmoCalculatePath},
    {"CosmoScratchBase", &SiteSettings::CosmoScratchBase},
    {"T2subAltTool", &SiteSettings::T2subAltTool},
    {"AccountingCommand", &SiteSettings::AccountingCommand},
    {"MonthlyAccountingCommand", &SiteSettings::MonthlyAccountingCommand},
};

}  // namespace

SiteSettings ReadSiteSettings(const std::string& path) {
  SiteSettings settings;
  if (!std::filesystem::exists(path)) return settings;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw model::FileError::fromErrno(path, "cannot read");
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // A file edited on Windows keeps its CR LF line ends.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string trimmed = model::Trim(text);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // The first "=" divides the line, so "LindaRoot = /a=b" gives the value "/a=b".
    const auto equals = trimmed.find('=');
    if (equals == std::string::npos)
      throw model::ParseError::expected(path, number, "key = value", "\"" + trimmed + "\"");
    const std::string key = model::Trim(trimmed.substr(0, equals));
    bool known = false;
    for (const auto& k : kKeys) {
      if (key != k.name) continue;
      // An empty value replaces the default with an empty string; of a key given twice, the last
      // line counts.
      settings.*k.member = model::Trim(trimmed.substr(equals + 1));
      known = true;
    }
    // A misspelt key is an error rather than skipped: skipped, it would leave the default in force
    // unnoticed.
    if (!known)
      throw model::ParseError::expected(path, number, "a site setting", "\"" + key + "\"");
  }
  return settings;
}

void WriteSiteSettings(const std::string& path, const SiteSettings& settings) {
  std::string text = "# Paths and options of the computing site for the remote-job dialog\n";
  // Settings still at their defaults are written too, so a default changed later does not reach an
  // existing file.
  for (const auto& k : kKeys) text += std::string(k.name) + " = " + settings.*k.member + "\n";
  model::WriteFileReplacing(path, text);
}

}  // namespace remote
