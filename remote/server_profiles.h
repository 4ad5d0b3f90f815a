// The server profiles of the remote-job dialog and their file, quorva_server.ini.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace remote {

inline constexpr int kMaxProfiles = 500;
inline constexpr const char* kServerFileName = "quorva_server.ini";
// The key the file's password field is enciphered with; since anyone holding the program can
// decipher it, no password is written: the field always holds the enciphered placeholder.
inline constexpr const char* kProfileKey = "lynx2718";
// The layout every line is written in (hex-enciphered password).
inline constexpr const char* kProfileVersion = "2";
// Stands for an empty host, login or password in the file only.
inline constexpr const char* kEmptyPlaceholder = "_";

// One profile; every field is text, the numbers too, as the dialog edits them.
struct ServerProfile {
  std::string Name = "New";
  std::string Hostname = "*";  // a host, or "gateway;target" for a tunnel
  std::string LoginID = "*";
  std::string Passwd;  // held for the session only, never written
  std::string Program = "g03";
  std::string Method;
  std::string QueueKind = "0";
  std::string Version = "1";
  std::string Port = "22";
  std::string Timeout = "15";  // seconds
  std::string Key;             // private-key file; the site client's set-up file for ST
  std::string RemoteDir;
  std::string SubPath;
  // The third word of a tunnel host (the gateway's password), taken out of Hostname when the
  // file is read and never written again.
  std::string GatewayPasswd;
};

// How a field sits on the profile line.
enum class ProfileShape {
  Word,            // up to a blank or comma
  Placeholder,     // a word that holds the placeholder when empty
  Quoted,          // between double quotes
  OptionalQuoted,  // between double quotes, absent on older lines; read trimmed
  Version,         // the line's layout; always written as the current one
  Password,        // enciphered as the version says; always written as the placeholder
  Rest,            // the rest of the line, trimmed
};

// Integer is checked on reading and writing; an empty name or program is refused on writing
// only, so old files still load.
enum class ProfileCheck { None, Integer, NonEmpty };

// One field of the profile line. The table lists them in line order; the old layout without
// a version holds only the fields not marked `versionedOnly`, and keeps the defaults above for
// the others.
struct ServerProfileField {
  std::string ServerProfile::*member;
  ProfileShape shape;
  ProfileCheck check;
  const char* label;    // names the field in messages
  const char* control;  // the dialog's control that edits it; null when none does
  bool versionedOnly = false;
};

// clang-format off
inline constexpr ServerProfileField kServerProfileFields[] = {
    {&ServerProfile::QueueKind, ProfileShape::Word, ProfileCheck::Integer, "queue kind", nullptr, true},
    {&ServerProfile::Version, ProfileShape::Version, ProfileCheck::None, "version", nullptr, true},
    {&ServerProfile::Port, ProfileShape::Word, ProfileCheck::Integer, "port", "port", true},
    {&ServerProfile::Timeout, ProfileShape::Word, ProfileCheck::Integer, "time-out", "timeout", true},
    {&ServerProfile::Key, ProfileShape::Quoted, ProfileCheck::None, "key file", "key", true},
    {&ServerProfile::Name, ProfileShape::Word, ProfileCheck::NonEmpty, "name", nullptr},
    {&ServerProfile::Hostname, ProfileShape::Placeholder, ProfileCheck::None, "host", "EditHostname"},
    {&ServerProfile::LoginID, ProfileShape::Placeholder, ProfileCheck::None, "login", "EditLoginID"},
    {&ServerProfile::Passwd, ProfileShape::Password, ProfileCheck::None, "password", "EditPasswd"},
    {&ServerProfile::Program, ProfileShape::Word, ProfileCheck::NonEmpty, "program", "ComboBoxProgram"},
    {&ServerProfile::RemoteDir, ProfileShape::OptionalQuoted, ProfileCheck::None, "RemoteDir", "exedir"},
    {&ServerProfile::SubPath, ProfileShape::OptionalQuoted, ProfileCheck::None, "subPath", "submitpath"},
    {&ServerProfile::Method, ProfileShape::Rest, ProfileCheck::None, "method", "ComboBoxMethod"},
};
// clang-format on

using WarningSink = std::function<void(const std::string& message)>;

// Reads the profile lines; `fileName` names the file in messages. Blank lines are skipped.
// Throws model::ParseError naming the line for a queue kind, port or time-out that is no
// integer, a password field that does not decipher, and a line past the 500th. A password
// found in the file is kept for the session, with one warning that it is no longer stored.
std::vector<ServerProfile> ParseServerProfiles(const std::vector<std::string>& lines,
                                               const std::string& fileName,
                                               const WarningSink& warn = {});
// The same for a file; a missing file gives an empty list. A file that held passwords is
// written again at once without them (see WriteServerProfiles); when it cannot be, `warn`
// says so.
std::vector<ServerProfile> ReadServerProfiles(const std::string& path,
                                              const WarningSink& warn = {});

// One line of the current form (without its line end). Throws std::invalid_argument naming
// the field when a value would not read back as written (a blank or comma in a word field, a
// double quote in a quoted one, a line end anywhere, a kind, port or time-out that is no
// integer).
std::string ServerProfileLine(const ServerProfile& profile);
// Writes every profile, CR LF after each, atomically and readable by the owner only.
void WriteServerProfiles(const std::string& path, const std::vector<ServerProfile>& profiles);

}  // namespace remote
