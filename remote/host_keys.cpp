/*
 * Keeps a list of host, port and fingerprint entries and converts it to and from text lines.
 * read() hands a file's lines to parse(), which checks the fields and adds each entry through
 * store(); write() puts out the same three-word form. Lookup, replacement and removal all match
 * through sameHost(), so they agree on what counts as one server. Changes stay in memory until
 * write() is called.
 */
#include "remote/host_keys.h"

#include <algorithm>

#include "fileio/atomic_file.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/run_time_text.h"

namespace remote {
namespace {

bool sameHost(const HostKey& key, const std::string& host, int port) {
  // Host names are case-blind, so "HPC.example" and "hpc.example" share one key.
  return key.port == port && model::LowerCase(key.host) == model::LowerCase(host);
}

bool isBase64(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

}  // namespace

bool IsHostKeyFingerprint(const std::string& text) {
  const std::string prefix = "SHA256:";
  // The size test refuses a bare "SHA256:", which all_of would accept because it is true for an
  // empty range.
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(text.begin() + long(prefix.size()), text.end(), isBase64);
}

// A bad line throws before anything is returned, so the caller gets the whole list or nothing.
HostKeyList HostKeyList::parse(const std::vector<std::string>& lines, const std::string& fileName) {
  HostKeyList list;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    std::vector<std::string> words;
    std::string rest = model::Trim(lines[i]);
    if (rest.empty()) continue;
    while (!rest.empty()) {
      const auto end = rest.find_first_of(" \t");
      words.push_back(rest.substr(0, end));
      // The leading blanks must go here: one left in front would give an empty word and the loop
      // would never end.
      rest = end == std::string::npos ? std::string() : model::Trim(rest.substr(end));
    }
    // A host name holds no blank, so a sound line has three words exactly.
    if (words.size() != 3)
      throw model::ParseError::expected(fileName, lineNo, "host, port and fingerprint",
                                        std::to_string(words.size()) + " words");
    HostKey key{words[0], 0, words[2]};
    // Parsing comes first, so the range tests see the line's own number: 1 and 65535 pass, 0 and
    // 65536 are refused.
    if (!model::TryStrToInt(words[1], key.port) || key.port < 1 || key.port > 65535)
      throw model::ParseError::expected(fileName, lineNo, "a port", "\"" + words[1] + "\"");
    if (!IsHostKeyFingerprint(key.fingerprint))
      throw model::ParseError::expected(fileName, lineNo, "a SHA256 fingerprint",
                                        "\"" + key.fingerprint + "\"");
    // A later line for the same host and port wins, as store() keeps one key for each.
    list.store(key.host, key.port, key.fingerprint);
  }
  return list;
}

HostKeyList HostKeyList::read(const std::string& path) {
  if (!model::FileExists(path)) return {};
  model::TFileReader reader(path);
  return parse(reader.GetStringList(), path);
}

void HostKeyList::write(const std::string& path) const {
  std::string text;
  for (const auto& key : m_keys)
    text += key.host + " " + std::to_string(key.port) + " " + key.fingerprint + "\n";
  // The list decides which servers we trust, so no other user may read or change it.
  fileio::writeFileAtomically(path, text, 0600);
}

std::optional<std::string> HostKeyList::find(const std::string& host, int port) const {
  for (const auto& key : m_keys)
    if (sameHost(key, host, port)) return key.fingerprint;
  return std::nullopt;
}

void HostKeyList::store(const std::string& host, int port, const std::string& fingerprint) {
  for (auto& key : m_keys) {
    if (sameHost(key, host, port)) {
      // The entry keeps its place and its first spelling: storing "hpc.example" over "HPC.example"
      // changes the fingerprint alone.
      key.fingerprint = fingerprint;
      return;
    }
  }
  m_keys.push_back({host, port, fingerprint});
}

bool HostKeyList::forget(const std::string& host, int port) {
  // erase_if returns the number of entries removed, so no match gives false.
  return std::erase_if(m_keys, [&](const HostKey& key) { return sameHost(key, host, port); }) > 0;
}

}  // namespace remote
