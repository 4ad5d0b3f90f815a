/*
 * Checks the machine, memory, version and locale queries on whatever Linux machine runs the tests,
 * so the machine's own values are held to ranges and relations, while the locale ids are compared
 * exactly.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SystemInfoTest, GivesNamesOfTheMachineAndUser) {
  const std::string computer = platform::computerName();
  EXPECT_FALSE(computer.empty());
  // A host name such as "node.lan" must not come through whole: the domain part has to go.
  EXPECT_LE(computer.size(), 15u);
  EXPECT_EQ(computer.find('.'), std::string::npos);
  EXPECT_FALSE(platform::userName().empty());
}

TEST(SystemInfoTest, ResolvesTheLocalHost) {
  EXPECT_EQ(platform::hostAddress("localhost"), "127.0.0.1");
}

TEST(SystemInfoTest, ReportsMemoryAndVersion) {
  const auto memory = platform::memoryStatus();
  EXPECT_GT(memory.totalPhysical, 0u);
  EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
  EXPECT_GE(memory.totalVirtual, memory.totalPhysical);
  const auto version = platform::osVersion();
  EXPECT_GT(version.major, 0);
  EXPECT_EQ(version.text.rfind("Linux ", 0), 0u);
  EXPECT_GT(version.platformId, 1);
}

TEST(SystemInfoTest, MapsLocalesToWindowsLocaleIds) {
  struct Case {
    const char* locale;
    int id;
  };
  // Japanese gives 1041 with any encoding or none; the others, German and the empty locale
  // included, fall back to 1033.
  const Case cases[] = {
      {"ja_JP.UTF-8", 1041}, {"ja_JP.eucJP", 1041}, {"ja", 1041}, {"en_US.UTF-8", 1033},
      {"de_DE.UTF-8", 1033}, {"C", 1033},           {"", 1033}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(platform::localeIdOf(c.locale), c.id);
  }
}

TEST(SystemInfoTest, TakesTheLocaleFromTheEnvironmentInCOrder) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved[3];
  bool had[3];
  // All three are cleared first, or the caller's own LC_ALL would override the LANG set below.
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
    unsetenv(names[i]);
  }
  setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(platform::userLocaleId(), 1041);
  // LANG is still Japanese here, so 1033 shows that LC_ALL wins.
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  EXPECT_EQ(platform::userLocaleId(), 1033);
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(names[i], saved[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

}  // namespace
