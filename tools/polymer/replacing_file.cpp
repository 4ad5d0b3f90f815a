#include "tools/polymer/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/save_target.h"

namespace polymer {

ReplacingFile::~ReplacingFile() {
  if (!m_temporary.empty() && !m_committed) {
    m_stream.close();
    std::remove(m_temporary.c_str());
  }
}

bool ReplacingFile::open(const std::string& target) {
  // Through a symbolic link the file it names is replaced and the link stays; a link that
  // names no file is not written through.
  m_why.clear();
  m_target = platform::saveTarget(target, m_why);
  if (m_target.empty()) return false;
  // Beside the target, so the rename stays on one file system and replaces it in one step.
  std::vector<char> name(m_target.begin(), m_target.end());
  const std::string suffix = ".tmpXXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    m_why = std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; the result should get the permissions any new file gets.
  // umask can only be read by setting it; the old mask goes straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  m_temporary = name.data();
  m_stream.open(m_temporary, std::ios::binary | std::ios::trunc);
  if (!m_stream) {
    std::remove(m_temporary.c_str());
    m_temporary.clear();
    return false;
  }
  return true;
}

bool ReplacingFile::commit() {
  if (m_temporary.empty()) return false;
  m_stream.flush();
  const bool written = static_cast<bool>(m_stream);
  m_stream.close();
  if (!written || m_stream.fail()) return false;
  // Renamed only after a clean write and close, so a failed write leaves the old file as it was.
  if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) return false;
  m_committed = true;
  return true;
}

}  // namespace polymer
