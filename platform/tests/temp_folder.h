// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_platform_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }

  const std::filesystem::path& path() const { return m_path; }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(m_path / name, std::ios::binary);
    out << text;
  }
  // A /bin/sh script that may be run as a program.
  void writeScript(const std::string& name, const std::string& body) const {
    write(name, "#!/bin/sh\n" + body);
    chmod((m_path / name).c_str(), 0755);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(m_path / name); }
  // Waits for a file that another process writes to appear, not empty: up to two minutes, which
  // only a failure uses up, so a loaded machine's slow start does not read as one.
  bool waitFor(const std::string& name) const {
    for (int i = 0; i < 2400; ++i) {
      std::error_code ec;
      if (std::filesystem::file_size(m_path / name, ec) > 0 && !ec) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::filesystem::path m_path;
};
