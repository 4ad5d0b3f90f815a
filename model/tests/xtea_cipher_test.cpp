#include "model/xtea_cipher.h"

#include <gtest/gtest.h>

#include "model/number_text.h"

namespace model {
namespace {

std::uint32_t word(const char* hex8) {
  return static_cast<std::uint32_t>(std::stoul(std::string(hex8, 8), nullptr, 16));
}

// The published XTEA test vectors (32 cycles), with key, plain and cipher text read as
// big-endian 32-bit words.
TEST(XTeaCipherTest, KnownAnswers) {
  const struct {
    const char* key;
    const char* plain;
    const char* cipher;
  } vectors[] = {
      {"000102030405060708090a0b0c0d0e0f", "4142434445464748", "497df3d072612cb5"},
      {"000102030405060708090a0b0c0d0e0f", "4141414141414141", "e78f2d13744341d8"},
      {"000102030405060708090a0b0c0d0e0f", "5a5b6e278948d77f", "4141414141414141"},
      {"00000000000000000000000000000000", "4142434445464748", "a0390589f8b8efa5"},
      {"00000000000000000000000000000000", "4141414141414141", "ed23375a821a8c2d"},
      {"00000000000000000000000000000000", "70e1225d6e4e7655", "4141414141414141"},
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(std::string(v.key) + " " + v.plain);
    const XTeaKey key{word(v.key), word(v.key + 8), word(v.key + 16), word(v.key + 24)};
    std::array<std::uint32_t, 2> block{word(v.plain), word(v.plain + 8)};
    XTeaEncipher(block, key);
    EXPECT_EQ(block[0], word(v.cipher));
    EXPECT_EQ(block[1], word(v.cipher + 8));
    XTeaDecipher(block, key);
    EXPECT_EQ(block[0], word(v.plain));
    EXPECT_EQ(block[1], word(v.plain + 8));
  }
}

TEST(XTeaCipherTest, HexRoundTrip) {
  const char* texts[] = {"_", "secret", "exactly8", "longer than one block!", "odd"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const std::string hex = XTeaEncryptToHex(t, "lynx2718");
    EXPECT_EQ(hex.size(), (std::string(t).size() + 7) / 8 * 16);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(XTeaDecryptFromHex(hex, "lynx2718"), t);
    EXPECT_NE(XTeaDecryptFromHex(hex, "other key"), t);
  }
  EXPECT_EQ(XTeaEncryptToHex("", "k"), "");
  EXPECT_EQ(XTeaDecryptFromHex("", "k"), "");
  EXPECT_THROW(XTeaDecryptFromHex("ABC", "k"), ConvertError);
  EXPECT_THROW(XTeaDecryptFromHex("GGGGGGGGGGGGGGGG", "k"), ConvertError);
}

TEST(XTeaCipherTest, SwapStepAndDecimalForm) {
  // The hex form enciphers the pair-swapped text: deciphering "badc" without the swap gives
  // back "abcd" only through the hex routine.
  const std::string key = "lynx2718";
  const std::string hex = XTeaEncryptToHex("abcd", key);
  std::string decimal;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int byte = std::stoi(hex.substr(i, 2), nullptr, 16);
    const std::string d = std::to_string(byte);
    decimal += std::string(3 - d.size(), '0') + d;
  }
  EXPECT_EQ(XTeaDecryptFromDecimal(decimal, key), "badc");
  EXPECT_THROW(XTeaDecryptFromDecimal("12", key), ConvertError);
  EXPECT_THROW(XTeaDecryptFromDecimal(std::string(24, '9'), key), ConvertError);
}

}  // namespace
}  // namespace model
