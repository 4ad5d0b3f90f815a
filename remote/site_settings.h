// The paths and options of one computing site that a few job scripts and buttons use, kept
// as "key = value" lines in a file of the remote-job dialog in the program folder.
#pragma once

#include <string>

namespace remote {

inline constexpr const char* kSiteSettingsFileName = "quorva_site.ini";

struct SiteSettings {
  std::string G09xRoot = "/usr/local/gaussian09b01";
  std::string G09xScratch = "/scr";
  std::string LindaRoot = "/usr/apps/isv/gaussian_linda/gaussian09.B01";
  std::string LindaOptions = "-opt \"Tsnet.Node.lindarsharg:ssh\"";
  std::string LindaNodeOptions = "-mp 2";
  std::string CosmoCalculatePath = "/usr/local/cosmotherm/bin/calculate";
  std::string CosmoScratchBase = "/scr";
  std::string T2subAltTool = "t2sub_a";
  std::string AccountingCommand = "/home1/share/bin/uacct";
  std::string MonthlyAccountingCommand = "/home1/share/bin/thismonth";
};

// Reads the file over the defaults: a missing file gives the defaults, a key it does not
// know or a line without "=" throws model::ParseError naming the file and line. Blank lines
// and lines starting with "#" are skipped.
SiteSettings ReadSiteSettings(const std::string& path);
// Every setting, one "key = value" line each; throws model::FileError when it cannot write.
void WriteSiteSettings(const std::string& path, const SiteSettings& settings);

}  // namespace remote
