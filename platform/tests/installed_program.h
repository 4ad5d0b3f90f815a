// A program of the program folder as a user runs it once the suite is installed: from a
// read-only copy of the whole folder (an install under /usr or /opt), named relative to the
// folder it is run in, as one names it from there ("../../qv_programs_…/prog/ravik"). The copy
// is made once per test process and removed at its end. Since root, whom no mode stops, runs
// the tests too, what a run leaves in the copy is told by installedFolderChanges().
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace platform::testing {

class InstalledProgramFolder {
 public:
  static InstalledProgramFolder& instance() {
    static InstalledProgramFolder folder;
    made() = true;
    return folder;
  }
  // Whether a program was taken from the copy in this process.
  static bool& made() {
    static bool flag = false;
    return flag;
  }
  InstalledProgramFolder(const InstalledProgramFolder&) = delete;
  InstalledProgramFolder& operator=(const InstalledProgramFolder&) = delete;

  const std::filesystem::path& folder() const { return m_folder; }
  // What the copy holds now and did not hold when it was made, and what it lost ("+name",
  // "-name"); empty when no run wrote or removed anything there.
  std::vector<std::string> changes() const {
    const std::vector<std::string> now = listing();
    std::vector<std::string> out;
    for (const std::string& name : now)
      if (!std::binary_search(m_listing.begin(), m_listing.end(), name)) out.push_back("+" + name);
    for (const std::string& name : m_listing)
      if (!std::binary_search(now.begin(), now.end(), name)) out.push_back("-" + name);
    return out;
  }

 private:
  InstalledProgramFolder() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "qv_programs_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    m_root = pattern;
    m_folder = m_root / "prog";
    fs::copy(QV_PROGRAM_DIR, m_folder,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    m_listing = listing();
    const auto writes = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder))
      if (!entry.is_symlink()) fs::permissions(entry.path(), writes, fs::perm_options::remove);
    fs::permissions(m_folder, writes, fs::perm_options::remove);
  }
  ~InstalledProgramFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(m_folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(m_root, ec);
  }
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder))
      names.push_back(std::filesystem::relative(entry.path(), m_folder).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path m_root, m_folder;
  std::vector<std::string> m_listing;
};

// The program ("ravik", "polymer/Tandrel") of the read-only copy, named relative to `from`,
// the folder it is to be run in.
inline std::filesystem::path installedProgram(const std::string& program,
                                              const std::filesystem::path& from) {
  const std::filesystem::path folder = InstalledProgramFolder::instance().folder();
  return std::filesystem::relative(folder, std::filesystem::absolute(from)) / program;
}

// What the runs so far left in the read-only copy or took from it; empty when nothing (and
// when no program was taken from it).
inline std::vector<std::string> installedFolderChanges() {
  if (!InstalledProgramFolder::made()) return {};
  return InstalledProgramFolder::instance().changes();
}

}  // namespace platform::testing
