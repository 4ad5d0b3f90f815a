/*
 * Checks the list of known host fingerprints in memory, through a write and a read of its file,
 * and against malformed lines. An entry is identified by host and port together, and the case of
 * the host name does not count.
 */
#include "remote/host_keys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "model/parse_error.h"

namespace remote {
namespace {

constexpr const char* kKey = "SHA256:CsI7CBxz6c5FKpZl/V/S7cxvHOwTFogXpgJNYuHExBU";

TEST(HostKeys, StoresFindsForgetsAndReadsBack) {
  HostKeyList list;
  list.store("Gate.Example.org", 22, kKey);
  list.store("gate.example.org", 2222, "SHA256:other");
  EXPECT_EQ(list.find("gate.example.ORG", 22), kKey);
  EXPECT_FALSE(list.find("gate.example.org", 23));
  // Same host and port as the first entry despite the other case, so this replaces it: two keys
  // remain, not three.
  list.store("gate.example.org", 22, "SHA256:new");
  EXPECT_EQ(list.keys().size(), 2u);
  EXPECT_EQ(list.find("gate.example.org", 22), "SHA256:new");

  char pattern[] = "/tmp/qv_hostkeys_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/" + kHostKeyFileName;
  list.write(path);
  HostKeyList read = HostKeyList::read(path);
  EXPECT_EQ(read.find("gate.example.org", 2222), "SHA256:other");
  EXPECT_TRUE(read.forget("gate.example.org", 2222));
  // forget tells whether it removed something, so a second call for the same entry returns false.
  EXPECT_FALSE(read.forget("gate.example.org", 2222));
  EXPECT_EQ(read.keys().size(), 1u);
  std::filesystem::remove_all(pattern);
}

TEST(HostKeys, BadLinesNameFileAndLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"host 22", "k.ini:2: expected host, port and fingerprint, found 2 words"},
      {"host 0 SHA256:abc", "k.ini:2: expected a port, found \"0\""},
      {"host 22 MD5:ab:cd", "k.ini:2: expected a SHA256 fingerprint, found \"MD5:ab:cd\""},
      {"host 22 SHA256:a;b", "k.ini:2: expected a SHA256 fingerprint, found \"SHA256:a;b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      (void)HostKeyList::parse({std::string("ok 22 ") + kKey, c.line}, "k.ini");
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Blank lines are skipped, and a run of spaces or tabs counts as one separator.
  EXPECT_EQ(HostKeyList::parse({"", std::string(" a  22\t") + kKey, ""}, "k.ini").keys().size(),
            1u);
}

}  // namespace
}  // namespace remote
