// The host keys the user confirmed, kept beside the profile file: plink and psftp are always
// told the one key to accept, so PuTTY's own cache is never consulted or written.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace remote {

inline constexpr const char* kHostKeyFileName = "quorva_hostkeys.ini";

struct HostKey {
  std::string host;  // as typed in the profile (compared without regard to case)
  int port = 22;
  std::string fingerprint;  // "SHA256:" and the base64 digest, as PuTTY prints it
};

// True for "SHA256:" followed by base64 characters (no padding needed).
bool IsHostKeyFingerprint(const std::string& text);

class HostKeyList {
 public:
  // One "host port fingerprint" a line; blank lines are skipped. Throws model::ParseError
  // naming the line for anything else.
  static HostKeyList parse(const std::vector<std::string>& lines, const std::string& fileName);
  // A missing file gives an empty list.
  static HostKeyList read(const std::string& path);
  // Atomically, readable by the owner only.
  void write(const std::string& path) const;

  std::optional<std::string> find(const std::string& host, int port) const;
  // Replaces the key of host and port or adds it.
  void store(const std::string& host, int port, const std::string& fingerprint);
  // False when nothing was stored for host and port.
  bool forget(const std::string& host, int port);
  const std::vector<HostKey>& keys() const { return m_keys; }

 private:
  std::vector<HostKey> m_keys;
};

}  // namespace remote
