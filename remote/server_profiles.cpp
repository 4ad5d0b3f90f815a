#include "remote/server_profiles.h"

#include <algorithm>
#include <stdexcept>

#include "fileio/atomic_file.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/xtea_cipher.h"

namespace remote {
namespace {

// Cuts the next word: after leading blanks, up to the first blank or comma. Unlike the
// main token reader it never touches a comma at the end of the rest, which is the method.
std::string cutWord(std::string& rest) {
  rest = model::TrimLeft(rest);
  const auto end = rest.find_first_of(" ,");
  std::string word = rest.substr(0, end);
  rest.erase(0, end == std::string::npos ? rest.size() : end + 1);
  return word;
}

// The text between the next two double quotes (an unclosed quote runs to the end).
std::string cutBetweenQuotes(std::string& rest) {
  const auto open = rest.find('"');
  if (open == std::string::npos) {
    rest.clear();
    return {};
  }
  const auto close = rest.find('"', open + 1);
  std::string text =
      rest.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  rest.erase(0, close == std::string::npos ? rest.size() : close + 1);
  return text;
}

// A quoted field that may be absent: only when the rest begins with a double quote.
std::string cutOptionalQuoted(std::string& rest) {
  rest = model::TrimLeft(rest);
  if (rest.empty() || rest.front() != '"') return {};
  return model::Trim(cutBetweenQuotes(rest));
}

// Everything up to the next blank (the password field).
std::string cutToBlank(std::string& rest) {
  rest = model::TrimLeft(rest);
  const auto end = rest.find(' ');
  std::string word = rest.substr(0, end);
  rest.erase(0, end == std::string::npos ? rest.size() : end + 1);
  return word;
}

std::string unplaceholder(const std::string& value) {
  return value == kEmptyPlaceholder ? std::string() : value;
}

class LineReader {
 public:
  LineReader(const std::string& fileName, int lineNo) : m_fileName(fileName), m_lineNo(lineNo) {}

  void integer(const std::string& value, const char* field) const {
    if (!model::IsInteger(value))
      throw model::ParseError::expected(m_fileName, m_lineNo, std::string("an integer ") + field,
                                        "\"" + value + "\"");
  }
  // Version 2 holds the password in hex, version 0 in decimal, version 1 in the clear.
  std::string decipher(const std::string& field, const std::string& version) const {
    const std::string v = model::Trim(version);
    if (v != "2" && v != "0") return field;
    try {
      return v == "2" ? model::XTeaDecryptFromHex(field, kProfileKey)
                      : model::XTeaDecryptFromDecimal(field, kProfileKey);
    } catch (const model::ConvertError&) {
      throw model::ParseError::expected(m_fileName, m_lineNo, "an enciphered password",
                                        "\"" + field + "\"");
    }
  }

 private:
  const std::string& m_fileName;
  int m_lineNo;
};

// Splits "gateway;target;password": the password leaves the host field.
void takeGatewayPassword(ServerProfile& profile) {
  const auto first = profile.Hostname.find(';');
  if (first == std::string::npos) return;
  const auto second = profile.Hostname.find(';', first + 1);
  if (second == std::string::npos) return;
  profile.GatewayPasswd = profile.Hostname.substr(second + 1);
  profile.Hostname.erase(second);
}

ServerProfile parseLine(std::string rest, const LineReader& reader) {
  ServerProfile p;
  // The layout is told by the line's second word: an integer in the versioned layouts.
  std::string probe = rest;
  cutWord(probe);
  const bool versioned = model::IsInteger(cutWord(probe));
  for (const auto& field : kServerProfileFields) {
    if (field.versionedOnly && !versioned) continue;
    std::string& value = p.*field.member;
    switch (field.shape) {
      case ProfileShape::Word:
      case ProfileShape::Version:
        value = cutWord(rest);
        break;
      case ProfileShape::Placeholder:
        value = unplaceholder(cutWord(rest));
        break;
      case ProfileShape::Quoted:
        value = cutBetweenQuotes(rest);
        break;
      case ProfileShape::OptionalQuoted:
        value = cutOptionalQuoted(rest);
        break;
      case ProfileShape::Password:
        // Versioned lines end the password at a blank only, the oldest at a comma too.
        value =
            unplaceholder(versioned ? reader.decipher(cutToBlank(rest), p.Version) : cutWord(rest));
        break;
      case ProfileShape::Rest:
        value = model::Trim(rest);
        break;
    }
    if (field.check == ProfileCheck::Integer) reader.integer(value, field.label);
  }
  takeGatewayPassword(p);
  return p;
}

void refuse(const char* field, const std::string& why) {
  throw std::invalid_argument(std::string("The profile's ") + field + " " + why);
}

void checkWord(const std::string& value, const char* field) {
  // A blank or comma would end the word early when the line is read back, and shift every field
  // after it.
  if (value.find_first_of(" ,\r\n\t") != std::string::npos)
    refuse(field, "holds a blank or a comma: \"" + value + "\"");
}

void checkQuoted(const std::string& value, const char* field) {
  // A quote would close the field early when read back.
  if (value.find_first_of("\"\r\n") != std::string::npos)
    refuse(field, "holds a double quote or a line end: \"" + value + "\"");
}

void checkInteger(const std::string& value, const char* field) {
  if (!model::IsInteger(value)) refuse(field, "is not an integer: \"" + value + "\"");
}

// An empty word would vanish between blanks and shift every field after it; the placeholder
// holds its place.
std::string placeholder(const std::string& value) {
  return value.empty() ? std::string(kEmptyPlaceholder) : value;
}

}  // namespace

std::vector<ServerProfile> ParseServerProfiles(const std::vector<std::string>& lines,
                                               const std::string& fileName,
                                               const WarningSink& warn) {
  std::vector<ServerProfile> profiles;
  bool passwordFound = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    // Blank lines are passed over, so a trailing line end costs no profile.
    if (model::Trim(lines[i]).empty()) continue;
    if (profiles.size() == std::size_t(kMaxProfiles))
      throw model::ParseError(fileName, lineNo,
                              "more than " + std::to_string(kMaxProfiles) + " profiles");
    profiles.push_back(parseLine(lines[i], LineReader(fileName, lineNo)));
    passwordFound =
        passwordFound || !profiles.back().Passwd.empty() || !profiles.back().GatewayPasswd.empty();
  }
  if (passwordFound && warn)
    warn("WARNING: " + fileName +
         " held passwords; they are used for this session and are no longer stored in the file");
  return profiles;
}

std::vector<ServerProfile> ReadServerProfiles(const std::string& path, const WarningSink& warn) {
  // No file yet means no profiles: a first run has none.
  if (!model::FileExists(path)) return {};
  model::TFileReader reader(path);
  std::vector<ServerProfile> profiles = ParseServerProfiles(reader.GetStringList(), path, warn);
  const bool passwords = std::any_of(profiles.begin(), profiles.end(), [](const ServerProfile& p) {
    return !p.Passwd.empty() || !p.GatewayPasswd.empty();
  });
  // An older file's passwords leave it now, at the first read, not when a dialog is closed
  // normally some day: written again, each profile holds the placeholder instead.
  if (passwords) {
    try {
      WriteServerProfiles(path, profiles);
    } catch (const std::exception& e) {
      if (warn) warn("WARNING: " + path + " still holds passwords: " + e.what());
    }
  }
  return profiles;
}

std::string ServerProfileLine(const ServerProfile& p) {
  std::string line;
  for (const auto& field : kServerProfileFields) {
    const std::string& value = p.*field.member;
    if (!line.empty()) line += ' ';
    switch (field.shape) {
      case ProfileShape::Word:
        if (field.check == ProfileCheck::Integer) {
          checkInteger(value, field.label);
          line += model::Trim(value);
          break;
        }
        checkWord(value, field.label);
        if (field.check == ProfileCheck::NonEmpty && value.empty()) refuse(field.label, "is empty");
        line += value;
        break;
      case ProfileShape::Placeholder:
        checkWord(value, field.label);
        line += placeholder(value);
        break;
      case ProfileShape::Quoted:
      case ProfileShape::OptionalQuoted:
        // An optional field is written quoted even when empty, so the reader finds it in its place.
        checkQuoted(value, field.label);
        line += "\"" + value + "\"";
        break;
      case ProfileShape::Version:
        // Always the newest layout, whatever version the profile was read in.
        line += kProfileVersion;
        break;
      case ProfileShape::Password:
        // The session's password never reaches the file.
        line += model::XTeaEncryptToHex(kEmptyPlaceholder, kProfileKey);
        break;
      case ProfileShape::Rest:
        if (value.find_first_of("\r\n") != std::string::npos)
          refuse(field.label, "holds a line end");
        line += value;
        break;
    }
  }
  return line;
}

void WriteServerProfiles(const std::string& path, const std::vector<ServerProfile>& profiles) {
  std::string text;
  for (const auto& p : profiles) text += ServerProfileLine(p) + "\r\n";
  // Owner-only: the file names the user's servers and logins.
  fileio::writeFileAtomically(path, text, 0600);
}

}  // namespace remote
